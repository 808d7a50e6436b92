/*
 * Runs command-line scripts end to end and checks what they print and the state they leave behind.
 * Each `Script` feeds its text from memory into `RunScript`, using a fresh `CliSession` whose
 * settings file sits in a temporary directory. The test then reads the output stream, the error
 * stream, the outcome, and the session's document, settings and dialogs. The scripts cover
 * measuring on preset jigs, queued dialog answers, dialog buttons and fields, projects, imports,
 * plot images, reports, quitting, read failures and the symmetry test. Every refusal is expected
 * on the error stream as "line N:", and nothing after the failing line runs.
 */
#include "script/ScriptRunner.h"
#include "CliSession.h"
#include "script/ParameterReport.h"
#include "support/EndlessSource.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace kivo::cli {
namespace {

using script::ParametersText;
using script::RunScript;
using script::ScriptOutcome;

// Runs its script while it is being constructed, then keeps the streams, outcome and session so
// the test can inspect them. Members are destroyed in reverse order, so the session goes before
// the temporary directory that holds its settings file.
struct Script {
    explicit Script(const std::string& text) {
        // The settings file is placed inside this script's own temporary directory, so scripts
        // never share settings.
        session =
            std::make_unique<CliSession>(dir / "kivo-la.ini", test::RealTimeSimulation(), false);
        // The span only views the caller's text, which outlives the call because it is the
        // constructor's parameter.
        MemorySource in(std::as_bytes(std::span(text.data(), text.size())));
        outcome = RunScript(*session, in, out, errors);
        // Any outcome other than Failed counts as success, so a script that ends at a quit line is
        // also ok.
        ok = outcome != ScriptOutcome::Failed;
    }

    test::TempDir dir;
    std::unique_ptr<CliSession> session;
    std::ostringstream out;
    std::ostringstream errors;
    ScriptOutcome outcome = ScriptOutcome::Failed;
    bool ok = false;
};

TEST(ScriptRunnerTest, MeasuresADriverPutOnTheSimulatedJig) {
    Script s("# a bench script\n"
             "jig " KIVO_PRESET_DIR "/woofer-6.5.json\n"
             "set sweep-level -10\n"
             "set piston-diameter 130\n"
             "command free-air\n"
             "print status\n"
             "print parameters\n");
    // The error stream is printed on failure, because that is where the failing line number is
    // reported.
    ASSERT_TRUE(s.ok) << s.errors.str();
    // No null calibration was made on this bench, and the status says so.
    EXPECT_NE(s.out.str().find("Measured, with a warning: No null calibration"), std::string::npos)
        << s.out.str();
    EXPECT_NE(s.out.str().find("Fs              45.4"), std::string::npos) << s.out.str();
    // 0.013273 matches the area of a 130 mm circle in square metres: π × 0.065² ≈ 0.013273, which
    // is what "set piston-diameter 130" produces.
    EXPECT_NEAR(s.session->App().Document().Workbench().Parameters().Sd, 0.013273, 1e-6);
}

TEST(ScriptRunnerTest, AnswersAreQueuedForTheNextQuestion) {
    // With the connect dialog no longer skipped, free-air asks its question first; the cancel
    // queued before the command answers it, so no measurement runs and Fs stays 0.
    Script s("set skip-connect-dialog 0\n"
             "answer cancel\n"
             "command free-air\n"
             "print messages\n"
             "print status\n");
    ASSERT_TRUE(s.ok) << s.errors.str();
    // Exact equality shows that the question is the only message and that the status returns to
    // Ready.
    EXPECT_EQ(s.out.str(), "Connect the driver and click OK.\nReady\n");
    EXPECT_EQ(s.session->App().Document().Workbench().Parameters().Fs, 0.0);
}

// Here the answer comes after the command, so a question raised by measure-vas has to wait for the
// next script line to answer it.
TEST(ScriptRunnerTest, MeasuresVasByTestBoxWithTheAnswerAfterTheCommand) {
    Script s("jig " KIVO_PRESET_DIR "/woofer-6.5.json\n"
             "set piston-diameter 130\n"
             "command free-air\n"
             "jig " KIVO_PRESET_DIR "/woofer-6.5-on-box.json\n"
             "set vas-method 1\n"
             "set box-volume-cuft 0.5\n"
             "command measure-vas\n"
             "answer ok\n"
             "print messages\n"
             "print json\n");
    ASSERT_TRUE(s.ok) << s.errors.str();
    EXPECT_NE(s.out.str().find("Place the driver on the test box and click OK\n"),
              std::string::npos);
    // The model's V(as) is 21.4 litres.
    EXPECT_NEAR(s.session->App().Document().Workbench().Parameters().Vas, 21.4, 1.0) << s.out.str();
    // Only the leading digit of the JSON Vas is checked, consistent with the model's 21.4 litres.
    EXPECT_NE(s.out.str().find("\"Vas\": 2"), std::string::npos) << s.out.str();
}

// The inductor meter is driven with its test and close buttons; the calibration dialog is then
// filled in with a field line and closed with ok.
TEST(ScriptRunnerTest, DrivesTheMeterAndCalibrationDialogs) {
    Script s("jig " KIVO_PRESET_DIR "/inductor-1mH.json\n"
             "command inductor-meter\n"
             "press test\n"
             "print dialog\n"
             "press close\n"
             "print description\n"
             "jig " KIVO_PRESET_DIR "/jig-off-scale-resistor-100r.json\n"
             "command impedance-calibration\n"
             "print dialog\n"
             "field resistor-kohms 0.1\n"
             "press ok\n");
    ASSERT_TRUE(s.ok) << s.errors.str();
    const std::string out = s.out.str();
    // A dialog print gives the title, one indented "name = value unit" line per field, and the
    // available buttons.
    EXPECT_NE(out.find("Impedance Calibration\n  resistor-kohms = 0.1 kOhms\n  buttons: restore ok "
                       "cancel\n"),
              std::string::npos)
        << out;
    // The calibration factor comes from the 100-ohm preset jig measured with the resistor field
    // set to 0.1 kOhms.
    EXPECT_NEAR(s.session->App().State().calibration.primaryCalibrationFactor, 1.03, 0.002);
    EXPECT_NE(out.find("Measure an Inductor\n  value =     1 mH\n"), std::string::npos) << out;
    EXPECT_NE(out.find("The inductor's value is:   L =     1 mH"), std::string::npos) << out;
    // After the final "press ok", no dialog is left open.
    EXPECT_EQ(s.session->Ui().TopDialog(), nullptr);
}

TEST(ScriptRunnerTest, AScriptLineForAMissingDialogIsAnError) {
    Script s("press test\n");
    EXPECT_FALSE(s.ok);
    // Dialog errors use the same "line N:" prefix as every other script error.
    EXPECT_NE(s.errors.str().find("line 1: No dialog is open."), std::string::npos);
}

TEST(ScriptRunnerTest, SavesAndOpensProjects) {
    test::TempDir files;
    const std::string path = (files / "bench.laz").string();
    Script s("jig " KIVO_PRESET_DIR "/woofer-6.5.json\n"
             "command free-air\n"
             "save-project " +
             path +
             "\n"
             "command file-new\n"
             "print parameters\n"
             "open-project " +
             path +
             "\n"
             "print parameters\n");
    ASSERT_TRUE(s.ok) << s.errors.str();
    const std::string out = s.out.str();
    // After file-new, Fs prints 0; after open-project, it prints 45.4 again, so the saved file
    // carried the measurement.
    EXPECT_NE(out.find("Fs              0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Fs              45.4"), std::string::npos) << out;
    // Opening the project also makes its path the session's current project path.
    EXPECT_EQ(s.session->App().Project().Path(), path);

    // This runs in a separate session; the error quotes only the file name, not its directory.
    Script failing("save-project " + (files / "bench.txt").string() + "\n");
    EXPECT_FALSE(failing.ok);
    EXPECT_NE(failing.errors.str().find("line 1: \"bench.txt\" is not a project file name"),
              std::string::npos)
        << failing.errors.str();
}

TEST(ScriptRunnerTest, StopsAtTheFirstFailingLineAndSaysWhere) {
    // The first case shows that a bad line after good ones is reported by its own number. Messages
    // are matched as substrings, so an expected text only needs to appear within the error.
    const std::pair<const char*, const char*> cases[] = {
        {"print status\nfrobnicate\nprint status\n", "line 2: Not a script line: frobnicate"},
        {"set sweep-level 99\n",
         "line 1: The value of sweep-level must be a number from -80 to 27"},
        {"set nonsense 1\n", "line 1: Unknown setting: nonsense"},
        {"set rate 96000\n", "line 1: The sample rate must be 44100 or 48000 Hz: 96000"},
        {"set sweep-level nan\n", "line 1: The value of sweep-level must be a number"},
        {"command 12345\n", "line 1: Command 12345 is not available now."},
        {"command free_air\n", "line 1: Not a command: free_air (kivo-la-cli --help commands"},
        {"import /nonexistent/z.zma\n", "line 1: The Imported Data file was not found."},
        {"jig /nonexistent/p.json\n", "line 1: Could not open the preset"},
        {"report page.txt\n",
         "line 1: A report is saved as a PDF file, whose name ends in .pdf: page.txt"},
        {"report landscape\n", "line 1: A report is saved as a PDF file"},
    };
    // Each case runs in its own fresh session, so an earlier case never changes a later one.
    for (const auto& [text, expected] : cases) {
        Script s(text);
        EXPECT_FALSE(s.ok) << text;
        EXPECT_NE(s.errors.str().find(expected), std::string::npos) << s.errors.str();
    }
}

// The first bytes of a file, or fewer when it is shorter.
std::string Head(const std::filesystem::path& path, std::size_t count) {
    const std::string text = test::ReadText(path);
    return text.substr(0, std::min(count, text.size()));
}

// A 32-bit big-endian number of a PNG header.
unsigned PngNumber(const std::string& header, std::size_t at) {
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        // The cast to unsigned char comes before the OR, so a byte above 0x7F cannot sign-extend;
        // shifting by 8 each round puts the first byte highest. For example, the bytes 00 00 03 20
        // give 800. The header must hold four bytes from `at` onward.
        value = value << 8U | static_cast<unsigned char>(header[i]);
    }
    return value;
}

// Plot images and reports need the Qt painters: a build with them writes the files, one without
// says so at the line.
TEST(ScriptRunnerTest, DrawsPlotImagesAndReportsWhereTheBuildCan) {
    test::TempDir files;
    const std::filesystem::path png = files / "plot.png";
    const std::filesystem::path svg = files / "plot.svg";
    const std::filesystem::path pdf = files / "bench report.pdf";
    Script s("import " KIVO_DATA_DIR "/real/L16RNX_0g_242_27mV.zma\n"
             "save-plot-image " +
             png.string() + "\nsave-plot-image " + svg.string() + "\nreport landscape " +
             pdf.string() + "\n");
    if (!CliGraphics::Available()) {
        EXPECT_FALSE(s.ok);
        EXPECT_NE(s.errors.str().find(std::string("line 2: ") + CliGraphics::kUnavailable),
                  std::string::npos)
            << s.errors.str();
        // A refused image must not leave a partial file behind.
        EXPECT_FALSE(std::filesystem::exists(png));
        return;
    }
    ASSERT_TRUE(s.ok) << s.errors.str();
    // Twenty-four bytes cover the signature plus the two numbers read at offsets 16 and 20, which
    // are compared with the image width and height.
    const std::string header = Head(png, 24);
    ASSERT_EQ(header.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(PngNumber(header, 16), unsigned{CliGraphics::kImageWidth});
    EXPECT_EQ(PngNumber(header, 20), unsigned{CliGraphics::kImageHeight});
    EXPECT_NE(test::ReadText(svg).find("<svg"), std::string::npos);
    const std::string report = test::ReadText(pdf);
    EXPECT_EQ(report.substr(0, 5), "%PDF-");
    // A4 turned on its side, in points.
    EXPECT_NE(report.find("/MediaBox [0 0 842"), std::string::npos);

    // Other names are refused.
    Script refused("save-plot-image " + (files / "plot.bmp").string() + "\n");
    // The refusal quotes only the file name, without its directory.
    EXPECT_NE(refused.errors.str().find("line 1: A plot image is saved as .png or .svg: plot.bmp"),
              std::string::npos)
        << refused.errors.str();
    // The oscilloscope and the Symmetry plots are drawn as the window draws them: their own
    // axis titles, not the impedance plot's.
    const std::pair<const char*, const char*> modes[] = {{"mode-oscilloscope", "ms/DIV"},
                                                         {"mode-symmetry", "Excursion"}};
    // Each mode runs in a fresh session with no curve loaded. It must produce the mode's own title
    // and no "Ohms" label.
    for (const auto& [mode, title] : modes) {
        const std::filesystem::path image = files / (std::string(mode) + ".svg");
        Script drawn(std::string("command ") + mode + "\nsave-plot-image " + image.string() + "\n");
        ASSERT_TRUE(drawn.ok) << mode << ": " << drawn.errors.str();
        const std::string text = test::ReadText(image);
        EXPECT_NE(text.find(title), std::string::npos) << mode;
        EXPECT_EQ(text.find("Ohms"), std::string::npos) << mode;
    }
}

TEST(ScriptRunnerTest, QuitEndsTheScriptBeforeTheLinesAfterIt) {
    Script s("print status\nquit\nfrobnicate\n");
    // Because the quit line ends the run, the unknown line after it is never reached, so the error
    // stream stays empty.
    EXPECT_EQ(s.outcome, ScriptOutcome::Quit);
    EXPECT_TRUE(s.errors.str().empty());
    // `HasQuitLine` accepts a line that is only "quit" with spaces around it, even after a comment
    // line; "quit now" does not count.
    const std::string_view quits = "# unattended\n  quit  \n";
    const std::string_view stays = "print status\nquit now\n";
    MemorySource quitting(std::as_bytes(std::span(quits.data(), quits.size())));
    MemorySource staying(std::as_bytes(std::span(stays.data(), stays.size())));
    EXPECT_TRUE(script::HasQuitLine(quitting));
    EXPECT_FALSE(script::HasQuitLine(staying));
}

TEST(ScriptRunnerTest, AScriptThatCannotBeReadOnFailsAfterTheLinesReadWhole) {
    // Forcing the simulation with no preset loaded leaves the default simulated jig, the 8.2-ohm
    // resistor announced on the output.
    AudioSetup audio;
    audio.forceSimulation = true;
    test::TempDir dir;
    CliSession session(dir / "kivo-la.ini", std::move(audio), false);
    // The source delivers the given line and then fails on the next read.
    test::FailingSource source("print status\n");
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(RunScript(session, source, out, errors), ScriptOutcome::Failed);
    // Lines read whole before the failure still run.
    EXPECT_EQ(out.str(), "Using the simulated jig: 8.2-ohm resistor\n") << "the first line ran";
    EXPECT_EQ(errors.str(), "kivo-la-cli: line 2: The script could not be read: Could not read "
                            "\"bench.kivo\": Input/output error.\n");
}

TEST(ScriptRunnerTest, AFailedMeasurementStopsTheScriptAtItsLine) {
    Script s("jig " KIVO_PRESET_DIR "/woofer-6.5.json\n"
             "command free-air\n"
             "print json\n"
             "jig " KIVO_PRESET_DIR "/jig-unplugged.json\n"
             "command free-air\n"
             "print json\n");
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.errors.str().find("line 5: The jig stopped delivering its signal"),
              std::string::npos)
        << s.errors.str();
    const std::string out = s.out.str();
    // `find` equals `rfind` only when the key occurs at most once, so the print json after the
    // failed line never ran.
    EXPECT_EQ(out.find("\"ReSource\""), out.rfind("\"ReSource\""))
        << "printed once, before the failure";
    // A later print says that the values are from before the failed measurement.
    EXPECT_NE(ParametersText(s.session->App().Document().Workbench(),
                             s.session->App().Document().workbenchFailure)
                  .find("# The last measurement failed"),
              std::string::npos);
}

TEST(ScriptRunnerTest, AnAddedMassVasFromTwoImportedCurvesWithBothParameterSets) {
    // The real pair of curves of one 6.5-inch driver, bare and with 16.048 g on the cone.
    const std::string measure = "import " KIVO_DATA_DIR "/real/L16RNX_0g_242_27mV.zma\n"
                                "set piston-diameter 130\n"
                                "set added-mass 16.048\n"
                                "import-vas " KIVO_DATA_DIR "/real/L16RNX_16_048g_242_27mV.zma\n"
                                "print json\n";
    Script classic(measure);
    // The fitted run starts with one extra line, so its other lines sit one number lower than in
    // the classic run.
    Script fitted("set fitted-parameters 1\n" + measure);
    // Both runs must land within the same tolerances; only the way the parameters are derived
    // differs.
    for (Script* s : {&classic, &fitted}) {
        ASSERT_TRUE(s->ok) << s->errors.str();
        const DriverParameters& p = s->session->App().Document().Workbench().Parameters();
        // Cms is printed multiplied by 1000 so that it reads in mm/N, as the label says.
        std::printf("%s: Re %.3f Fs %.2f Qts %.3f Mms %.2f g Cms %.3f mm/N BL %.2f Vas %.1f l\n",
                    s == &classic ? "classic" : "fitted", p.Re, p.Fs, p.Qts, p.Mms, 1000 * p.Cms,
                    p.BL, p.Vas);
        EXPECT_NEAR(p.Mms, 14.0, 0.7);
        EXPECT_NEAR(p.Vas, 22.0, 1.5);
        EXPECT_NEAR(p.BL, 6.9, 0.4);
        EXPECT_NE(s->out.str().find("\"fit\": {"), std::string::npos);
        EXPECT_NE(s->out.str().find("\"uncertainty\": {"), std::string::npos);
    }
    // The fitted set is what the fitted run's V(as) rests on.
    const CDocZ& wb = fitted.session->App().Document().Workbench();
    // Exact equality: with fitted-parameters on, the workbench Qes is the fit's value itself.
    EXPECT_DOUBLE_EQ(wb.Parameters().Qes, wb.content.fit.Qes.value);

    Script refused("import " KIVO_DATA_DIR "/real/L16RNX_0g_242_27mV.zma\n"
                   "set piston-diameter 130\n"
                   "set vas-method 3\n"
                   "import-vas " KIVO_DATA_DIR "/real/L16RNX_16_048g_242_27mV.zma\n");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.errors.str().find("line 4: A curve read from a file measures V(as)"),
              std::string::npos)
        << refused.errors.str();
}

TEST(ScriptRunnerTest, SettingsFileKeysCanBeSetByTheirNames) {
    // Settings-file keys may contain spaces and a slash; "=" separates the key from a value, which
    // may itself contain spaces.
    Script s("set Impedance Setup/Auto Ranging = 0\n"
             "set User Registration/Name = Ada Lovelace\n");
    ASSERT_TRUE(s.ok) << s.errors.str();
    EXPECT_FALSE(s.session->App().State().display.autoRanging);
    EXPECT_EQ(s.session->App().State().user.name, "Ada Lovelace");
}

TEST(ScriptRunnerTest, RunsASymmetryTestAndReportsItsLimits) {
    const test::TempDir files;
    const std::string exported = (files / "symmetry.txt").string();
    Script s("jig " KIVO_PRESET_DIR "/largesignal-offset.json\n"
             "set piston-diameter 165\n"
             "set specified-mmd 21.88\n"
             "set symmetry-sweeps 3\n"
             "set symmetry-max-dc 20\n"
             "set symmetry-level -10\n"
             "set symmetry-cool-time 5\n"
             "command symmetry-test\n"
             "print dialog\n"
             "wait idle\n"
             "print dialog\n"
             "export-symmetry " +
             exported +
             "\n"
             "print json\n");
    ASSERT_TRUE(s.ok) << s.errors.str();
    const std::string out = s.out.str();
    // The progress report as the test started, and none once it was over.
    EXPECT_NE(out.find("Symmetry Test\n  line-1 = The first sweep of 7 is in progress.\n"),
              std::string::npos)
        << out;
    // After "wait idle", the progress dialog with its single cancel button is gone, and the next
    // print shows "(no dialog)".
    EXPECT_NE(out.find("  buttons: cancel\n(no dialog)\n"), std::string::npos);

    // The dialog text printed earlier is skipped by parsing from the first "{" that is followed by
    // a newline.
    const nlohmann::json json = nlohmann::json::parse(out.substr(out.find("{\n")));
    const nlohmann::json& symmetry = json.at("symmetry");
    // Each limit is a pair: a backward excursion at or below zero, and a forward one at or above
    // it.
    for (const char* limit : {"XBl82", "XBl71", "XCms90", "XCms71", "X90", "X71"}) {
        SCOPED_TRACE(limit);
        ASSERT_EQ(symmetry.at(limit).size(), 2u);
        EXPECT_LE(symmetry.at(limit)[0].get<double>(), 0.0);
        EXPECT_GE(symmetry.at(limit)[1].get<double>(), 0.0);
    }
    // The force factor peaks forward: it falls to 82 % later on the way out than in.
    EXPECT_GT(symmetry.at("XBl82")[1].get<double>(), -symmetry.at("XBl82")[0].get<double>());
    ASSERT_EQ(symmetry.at("X").size(), 7u);
    ASSERT_EQ(symmetry.at("Vvc").size(), 7u);
    EXPECT_EQ(symmetry.at("X")[3].get<double>(), 0.0);
    EXPECT_LT(symmetry.at("X")[0].get<double>(), 0.0);
    // Vvc[6] is the last of the 7 entries, at the end of the forward sweeps.
    EXPECT_GT(symmetry.at("Vvc")[6].get<double>(), 14.0);
    EXPECT_NEAR(symmetry.at("BL0").get<double>(), 8.77, 0.2);
    EXPECT_NEAR(symmetry.at("Kms0").get<double>(), 1209, 40);

    const std::string text = test::ReadText(exported);
    // The exported text file reports the same 7 sweeps.
    EXPECT_NE(text.find("Total Number of Sweeps = 7"), std::string::npos) << text;
}

TEST(ScriptRunnerTest, SymmetryBarSettingsKeepTheBarsRules) {
    struct Line {
        const char* line;
        const char* error; // empty when accepted
    };
    // Each line is tried after the lines accepted so far; refused lines are not kept, so later
    // lines meet only the accepted state.
    const Line lines[] = {
        {"set symmetry-sweeps 2", ""},
        {"set symmetry-level -15", ""},
        {"set symmetry-max-dc 23", "must be a number from 0 to 22"},
        {"set symmetry-upper 12", "The Upper list has no entry 12."},
        {"set symmetry-lower 20", "The Lower value must be below the Upper value."},
        {"set symmetry-plot 10", ""},
        {"set symmetry-upper 30", ""},
        {"set symmetry-lower 20", ""},
        {"set symmetry-left-right 0.15", ""},
        {"set symmetry-plot 2.5", "a list position from 0 to 11"},
    };
    std::string script;
    for (const Line& line : lines) {
        SCOPED_TRACE(line.line);
        Script s(script + line.line + "\n");
        // An empty expected error means the line must be accepted.
        EXPECT_EQ(s.ok, line.error[0] == 0) << s.errors.str();
        if (line.error[0] != 0) {
            EXPECT_NE(s.errors.str().find(line.error), std::string::npos) << s.errors.str();
        } else {
            script += std::string(line.line) + "\n";
        }
    }
    // The accepted lines are run once more together to inspect the final settings.
    Script s(script);
    ASSERT_TRUE(s.ok);
    const LargeSignalSettings& ls = s.session->App().State().largeSignal;
    EXPECT_EQ(ls.sweepsEachWay, 3);          // at least 3 with SEW and LVL
    EXPECT_EQ(ls.symmetrySweepLevel, -10.0); // and only -10 dBu
    const ViewState& view = s.session->App().View();
    // The plot was set to 10 but is held as 13, and that plot's auto-scale is turned off.
    EXPECT_EQ(view.symmetryPlot, 13);
    EXPECT_EQ(view.symmetryUpper, 30.0);
    EXPECT_EQ(view.symmetryLower, 20.0);
    EXPECT_EQ(view.symmetryHalfWidth, 0.15);
    EXPECT_FALSE(s.session->App().Document().PlotSetting(13).autoScale);

    // With symmetry-sew-and-lvl off, 20 sweeps and -15 dBu are kept as given.
    Script wide("set symmetry-sew-and-lvl 0\nset symmetry-sweeps 20\nset symmetry-level -15\n");
    ASSERT_TRUE(wide.ok) << wide.errors.str();
    EXPECT_EQ(wide.session->App().State().largeSignal.sweepsEachWay, 20);
    EXPECT_EQ(wide.session->App().State().largeSignal.symmetrySweepLevel, -15.0);
}

} // namespace
} // namespace kivo::cli
