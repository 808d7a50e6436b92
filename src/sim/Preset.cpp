/*
 * Turns preset JSON into a Preset, the simulated device and the jig it hangs on. ParsePreset
 * parses the text and wraps the top-level object in a Reader. It then reads a required "device"
 * object, chosen by its "type", and an optional "jig" object with an optional "faults" object,
 * each through its own Reader. Every Reader records the keys it was asked for, and RejectUnknown,
 * called after an object's last read, turns any other key into an error. All failures become
 * PresetError, prefixed with a location such as "origin: jig: faults". LoadPreset reads the file
 * under a 1 MB cap before parsing.
 */
#include "Preset.h"

#include "DriverModel.h"
#include "PassiveComponents.h"
#include "platform/FileIo.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <numbers>
#include <set>

namespace kivo::sim {
namespace {

using Json = nlohmann::json;

// Validating accessor over one JSON object. It holds only a reference, so the Json must outlive
// the Reader. Each accessor adds its key to m_used, whether or not the key is present.
class Reader {
public:
    // Failing here means every accessor below can rely on m_object being an object.
    Reader(const Json& object, std::string where)
        : m_object(object)
        , m_where(std::move(where)) {
        if (!m_object.is_object()) {
            Fail("must be an object");
        }
    }

    [[noreturn]] void Fail(const std::string& problem) const {
        throw PresetError(m_where + ": " + problem);
    }

    bool Has(const char* key) const { return m_object.contains(key); }
    const std::string& Where() const { return m_where; }

    // Integers and floating values both pass is_number and are returned as double.
    double Number(const char* key) {
        m_used.insert(key);
        if (!m_object.contains(key)) {
            Fail(std::string("\"") + key + "\" is missing");
        }
        const Json& value = m_object.at(key);
        if (!value.is_number()) {
            Fail(std::string("\"") + key + "\" must be a number");
        }
        return value.get<double>();
    }
    // An absent key returns the fallback unchecked but still marks the key as used; a present key
    // goes through the full required-number checks.
    double Number(const char* key, double fallback) {
        return m_object.contains(key) ? Number(key) : (m_used.insert(key), fallback);
    }
    double Positive(const char* key) {
        const double value = Number(key);
        // Written as !(value > 0) so that zero and negatives fail alike.
        if (!(value > 0)) {
            Fail(std::string("\"") + key + "\" must be above 0");
        }
        return value;
    }
    bool Flag(const char* key, bool fallback) {
        m_used.insert(key);
        if (!m_object.contains(key)) {
            return fallback;
        }
        const Json& value = m_object.at(key);
        if (!value.is_boolean()) {
            Fail(std::string("\"") + key + "\" must be true or false");
        }
        return value.get<bool>();
    }
    // The range check also applies to the fallback, so callers pass only non-negative fallbacks.
    double NonNegative(const char* key, double fallback) {
        const double value = Number(key, fallback);
        if (value < 0) {
            Fail(std::string("\"") + key + "\" must not be negative");
        }
        return value;
    }
    // An absent key yields an empty list; a single non-number item rejects the whole list.
    std::vector<double> Numbers(const char* key) {
        m_used.insert(key);
        std::vector<double> values;
        if (!m_object.contains(key)) {
            return values;
        }
        const Json& list = m_object.at(key);
        if (!list.is_array()) {
            Fail(std::string("\"") + key + "\" must be a list of numbers");
        }
        for (const Json& item : list) {
            if (!item.is_number()) {
                Fail(std::string("\"") + key + "\" must be a list of numbers");
            }
            values.push_back(item.get<double>());
        }
        return values;
    }
    std::string Text(const char* key) {
        m_used.insert(key);
        // Absent and non-string values get the same message.
        if (!m_object.contains(key) || !m_object.at(key).is_string()) {
            Fail(std::string("\"") + key + "\" must be a text");
        }
        return m_object.at(key).get<std::string>();
    }
    // No presence check here; every caller tests Has first. The nested Reader built from the
    // result rejects a non-object.
    const Json& Object(const char* key) {
        m_used.insert(key);
        return m_object.at(key);
    }
    // Must run after all reads of this object: a key read later would already have been reported
    // as unknown.
    void RejectUnknown() const {
        for (const auto& [key, value] : m_object.items()) {
            if (!m_used.contains(key)) {
                Fail("unknown field \"" + key + "\"");
            }
        }
    }

private:
    const Json& m_object;
    std::string m_where;
    // Keys handed to any accessor, matched exactly, including the case of letters.
    std::set<std::string> m_used;
};

std::unique_ptr<DeviceModel> ReadDriver(Reader& r) {
    DriverModelParameters p;
    p.re = r.Positive("Re");
    p.fs = r.Positive("Fs");
    p.qms = r.Positive("Qms");
    p.qes = r.Positive("Qes");
    // Any one of the four semi-inductance keys makes all four required. "Le" is then never read,
    // so giving it alongside them fails in RejectUnknown as an unknown field.
    if (r.Has("Kr") || r.Has("Xr") || r.Has("Ki") || r.Has("Xi")) {
        p.semiInductance = true;
        p.kr = r.Number("Kr");
        p.xr = r.Number("Xr");
        p.ki = r.Number("Ki");
        p.xi = r.Number("Xi");
    } else {
        p.leMilliHenry = r.NonNegative("Le", 0.0);
    }
    p.mmsGrams = r.NonNegative("Mms", 0.0);
    p.sd = r.NonNegative("Sd", 0.0);
    // pistonDiameter overrides any Sd. It is in mm, so dividing by 2000 gives the radius in
    // metres: 130 mm → 0.065 m → area ≈ 0.01327 m².
    if (r.Has("pistonDiameter")) {
        const double radius = r.Positive("pistonDiameter") / 2000.0;
        p.sd = std::numbers::pi * radius * radius;
    }
    p.blPolynomial = r.Numbers("BL");
    p.kmsPolynomial = r.Numbers("Kms");
    p.thermalResistance = r.NonNegative("thermalResistance", 0.0);
    // The defaults here satisfy their own checks, so only a given value can fail.
    p.thermalTimeConstant = r.Number("thermalTimeConstant", 10.0);
    if (p.thermalTimeConstant <= 0) {
        r.Fail("\"thermalTimeConstant\" must be above 0");
    }
    p.frictionFsShift = r.Number("frictionFsShift", 0.0);
    p.frictionQmsFactor = r.Number("frictionQmsFactor", 1.0);
    if (p.frictionQmsFactor <= 0) {
        r.Fail("\"frictionQmsFactor\" must be above 0");
    }
    p.frictionReferenceVolts = r.Number("frictionReferenceVolts", 0.05);
    if (p.frictionReferenceVolts <= 0) {
        r.Fail("\"frictionReferenceVolts\" must be above 0");
    }
    p.boxVolumeLitres = r.NonNegative("boxVolume", 0.0);
    // Checked after Sd and pistonDiameter are resolved, so either one supplies the area.
    if (p.boxVolumeLitres > 0 && p.sd == 0) {
        r.Fail("\"boxVolume\" needs the piston area: give \"Sd\" or \"pistonDiameter\"");
    }
    p.addedMassGrams = r.NonNegative("addedMass", 0.0);
    return std::make_unique<DriverModel>(p);
}

// Reads "type", builds the matching model, then rejects fields that type does not use. A resistor
// preset with "L", for example, fails.
std::unique_ptr<DeviceModel> ReadDevice(Reader& r) {
    const std::string type = r.Text("type");
    std::unique_ptr<DeviceModel> device;
    if (type == "driver") {
        device = ReadDriver(r);
    } else if (type == "resistor") {
        device = std::make_unique<ResistorModel>(r.NonNegative("R", 0.0));
    } else if (type == "inductor") {
        // L is given in mH and converted to henries: 4.7 → 0.0047.
        device = std::make_unique<InductorModel>(r.Positive("L") / 1000.0, r.NonNegative("R", 0.0));
    } else if (type == "capacitor") {
        // C is given in µF and converted to farads: 100 → 1e-4.
        device =
            std::make_unique<CapacitorModel>(r.Positive("C") * 1e-6, r.NonNegative("ESR", 0.0));
    } else if (type == "open") {
        device = std::make_unique<OpenModel>();
    } else if (type == "short") {
        // A short is modelled as a zero-ohm resistor.
        device = std::make_unique<ResistorModel>(0.0);
    } else {
        // Fail throws, so device is never null on return.
        r.Fail("unknown device type \"" + type +
               "\" (driver, resistor, inductor, capacitor, open or short)");
    }
    r.RejectUnknown();
    return device;
}

JigFaults ReadFaults(Reader& r) {
    JigFaults f;
    // Absent times read as -1.0; only non-finite values are rejected, so negative times pass.
    const auto time = [&r](const char* key) {
        const double value = r.Number(key, -1.0);
        if (!std::isfinite(value)) {
            r.Fail(std::string("\"") + key + "\" must be a time in seconds");
        }
        return value;
    };
    f.muteOutputAt = time("muteOutputAt");
    f.swapInputsAt = time("swapInputsAt");
    f.humLevel = r.NonNegative("hum", 0.0);
    f.humFrequency = r.Number("humFrequency", 50.0);
    if (!(f.humFrequency > 0)) {
        r.Fail("\"humFrequency\" must be above 0");
    }
    f.inputGain = r.Number("inputGain", 1.0);
    if (!(f.inputGain > 0)) {
        r.Fail("\"inputGain\" must be above 0");
    }
    f.dcOffset = r.Number("dcOffset", 0.0);
    f.gainDrift = r.Number("gainDrift", 0.0);
    f.notAJig = r.Flag("notAJig", false);
    f.dropBlockAt = time("dropBlockAt");
    f.repeatBlockAt = time("repeatBlockAt");
    f.stallAt = time("stallAt");
    // The fallback is the JigFaults default, so an absent key keeps it.
    f.stallSeconds = r.NonNegative("stallSeconds", f.stallSeconds);
    f.lateAt = time("lateAt");
    f.lateSeconds = r.NonNegative("lateSeconds", f.lateSeconds);
    r.RejectUnknown();
    return f;
}

JigOptions ReadJig(Reader& r) {
    JigOptions jig;
    jig.noiseRms = r.NonNegative("noise", 0.0);
    jig.gainMismatch = r.Number("gainMismatch", 0.0);
    jig.leadResistance = r.NonNegative("leadResistance", 0.0);
    // A jig whose reference resistor is off its nominal 2 ohms scales every impedance.
    jig.senseResistance = r.Number("senseResistance", 2.0);
    if (!(jig.senseResistance > 0)) {
        r.Fail("\"senseResistance\" must be above 0");
    }
    // Read as a double and capped so the int cast fits; any fraction is truncated, so 1.9 becomes
    // 1.
    const double latency = r.NonNegative("latencyFrames", jig.latencyFrames);
    if (latency > 500000) {
        r.Fail("\"latencyFrames\" must be at most 500000");
    }
    jig.latencyFrames = static_cast<int>(latency);
    jig.outputVoltsPerUnit = r.Number("outputVoltsPerUnit", jig.outputVoltsPerUnit);
    if (!(jig.outputVoltsPerUnit > 0)) {
        r.Fail("\"outputVoltsPerUnit\" must be above 0");
    }
    jig.invertingOutput = r.Flag("invertingOutput", false);
    jig.inputFullScale = r.Number("inputFullScale", jig.inputFullScale);
    if (!(jig.inputFullScale > 0)) {
        r.Fail("\"inputFullScale\" must be above 0");
    }
    // Truncated to an integer seed; an absent key gives 1.
    jig.noiseSeed = static_cast<std::uint64_t>(r.NonNegative("seed", 1.0));
    jig.disconnected = r.Flag("disconnected", false);
    if (r.Has("faults")) {
        // The nested location makes fault errors read "origin: jig: faults: …".
        Reader faults(r.Object("faults"), r.Where() + ": faults");
        jig.faults = ReadFaults(faults);
    }
    r.RejectUnknown();
    return jig;
}

} // namespace

// Parse errors are rethrown as PresetError naming the origin. A "population" key is refused with
// its own message before any other field is read. An absent "name" gives "simulated device".
// "listedAs", when present, must be non-empty. An absent "jig" leaves the JigOptions defaults.
Preset ParsePreset(std::string_view json, const std::string& origin) {
    Json document;
    try {
        document = Json::parse(json);
    } catch (const Json::parse_error& error) {
        throw PresetError(origin + ": not valid JSON (" + error.what() + ")");
    }
    Reader root(document, origin);
    if (root.Has("population")) {
        root.Fail("a population preset (a simulated production line) names no one device: use it "
                  "with the production command or a script's production lines");
    }
    Preset preset;
    preset.name = root.Has("name") ? root.Text("name") : std::string("simulated device");
    if (root.Has("listedAs")) {
        preset.listedAs = root.Text("listedAs");
        if (preset.listedAs.empty()) {
            root.Fail("\"listedAs\" must name the device");
        }
    }
    if (!root.Has("device")) {
        root.Fail("\"device\" is missing");
    }
    Reader device(root.Object("device"), origin + ": device");
    preset.device = ReadDevice(device);
    if (root.Has("jig")) {
        Reader jig(root.Object("jig"), origin + ": jig");
        preset.jig = ReadJig(jig);
    }
    // Runs last, after name, listedAs, device and jig have marked their keys.
    root.RejectUnknown();
    return preset;
}

std::string ReadPresetText(const std::filesystem::path& path) {
    // A preset is a page of JSON; a megabyte is far beyond any.
    constexpr SizeLimit kLargest{1 << 20, "a preset"};
    try {
        return ReadWholeFile(path, kLargest);
    } catch (const ArchiveException& error) {
        throw PresetError("Could not open the preset \"" + path.string() + "\": " + error.what());
    }
}

Preset LoadPreset(const std::filesystem::path& path) {
    // The path doubles as the origin, so every message starts with the file name.
    return ParsePreset(ReadPresetText(path), path.string());
}

Preset DefaultPreset() {
    // Leaves jig at the JigOptions defaults and listedAs empty.
    Preset preset;
    preset.name = "8.2-ohm resistor";
    preset.device = std::make_unique<ResistorModel>(8.2);
    return preset;
}

} // namespace kivo::sim
