#include "Settings.h"

#include "app/CApp.h"
#include "measure/ParameterInputs.h"
#include "platform/CIniFile.h"
#include "state/SampleRates.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

namespace kivo::script {
namespace {

struct NamedSetting {
    const char* name;
    const char* meaning;
    double minimum;
    double maximum;
    std::function<void(CApp&, double)> apply;
};

CDocZ& Workbench(CApp& app) {
    return app.Document().Workbench();
}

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
    return settings;
}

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
    const std::size_t slash = name.find('/');
    const PropertyEntry* entry =
        app.Properties().Find(name.substr(0, slash), name.substr(slash + 1));
    if (entry == nullptr) {
        return "Unknown setting: " + name;
    }
    if (const std::optional<std::string> refused = entry->Assign(value)) {
        return "The value of " + name + " was refused (" + *refused + "): " + value;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ApplySetting(CApp& app, const std::string& name,
                                        const std::string& value) {
    if (name.find('/') != std::string::npos) {
        return ApplySettingsKey(app, name, value);
    }
    for (const NamedSetting& setting : Named()) {
        if (name != setting.name) {
            continue;
        }
        const std::optional<double> number = Number(value);
        if (name == "rate" && number && !IsMeasurementRate(*number)) {
            return "The sample rate must be 44100 or 48000 Hz: " + value;
        }
        if (!number || *number < setting.minimum || *number > setting.maximum) {
            return "The value of " + name + " must be a number from " +
                   CIniFile::FormatDouble(setting.minimum) + " to " +
                   CIniFile::FormatDouble(setting.maximum) + ": " + value;
        }
        setting.apply(app, *number);
        return std::nullopt;
    }
    return "Unknown setting: " + name;
}

std::string SettingsHelp() {
    std::string help;
    for (const NamedSetting& setting : Named()) {
        help += "    " + std::string(setting.name) +
                std::string(22 - std::string(setting.name).size(), ' ') + setting.meaning + "\n";
    }
    help += "    Section/Key           any key of the settings file, as in\n"
            "                          set Impedance Setup/Auto Ranging = 0\n";
    return help;
}

} // namespace kivo::script
