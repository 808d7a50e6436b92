/*
 * Turns a bench script into calls on the session's instrument. RunScript pulls steps from
 * ScriptSteps over a ScriptReader. It starts the program at the first line that is not blank, a
 * comment or an answer, or at the end of the script. It then hands each step's answers and then
 * its line to one Runner, which dispatches on the first word and the word count and returns an
 * error text or empty. A line fails when it returns an error, throws, or the session shows a new
 * error message, which then takes the place of the line's own error; the first failure ends the
 * run with its line number written to errors.
 */
#include "ScriptRunner.h"

#include "ParameterReport.h"
#include "ProductionLine.h"
#include "ScriptReader.h"
#include "ScriptSession.h"
#include "Settings.h"
#include "app/CApp.h"
#include "app/CommandNames.h"
#include "app/ReportExport.h"
#include "audio/SimulatedAudioHost.h"
#include "platform/DialogModel.h"

#include <charconv>
#include <map>
#include <sstream>
#include <vector>

namespace kivo::script {

// The help text below spells out 8192, so a change to kMaxLineLength stops the build until the
// text is changed with it.
static_assert(ScriptReader::kMaxLineLength == 8192, "the help below names the line limit");

// Each line form listed here is handled by Runner::Run, except quit, which RunScript checks before
// Run is reached.
const char* const kScriptHelp =
    R"(Script lines (one per line of at most 8192 characters, read as the script runs; blank lines
and lines starting with # are skipped; binary data or a read error ends the script as a failure):
  command NAME           invoke the command NAME (free-air, measure-vas, mode-oscilloscope,
                         save-memory-3, ...; kivo-la-cli --help commands lists them, and
                         their numbers still work) as its menu item would, then wait until
                         no measurement is pending or until a dialog opens
  answer ok|cancel|yes|no|simulate
                         the answer to the next question a command asks; answer lines right
                         after a command or press line answer that line's questions, and in
                         the desktop program those before the first other line answer the
                         questions of start-up (answer simulate: no jig was found)
  field KEY VALUE        type VALUE into the edit KEY of the open dialog
  press KEY              press the button KEY of the open dialog, then wait as for a command
  print dialog           the open dialog: caption, lines (KEY = value) and buttons
  escape down|up         hold the Escape key down or release it
  set NAME VALUE         change a setting (names below); settings-file keys with blanks
                         as: set Section/Key = VALUE
  jig PRESET.json        put the preset's device on the simulated jig, as connecting it; a
                         population preset (a simulated line) puts each production line's
                         unit there, picked by its serial number
  import FILE            import impedance data onto the Workbench (import-impedance)
  import-vas FILE        measure V(as) by the selected test-box or added-mass method with the
                         second curve read from FILE (import-vas-curve)
  export FILE            export the Workbench curve (.txt with header, .zma without)
  clio FILE              export the Workbench curve as CLIO text
  save-project FILE      save the project (.laz)
  open-project FILE      open a project (.laz), dropping unsaved changes
  export-symmetry FILE   export the Symmetry test's sweeps as a text report (export-symmetry)
  wait SECONDS           let the instrument run for a while
  wait idle              let the instrument run until no procedure is left working (a
                         Symmetry test with its sweeps and cool-downs included)
  print parameters       the Workbench's parameters
  print json             the same as JSON; after a Symmetry test also an object "symmetry":
                         the limit excursions in mm as [negative, positive] pairs under
                         XBl82, XBl71, XCms90, XCms71, X90, X71 (0 where none was found),
                         each sweep's static excursion "X" (mm) and voice-coil voltage "Vvc"
                         (V) in the order of their DC offsets, and the rest values "BL0"
                         (N/A) and "Kms0" (N/m)
  print description      the Workbench's description and comments
  print status           the status pane
  print messages         the messages shown since the last "print messages"
  save-plot-image FILE   the plot as shown, as FILE.png or FILE.svg (the command-line
                         program draws the mode's plot at 1200 x 800)
  save-window-image FILE the whole window as it looks, as FILE.png (desktop program)
  report [portrait|landscape] FILE.pdf
                         the printed page (plot, title block, notes and parameters) as a PDF
                         file: on A4 in the command-line program, on the printer's page set-up
                         in the window; portrait or landscape overrides the orientation
  production --plan PLAN.json --serial SERIAL [--operator NAME] [--station NAME]
             [--lot LOT] [--results URL] [--report OUT.pdf]
                         test one unit by the plan and record it, as the production command
                         does (kivo-la-cli --help); prints its JSON. A fail is a verdict; a
                         unit that gets none (a rejected sweep, a refused serial) fails the line
  quit                   end the script here and close the program
)";

namespace {

// A Symmetry test of 41 sweeps with the longest cool-downs takes about five hours.
constexpr std::chrono::minutes kLongestProcedure{6 * 60};

// The rest of the line after the first word, trimmed: file names may hold blanks.
std::string Argument(const std::string& line) {
    // For "  export  my file.txt  " this gives "my file.txt": start skips the leading blanks,
    // blank ends the first word, argument starts the rest, and end is the last non-blank. A line
    // of one word gives empty.
    const std::size_t start = line.find_first_not_of(" \t");
    const std::size_t blank = line.find_first_of(" \t", start);
    if (blank == std::string::npos) {
        return {};
    }
    const std::size_t argument = line.find_first_not_of(" \t", blank);
    const std::size_t end = line.find_last_not_of(" \t\r");
    return argument == std::string::npos ? std::string()
                                         : line.substr(argument, end - argument + 1);
}

// A line echoed in a message, cut to a readable length.
std::string Shortened(const std::string& line) {
    // An 81-character line becomes its first 80 characters followed by "...", keeping error
    // messages to one readable line.
    constexpr std::size_t kLongest = 80;
    return line.size() <= kLongest ? line : line.substr(0, kLongest) + "...";
}

// Drops blanks, tabs and carriage returns at both ends; an all-blank text gives empty instead of a
// substring taken from npos.
std::string Trim(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t\r");
    const std::size_t end = text.find_last_not_of(" \t\r");
    return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

// Runs single lines against the session, writing print and production output to m_out; its one
// ProductionLine keeps a simulated population set by a jig line for later production lines.
class Runner {
public:
    Runner(ScriptSession& session, std::ostream& out)
        : m_session(session)
        , m_out(out)
        , m_production(session) {}

    // Returns an error text, or empty when the line succeeded.
    std::string Run(const std::string& line) {
        const std::vector<std::string> words = Words(line);
        // Words never yields an empty word, so words[0][0] is in bounds; "  # note" counts as a
        // comment because only the first word is tested.
        if (words.empty() || words[0][0] == '#') {
            return {};
        }
        const std::string& verb = words[0];
        CApp& app = m_session.App();
        // Each branch matches the verb and the word count, so a known verb with the wrong number
        // of words falls through to "Not a script line".
        if (verb == "command" && words.size() == 2) {
            return Command(words[1]);
        }
        if (verb == "answer" && words.size() == 2) {
            // A function-local static, built once on first use.
            static const std::map<std::string, DialogAnswer> answers = {
                {"ok", DialogAnswer::Ok},
                {"cancel", DialogAnswer::Cancel},
                {"yes", DialogAnswer::Yes},
                {"no", DialogAnswer::No},
                {"simulate", DialogAnswer::Simulate}};
            const auto answer = answers.find(words[1]);
            if (answer == answers.end()) {
                return "Not an answer: " + Shortened(words[1]);
            }
            // The cap matches the per-step cap of ScriptSteps, and it also catches answers queued
            // as steps of their own, before start-up or between other lines.
            if (m_session.Ui().PendingAnswers() >= ScriptSteps::kMaxAnswers) {
                return "More than " + std::to_string(ScriptSteps::kMaxAnswers) +
                       " answers are waiting for questions; no command asks so many.";
            }
            m_session.Ui().QueueAnswer(answer->second);
            return {};
        }
        if (verb == "set" && words.size() >= 3) {
            // "set NAME VALUE", or "set Section/Key = VALUE" for keys with blanks.
            const std::string rest = Argument(line);
            // Without '=' the name is the second word and the value is everything after it: "set
            // Foo 1 2" gives name Foo and value "1 2". With '=' both sides of the first '=' are
            // trimmed: "set Production/Results = x" gives "Production/Results" and "x".
            const std::size_t equals = rest.find('=');
            const std::string name =
                equals == std::string::npos ? words[1] : Trim(rest.substr(0, equals));
            const std::string value =
                equals == std::string::npos ? Argument(rest) : Trim(rest.substr(equals + 1));
            const std::optional<std::string> error = ApplySetting(app, name, value);
            return error.value_or(std::string());
        }
        if (verb == "jig" && words.size() >= 2) {
            // Presets go only to a simulated jig.
            if (!app.State().hardware.usingSimulatedJig) {
                return "The jig is a real one: its device cannot be replaced from a script.";
            }
            // The file is tried as a population first, whose units then stand in for the jig's
            // device; otherwise any earlier population is dropped and the file is loaded as one
            // preset for the simulator.
            if (std::optional<sim::Population> units = sim::Population::Load(Argument(line))) {
                m_production.SetSimulatedLine(std::move(units));
                return {};
            }
            m_production.SetSimulatedLine(std::nullopt);
            app.Simulator().SetPreset(sim::LoadPreset(Argument(line)));
            return {};
        }
        if (verb == "production") {
            // All the words after the verb go to ParseProductionRequest, whatever their count; the
            // parser reports usage errors itself.
            return Production(std::vector<std::string>(words.begin() + 1, words.end()));
        }
        // The file verbs take the rest of the line as the path, so names with blanks work. Each
        // gives a fixed failure text, which RunScript replaces with the procedure's own error
        // message when one was shown.
        if (verb == "import" && words.size() >= 2) {
            return app.Exchange().ImportFile(Argument(line)) ? std::string() : "The import failed.";
        }
        if (verb == "import-vas" && words.size() >= 2) {
            return app.Vas().EvaluateImportedCurve(Argument(line)) ? std::string()
                                                                   : "V(as) was not measured.";
        }
        if (verb == "export" && words.size() >= 2) {
            return app.Exchange().WriteKivo(Argument(line)) ? std::string() : "The export failed.";
        }
        if (verb == "clio" && words.size() >= 2) {
            return app.Exchange().WriteClio(Argument(line)) ? std::string() : "The export failed.";
        }
        if (verb == "save-project" && words.size() >= 2) {
            return app.Project().SaveTo(Argument(line)) ? std::string()
                                                        : "The project was not saved.";
        }
        if (verb == "open-project" && words.size() >= 2) {
            return app.Project().Open(Argument(line)) ? std::string()
                                                      : "The project was not opened.";
        }
        if (verb == "export-symmetry" && words.size() >= 2) {
            return app.SymmetryExport().WriteTo(Argument(line)) ? std::string()
                                                                : "The export failed.";
        }
        if (verb == "wait" && words.size() == 2 && words[1] == "idle") {
            // Uses the long limit, as a Symmetry test can take hours, instead of the two-minute
            // default of RunUntilIdle.
            if (!m_session.RunUntilIdle(kLongestProcedure)) {
                return "The instrument was still working after " +
                       std::to_string(kLongestProcedure.count() / 60) + " minutes.";
            }
            return {};
        }
        if (verb == "wait" && words.size() == 2) {
            double seconds = 0;
            const char* last = words[1].data() + words[1].size();
            // from_chars must consume the whole word, so "5s" is refused.
            const auto [end, error] = std::from_chars(words[1].data(), last, seconds);
            // The range test is negated, so NaN, which fails every comparison, is refused as well
            // as inf.
            if (error != std::errc() || end != last || !(seconds >= 0 && seconds <= 86400)) {
                return "Not a number of seconds from 0 to 86400: " + Shortened(words[1]);
            }
            // "1.5" runs events for 1500 ms; fractions of a millisecond are cut off, so 0.0015
            // gives 1 ms.
            m_session.RunFor(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
            return {};
        }
        if (verb == "print" && words.size() == 2) {
            return Print(words[1]);
        }
        if (verb == "field" && words.size() >= 3) {
            // field and press act only on the topmost open dialog; an id of 0 is taken as no such
            // key.
            DialogModel* dialog = m_session.Ui().TopDialog();
            if (dialog == nullptr) {
                return "No dialog is open.";
            }
            const int id = dialog->FieldId(words[1]);
            if (id == 0) {
                return "The dialog has no line called " + Shortened(words[1]);
            }
            // Argument applied twice drops the verb and then the key, so the value may hold
            // blanks: "field Name A B" sets "A B". SetField returns a refusal text or nothing.
            return dialog->SetField(id, Argument(Argument(line))).value_or(std::string());
        }
        if (verb == "press" && words.size() == 2) {
            return Press(words[1]);
        }
        if (verb == "save-window-image" && words.size() >= 2) {
            // The session's optional error text becomes the line's error; nothing means success.
            return m_session.SaveWindowImage(Argument(line)).value_or(std::string());
        }
        if (verb == "save-plot-image" && words.size() >= 2) {
            return m_session.SavePlotImage(Argument(line)).value_or(std::string());
        }
        if (verb == "report" && words.size() >= 2) {
            return Report(Argument(line));
        }
        // Escape is set as held or released, so a script can keep it down across later lines.
        if (verb == "escape" && words.size() == 2 && (words[1] == "down" || words[1] == "up")) {
            m_session.Ui().SetEscapeDown(words[1] == "down");
            return {};
        }
        return "Not a script line: " + Shortened(line);
    }

private:
    // A usage error is prefixed with "production: ". Otherwise the outcome's JSON is written and
    // flushed whatever the result, and the outcome's error text decides whether the line fails.
    std::string Production(std::vector<std::string> arguments) {
        auto request = ParseProductionRequest(std::move(arguments));
        if (const auto* usage = std::get_if<std::string>(&request)) {
            return "production: " + *usage;
        }
        const ProductionOutcome outcome = m_production.Run(std::get<ProductionRequest>(request));
        m_out << outcome.json;
        m_out.flush();
        return outcome.error;
    }

    // The name is looked up first, so an unknown name is told apart from a known command that
    // cannot run now. Events then run until idle, so the next line sees the command's result.
    std::string Command(const std::string& name) {
        const std::optional<int> id = CommandNamed(name);
        if (!id) {
            return "Not a command: " + Shortened(name) +
                   " (kivo-la-cli --help commands lists them)";
        }
        if (!m_session.App().Commands().Invoke(*id)) {
            return "Command " + name + " is not available now.";
        }
        if (!m_session.RunUntilIdle()) {
            return "Command " + name + " did not finish.";
        }
        return {};
    }

    // "report [portrait|landscape] FILE.pdf"; the file name may hold blanks.
    std::string Report(const std::string& argument) {
        // An orientation word is taken off only when at least two words follow: "report landscape"
        // alone names a file called landscape, which the .pdf test then refuses.
        std::optional<PageOrientation> orientation;
        std::string path = argument;
        const std::vector<std::string> words = Words(argument);
        if (words.size() >= 2 && (words[0] == "portrait" || words[0] == "landscape")) {
            orientation =
                words[0] == "landscape" ? PageOrientation::Landscape : PageOrientation::Portrait;
            path = Argument(argument);
        }
        if (!IsPdfFileName(path)) {
            return NotAPdfName(path);
        }
        return m_session.WriteReport(path, orientation).value_or(std::string());
    }

    std::string Press(const std::string& key) {
        // The press may start a procedure, so events run until idle afterwards, as after a
        // command.
        DialogModel* dialog = m_session.Ui().TopDialog();
        if (dialog == nullptr) {
            return "No dialog is open.";
        }
        const int id = dialog->ButtonId(key);
        if (id == 0) {
            return "The dialog has no button called " + Shortened(key);
        }
        dialog->Press(id);
        if (!m_session.RunUntilIdle()) {
            return "The procedure started by " + key + " did not finish.";
        }
        return {};
    }

    void PrintDialog() {
        DialogModel* dialog = m_session.Ui().TopDialog();
        if (dialog == nullptr) {
            m_out << "(no dialog)\n";
            return;
        }
        m_out << dialog->Caption() << '\n';
        for (const DialogField& field : dialog->Fields()) {
            // Fields with an empty key are left out: a field line's key is a word and can never be
            // empty. The unit follows the value after one blank only when there is a unit.
            if (!field.key.empty()) {
                m_out << "  " << field.key << " = " << field.value
                      << (field.unit.empty() ? "" : " ") << field.unit << '\n';
            }
        }
        m_out << "  buttons:";
        for (const DialogButton& button : dialog->Buttons()) {
            m_out << ' ' << button.key;
        }
        m_out << '\n';
    }

    // Every branch writes to m_out and flushes it, so output keeps step with the script; an
    // unknown name prints nothing and fails the line.
    std::string Print(const std::string& what) {
        CApp& app = m_session.App();
        const CDocZ& workbench = app.Document().Workbench();
        if (what == "parameters") {
            m_out << ParametersText(workbench, app.Document().workbenchFailure);
        } else if (what == "json") {
            const SymmetryTest& symmetry = app.Symmetry();
            // The symmetry object is added only once the Symmetry test has analysed curves; before
            // that the JSON holds the parameters alone.
            if (symmetry.Analysis().curves.Empty()) {
                m_out << ParametersJson(workbench, app.Document().workbenchFailure);
            } else {
                m_out << ParametersJson(workbench, app.Document().workbenchFailure,
                                        {symmetry.Series(), symmetry.Analysis()});
            }
        } else if (what == "description") {
            m_out << workbench.Description() << '\n';
        } else if (what == "status") {
            m_out << m_session.Ui().StatusText() << '\n';
        } else if (what == "dialog") {
            PrintDialog();
        } else if (what == "messages") {
            // TakeMessages moves the session's mark, so a later "print messages" shows only newer
            // ones.
            for (const ShownMessage& message : m_session.TakeMessages()) {
                m_out << message.text << '\n';
            }
        } else {
            return "Nothing to print called " + Shortened(what);
        }
        m_out.flush();
        return {};
    }

    ScriptSession& m_session;
    std::ostream& m_out;
    ProductionLine m_production;
};

// The lines that may come before the program has started: answers to its start-up questions,
// blank lines and comments.
bool AnswersStartUp(const std::string& line) {
    // Blank lines and comments count too, so comments among the start-up answers do not start the
    // program early.
    const std::vector<std::string> words = Words(line);
    return words.empty() || words[0][0] == '#' || words[0] == "answer";
}

} // namespace

// Only a line that is exactly the word quit, with blanks around it allowed; "quit now" is not one
// and fails in Run as not a script line.
bool IsQuitLine(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    return words.size() == 1 && words[0] == "quit";
}

ScriptOutcome RunScript(ScriptSession& session, ByteSource& script, std::ostream& out,
                        std::ostream& errors) {
    Runner runner(session, out);
    ScriptReader reader(script);
    ScriptSteps steps(reader);
    // Writes "PROGRAM: line N: error" and yields Failed; every failure path returns through it.
    const auto fail = [&](std::size_t line, const std::string& error) {
        errors << session.ProgramName() << ": line " << line << ": " << error << '\n';
        return ScriptOutcome::Failed;
    };
    bool started = false;
    // started is set before StartUp runs, so start-up happens at most once; its error is reported
    // against the line that triggered it.
    const auto startUp = [&](std::size_t line) {
        started = true;
        const std::optional<std::string> error = session.StartUp();
        return error ? std::optional<ScriptOutcome>(fail(line, *error)) : std::nullopt;
    };
    for (;;) {
        std::optional<ScriptStep> step;
        try {
            // A read error ends the run as Failed at the line the reader had reached; it is never
            // taken for the end of the script.
            step = steps.Next();
        } catch (const ScriptReadError& error) {
            return fail(error.Line(), error.what());
        }
        const std::size_t line = step ? step->line.number : 1;
        // Lines that only answer start-up questions run before the program starts, so their
        // answers are queued; the first other line, or the end of a script holding only such
        // lines, starts the program first.
        if (!started && (!step || !AnswersStartUp(step->line.text))) {
            if (const std::optional<ScriptOutcome> failed = startUp(line)) {
                return *failed;
            }
        }
        if (!step) {
            return ScriptOutcome::Finished;
        }
        // quit ends the run before anything else on that line runs; no later line is read.
        if (IsQuitLine(step->line.text)) {
            return ScriptOutcome::Quit;
        }
        std::string error;
        // The error count is taken before the step, so only errors shown during the step count
        // against it.
        const std::size_t errorsBefore = session.ErrorCount();
        try {
            // The answers written after a command are queued before it runs.
            for (const ScriptLine& answer : step->answers) {
                // The answers run in order and stop at the first error; the line itself runs only
                // if all of them succeeded.
                if (error.empty()) {
                    error = runner.Run(answer.text);
                }
            }
            if (error.empty()) {
                error = runner.Run(step->line.text);
            }
        } catch (const std::exception& exception) {
            error = exception.what();
        }
        // A procedure that failed or refused has said so in an error message, which says more
        // than the line's own summary.
        if (const std::optional<std::string> shown = session.ErrorSince(errorsBefore)) {
            // A shown error replaces even an empty result, so a line that returned success still
            // fails when its procedure showed an error.
            error = *shown;
        }
        // A failure in an answer line is reported at the number of the step's own line.
        if (!error.empty()) {
            return fail(step->line.number, error);
        }
    }
}

bool HasQuitLine(ByteSource& script) {
    ScriptReader reader(script);
    try {
        // Stops at the first quit line; a quit line counts wherever it stands, even after lines
        // that would fail in a run.
        while (const std::optional<ScriptLine> line = reader.Next()) {
            if (IsQuitLine(line->text)) {
                return true;
            }
        }
    } catch (const ScriptReadError&) {
        // The run itself reports what is wrong with the script.
    }
    return false;
}

} // namespace kivo::script
