// kivo-la-cli: the instrument without a window, for production benches, scripts and tests.
#include "Arguments.h"
#include "CliGraphics.h"
#include "CliSession.h"
#include "OutputNames.h"
#include "ProductionCommand.h"
#include "ProjectReport.h"
#include "ResultsCommands.h"
#include "app/AudioOptions.h"
#include "app/CommandCatalog.h"
#include "app/CommandNames.h"
#include "app/ReportExport.h"
#include "platform/ExportTarget.h"
#include "platform/FileSource.h"
#include "platform/SettingsLocation.h"
#include "script/ParameterReport.h"
#include "script/ScriptRunner.h"
#include "script/SelfTestReport.h"
#include "script/Settings.h"
#include "state/CommandIds.h"
#include "state/SampleRates.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Printed by --help together with the script help and the settings list. It goes to standard error
// when no command or an unknown command is given.
constexpr const char* kUsage = R"(Usage: kivo-la-cli [OPTIONS] COMMAND [ARGUMENTS]

Commands:
  sweep [--free-air] [--level DBU] [--json] [--export OUT.txt|OUT.zma] [--clio OUT.txt]
        [--project OUT.laz] [--report OUT.pdf [--landscape]]
                       measure: an impedance sweep (command 1291), or with --free-air the
                       free-air parameters (command 1338); print the parameters and write the
                       exports, the project and the printed page asked for
  report OUT.pdf [--project IN.laz] [--landscape]
                       write the printed page (plot, title block with the user information,
                       notes and parameters) as a PDF file on A4: of the project IN.laz in the
                       mode it was saved in, or of the instrument as it starts
  import FILE [--rate 44100|48000] [--json]
                       import impedance data (import-impedance) and print the parameters
  project-info FILE.laz [--json]
                       open a project and list its used records, the mode it stored and the
                       counts of its Symmetry test
  script FILE|-        run a bench script (line forms below); - reads standard input
  selftest [--json]    run the jig self-test: open leads, shorted leads, the calibration
                       resistor, each step prompted (on a terminal, Enter goes on); PASS or
                       FAIL per check; exit status 3 when a check fails
  command NAME [...]   invoke commands by name (or number), answering OK to every question;
                       --help commands lists the names
  info                 print the state after start-up
  production --plan PLAN.json --serial SERIAL [--operator NAME] [--station NAME]
             [--lot LOT] [--results URL] [--report OUT.pdf]
                       test one unit by a test plan (free-air sweep, and rub and buzz when the
                       plan has it), record it in the results database and print it as JSON;
                       exit status 0 for a pass, 3 for a fail, 1 when no verdict was reached.
                       With --simulate LINE.json (a population preset) the serial number picks
                       the simulated unit
  results stats --plan NAME [--since DATE] [--station NAME] [--lot LOT] [--json]
  results export --csv OUT.csv [--plan NAME] [--since DATE] [--station NAME] [--lot LOT]
  results report OUT.pdf --plan NAME [--since DATE] [--station NAME] [--lot LOT]
  results golden --plan NAME --lot LOT --out NEW.json [--k K] [--by NAME]
  results plans --plan NAME
  results waiting
                       the results database: yields and capability per parameter, the records
                       as CSV, the batch report (histograms, run charts), a plan's next version
                       with limits of mean +- K (3) sd of a lot of reference units, the stored
                       versions of a plan, and the records waiting for the server (sent now
                       if it answers). Each takes --results URL: sqlite:PATH or
                       postgresql://HOST/DB; the setting Production/Results, else
                       $XDG_DATA_HOME/KIVO LA/results.sqlite, when not given

Options:
  --settings FILE      read and write FILE instead of kivo-la.ini
  --force              let exports, images and reports replace an existing file of another
                       kind (never a project, driver, settings or calibration file)
  --simulate [P.json]  use the simulated jig, with the device of preset P.json if given
  --realtime           run the simulated jig in real time instead of as fast as possible
  --help [commands]    print this text, or every command's name, number and menu text

Messages the instrument shows go to standard error; the exit status is 0 on success, 1 when
the measurement or file operation failed, 2 for a usage error (and 3 for a unit that failed
its production test or a self-test check that failed).

)";

struct Options {
    std::filesystem::path settings;
    bool realtime = false;
    std::vector<std::string> rest;
};

using kivo::cli::TakeFlag;
using kivo::cli::TakeValue;

// Accepts only text that is a finite number in full: "12" passes, while "12dB" and "inf" fail (inf
// parses but is not finite).
bool ParseNumber(const std::string& text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Without --landscape the result is nullopt, and the orientation is left to
// CliSession::WriteReport.
std::optional<kivo::PageOrientation> TakeOrientation(std::vector<std::string>& args) {
    if (TakeFlag(args, "--landscape")) {
        return kivo::PageOrientation::Landscape;
    }
    return std::nullopt;
}

using kivo::cli::UsableExportName;
using kivo::cli::UsableReportName;

// Reports the error string from CliSession::WriteReport and turns it into false, so callers can
// return status 1.
bool WroteReport(kivo::cli::CliSession& session, const std::string& path,
                 std::optional<kivo::PageOrientation> orientation) {
    if (const std::optional<std::string> error = session.WriteReport(path, orientation)) {
        std::cerr << "kivo-la-cli: " << *error << '\n';
        return false;
    }
    return true;
}

// Prints the parameters of the document's workbench record with its failure text, as text or JSON.
// It always returns 0, so a sweep or import that got this far succeeds.
int PrintParameters(kivo::cli::CliSession& session, bool json) {
    const kivo::CAppDoc& document = session.App().Document();
    const kivo::CDocZ& workbench = document.Workbench();
    std::cout << (json ? kivo::script::ParametersJson(workbench, document.workbenchFailure)
                       : kivo::script::ParametersText(workbench, document.workbenchFailure));
    return 0;
}

// Whether what ran since the error count was taken failed: the instrument has then shown an
// error (echoed on standard error already).
bool Failed(kivo::cli::CliSession& session, std::size_t errorsBefore) {
    return session.ErrorSince(errorsBefore).has_value();
}

// Every option is taken and every output name is checked before the measurement starts, so a bad
// argument exits with 2 without measuring.
int Sweep(kivo::cli::CliSession& session, std::vector<std::string> args) {
    const bool json = TakeFlag(args, "--json");
    const bool freeAir = TakeFlag(args, "--free-air");
    std::string level;
    std::string exportPath;
    std::string clioPath;
    kivo::CApp& app = session.App();
    if (TakeValue(args, "--level", level)) {
        double dbu = 0;
        // The check is written as a negated range test so that it also rejects a NaN. A value from
        // -80 to 27 dBu is stored as the sweep level for this run's measurement.
        if (!ParseNumber(level, dbu) || !(dbu >= -80 && dbu <= 27)) {
            std::cerr << "kivo-la-cli: --level takes a level from -80 to 27 dBu\n";
            return 2;
        }
        app.State().generator.sweepLevelDbu = dbu;
    }
    std::string projectPath;
    std::string reportPath;
    TakeValue(args, "--export", exportPath);
    TakeValue(args, "--clio", clioPath);
    TakeValue(args, "--project", projectPath);
    TakeValue(args, "--report", reportPath);
    const std::optional<kivo::PageOrientation> orientation = TakeOrientation(args);
    if (!args.empty()) {
        std::cerr << "kivo-la-cli: unexpected argument " << args.front() << '\n';
        return 2;
    }
    // The .laz check comes before the report and export name checks, so the first bad name found
    // decides the message.
    if (!projectPath.empty() && !kivo::HasProjectExtension(projectPath)) {
        std::cerr << "kivo-la-cli: " << projectPath
                  << " is not a project file name: project files end in .laz\n";
        return 2;
    }
    if (!reportPath.empty() && !UsableReportName(session, reportPath)) {
        return 2;
    }
    if (!UsableExportName(session, exportPath, kivo::ExportKind::ImpedanceText) ||
        !UsableExportName(session, clioPath, kivo::ExportKind::ImpedanceText)) {
        return 2;
    }
    // The error count is taken just before the command, so only errors shown by this measurement
    // count as failure.
    const std::size_t errorsBefore = session.ErrorCount();
    app.Commands().Execute(freeAir ? kivo::cmd::FreeAirParameters : kivo::cmd::ImpedanceSweep);
    // Any of four signs stops the run before anything is written: the session did not become idle,
    // an error was shown, the workbench has a failure text, or the workbench record is unused.
    if (!session.RunUntilIdle() || Failed(session, errorsBefore) ||
        !app.Document().workbenchFailure.empty() || !app.Document().Workbench().used) {
        std::cerr << "kivo-la-cli: the measurement did not complete; nothing was written\n";
        return 1;
    }
    // Outputs are written in order: the instrument text export, the CLIO file, the project, then
    // the report. The first failure returns 1 and skips the rest, while files already written
    // stay.
    if (!exportPath.empty() && !app.Exchange().WriteKivo(exportPath)) {
        return 1;
    }
    if (!clioPath.empty() && !app.Exchange().WriteClio(clioPath)) {
        return 1;
    }
    if (!projectPath.empty() && !app.Project().SaveTo(projectPath)) {
        return 1;
    }
    if (!reportPath.empty() && !WroteReport(session, reportPath, orientation)) {
        return 1;
    }
    return PrintParameters(session, json);
}

// Maps the stored mode number to the command that selects that mode. Impedance and any number that
// is not one of the three named modes all give ModeImpedance.
int ModeCommand(int storedMode) {
    switch (static_cast<kivo::AnalyzerMode>(storedMode)) {
    case kivo::AnalyzerMode::Oscilloscope:
        return kivo::cmd::ModeOscilloscope;
    case kivo::AnalyzerMode::SymmetryTest:
        return kivo::cmd::ModeSymmetry;
    case kivo::AnalyzerMode::LinearityTest:
        return kivo::cmd::ModeLinearity;
    default:
        return kivo::cmd::ModeImpedance;
    }
}

// Without --project the page is of the instrument as it starts. The PDF name is checked before the
// project name, and a project name without .laz is a usage error (2).
int Report(kivo::cli::CliSession& session, std::vector<std::string> args) {
    std::string projectPath;
    TakeValue(args, "--project", projectPath);
    const std::optional<kivo::PageOrientation> orientation = TakeOrientation(args);
    if (args.size() != 1) {
        std::cerr << "kivo-la-cli: report takes one PDF file to write\n";
        return 2;
    }
    if (!UsableReportName(session, args.front())) {
        return 2;
    }
    if (!projectPath.empty() && !kivo::HasProjectExtension(projectPath)) {
        std::cerr << "kivo-la-cli: " << projectPath << " is not a project file (.laz)\n";
        return 2;
    }
    // A project that fails to open gives status 1 and no report is written.
    if (!projectPath.empty()) {
        if (!session.App().Project().Open(projectPath)) {
            return 1;
        }
        // Opening shows the Symmetry test; the report is of the mode the project was saved in.
        session.App().Commands().Execute(ModeCommand(session.App().Project().StoredMode()));
    }
    return WroteReport(session, args.front(), orientation) ? 0 : 1;
}

// Here a name without .laz returns status 1, while a wrong argument count returns 2.
int ProjectInfo(kivo::cli::CliSession& session, std::vector<std::string> args) {
    const bool json = TakeFlag(args, "--json");
    if (args.size() != 1) {
        std::cerr << "kivo-la-cli: project-info takes one project file\n";
        return 2;
    }
    if (!kivo::HasProjectExtension(args.front())) {
        std::cerr << "kivo-la-cli: " << args.front() << " is not a project file (.laz)\n";
        return 1;
    }
    if (!session.App().Project().Open(args.front())) {
        return 1;
    }
    std::cout << (json ? kivo::cli::ProjectJson(session.App())
                       : kivo::cli::ProjectText(session.App()));
    return 0;
}

int Import(kivo::cli::CliSession& session, std::vector<std::string> args) {
    const bool json = TakeFlag(args, "--json");
    std::string rate;
    if (TakeValue(args, "--rate", rate)) {
        double hz = 0;
        if (!ParseNumber(rate, hz) || !kivo::IsMeasurementRate(hz)) {
            std::cerr << "kivo-la-cli: --rate takes a sample rate of 44100 or 48000 Hz\n";
            return 2;
        }
        session.App().State().stream.inputRate = static_cast<int>(hz);
    }
    if (args.size() != 1) {
        std::cerr << "kivo-la-cli: import takes one file\n";
        return 2;
    }
    if (!session.App().Exchange().ImportFile(args.front())) {
        return 1;
    }
    return PrintParameters(session, json);
}

// Only ScriptOutcome::Failed gives status 1; every other outcome gives 0.
int ScriptStatus(kivo::script::ScriptOutcome outcome) {
    return outcome == kivo::script::ScriptOutcome::Failed ? 1 : 0;
}

// "-" runs the script from standard input. A file that cannot be opened throws ArchiveException,
// which is reported with status 2.
int Script(kivo::cli::CliSession& session, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "kivo-la-cli: script takes one file, or - for standard input\n";
        return 2;
    }
    std::unique_ptr<kivo::FileSource> source;
    try {
        source = args.front() == "-" ? kivo::FileSource::StandardInput()
                                     : std::make_unique<kivo::FileSource>(args.front());
    } catch (const kivo::ArchiveException& error) {
        std::cerr << "kivo-la-cli: " << error.what() << '\n';
        return 2;
    }
    return ScriptStatus(kivo::script::RunScript(session, *source, std::cout, std::cerr));
}

// Runs the names in order and stops at the first one that is unknown (2), unavailable, unfinished
// or failed (1). Each command gets its own error count, so an earlier command's errors are not
// charged to a later one.
int Commands(kivo::cli::CliSession& session, const std::vector<std::string>& names) {
    if (names.empty()) {
        std::cerr << "kivo-la-cli: command takes one or more command names\n";
        return 2;
    }
    for (const std::string& text : names) {
        const std::optional<int> id = kivo::CommandNamed(text);
        if (!id) {
            std::cerr << "kivo-la-cli: not a command: " << text
                      << " (kivo-la-cli --help commands lists them)\n";
            return 2;
        }
        const std::size_t errorsBefore = session.ErrorCount();
        if (!session.App().Commands().Invoke(*id)) {
            std::cerr << "kivo-la-cli: command " << text << " is not available now\n";
            return 1;
        }
        if (!session.RunUntilIdle()) {
            std::cerr << "kivo-la-cli: command " << text << " did not finish\n";
            return 1;
        }
        if (Failed(session, errorsBefore)) {
            std::cerr << "kivo-la-cli: command " << text << " failed\n";
            return 1;
        }
    }
    // The status line is printed only after every command succeeded.
    std::cout << "status: " << session.Ui().StatusText() << '\n';
    return 0;
}

// An empty path means the session has no settings file, so the defaults are neither read from nor
// saved to disk.
std::string SettingsFileText(const std::filesystem::path& file) {
    return file.empty() ? std::string("none (the defaults, not saved)") : file.string();
}

// Exit status 3 means the self-test ran but a check failed; 1 means it did not complete or
// produced no checks.
int SelfTest(kivo::cli::CliSession& session, std::vector<std::string> args) {
    const bool json = TakeFlag(args, "--json");
    if (!args.empty()) {
        std::cerr << "kivo-la-cli: unexpected argument " << args.front() << '\n';
        return 2;
    }
    // The listener is installed only on a terminal. Each OK/Cancel prompt then blocks on a line
    // from standard input, so the operator's Enter lets the next step go on.
    if (isatty(STDIN_FILENO) != 0) {
        // At a bench the operator connects the leads as each prompt says, then presses Enter.
        session.Ui().SetMessageListener([](const kivo::ShownMessage& message) {
            std::cerr << "kivo-la-cli: " << message.text << '\n';
            if (message.buttons == kivo::MessageButtons::OkCancel) {
                std::string line;
                std::getline(std::cin, line);
            }
        });
    }
    kivo::CApp& app = session.App();
    const std::size_t errorsBefore = session.ErrorCount();
    app.Commands().Execute(kivo::cmd::JigSelfTest);
    const kivo::JigSelfTest& test = app.SelfTest();
    // The Checks().empty() test catches a run that became idle without an error but recorded no
    // check.
    if (!session.RunUntilIdle() || Failed(session, errorsBefore) || test.Checks().empty()) {
        std::cerr << "kivo-la-cli: the self-test did not complete\n";
        return 1;
    }
    std::cout << (json ? kivo::script::SelfTestJson(test) : kivo::script::SelfTestText(test));
    return test.Passed() ? 0 : 3;
}

int Info(kivo::cli::CliSession& session) {
    const kivo::AppState& st = session.App().State();
    // The mode is printed as its numeric value, not by name.
    std::cout << "mode: " << static_cast<int>(st.Mode()) << '\n'
              << "settings: " << SettingsFileText(session.App().Properties().File()) << '\n'
              << "input device: " << st.hardware.inputDeviceName << '\n'
              << "output device: " << st.hardware.outputDeviceName << '\n'
              << "status: " << session.Ui().StatusText() << '\n';
    return 0;
}

// Every command's name, number and menu text, a line each.
void PrintCommandNames() {
    for (const kivo::NamedCommand& command : kivo::CommandNames()) {
        std::string text = kivo::CommandText(command.id);
        // Keeps the menu text before the first tab and drops every '&', so "&Open\tCtrl+O" prints
        // as "Open".
        text = text.substr(0, text.find('\t'));
        std::erase(text, '&');
        std::printf("%-26s %6d  %s\n", command.name.c_str(), command.id, text.c_str());
    }
}

} // namespace

// Runs in this order: --help, simulation and audio options, then --settings, --realtime and
// --force, then the command word. Next come the offline and graphics checks, starting the session,
// running the command, and ending the instance, whose result can turn success into status 1.
int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // --help or -h is found anywhere in the arguments, and "commands" anywhere after it selects
    // the command list.
    if (TakeFlag(args, "--help") || TakeFlag(args, "-h")) {
        if (TakeFlag(args, "commands")) {
            PrintCommandNames();
            return 0;
        }
        std::cout << kUsage << kivo::script::kScriptHelp << "\nSettings for \"set\":\n"
                  << kivo::script::SettingsHelp();
        return 0;
    }
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    kivo::AudioSetup audio;
    std::optional<kivo::sim::Population> line;
    try {
        // The simulated line is taken before the audio options, and either one throwing gives a
        // usage error (2).
        line = kivo::TakeSimulatedLine(args);
        audio = kivo::AudioSetupFromArguments(args);
    } catch (const std::exception& error) {
        std::cerr << "kivo-la-cli: " << error.what() << '\n';
        return 2;
    }
    std::string settings;
    TakeValue(args, "--settings", settings);
    const bool realtime = TakeFlag(args, "--realtime");
    const bool force = TakeFlag(args, "--force");
    // The options above may have used up every argument, leaving no command.
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    // An import, a project or its report needs no audio hardware: the search for the jig is
    // left out.
    if (command == "import" || command == "project-info" || command == "report" ||
        command == "results") {
        audio.forceSimulation = true;
        audio.library.reset();
    }
    // Only these ten command words are accepted. "info" is the one left to the final else below.
    if (command != "sweep" && command != "import" && command != "script" && command != "command" &&
        command != "info" && command != "project-info" && command != "report" &&
        command != "production" && command != "results" && command != "selftest") {
        std::cerr << "kivo-la-cli: unknown command " << command << "\n\n" << kUsage;
        return 2;
    }
    // A build that cannot draw refuses before the instrument starts.
    if (command == "report" && !kivo::cli::CliGraphics::Available()) {
        std::cerr << "kivo-la-cli: " << kivo::cli::CliGraphics::kUnavailable << '\n';
        return 2;
    }

    // Without --settings the default settings location is used.
    kivo::cli::CliSession session(settings.empty() ? kivo::DefaultSettingsLocation()
                                                   : kivo::SettingsLocation(settings),
                                  std::move(audio), realtime);
    // A non-empty refusal from the session means the instrument could not start, which is reported
    // as a usage error (2).
    if (!session.Refusal().empty()) {
        std::cerr << "kivo-la-cli: " << session.Refusal() << '\n';
        return 2;
    }
    // --force lets later exports, images and reports replace an existing file.
    session.Ui().SetReplaceAllowed(force);
    int status = 0;
    if (command == "sweep") {
        status = Sweep(session, args);
    } else if (command == "import") {
        status = Import(session, args);
    } else if (command == "script") {
        status = Script(session, args);
    } else if (command == "command") {
        status = Commands(session, args);
    } else if (command == "project-info") {
        status = ProjectInfo(session, args);
    } else if (command == "report") {
        status = Report(session, args);
    } else if (command == "production") {
        status = kivo::cli::Production(session, args, std::move(line));
    } else if (command == "results") {
        status = kivo::cli::Results(session, args);
    } else if (command == "selftest") {
        status = SelfTest(session, args);
    } else {
        status = Info(session);
    }
    // A query of a project leaves the settings as they were before the project was read.
    const bool readsProject = command == "project-info" || command == "report";
    // A true result from ExitInstance turns success into status 1, while a non-zero status from
    // the command is kept as it is.
    if (session.App().ExitInstance(!readsProject) && status == 0) {
        status = 1;
    }
    return status;
}
