/*
 * Checks how the settings file behind CApp is created, read, corrected and saved, mostly through
 * HeadlessApp, which loads the file when it is constructed. The usual order is construct, then
 * InitInstance, then change State(), then ExitInstance, which saves and returns an optional error
 * text that is empty on success. Values are checked at each step: those read from the file, those
 * that InitInstance replaces with measurement defaults, and those written back. Other cases cover
 * what happens when the file is missing, deleted, replaced, not a settings file, cannot be saved
 * or has no folder, and how the Restore Defaults command answers Cancel and Ok.
 */
#include "app/SettingsKeys.h"
#include "platform/CIniFile.h"
#include "state/AppTexts.h"
#include "state/CommandIds.h"
#include "state/ValueRanges.h"
#include "support/FileSizeLimit.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using test::HeadlessApp;

// Records a non-fatal failure when Load returns false, but still returns the object, so each later
// lookup fails its own expectation instead of ending the test here.
CIniFile ReadSettings(const std::filesystem::path& path) {
    CIniFile ini;
    EXPECT_TRUE(ini.Load(path));
    return ini;
}

// Constructing HeadlessApp with no text must already write a complete file before InitInstance
// runs, and must show no message while doing so.
TEST(SettingsStoreTest, AMissingFileIsCreatedWithTheTableDefaults) {
    HeadlessApp h;
    ASSERT_TRUE(std::filesystem::exists(h.SettingsFile()));
    const CIniFile ini = ReadSettings(h.SettingsFile());
    // ASSERT stops at the first table entry with no key in the file and streams that key's name,
    // so one gap does not flood the output.
    for (const PropertyEntry& entry : h.app->Properties().Entries()) {
        ASSERT_TRUE(ini.GetText(entry.section, entry.key)) << entry.key;
    }
    EXPECT_EQ(ini.GetText(settings::ApplicationSetup, settings::AudioInputDeviceName),
              "Line (USB AUDIO  CODEC)");
    EXPECT_EQ(ini.GetDouble(settings::ImpedanceSetup, settings::CalibrationResistorKOhms), 1.0);
    EXPECT_EQ(ini.GetDouble(settings::LaSetup, settings::SymMaxCoolTime), 30.0);
    EXPECT_EQ(ini.GetInt(settings::WindowProperties, settings::Width), 915);
    // Pins the table at 70 entries, so adding or removing a property means updating this count.
    EXPECT_EQ(h.app->Properties().Entries().size(), 70u);
    EXPECT_TRUE(h.ui.Messages().empty());
}

// Both a ';' after a space and a '#' after a tab end the value. The values are read from State()
// without InitInstance because construction has already loaded them.
TEST(SettingsStoreTest, InlineCommentsAfterANumberAreCut) {
    HeadlessApp h("[Impedance Setup]\nMax Z Lin=250 ; my bench\nZ Max F=10000\t# top\n");
    EXPECT_EQ(h.State().display.maxZLin, 250.0);
    EXPECT_EQ(h.State().display.zMaxFrequency, 10000.0);
}

// Construction loads the file's values, and InitInstance then overwrites the measurement values
// with their defaults. The edited primary calibration survives, and ExitInstance writes the
// overwritten values back.
TEST(SettingsStoreTest, MeasurementDefaultsReplaceTheirValuesAndAreSavedBack) {
    HeadlessApp h("[Impedance Setup]\n"
                  "Calibration Resistor kOhms=1\n"
                  "Test Lead Resistance=0.3\n"
                  "Primary Calibration=1.02\n"
                  "[LA Setup]\n"
                  "Sym Max Cool Time=60\n"
                  "[Scope Setup]\n"
                  "Scope Input=1\n");
    // Before InitInstance the state still holds the 60 from the file.
    EXPECT_EQ(h.State().largeSignal.maxCoolTime, 60.0);
    h.app->InitInstance();
    EXPECT_EQ(h.State().largeSignal.maxCoolTime, 0.0);
    EXPECT_EQ(h.State().calibration.calibrationResistorKOhms, 0.1);
    EXPECT_EQ(h.State().calibration.testLeadResistance, 0.0);
    // scopeChannel is atomic, hence load(); the 1 from the file becomes 3.
    EXPECT_EQ(h.State().scope.scopeChannel.load(), 3);
    // The primary calibration factor edited into the file is used.
    EXPECT_EQ(h.State().calibration.primaryCalibrationFactor, 1.02);
    // The default factor is held apart from the factor in use, so the edited 1.02 does not change
    // it.
    EXPECT_EQ(h.State().calibration.defaultPrimaryCalibrationFactor, 0.99999);

    // An empty optional means the save succeeded.
    EXPECT_FALSE(h.app->ExitInstance());
    const CIniFile ini = ReadSettings(h.SettingsFile());
    EXPECT_EQ(ini.GetDouble(settings::LaSetup, settings::SymMaxCoolTime), 0.0);
    EXPECT_EQ(ini.GetDouble(settings::ImpedanceSetup, settings::CalibrationResistorKOhms), 0.1);
    EXPECT_EQ(ini.GetDouble(settings::ImpedanceSetup, settings::TestLeadResistance), 0.0);
    EXPECT_EQ(ini.GetInt(settings::ScopeSetup, settings::ScopeInput), 3);
    // The input file has no line-in calibration key, yet the saved file holds 1090.2377, the value
    // set at start.
    EXPECT_EQ(ini.GetDouble(settings::LaSetup, settings::LaLineInCalibration), 1090.2377);
    EXPECT_EQ(ini.GetDouble(settings::ImpedanceSetup, settings::PrimaryCalibration), 1.02);
}

// The save edits the existing text in place: the leading comment, the section and the comment
// above the key keep their order. Only the changed value is rewritten, and an unknown key in a
// known section is kept.
TEST(SettingsStoreTest, CommentsAndUnknownKeysOfTheFileSurviveTheSave) {
    HeadlessApp h(
        "; my bench settings\n[User Registration]\n; who\nName=Ada\n[LA Setup]\nKeep=me\n");
    h.app->InitInstance();
    EXPECT_EQ(h.State().user.name, "Ada");
    h.State().user.name = "Grace";
    h.app->ExitInstance();
    const std::string text = test::ReadText(h.SettingsFile());
    // rfind with position 0 succeeds only at 0, so this is a starts-with check on the whole
    // rewritten head of the file.
    EXPECT_EQ(text.rfind("; my bench settings\n[User Registration]\n; who\nName=Grace\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("Keep=me\n"), std::string::npos);
}

// A file removed while the program runs is neither recreated nor reported as an error at exit.
TEST(SettingsStoreTest, AFileDeletedDuringTheRunIsNotRecreated) {
    HeadlessApp h;
    h.app->InitInstance();
    std::filesystem::remove(h.SettingsFile());
    EXPECT_FALSE(h.app->ExitInstance());
    EXPECT_FALSE(std::filesystem::exists(h.SettingsFile()));
}

// When the file's contents no longer parse as settings at exit, the save is refused with an error
// text, and the foreign bytes stay as they were.
TEST(SettingsStoreTest, AFileReplacedByAnotherDuringTheRunIsNotWrittenOver) {
    HeadlessApp h;
    h.app->InitInstance();
    const std::string csv = "Freq;Ohm;Deg\n10,000;+7,1179;+25,2241\n";
    test::WriteText(h.SettingsFile(), csv);
    const std::optional<std::string> error = h.app->ExitInstance();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("is no longer a settings file"), std::string::npos) << *error;
    EXPECT_EQ(test::ReadText(h.SettingsFile()), csv);
}

// The size limit is held only inside the block, so the save runs under it while the reads
// afterwards do not. The failure must show a message and leave the earlier bytes untouched.
TEST(SettingsStoreTest, AFailedSaveAtExitSaysSoAndKeepsThePreviousFile) {
    HeadlessApp h;
    h.app->InitInstance();
    const std::string previous = test::ReadText(h.SettingsFile());
    h.State().user.name = "Changed";
    std::optional<std::string> error;
    {
        const test::FileSizeLimit limit(100);
        error = h.app->ExitInstance();
    }
    ASSERT_TRUE(error);
    ASSERT_FALSE(h.ui.Messages().empty());
    // Messages().back() is checked because the failure message is expected to be the last one
    // shown.
    EXPECT_EQ(h.ui.Messages().back().text.rfind("The settings could not be saved.", 0), 0u);
    EXPECT_EQ(test::ReadText(h.SettingsFile()), previous);
}

// Each bad line stands alone in its section. After InitInstance, no value may remain out of range,
// and the entry must hold its table default. There must be exactly one replacement line, starting
// with "section/key", and the last message must name the key.
TEST(SettingsStoreTest, UnusableValuesKeepTheDefaultAndAreNamed) {
    struct Case {
        const char* line;
        const char* section;
        const char* key;
    };
    // Non-numbers, infinities, negatives, huge values, a zero where it divides, wrong types.
    const Case cases[] = {
        {"Primary Calibration=0", "Impedance Setup", "Primary Calibration"},
        {"Primary Calibration=1e308", "Impedance Setup", "Primary Calibration"},
        {"Primary Calibration=nan", "Impedance Setup", "Primary Calibration"},
        {"Max Z Lin=-5", "Impedance Setup", "Max Z Lin"},
        {"Z Min F=inf", "Impedance Setup", "Z Min F"},
        {"Z Max F=0", "Impedance Setup", "Z Max F"},
        {"Vas Parameter Test Method=7", "Impedance Setup", "Vas Parameter Test Method"},
        {"KIVO Hardware V=four", "Impedance Setup", "KIVO Hardware V"},
        {"Display_Significant_Digits=1e10", "Application Setup", "Display_Significant_Digits"},
        {"Display_Significant_Digits=4.5", "Application Setup", "Display_Significant_Digits"},
        {"Null Trim Factor=-1", "LA Setup", "Null Trim Factor"},
        {"msec per div=0", "Scope Setup", "msec per div"},
        {"Scope Input=9", "Scope Setup", "Scope Input"},
    };
    for (const Case& c : cases) {
        // For example, the last case builds "[Scope Setup]\nScope Input=9\n".
        const std::string text = std::string("[") + c.section + "]\n" + c.line + "\n";
        HeadlessApp h(text);
        h.app->InitInstance();
        // An empty OutOfRangeValues result means the state as a whole passed the range checks
        // after the replacement.
        EXPECT_TRUE(OutOfRangeValues(h.State()).empty()) << c.line;
        const PropertyEntry* entry = h.app->Properties().Find(c.section, c.key);
        ASSERT_NE(entry, nullptr) << c.line;
        EXPECT_EQ(entry->get(), entry->defaultValue) << c.line;
        // Exactly one: keys absent from the file must not be counted as replaced.
        ASSERT_EQ(h.app->Properties().Replacements().size(), 1u) << c.line;
        EXPECT_EQ(
            h.app->Properties().Replacements()[0].rfind(std::string(c.section) + "/" + c.key, 0),
            0u)
            << h.app->Properties().Replacements()[0];
        ASSERT_FALSE(h.ui.Messages().empty()) << c.line;
        EXPECT_NE(h.ui.Messages().back().text.find(c.key), std::string::npos) << c.line;
    }
}

// CApp is built directly on a file named measure.csv. Its refusal text must carry both the general
// phrase and the specific reason: binary data, or the line number with the offending line quoted.
// A known section followed by an unknown one is refused, unlike the unknown key in a known section
// kept above.
TEST(SettingsStoreTest, AFileThatIsNoSettingsFileIsRefusedAndLeftUntouched) {
    const std::pair<std::string, const char*> cases[] = {
        {std::string("\x00\x01KIVO\xff\x00project", 15), "binary data"},
        {test::ReadText(KIVO_DATA_DIR "/cut.laz"), "binary data"},
        {"Dear bench,\nthis is a letter\nand not a settings file\nat all\n", "line 1"},
        {"Freq;Ohm;Deg\n10,000;+7,1179;+25,2241\n20,000;+7,2066;+25,5530\n",
         "line 1, \"Freq;Ohm;Deg\""},
        {"[User Registration]\nName=Ada\n[My Own]\nKey=1\n", "line 3, \"[My Own]\""},
    };
    for (const auto& [content, why] : cases) {
        // A fresh folder for each case keeps the TestLeads.cal check tied to that case alone.
        test::TempDir dir;
        const std::filesystem::path file = dir / "measure.csv";
        test::WriteText(file, content);
        ScriptedUiHost ui;
        VirtualEventLoop loop;
        {
            // The app lives inside the block, so it is destroyed before the file is read back.
            CApp app(ui, loop, file, test::LockstepSimulation(loop));
            EXPECT_NE(app.Properties().Refusal().find("is not a settings file"), std::string::npos);
            EXPECT_NE(app.Properties().Refusal().find(why), std::string::npos)
                << app.Properties().Refusal();
            // ExitInstance is still called after a refusal, to show that exiting neither writes
            // the file nor creates anything beside it.
            app.ExitInstance();
        }
        EXPECT_EQ(test::ReadText(file), content);
        // The test-lead calibration file would sit in the same folder as the settings file.
        EXPECT_FALSE(std::filesystem::exists(dir / "TestLeads.cal"));
    }
}

// The replacement lines follow the form "section/key = old was replaced by new: reason". The
// Impedance Setup line comes first even though LA Setup comes first in the file.
TEST(SettingsStoreTest, AReplacedValueIsNamedWithTheValueItNowHolds) {
    // The measurement defaults set the line-in calibration at every start: that is its value.
    HeadlessApp h("[LA Setup]\nLA Line In Calibration=0\n[Impedance Setup]\nMax Z Lin=-5\n");
    h.app->InitInstance();
    const std::vector<std::string> lines = h.app->Properties().Replacements();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Impedance Setup/Max Z Lin = -5 was replaced by 1000: outside 0.1 to 1e+06.");
    EXPECT_EQ(lines[1].rfind("LA Setup/LA Line In Calibration = 0 was replaced by 1090.2377: ", 0),
              0u)
        << lines[1];
}

// Builds the location from empty and null arguments and runs from inside an empty temporary
// folder. The defaults must still run, each save must report that there is no settings folder, and
// nothing may land in the working folder.
TEST(SettingsStoreTest, WithoutASettingsFolderTheDefaultsRunAndNothingIsSaved) {
    test::TempDir dir;
    ScriptedUiHost ui;
    VirtualEventLoop loop;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path()); // where a relative name would land
    {
        CApp app(ui, loop, SettingsLocationFor({}, nullptr, nullptr),
                 test::LockstepSimulation(loop));
        // No file means nothing to refuse; the missing folder is reported only once InitInstance
        // runs.
        EXPECT_TRUE(app.Properties().Refusal().empty());
        app.InitInstance();
        ASSERT_FALSE(ui.Messages().empty());
        EXPECT_NE(ui.Messages()[0].text.find("Neither HOME nor XDG_CONFIG_HOME"),
                  std::string::npos);
        EXPECT_NE(ui.Messages()[0].text.find("The program runs on its default settings."),
                  std::string::npos);
        EXPECT_EQ(app.State().display.maxZLin, 1000.0);
        // The test-lead save fails and shows an error instead of writing somewhere else.
        EXPECT_FALSE(app.TestLeadsFile().Save());
        EXPECT_NE(ui.Errors().back().find("There is no settings folder"), std::string::npos);
        EXPECT_FALSE(app.ExitInstance());
    }
    // Restoring the working folder before the emptiness check keeps later tests in this process
    // from running inside the temporary folder.
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Snapshots every property, queues a Cancel answer for the confirmation, and then expects the
// question as the only message, with every value unchanged.
TEST(RestoreDefaultSettingsTest, CancelChangesNothing) {
    HeadlessApp h;
    h.app->InitInstance();
    h.State().display.colorScheme = 377;
    h.State().measurement.vasMethod = 3;
    h.State().calibration.primaryCalibrationFactor = 1.05;
    std::vector<PropertyValue> before;
    for (const PropertyEntry& entry : h.app->Properties().Entries()) {
        before.push_back(entry.get());
    }
    // The queued answer is taken by the next dialog, which here is the Restore Defaults question.
    h.ui.QueueAnswer(DialogAnswer::Cancel);
    h.app->Commands().Invoke(cmd::RestoreDefaults);
    ASSERT_EQ(h.ui.Messages().size(), 1u);
    EXPECT_EQ(h.ui.Messages()[0].text, text::RestoreDefaultsQuestion);
    EXPECT_EQ(h.ui.Messages()[0].buttons, MessageButtons::OkCancel);
    // Entries() is walked in the same order as when the snapshot was taken, so i pairs each entry
    // with its own earlier value.
    std::size_t i = 0;
    for (const PropertyEntry& entry : h.app->Properties().Entries()) {
        EXPECT_EQ(entry.get(), before[i++]) << entry.key;
    }
}

// After Ok, the table values come back first and the measurement defaults then override some of
// them. The calibration resistor ends at 0.1, and the primary factor ends at the 0.99999 default
// seen at start. The user name is not part of the reset.
TEST(RestoreDefaultSettingsTest, OkSetsTheTableValuesThenTheDefaultsThenTheCalibration) {
    HeadlessApp h;
    h.app->InitInstance();
    AppState& st = h.State();
    st.display.colorScheme = 377;
    st.measurement.showLe10k = false;
    st.display.spl2V83Mode = true;
    st.display.metricUnits = true;
    st.measurement.vasMethod = 3;
    st.calibration.primaryCalibrationFactor = 1.05;
    st.hardware.inputDeviceName = "Line (USB AUDIO  CODEC)";
    st.flags.mode = AnalyzerMode::Oscilloscope;
    st.generator.waveform = 4;
    st.calibration.nullTrimFactor = 1.02;
    st.largeSignal.maxCoolTime = 45;
    st.user.name = "Kept";
    h.ui.QueueAnswer(DialogAnswer::Ok);
    h.app->Commands().Invoke(cmd::RestoreDefaults);
    EXPECT_EQ(st.display.colorScheme, 375);
    EXPECT_TRUE(st.measurement.showLe10k);
    EXPECT_FALSE(st.display.spl2V83Mode);
    EXPECT_FALSE(st.display.metricUnits);
    // metricVolumes was never changed above, but it must end false as well.
    EXPECT_FALSE(st.display.metricVolumes);
    EXPECT_EQ(st.measurement.vasMethod, 1);
    EXPECT_EQ(st.calibration.primaryCalibrationFactor, 0.99999);
    // The device name ends empty, unlike the value a newly created file holds.
    EXPECT_TRUE(st.hardware.inputDeviceName.empty());
    EXPECT_EQ(st.Mode(), AnalyzerMode::ImpedanceAnalyzer);
    EXPECT_EQ(st.generator.waveform.load(), 1);
    EXPECT_EQ(st.calibration.nullTrimFactor.load(), 1.0);
    EXPECT_EQ(st.largeSignal.maxCoolTime, 0.0);
    EXPECT_EQ(st.calibration.calibrationResistorKOhms, 0.1);
    EXPECT_EQ(st.user.name, "Kept");
    // The restore also changes which dialog bars are shown: the log bar on, the linear one off.
    EXPECT_TRUE(h.ui.BarVisible(DialogBar::ZLog));
    EXPECT_FALSE(h.ui.BarVisible(DialogBar::ZLin));
}

} // namespace
} // namespace kivo
