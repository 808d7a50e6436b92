/*
 * Applies a bench script's "set" commands to the application's state, view and Workbench document.
 * A name containing a slash is split into a settings-file section and key and handed to the
 * property table; any other name is looked up in one table of short-named settings. The table
 * joins the general entries with the Symmetry ones. For a short name, the value must parse
 * completely as a finite number and fall inside the entry's inclusive bounds. An optional refusal
 * test may then reject it, and only after that does the entry's apply function change anything.
 * SettingsHelp walks the same table, so an added entry shows up in both lookup and help.
 */
#include "Settings.h"

#include "app/CApp.h"
#include "app/views/SymmetryPlotScales.h"
#include "app/views/SymmetryPlots.h"
#include "measure/ParameterInputs.h"
#include "measure/largesignal/SymmetryTestPlan.h"
#include "platform/CIniFile.h"
#include "state/SampleRates.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

namespace kivo::script {
namespace {

// One short script name. ApplySetting checks the value against minimum and maximum, inclusive,
// before refuse and apply run, so apply only ever sees a number inside those bounds. SettingsHelp
// prints meaning next to the name.
struct NamedSetting {
    const char* name;
    const char* meaning;
    double minimum;
    double maximum;
    std::function<void(CApp&, double)> apply;
    // Refuses a value within the bounds that the setting still cannot take; null when any is.
    std::function<std::optional<std::string>(CApp&, double)> refuse = nullptr;
};

LargeSignalSettings& LargeSignal(CApp& a) {
    return a.State().largeSignal;
}

// The ranges of the bar's count and level controls follow the "SEW and LVL" option.
void SetSewAndLvl(CApp& a, bool on) {
    LargeSignalSettings& ls = LargeSignal(a);
    ls.sewAndLvl = on;
    // The bar's bounds are taken from the option first. The stored count and level are then passed
    // back through the entry functions with the new option, as a value entered on the bar would
    // be.
    const symmetry::IntRange count = symmetry::SweepsEachWayRange(on);
    const symmetry::LevelRange level = symmetry::SweepLevelRange(on);
    ls.sweepsEachWayMin = count.minimum;
    ls.sweepsEachWayMax = count.maximum;
    ls.symmetrySweepLevelMin = level.minimum;
    ls.symmetrySweepLevelMax = level.maximum;
    ls.sweepsEachWay = symmetry::SweepsEachWayEntry(ls.sweepsEachWay, on);
    ls.symmetrySweepLevel = symmetry::SweepLevelEntry(ls.symmetrySweepLevel, on);
}

template <std::size_t N>
bool Listed(const std::array<double, N>& values, double v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

// Always yields a message, never nullopt; the callers return it only after a failed lookup.
std::optional<std::string> NotListed(const char* what, double v) {
    return std::string("The ") + what + " list has no entry " + CIniFile::FormatDouble(v) + ".";
}

// A scale chosen on the bar's lists: the plot shown keeps it rather than scaling itself.
void KeepChosenScale(CApp& a) {
    const int plot = a.View().symmetryPlot;
    // The index is range-checked because symmetryPlot may lie outside the plot settings. The
    // repaint is requested either way.
    if (plot >= 0 && plot < CAppDoc::kPlotSettingCount) {
        a.Document().PlotSetting(plot).autoScale = false;
    }
    a.Ui().RequestRepaint(false);
}

// Builds a fresh vector on each call. Named calls it once, while building its static table.
std::vector<NamedSetting> SymmetrySettings() {
    return {
        {"symmetry-sweeps", "Symmetry sweeps each way (3 to 15, or 1 to 20 without SEW and LVL)", 0,
         20,
         [](CApp& a, double v) {
             // The table's bounds of 0 to 20 cover both options. SweepsEachWayEntry receives the
             // current SEW and LVL option and turns the value into the stored count.
             LargeSignal(a).sweepsEachWay =
                 symmetry::SweepsEachWayEntry(v, LargeSignal(a).sewAndLvl);
         }},
        {"symmetry-max-dc", "Symmetry maximum DC offset, V (0 to 22)", 0, 22,
         [](CApp& a, double v) { LargeSignal(a).maxDcOffset = symmetry::MaxDcOffsetEntry(v); }},
        {"symmetry-level", "Symmetry sweep level, dBu (-10, or -20 to -10 without SEW and LVL)",
         -20, 0,
         [](CApp& a, double v) {
             // As with the sweeps, the table's bounds cover both options, and SweepLevelEntry
             // receives the current option to produce the stored level.
             LargeSignal(a).symmetrySweepLevel =
                 symmetry::SweepLevelEntry(v, LargeSignal(a).sewAndLvl);
         }},
        {"symmetry-cool-time", "Symmetry maximum cool time, s (0 to 600)", 0, 600,
         [](CApp& a, double v) { LargeSignal(a).maxCoolTime = symmetry::CoolTimeEntry(v); }},
        {"symmetry-sew-and-lvl", "1: the Symmetry bar's SEW and LVL ranges, 0: the wider ones", 0,
         1, [](CApp& a, double v) { SetSewAndLvl(a, v == 1); }},
        {"symmetry-plot", "Symmetry plot list position (0 BL .. 9 SPL, 10 DC Excursion, 11 Re)", 0,
         11,
         [](CApp& a, double v) {
             // The list position is converted to a plot index, and both the current and the last
             // plot field get that same index.
             a.View().symmetryPlot = symmetry::PlotIndexFromListPosition(static_cast<int>(v));
             a.View().lastSymmetryPlot = a.View().symmetryPlot;
             a.Ui().RequestRepaint(true);
         },
         [](CApp&, double v) -> std::optional<std::string> {
             // The bounds admit fractions, so this check keeps static_cast<int> from truncating.
             // For example, 2.5 is refused, while 2.0 reaches apply as list position 2.
             if (v != std::trunc(v)) {
                 return "The Symmetry plot is a list position from 0 to 11.";
             }
             return std::nullopt;
         }},
        {"symmetry-upper", "Symmetry plot Upper (a value of its list)", 0, 2000,
         [](CApp& a, double v) {
             // The value is stored before KeepChosenScale turns off autoscaling for the shown
             // plot.
             a.View().symmetryUpper = v;
             KeepChosenScale(a);
         },
         [](CApp& a, double v) -> std::optional<std::string> {
             // List membership is checked first, then the order against the current Lower. A
             // script moving both values must therefore order its commands so that every
             // intermediate pair passes: raise Upper before Lower, and lower Lower before Upper.
             if (!Listed(symmetry::kUpperValues, v)) {
                 return NotListed("Upper", v);
             }
             if (!symmetry::UpperAccepted(v, a.View().symmetryLower)) {
                 return "The Upper value must be above the Lower value.";
             }
             return std::nullopt;
         }},
        {"symmetry-lower", "Symmetry plot Lower (a value of its list)", 0, 1500,
         [](CApp& a, double v) {
             a.View().symmetryLower = v;
             KeepChosenScale(a);
         },
         [](CApp& a, double v) -> std::optional<std::string> {
             if (!Listed(symmetry::kLowerValues, v)) {
                 return NotListed("Lower", v);
             }
             if (!symmetry::LowerAccepted(v, a.View().symmetryUpper)) {
                 return "The Lower value must be below the Upper value.";
             }
             return std::nullopt;
         }},
        {"symmetry-left-right", "Symmetry plot half-width, mm or V (a value of its list)", 0, 30,
         [](CApp& a, double v) {
             // Unlike Upper and Lower, the half-width only has to be a list entry; it is checked
             // against no other value.
             a.View().symmetryHalfWidth = v;
             KeepChosenScale(a);
         },
         [](CApp&, double v) -> std::optional<std::string> {
             if (!Listed(symmetry::kHalfWidthValues, v)) {
                 return NotListed("Left/Right", v);
             }
             return std::nullopt;
         }},
    };
}

CDocZ& Workbench(CApp& app) {
    return app.Document().Workbench();
}

// Both tables are static and built on the first call. The Symmetry entries come after the general
// ones, so they follow them in the help text. Boolean entries store v == 1, which means an
// in-range fraction such as 0.5 stores false.
const std::vector<NamedSetting>& Named() {
    static const std::vector<NamedSetting> settings = {
        {"sweep-level", "impedance sweep level, dBu", -80, 27,
         [](CApp& a, double v) { a.State().generator.sweepLevelDbu = v; }},
        {"generator-level", "generator level, dBu", -80, 27,
         [](CApp& a, double v) { a.State().generator.generatorLevelDbu = v; }},
        {"generator-frequency", "generator frequency, Hz", 0.1, 96000,
         [](CApp& a, double v) { a.State().generator.generatorFrequency = v; }},
        {"rate", "input and output sample rate, Hz: 44100 or 48000", 44100, 48000,
         [](CApp& a, double v) {
             // The bounds alone would admit 46000. ApplySetting rejects any rate that is not a
             // measurement rate before these lines run, and input and output always get the same
             // rate.
             a.State().stream.inputRate = static_cast<int>(v);
             a.State().stream.outputRate = static_cast<int>(v);
         }},
        {"skip-connect-dialog", "1 skips the connect prompt of the measurements", 0, 1,
         [](CApp& a, double v) { a.State().measurement.skipConnectDialog = v == 1; }},
        {"display-digits", "significant digits of displays and exports (3 to 5)", 3, 5,
         [](CApp& a, double v) { a.State().display.displayDigits = static_cast<int>(v); }},
        {"auto-ranging", "1 sets the plot ranges after each sweep", 0, 1,
         [](CApp& a, double v) { a.State().display.autoRanging = v == 1; }},
        {"piston-diameter", "piston diameter of the Workbench driver, mm", 0, 10000,
         [](CApp& a, double v) { inputs::SetPistonDiameter(Workbench(a), v); }},
        {"box-volume-cuft", "test box volume, cubic feet (selects V(as) method 1)", 0, 10000,
         [](CApp& a, double v) { inputs::SetBoxVolumeCubicFeet(Workbench(a), a.State(), v); }},
        {"added-mass", "added mass, grams (selects V(as) method 2)", 0, 100000,
         [](CApp& a, double v) { inputs::SetAddedMass(Workbench(a), a.State(), v); }},
        {"specified-spl", "specified SPL, dB (selects V(as) method 3)", 0, 200,
         [](CApp& a, double v) { inputs::SetSpecifiedSpl(Workbench(a), a.State(), v); }},
        {"specified-mmd", "specified M(md), grams (selects V(as) method 4)", 0, 100000,
         [](CApp& a, double v) { inputs::SetSpecifiedMmd(Workbench(a), a.State(), v); }},
        {"spl-2v83", "1: SPL values are at 2.83 V / 1 m, 0: at 1 W / 1 m", 0, 1,
         [](CApp& a, double v) { a.State().display.spl2V83Mode = v == 1; }},
        {"automatic-notes", "1 adds dated notes on the V(as) method to the Workbench", 0, 1,
         [](CApp& a, double v) { a.State().measurement.automaticNotes = v == 1; }},
        {"rnb-test-level", "rub and buzz test level, dB", -50, 10,
         [](CApp& a, double v) { a.State().measurement.rnbTestLevel = v; }},
        {"rnb-fs-tolerance", "rub and buzz F(s) tolerance, %", 0.5, 500,
         [](CApp& a, double v) { a.State().measurement.rnbFsTolerance = v; }},
        {"rnb-zmax-tolerance", "rub and buzz Z(max) tolerance, %", 0.5, 500,
         [](CApp& a, double v) { a.State().measurement.rnbZmaxTolerance = v; }},
        {"rnb-continuous", "1 tests unit after unit in rub and buzz", 0, 1,
         [](CApp& a, double v) { a.State().measurement.rnbContinuousTesting = v == 1; }},
        {"rnb-skip-dialogs", "1 skips the rub and buzz connect prompts", 0, 1,
         [](CApp& a, double v) { a.State().measurement.rnbSkipConnectDialog = v == 1; }},
        {"vas-method", "V(as) method: 1 test box, 2 added mass, 3 specified SPL, 4 M(md)", 1, 4,
         [](CApp& a, double v) {
             // The method is written both to the measurement state and to the Workbench content,
             // so the two agree after a script sets it.
             a.State().measurement.vasMethod = static_cast<int>(v);
             a.Document().Workbench().content.vasMethod = static_cast<int>(v);
         }},
        {"measured-re", "Re measured with an ohmmeter, ohms; 0 lets the extraction estimate it", 0,
         10000, [](CApp& a, double v) { a.State().measurement.measuredRe = v; }},
        {"fitted-parameters", "1: the parameters take the model fit's values, 0: the classic ones",
         0, 1, [](CApp& a, double v) { a.State().measurement.useFittedParameters = v == 1; }},
        {"calibration-factor", "primary impedance calibration factor", 0.5, 2,
         [](CApp& a, double v) { a.State().calibration.primaryCalibrationFactor = v; }},
        {"null-trim-factor", "channel A gain trim of the null calibration", 0.5, 2,
         [](CApp& a, double v) { a.State().calibration.nullTrimFactor = v; }},
    };
    // The general table is copied into a new vector, then entries are moved out of the temporary
    // that SymmetrySettings returns, so the static settings table stays intact.
    static const std::vector<NamedSetting> all = [] {
        std::vector<NamedSetting> joined = settings;
        for (NamedSetting& setting : SymmetrySettings()) {
            joined.push_back(std::move(setting));
        }
        return joined;
    }();
    return all;
}

// std::from_chars reads the whole text without regard to locale. Leading spaces or a leading '+'
// make it fail, and trailing characters leave end short: "12abc" stops at 'a' and is rejected,
// while "1e3" gives 1000. An empty text fails, and "nan" or "inf" parse but are rejected as not
// finite.
std::optional<double> Number(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> ApplySettingsKey(CApp& app, const std::string& name,
                                            const std::string& value) {
    // Section is the text before the first slash and key is everything after it, so a key may
    // itself contain slashes. For example, "Impedance Setup/Auto Ranging" gives section "Impedance
    // Setup" and key "Auto Ranging".
    const std::size_t slash = name.find('/');
    const PropertyEntry* entry =
        app.Properties().Find(name.substr(0, slash), name.substr(slash + 1));
    if (entry == nullptr) {
        return "Unknown setting: " + name;
    }
    // The raw value text goes to Assign unparsed. A refusal's reason is wrapped with the setting's
    // name and the value given.
    if (const std::optional<std::string> refused = entry->Assign(value)) {
        return "The value of " + name + " was refused (" + *refused + "): " + value;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ApplySetting(CApp& app, const std::string& name,
                                        const std::string& value) {
    // Any slash sends the name to the settings-file keys, so a short name containing a slash could
    // never be reached.
    if (name.find('/') != std::string::npos) {
        return ApplySettingsKey(app, name, value);
    }
    for (const NamedSetting& setting : Named()) {
        if (name != setting.name) {
            continue;
        }
        const std::optional<double> number = Number(value);
        // This check is the only one that refuses an in-range rate such as 46000. A value that is
        // not a number skips it and gets the general bounds message below.
        if (name == "rate" && number && !IsMeasurementRate(*number)) {
            return "The sample rate must be 44100 or 48000 Hz: " + value;
        }
        // A missing number and an out-of-range number get the same message, which states the
        // entry's bounds. Both bounds are inclusive.
        if (!number || *number < setting.minimum || *number > setting.maximum) {
            return "The value of " + name + " must be a number from " +
                   CIniFile::FormatDouble(setting.minimum) + " to " +
                   CIniFile::FormatDouble(setting.maximum) + ": " + value;
        }
        // The refusal runs only once the bounds hold, and it may read the current view, as Upper
        // and Lower do with each other's value.
        if (setting.refuse) {
            if (std::optional<std::string> refused = setting.refuse(app, *number)) {
                return refused;
            }
        }
        // Returning right after the first name match means a duplicate name further down the table
        // would never apply.
        setting.apply(app, *number);
        return std::nullopt;
    }
    return "Unknown setting: " + name;
}

std::string SettingsHelp() {
    std::string help;
    for (const NamedSetting& setting : Named()) {
        const std::string name = setting.name;
        // Names are padded to a 22-character column; a name of 22 or more characters gets a single
        // space. For example, "rate" (4 characters) gets 18 spaces, so its meaning starts where
        // "Section/Key" padding below ends.
        help += "    " + name + std::string(name.size() < 22 ? 22 - name.size() : 1, ' ') +
                setting.meaning + "\n";
    }
    help += "    Section/Key           any key of the settings file, as in\n"
            "                          set Impedance Setup/Auto Ranging = 0\n";
    return help;
}

} // namespace kivo::script
