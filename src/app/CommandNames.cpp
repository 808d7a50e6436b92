/*
 * Builds, once, the table that pairs each command number with the stable name that scripts and the
 * command line use, and looks commands up in it in either direction. BuildNames lists the fixed
 * commands by hand, then appends the memory commands, the Symmetry plot commands and the
 * oscilloscope's time-base and volts-per-division commands, generated from their own tables so
 * that those names follow the tables they come from. CommandNames keeps the result in a
 * function-local static that both lookups share, and each lookup scans it linearly. CommandNamed
 * also accepts a plain decimal number and returns it without checking that such a command exists.
 */
#include "CommandNames.h"

#include "app/views/SymmetryPlots.h"
#include "display/scope/ScopeScales.h"
#include "platform/Printf.h"
#include "state/CommandIds.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kivo {
namespace {

// Names must stay distinct, since CommandNamed returns the first entry whose name matches and a
// duplicate would hide the later command. In the same way NameOfCommand returns the first name
// listed for an id.
std::vector<NamedCommand> BuildNames() {
    using namespace cmd;
    std::vector<NamedCommand> names = {
        {FileNew, "file-new"},
        {FileOpen, "file-open"},
        {FileSave, "file-save"},
        {FileSaveAs, "file-save-as"},
        {ImportImpedance, "import-impedance"},
        {ExportImpedance, "export-impedance"},
        {ExportClio, "export-clio"},
        {SymmetryExport, "export-symmetry"},
        {SavePlotImage, "save-plot-image"},
        {OpenDriverFile, "open-driver-file"},
        {SaveDriverFile, "save-driver-file"},
        {FilePrint, "print"},
        {FilePrintPreview, "print-preview"},
        {FilePrintSetup, "print-setup"},
        {ExportReportPdf, "export-report-pdf"},
        {AppExit, "exit"},
        {EditUndo, "undo"},
        {EditCut, "cut"},
        {EditCopy, "copy"},
        {EditPaste, "paste"},
        {Preferences, "preferences"},
        {DriverEditor, "driver-editor"},
        {UserInformation, "user-information"},
        {AudioDeviceSelection, "audio-devices"},
        {SimulatedDevice, "simulated-device"},
        {RestoreDefaults, "restore-defaults"},
        {ViewToolbar, "view-toolbar"},
        {GridInFront, "grid-in-front"},
        {BarDisplay, "bar-display"},
        {PhaseDisplay, "phase-display"},
        {RealImaginaryParts, "real-imaginary-parts"},
        {KeyboardReference, "keyboard-reference"},
        {LogImpedanceScale, "log-impedance-scale"},
        {SchemeLight, "scheme-light"},
        {SchemeMedium, "scheme-medium"},
        {SchemeDark, "scheme-dark"},
        {ModeOscilloscope, "mode-oscilloscope"},
        {ModeImpedance, "mode-impedance"},
        {ModeSymmetry, "mode-symmetry"},
        {ModeLinearity, "mode-linearity"},
        {ScopeLeft, "scope-left"},
        {ScopeRight, "scope-right"},
        {ScopeBoth, "scope-both"},
        {ScopeShowScales, "scope-scales"},
        {ScopeTriggerLeft, "trigger-left"},
        {ScopeTriggerRight, "trigger-right"},
        {ScopePanLeft, "scope-pan-left"},
        {ScopePanRight, "scope-pan-right"},
        {MeterInputOffset, "meter-input-offset"},
        {MeterLevelMv, "meter-level-mv"},
        {MeterLevelDb, "meter-level-db"},
        {MeterCrestFactor, "meter-crest-factor"},
        {MeterCrestFactorDb, "meter-crest-factor-db"},
        {GeneratorToggle, "generator"},
        {WaveSine, "wave-sine"},
        {WaveSquare, "wave-square"},
        {WaveTriangle, "wave-triangle"},
        {WaveSawtooth, "wave-sawtooth"},
        {WaveImpulse, "wave-impulse"},
        {WavePinkNoise, "wave-pink-noise"},
        {WaveWhiteNoise, "wave-white-noise"},
        {WaveSweep1, "wave-sweep-1"},
        {WaveSweep2, "wave-sweep-2"},
        {WaveSweep3, "wave-sweep-3"},
        {SquareDutyCycle, "square-duty-cycle"},
        {ImpedanceSweep, "impedance-sweep"},
        {FreeAirParameters, "free-air"},
        {MeasureVas, "measure-vas"},
        {ImportVasCurve, "import-vas-curve"},
        {ResistorMeter, "resistor-meter"},
        {InductorMeter, "inductor-meter"},
        {CapacitorMeter, "capacitor-meter"},
        {RubAndBuzz, "rub-and-buzz"},
        {RubAndBuzzInitialize, "rub-and-buzz-initialize"},
        {RubAndBuzzResume, "rub-and-buzz-resume"},
        {SymmetryTest, "symmetry-test"},
        {LinearityTest, "linearity-test"},
        {NullCalibration, "null-calibration"},
        {ImpedanceCalibration, "impedance-calibration"},
        {TestLeadsCalibration, "test-leads-calibration"},
        {JigSelfTest, "jig-self-test"},
        {ProductionMode, "production-mode"},
        {TestPlanEditor, "test-plan"},
        {ProductionStatistics, "production-statistics"},
        {ShowWorkbench, "show-workbench"},
        {ClearWorkbench, "clear-workbench"},
        {HideAllMemories, "hide-all-memories"},
        {ClearAllMemories, "clear-all-memories"},
        {HelpUsersGuide, "users-guide"},
        {AppAbout, "about"},
    };
    // Three commands for each memory, numbered from 1 to MemoryCount inclusive. For n = 3 the loop
    // adds save-memory-3, show-memory-3 and clear-memory-3.
    for (int n = 1; n <= MemoryCount; ++n) {
        names.push_back({SaveToMemory(n), "save-memory-" + std::to_string(n)});
        names.push_back({ShowMemory(n), "show-memory-" + std::to_string(n)});
        names.push_back({ClearMemory(n), "clear-memory-" + std::to_string(n)});
    }
    // In the order of the Symmetry plot list.
    constexpr std::array<const char*, symmetry::kSymmetryPlots.size()> kPlotNames = {
        "bl", "kms", "le", "fs", "cms", "qts", "qes", "qms", "vas", "spl", "excursion", "re"};
    // Index i pairs the i-th plot of the Symmetry plot list with the i-th short name, so the two
    // lists must be kept in the same order.
    for (std::size_t i = 0; i < kPlotNames.size(); ++i) {
        names.push_back({symmetry::kSymmetryPlots[i].menuCommand,
                         std::string("symmetry-plot-") + kPlotNames[i]});
    }
    // The name is formatted from the scale's own value with %g, which drops trailing zeros. A time
    // base of 0.5 ms per division gives time-base-0.5ms, and one of 10 gives time-base-10ms.
    for (const ScopeTimeBase& timeBase : kScopeTimeBases) {
        names.push_back({timeBase.command, Printf("time-base-%gms", timeBase.msPerDivision)});
    }
    // The vertical scales follow the same scheme: 0.2 volts per division gives
    // volts-per-division-0.2.
    for (const ScopeVoltDivision& division : kScopeVoltDivisions) {
        names.push_back(
            {division.command, Printf("volts-per-division-%g", division.voltsPerDivision)});
    }
    return names;
}

} // namespace

// A function-local static is built on the first call, and C++ makes that initialization
// thread-safe. Later calls return the same vector, so references to it stay valid for the rest of
// the program.
const std::vector<NamedCommand>& CommandNames() {
    static const std::vector<NamedCommand> names = BuildNames();
    return names;
}

std::string NameOfCommand(int id) {
    const std::vector<NamedCommand>& names = CommandNames();
    // A linear search over the table. An id that has no entry gives an empty string, not an error.
    const auto found = std::find_if(names.begin(), names.end(),
                                    [id](const NamedCommand& c) { return c.id == id; });
    return found == names.end() ? std::string() : found->name;
}

// The name is tried first and the number second. Every name in the table contains letters, so no
// text can match both ways.
std::optional<int> CommandNamed(std::string_view text) {
    const std::vector<NamedCommand>& names = CommandNames();
    const auto found = std::find_if(names.begin(), names.end(),
                                    [text](const NamedCommand& c) { return c.name == text; });
    if (found != names.end()) {
        return found->id;
    }
    int id = 0;
    // from_chars accepts only an optional minus sign and decimal digits. It rejects a leading
    // space or a plus sign, and it reports result_out_of_range for values outside int.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be used: "33202" gives 33202, while "33202x" stops early and " 12"
    // fails, so both give nullopt. Empty text and out-of-range values also give nullopt.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return id; // whether the command exists now is the command table's to say
}

} // namespace kivo
