/*
 * Tests the driver file and the driver editor's paired fields. The first part saves the workbench
 * record to a .dvr file and opens it again, checking the bytes, the round trip, truncated and
 * missing files, and the name the save command proposes. The second part calls `EditPairedField`
 * with text for one field of a pair, then checks the partner texts it returns and the value it
 * stores. The fixture's `HeadlessApp` records messages and file requests on its ui.
 */
#include "data/DriverFile.h"
#include "data/DriverEditorFields.h"
#include "platform/FileIo.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kivo {
namespace {

class DriverFileTest : public ::testing::Test {
protected:
    // The application is initialised before each test, so Drivers() and the workbench are ready to
    // use.
    void SetUp() override { h.app->InitInstance(); }
    CDocZ& Workbench() { return h.app->Document().Workbench(); }

    test::HeadlessApp h;
};

TEST_F(DriverFileTest, ADriverComesBackWithEveryFieldAndTheBoltCircleInchesFirst) {
    RecordContent& c = Workbench().content;
    c.driver.manufacturer = "Acme";
    c.driver.model = "W8";
    c.driver.general[10] = "A woofer.";
    c.driver.voiceCoil[4] = "vented";
    c.driver.texts[9] = "last text";
    // Every physical value is distinct (100, 101, 102, ...), so each one can be found by position
    // in the saved bytes.
    for (std::size_t i = 0; i < c.driver.physical.size(); ++i) {
        c.driver.physical[i] = 100.0 + static_cast<double>(i);
    }
    c.params.Fs = 45.4;
    c.params.Mmd = 20.5;
    c.params.Xi = 0.7;
    c.driver.driverFileValue = 3.0;
    c.conditions.p[6] = 6.0;
    const std::filesystem::path path = h.dir / "acme.dvr";
    ASSERT_TRUE(h.app->Drivers().Save(path));

    // The bolt circle pair is the only one stored inches first: find the physical group by
    // its first value and look at the third and fourth.
    const std::string bytes = ReadWholeFile(path);
    const double outside = 100.0;
    // The search uses the same 8 bytes that 100.0 has in memory, so it finds the value only if the
    // file stores it that way.
    const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&outside), 8));
    ASSERT_NE(at, std::string::npos);
    double third = 0;
    double fourth = 0;
    std::memcpy(&third, bytes.data() + at + 16, 8);
    std::memcpy(&fourth, bytes.data() + at + 24, 8);
    // The third and fourth values on disk are physical[3] and physical[2], so this pair is
    // swapped.
    EXPECT_EQ(third, 103.0);
    EXPECT_EQ(fourth, 102.0);

    // The copy is taken before NewDocument resets the record, so there is something to compare the
    // opened file with.
    const RecordContent written = c;
    h.app->Document().NewDocument();
    ASSERT_TRUE(h.app->Drivers().Open(path));
    EXPECT_EQ(Workbench().content.driver, written.driver);
    EXPECT_EQ(Workbench().content.params, written.params);
    EXPECT_EQ(Workbench().content.conditions.p, written.conditions.p);
    EXPECT_TRUE(h.ui.Messages().empty());
    // Opening a driver file marks the document as modified.
    EXPECT_TRUE(h.app->Document().modified);

    ASSERT_TRUE(h.app->Drivers().Save(h.dir / "again.dvr"));
    // Saving again gives byte-identical output, so open followed by save loses nothing.
    EXPECT_EQ(ReadWholeFile(h.dir / "again.dvr"), bytes);
}

TEST_F(DriverFileTest, ACutDriverFileKeepsWhatWasReadAndSaysSo) {
    Workbench().content.driver.manufacturer = "Acme";
    Workbench().content.params.Fs = 45.4;
    ASSERT_TRUE(h.app->Drivers().Save(h.dir / "full.dvr"));
    const std::string bytes = ReadWholeFile(h.dir / "full.dvr");
    // Only the first half of the bytes is written, to make a cut file.
    test::WriteText(h.dir / "cut.dvr", bytes.substr(0, bytes.size() / 2));
    h.app->Document().NewDocument();
    EXPECT_FALSE(h.app->Drivers().Open(h.dir / "cut.dvr"));
    // The record was reset before opening, so these values come from the half that was read.
    EXPECT_EQ(Workbench().content.driver.manufacturer, "Acme");
    EXPECT_EQ(Workbench().Parameters().Fs, 45.4);
    ASSERT_EQ(h.ui.Messages().size(), 1U);
    EXPECT_NE(h.ui.Messages()[0].text.find("could not be read completely"), std::string::npos);

    // A missing file is refused as well and adds a second message.
    EXPECT_FALSE(h.app->Drivers().Open(h.dir / "missing.dvr"));
    EXPECT_EQ(h.ui.Messages().size(), 2U);
}

TEST_F(DriverFileTest, TheSaveDialogProposesManufacturerAndModel) {
    for (const auto& [manufacturer, model, proposed] :
         {std::tuple{"Acme", "W8", "AcmeW8"}, std::tuple{"", "", ""},
          std::tuple{"../Acme", "W8/x", "..-AcmeW8-x"}}) {
        Workbench().content.driver.manufacturer = manufacturer;
        Workbench().content.driver.model = model;
        // The records are cleared on each round, so exactly one file request is seen per case.
        h.ui.ClearRecords();
        h.app->Commands().Execute(cmd::SaveDriverFile);
        ASSERT_EQ(h.ui.FileRequests().size(), 1U);
        EXPECT_EQ(h.ui.FileRequests()[0].initialName, proposed);
        EXPECT_EQ(h.ui.FileRequests()[0].defaultExtension, "dvr");
        EXPECT_EQ(h.ui.FileRequests()[0].filter, "Loudspeaker Drivers (*.dvr)|*.dvr||");
    }
}

struct EditCase {
    const char* name;
    PairedField field;
    const char* text;
    std::vector<FieldText> partners;
    // Points at the value the edit should store, or is nullptr when no stored value is checked.
    double DriverParameters::*stored;
    double value;
};

// gtest calls this to name a case in failure output.
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

class DriverEditorTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(DriverEditorTest, EditingOneOfAPairRecomputesItsPartner) {
    const EditCase& c = GetParam();
    CDocZ record;
    record.Parameters().Re = 8.0;
    // Returns the partner fields with their new texts; an empty vector means the entry was not
    // taken.
    const std::vector<FieldText> partners = EditPairedField(record, c.field, c.text);
    ASSERT_EQ(partners.size(), c.partners.size());
    for (std::size_t i = 0; i < partners.size(); ++i) {
        EXPECT_EQ(partners[i].field, c.partners[i].field) << i;
        EXPECT_EQ(partners[i].text, c.partners[i].text) << i;
    }
    if (c.stored != nullptr) {
        EXPECT_DOUBLE_EQ(record.Parameters().*c.stored, c.value);
    }
}

// Partner texts carry three decimals, except voice-coil inches, which carry two. A plain "0" is an
// entry, while "0.0", letters or empty text yield no partners.
INSTANTIATE_TEST_SUITE_P(
    Pairs, DriverEditorTest,
    ::testing::Values(
        EditCase{"OneCubicFoot",
                 PairedField::VasCubicFeet,
                 "1",
                 {{PairedField::VasLiters, "28.317"}},
                 &DriverParameters::Vas,
                 28.316847},
        EditCase{"Litres",
                 PairedField::VasLiters,
                 "28.316847",
                 {{PairedField::VasCubicFeet, "1.000"}},
                 &DriverParameters::VasCubicFeet,
                 1.0},
        EditCase{"SplAboveFullEfficiency",
                 PairedField::Spl1W,
                 "115",
                 {{PairedField::Spl2V83, "112.100"}, {PairedField::N0, "100.000"}},
                 &DriverParameters::SPL,
                 112.1},
        EditCase{"N0",
                 PairedField::N0,
                 "1",
                 {{PairedField::Spl1W, "92.100"}, {PairedField::Spl2V83, "92.100"}},
                 &DriverParameters::SPL,
                 92.1},
        EditCase{"Spl2V83",
                 PairedField::Spl2V83,
                 "92.1",
                 {{PairedField::Spl1W, "92.100"}, {PairedField::N0, "1.000"}},
                 &DriverParameters::n0,
                 1.0},
        EditCase{"VoiceCoilMm",
                 PairedField::VoiceCoilMm,
                 "25.4",
                 {{PairedField::VoiceCoilInches, "1.00"}},
                 nullptr,
                 0.0},
        EditCase{"VoiceCoilInches",
                 PairedField::VoiceCoilInches,
                 "1.5",
                 {{PairedField::VoiceCoilMm, "38.100"}},
                 nullptr,
                 0.0},
        EditCase{"ZeroIsAnEntry",
                 PairedField::VasLiters,
                 "0",
                 {{PairedField::VasCubicFeet, "0.000"}},
                 &DriverParameters::Vas,
                 0.0},
        EditCase{"ZeroWrittenOtherwiseIsNot", PairedField::VasLiters, "0.0", {}, nullptr, 0.0},
        EditCase{"TextIsNot", PairedField::VasLiters, "abc", {}, nullptr, 0.0},
        EditCase{"EmptyIsNot", PairedField::N0, "", {}, nullptr, 0.0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DriverEditor, CmsIsEditedInMillimetresPerNewton) {
    // The editor shows Cms multiplied by 1000, and `CmsFromEditor` divides by 1000 again.
    EXPECT_DOUBLE_EQ(CmsForEditor(0.00125), 1.25);
    EXPECT_DOUBLE_EQ(CmsFromEditor(1.25), 0.00125);
}

} // namespace
} // namespace kivo
