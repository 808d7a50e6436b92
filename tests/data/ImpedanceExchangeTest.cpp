/*
 * Tests importing impedance curves from text into a `CDocZ` record and exporting them back to
 * text. `ReadImpedanceText` takes the text, a name, the sample rate and a point count. It fills
 * the magnitude, phase and resistance bins, whose width is rate / points, and returns a status
 * with the number of points read. `Message` turns a result into the user's text, which is checked
 * for refusals. The export half renders headers and data lines with `KivoText` and `ClioText`.
 */
#include "data/CDocZ.h"
#include "data/ImpedanceExport.h"
#include "data/ImpedanceImport.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kivo {
namespace {

constexpr int kRate = 44100;
// With these, a bin is 44100 / 131072 ≈ 0.3365 Hz wide.
constexpr int kPoints = 131072;

double At(const CDocZ& record, double f) {
    // Picks the nearest bin by rounding. For example, 100 Hz / 0.3365 ≈ 297.2, which gives bin
    // 297.
    return record.magnitude[static_cast<std::size_t>(std::lround(f / record.binWidth))];
}

std::string Lines(double firstHz, double lastHz, int count, double slope = 0.0) {
    std::ostringstream text;
    for (int i = 0; i < count; ++i) {
        // Spaces the frequencies evenly on a log scale from firstHz to lastHz, so count must be at
        // least 2. The magnitude rises by slope per decade from 8; for example, Lines(20, 20000,
        // 200, 2.0) ends at 8 + 2 × 3 = 14.
        const double f = firstHz * std::pow(lastHz / firstHz, i / (count - 1.0));
        text << f << ' ' << 8.0 + slope * std::log10(f / firstHz) << ' ' << 10.0 << '\n';
    }
    return text.str();
}

TEST(ImpedanceImportTest, ExtendsFlatBelowTheFirstAndAboveTheLastFrequency) {
    CDocZ record;
    const import::Result result =
        import::ReadImpedanceText("* header\nFreq Impedance Phase\n" + Lines(20, 20000, 200, 2.0),
                                  "a.txt", kRate, kPoints, record);
    ASSERT_EQ(result.status, import::Status::Imported);
    EXPECT_EQ(result.points, 200u);
    // 1 .. 19 Hz carry the 20 Hz values.
    for (const double f : {2.0, 5.0, 10.0, 15.0}) {
        EXPECT_NEAR(At(record, f), 8.0, 1e-3) << f;
        // The phase bin is found by truncation rather than the rounding in `At`, and it holds the
        // 10 of the phase column times the factor shown.
        EXPECT_NEAR(record.phase[static_cast<std::size_t>(f / record.binWidth)],
                    10.0 * 0.017453292519444445, 1e-4);
    }
    // Above 20 kHz the curve stays near its last value instead of running on with its slope:
    // points at 80 and 160 kHz carry the 20 kHz values.
    EXPECT_NEAR(At(record, 30000), At(record, 20000), 0.2);
    EXPECT_NEAR(At(record, 40000), At(record, 20000), 0.2);
    EXPECT_EQ(record.Description(), "This data was imported from the file named:  a.txt");
    EXPECT_EQ(record.binWidth, 44100.0 / 131072);
    // Resistance is derived from each bin as magnitude × cos(phase).
    EXPECT_NEAR(record.resistance[1000], record.magnitude[1000] * std::cos(record.phase[1000]),
                1e-12);
}

TEST(ImpedanceImportTest, ReadsPiecesOfLongLinesAndLetsASecondLineAtAFrequencyWin) {
    CDocZ record;
    // The 99 filler characters and the point "50 9 0" share one line, yet the point is still read.
    const std::string longHeader = std::string(99, 'x') + "50 9 0\n";
    const import::Result result = import::ReadImpedanceText(
        longHeader + "100 20 0\n100 30 0\n1000 40\n", "b.zma", kRate, kPoints, record);
    ASSERT_EQ(result.status, import::Status::Imported);
    EXPECT_EQ(result.points, 3u);
    // Bins fall near, not on, the points read.
    EXPECT_NEAR(At(record, 100), 30.0, 0.05);
    EXPECT_NEAR(At(record, 50), 9.0, 0.05);
    EXPECT_NEAR(At(record, 1000), 40.0, 0.05);
}

TEST(ImpedanceImportTest, AFileListedInAnotherOrderGivesTheSameCurve) {
    std::istringstream rising(Lines(20, 20000, 50, 3.0));
    std::vector<std::string> lines;
    for (std::string line; std::getline(rising, line);) {
        lines.push_back(line);
    }
    std::string falling;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        falling += *line + "\n";
    }
    // A repeated frequency out of order: the one read last counts.
    falling += lines[20].substr(0, lines[20].find(' ')) + " 99 0\n" + lines[20] + "\n";
    CDocZ up;
    CDocZ down;
    ASSERT_EQ(import::ReadImpedanceText(Lines(20, 20000, 50, 3.0), "u", kRate, kPoints, up).status,
              import::Status::Imported);
    ASSERT_EQ(import::ReadImpedanceText(falling, "d", kRate, kPoints, down).status,
              import::Status::Imported);
    for (const double f : {3.0, 20.0, 137.0, 1000.0, 19000.0, 21000.0}) {
        // The bins must match exactly, including those outside the 20 Hz to 20 kHz range of the
        // data.
        EXPECT_EQ(At(down, f), At(up, f)) << f;
    }
}

TEST(ImpedanceImportTest, RefusesFilesWithoutDataOrWithTooMuch) {
    struct Case {
        std::string text;
        import::Status status;
    };
    // 5000 points are accepted and 5001 are too many. A single usable line, frequencies below 1
    // Hz, or values that are inf or nan leave no curve.
    const Case cases[] = {
        {"", import::Status::NoData},
        {"only a header\n100 5 0\n", import::Status::NoData},
        {"0.5 5 0\n0.7 5 0\n", import::Status::NoData}, // below 1 Hz
        {"inf 5 0\nnan 4 0\n100 8\n", import::Status::NoData},
        {Lines(10, 20000, 5001), import::Status::TooManyPoints},
        {Lines(10, 20000, 5000), import::Status::Imported},
        // Text only: a control byte, or far more lines without data than with it.
        {std::string("10 8 0\n100 8 0\n", 14) + '\0' + "1000 8 0\n", import::Status::NoData},
        {Lines(10, 20000, 20) + std::string(40, 'x') + std::string(60, '\n') +
             std::string(10000, 'y'),
         import::Status::NoData},
        {"* header\n* header\n" + Lines(10, 20000, 20), import::Status::Imported},
    };
    for (const Case& c : cases) {
        CDocZ record;
        // Clearing fills the bins with kEmptyBin, so the check below shows that a refused file
        // changes no bin.
        record.Clear();
        EXPECT_EQ(import::ReadImpedanceText(c.text, "c.txt", kRate, kPoints, record).status,
                  c.status)
            << c.text.substr(0, 40);
        if (c.status != import::Status::Imported) {
            EXPECT_EQ(record.magnitude[100], kEmptyBin);
        }
    }
    CDocZ record;
    EXPECT_EQ(import::ReadImpedanceFile("/nonexistent/z.txt", kRate, kPoints, record).status,
              import::Status::FileNotFound);
}

// The text with each newline replaced by end.
std::string WithLineEnds(const std::string& text, const std::string& end) {
    std::string replaced;
    for (const char c : text) {
        // Each newline is replaced by end, with every other character copied as it is.
        replaced += c == '\n' ? end : std::string(1, c);
    }
    return replaced;
}

// UTF-16LE as some Windows tools save text, with or without its byte-order mark.
std::string Utf16(const std::string& text, bool mark) {
    // Each character is followed by a zero byte, which makes correct UTF-16LE only for ASCII text.
    std::string wide = mark ? std::string("\xFF\xFE") : std::string();
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// Every third line garbage, or a number written with a comma between data lines.
std::string Interleaved(const std::string& data, const std::string& odd, int every) {
    std::istringstream lines(data);
    std::string text;
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        text += line + "\n";
        if (++n % every == 0) {
            text += odd + "\n";
        }
    }
    return text;
}

TEST(ImpedanceImportTest, AFileWithoutUsableDataIsRefusedWithTheReason) {
    const std::string data = Lines(10, 20000, 60);
    const std::pair<std::string, const char*> cases[] = {
        {"", "it is empty"},
        {"\n  \n", "it is empty"},
        {"Freq;Ohm;Deg\n10,000;+7,1179;+25,2241\n20,000;+7,2066;+25,5530\n",
         "its numbers are written with commas"},
        {"10 7,1 25,2\n20 7,2 25,5\n", "its numbers are written with commas"},
        {Utf16(data, true), "it is UTF-16 text"},
        {Utf16(data, false), "it is UTF-16 text"},
        {std::string("10 8 0\n100 8 0\n\0\x01\x02", 17), "it holds binary data"},
        {"Freq Impedance Phase\nno numbers here\n", "none of its lines holds a frequency"},
        {"only one point\n100 5 0\n", "only one of its lines holds a frequency"},
        {Interleaved(data, "garbage line", 3), "20 of its lines among the 60 lines of data are "
                                               "not data (the first is line 4: \"garbage line\")"},
        {Interleaved(data, "100 7,5 20", 3), "its numbers are written with commas"},
        {WithLineEnds(Lines(10, 20000, 400), " "), "its first line is"},
    };
    for (const auto& [text, reason] : cases) {
        CDocZ record;
        record.Clear();
        const import::Result result =
            import::ReadImpedanceText(text, "c.txt", kRate, kPoints, record);
        EXPECT_EQ(result.status, import::Status::NoData) << reason;
        const std::string message = import::Message(result);
        // rfind with position 0 returns 0 only when the message starts with NoDataText.
        EXPECT_EQ(message.rfind(import::NoDataText, 0), 0u) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
        EXPECT_EQ(record.magnitude[100], kEmptyBin);
    }
}

TEST(ImpedanceImportTest, ANegativeMagnitudeRefusesTheFile) {
    CDocZ record;
    record.Clear();
    const import::Result result = import::ReadImpedanceText(
        "* curve\n10 8 0\n100 -8.5 0\n1000 8 0\n", "n.zma", kRate, kPoints, record);
    EXPECT_EQ(result.status, import::Status::NegativeMagnitude);
    EXPECT_NE(import::Message(result).find("negative impedance magnitude, -8.5 ohms at 100 Hz on "
                                           "line 3"),
              std::string::npos)
        << import::Message(result);
    EXPECT_EQ(record.magnitude[100], kEmptyBin);
}

TEST(ImpedanceImportTest, StrayLinesCommentsAndOldMacLineEndsStillImport) {
    const std::string data = Lines(10, 20000, 200);
    const std::string cases[] = {
        Interleaved(data, "* a comment among the data", 3),
        Interleaved(data, "Freq Impedance Phase", 60) + "END\n",
        WithLineEnds(data, "\r"),
        WithLineEnds(data, "\r\n"),
    };
    for (const std::string& text : cases) {
        CDocZ record;
        const import::Result result =
            import::ReadImpedanceText(text, "s.txt", kRate, kPoints, record);
        EXPECT_EQ(result.status, import::Status::Imported) << import::Message(result);
        EXPECT_EQ(result.points, 200u);
    }
}

TEST(ImpedanceImportTest, RandomBinaryFilesAreNeverReadAsACurve) {
    // The fixed seed makes the eight 4 MiB random files the same on every run.
    std::mt19937 random(7);
    for (int file = 0; file < 8; ++file) {
        std::string bytes(4 << 20, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        CDocZ record;
        EXPECT_EQ(import::ReadImpedanceText(bytes, "random.bin", kRate, kPoints, record).status,
                  import::Status::NoData)
            << file;
    }
}

TEST(ImpedanceImportTest, TheRealWooferHasItsResonanceAt45Hz) {
    test::HeadlessApp h;
    h.app->InitInstance();
    ASSERT_TRUE(h.app->Exchange().ImportFile(KIVO_DATA_DIR "/real/L16RNX_0g_242_27mV.zma"));
    const DriverParameters& p = h.app->Document().Workbench().Parameters();
    std::printf("L16RNX imported: Fs %.3f Hz, Re %.3f, Zmax %.2f, Qms %.3f, Qes %.3f, Qts %.3f\n",
                p.Fs, p.Re, p.Zmax, p.Qms, p.Qes, p.Qts);
    // The tolerance allows 2 % around 45.4 Hz.
    EXPECT_NEAR(p.Fs, 45.4, 0.02 * 45.4);
    EXPECT_EQ(h.ui.StatusText(), "Ready");
    EXPECT_TRUE(h.app->Document().Workbench().visible);
}

TEST(ImpedanceExportTest, TxtCarriesTheHeaderZmaOnlyTheData) {
    CDocZ workbench;
    workbench.Clear();
    workbench.content.driver.manufacturer = "Acme";
    workbench.content.driver.model = "W8";
    workbench.Parameters().Fs = 45.4;
    workbench.Parameters().Cms = 0.00123;
    const std::vector<PlotColumn> points = {
        {0, 10.0, 7.0, 0.5}, {1, 20.0, 8.0, -0.25}, {2, 40.0, 9.0, 0.0}, {3, 80.0, 6.0, 0.0}};
    const std::string txt = exporting::KivoText(workbench, points, 4, true);
    // rfind with position 0 checks that the header begins the text; lines end in CR LF.
    EXPECT_EQ(txt.rfind("* This data was exported from the Fenmark KIVO LA Test System\r\n*\r\n"
                        "* Manufacturer: Acme\r\n* Model: W8\r\n* Piston Diameter = 0 mm\r\n"
                        "* f(s)= 45.4 Hz\r\n",
                        0),
              0u);
    EXPECT_NE(txt.find("* C(ms)= 1.23 mm/N\r\n"), std::string::npos);
    EXPECT_NE(txt.find("*\r\n*\r\nFreq            Impedance       Phase\r\n"
                       "10.000    \t7.000    \t28.648    \r\n"
                       "20.000    \t8.000    \t-14.324    \r\n"),
              std::string::npos);
    EXPECT_EQ(txt.find("40.000"), std::string::npos); // the last two points are not written
    const std::string zma = exporting::KivoText(workbench, points, 4, false);
    EXPECT_EQ(zma, "10.000    \t7.000    \t28.648    \r\n20.000    \t8.000    \t-14.324    \r\n");
    // The check is case-sensitive: only a lowercase ".txt" gets the header.
    EXPECT_TRUE(exporting::WantsHeader("out.txt"));
    EXPECT_FALSE(exporting::WantsHeader("out.TXT"));
    EXPECT_FALSE(exporting::WantsHeader("out.zma"));
}

TEST(ImpedanceExportTest, OtherDigitSettingsDropTheParameterLines) {
    CDocZ workbench;
    workbench.Clear();
    workbench.Parameters().Fs = 45.4321;
    // With 6 digits, only the comment and column-title lines remain, with no parameter lines.
    const std::string six = exporting::KivoText(workbench, {}, 6, true);
    EXPECT_EQ(six, "* This data was exported from the Fenmark KIVO LA Test System\r\n*\r\n"
                   "* Manufacturer: \r\n* Model: \r\n*\r\n*\r\n"
                   "Freq            Impedance       Phase\r\n");
    // 5 digits write f(s) with three decimals, and 3 digits write it with one.
    EXPECT_NE(exporting::KivoText(workbench, {}, 5, true).find("* f(s)= 45.432 Hz"),
              std::string::npos);
    EXPECT_NE(exporting::KivoText(workbench, {}, 3, true).find("* f(s)= 45.4 Hz"),
              std::string::npos);
    const std::string clio = exporting::ClioText(workbench, {}, 4);
    EXPECT_NE(clio.find("* This data was exported from KIVO LA\r\n"), std::string::npos);
    // `ClioText` writes its own header and a tab-separated Fs line with two decimals.
    EXPECT_NE(clio.find("Fs   \t45.43\t[Hz]\r\n"), std::string::npos);
}

} // namespace
} // namespace kivo
