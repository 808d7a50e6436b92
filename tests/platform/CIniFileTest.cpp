/*
 * Exercises CIniFile in four ways. Parse reads text into sections and keys, and the typed getters
 * give an empty optional for any value that does not parse. Serialize writes the settings back
 * with their comments kept. The static TextShapeProblem decides whether a text is a settings file
 * at all, returning the reason when it is not. The tests compare parsed values and exact
 * serialized text, and one of them round-trips doubles through Serialize and Parse.
 */
#include "platform/CIniFile.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// A line's kind follows its first special character, so "odd = a[b]c=d" is a key whose value keeps
// the later brackets and "="; "[Scope Setup" without its "]" still opens that section, and the
// count of 2 shows the marker-less line made none.
TEST(CIniFileTest, ReadsSectionsKeysAndValuesByTheFirstSpecialCharacter) {
    CIniFile ini;
    ini.Parse("[ Impedance Setup ]\r\n"
              "  Max Z Lin = 1000.5 \r\n"
              "Primary Calibration=0.98 ; adjusted by hand\n"
              "Name = Jo # the bench\n"
              "this line has no marker\n"
              "\n"
              "[Scope Setup\n"
              "Scope Input=4\n"
              "odd = a[b]c=d\n");
    EXPECT_EQ(ini.GetDouble("Impedance Setup", "Max Z Lin"), 1000.5);
    EXPECT_EQ(ini.GetDouble("Impedance Setup", "Primary Calibration"), 0.98);
    EXPECT_EQ(ini.GetText("Impedance Setup", "Name"), "Jo");
    EXPECT_EQ(ini.GetInt("Scope Setup", "Scope Input"), 4);
    EXPECT_EQ(ini.GetText("Scope Setup", "odd"), "a[b]c=d");
    EXPECT_EQ(ini.SectionCount(), 2u);
}

// "twelve" and "12.5" give no int, yet "3.0" reads as 3; an empty value, a double out of range
// such as 1e400 and a missing key all come back empty.
TEST(CIniFileTest, NumbersThatDoNotParseAreAbsent) {
    CIniFile ini;
    ini.Parse("[S]\nA=twelve\nB=12.5\nC=3.0\nD=\nE=1e400\n");
    EXPECT_FALSE(ini.GetInt("S", "A"));
    EXPECT_FALSE(ini.GetInt("S", "B"));
    EXPECT_EQ(ini.GetInt("S", "C"), 3);
    EXPECT_FALSE(ini.GetDouble("S", "D"));
    EXPECT_FALSE(ini.GetDouble("S", "E"));
    EXPECT_FALSE(ini.GetDouble("S", "missing"));
}

// Comment lines are kept with "#" written as ";", inline comments are dropped, a repeated key
// keeps only its later value, a blank line separates sections, a new section is appended and the
// trailing note stays last.
TEST(CIniFileTest, WritesCommentsBackAndNoBlanksAroundTheEqualsSign) {
    CIniFile ini;
    ini.Parse("; settings of the bench\n"
              "[First]\n"
              "# the key below\n"
              "Key = value ; inline comments are dropped\n"
              "Key = second\n"
              "[Second]\n"
              "Other=1\n"
              "; trailing note\n");
    ini.SetDouble("Second", "Added", 0.99999);
    ini.SetInt("Third", "Count", -4);
    EXPECT_EQ(ini.Serialize(), "; settings of the bench\n"
                               "[First]\n"
                               "; the key below\n"
                               "Key=second\n"
                               "\n"
                               "[Second]\n"
                               "Other=1\n"
                               "Added=0.99999\n"
                               "\n"
                               "[Third]\n"
                               "Count=-4\n"
                               "; trailing note\n");
}

TEST(CIniFileTest, OnlyIniLinesOfKnownSectionsMakeASettingsFile) {
    const std::string_view known[] = {"User Registration", "Impedance Setup"};
    const std::pair<std::string, const char*> refused[] = {
        {"Freq;Ohm;Deg\n10,000;+7,1179;+25,2241\n", "line 1, \"Freq;Ohm;Deg\","},
        {"Dear bench,\nthis is a letter = not settings\n", "line 1, \"Dear bench,\","},
        {std::string("\0\0\0\0\0\0\0@\1\0\0\0", 12), "binary data"},
        {"[Impedance Setup]\nMax Z Lin=10\n[Extra]\nKeep=me\n",
         "line 3, \"[Extra]\", names a section this program does not have"},
        {"Name=Ada\n[User Registration]\n", "is a key outside every section"},
        {"[User Registration\nName=Ada\n", "is not a section header"},
        {"[Impedance Setup]\n=1\n", "is neither a section, a key nor a comment"},
    };
    for (const auto& [text, why] : refused) {
        // known lists the sections the program has; a section outside it is refused and reported
        // with its line number.
        const std::optional<std::string> problem = CIniFile::TextShapeProblem(text, known);
        ASSERT_TRUE(problem) << text;
        EXPECT_NE(problem->find(why), std::string::npos) << *problem;
    }
    // The third text begins with the UTF-8 byte order mark and mixes CR LF and LF endings, blanks
    // inside brackets, and inline and "#" comments.
    const char* accepted[] = {
        "",
        "\n\n",
        "\xEF\xBB\xBF; written by hand\r\n[ Impedance Setup ] ; the bench\r\n"
        "Max Z Lin = 250 ; inline\r\n# note\r\n\r\n[User Registration]\nName=A;B\n",
    };
    for (const char* text : accepted) {
        EXPECT_EQ(CIniFile::TextShapeProblem(text, known), std::nullopt) << text;
    }
}

// Each value must come back identical after SetDouble, Serialize and Parse, so the written text
// must carry enough digits; 0.1 and 1.0 / 3.0 have no short exact decimal, and -1e-300 is tiny.
TEST(CIniFileTest, DoublesReadBackExactly) {
    for (const double value : {1090.2377, 27.55, 0.1, 1.0 / 3.0, -1e-300, 20000.0}) {
        CIniFile ini;
        ini.SetDouble("S", "K", value);
        CIniFile back;
        back.Parse(ini.Serialize());
        EXPECT_EQ(back.GetDouble("S", "K"), value);
    }
}

} // namespace
} // namespace kivo
