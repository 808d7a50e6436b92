/*
 * Turns a population preset into simulated units, one per serial number. Parse checks every field
 * and throws PresetError naming the origin; it keeps the device and jig objects as JSON text.
 * UnitFor seeds a generator from the serial and the population seed, scales the nominal driver's
 * parameters by normal draws, and may make the unit an outlier or a rubbing unit. It then parses
 * the result as an ordinary preset and records the driver's true parameters.
 */
#include "Population.h"

#include "DriverModel.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kivo::sim {
namespace {

using Json = nlohmann::json;

// The parameters a population spreads, in the order they are drawn.
constexpr const char* kSpreadParameters[] = {"Re", "Fs", "Qms", "Qes", "Le"};

// Draws from a fully specified generator: the same serial gives the same unit on every
// standard library.
class UnitRandom {
public:
    explicit UnitRandom(std::uint64_t seed)
        : m_engine(seed) {}
    // Keeps the top 53 bits of the 64-bit draw and scales them by 2^-53, so the result lies in [0,
    // 1) and can be 0 but never 1.
    double Uniform() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
    double Normal() {
        // Box-Muller; 1 - u keeps the logarithm finite.
        const double u = 1.0 - Uniform();
        const double v = Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
    }

private:
    std::mt19937_64 m_engine;
};

// 64-bit FNV-1a over the serial's bytes, so every serial string maps to a fixed number on every
// platform.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return hash;
}

[[noreturn]] void Fail(const std::string& origin, const std::string& problem) {
    throw PresetError(origin + ": " + problem);
}

// A missing "share" counts as 0. A NaN fails both comparisons, so it is rejected like a value
// outside 0 to 1.
double Share(const Json& object, const std::string& origin, const char* what) {
    const Json& share = object.contains("share") ? object.at("share") : Json(0.0);
    if (!share.is_number() || !(share.get<double>() >= 0 && share.get<double>() <= 1)) {
        Fail(origin, std::string("\"") + what + "\": \"share\" must be from 0 to 1");
    }
    return share.get<double>();
}

// An absent key gives the fallback. A present key must be a finite number; a string, an infinity
// or a NaN fails.
double Number(const Json& object, const std::string& origin, const char* key, double fallback) {
    if (!object.contains(key)) {
        return fallback;
    }
    if (!object.at(key).is_number() || !std::isfinite(object.at(key).get<double>())) {
        Fail(origin, std::string("\"") + key + "\" must be a number");
    }
    return object.at(key).get<double>();
}

// Every key of the object must appear in known, so a misspelt field is reported instead of
// silently ignored.
void RejectUnknown(const Json& object, const std::string& origin,
                   std::initializer_list<const char*> known) {
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) ==
            known.end()) {
            Fail(origin, "unknown field \"" + key + "\"");
        }
    }
}

} // namespace

// Parsing without exceptions: malformed JSON gives a discarded value, which is not an object, so
// the answer is false.
bool IsPopulationPreset(std::string_view json) {
    const Json document = Json::parse(json, nullptr, false);
    return document.is_object() && document.contains("population");
}

Population Population::Parse(std::string_view json, const std::string& origin) {
    // A parse failure is not thrown here; it fails the is_object test and is reported through Fail
    // with the origin.
    const Json root = Json::parse(json, nullptr, false);
    if (!root.is_object() || !root.contains("population") || !root.contains("device") ||
        !root.at("population").is_object()) {
        Fail(origin, "a population preset needs the objects \"population\" and \"device\"");
    }
    RejectUnknown(root, origin, {"name", "population", "device", "jig"});
    Population p;
    p.m_origin = origin;
    p.m_name = root.value("name", std::string("simulated line"));
    const Json& population = root.at("population");
    const std::string where = origin + ": population";
    RejectUnknown(population, where, {"seed", "spreadPercent", "outliers", "rubbing"});
    const double seed = Number(population, where, "seed", 1.0);
    // The seed arrives as a double, so 7 passes while 7.5 or -1 is rejected before the cast to an
    // unsigned integer.
    if (seed < 0 || seed != std::floor(seed)) {
        Fail(where, "\"seed\" must be a whole number");
    }
    p.m_seed = static_cast<std::uint64_t>(seed);
    if (population.contains("spreadPercent")) {
        const Json& spread = population.at("spreadPercent");
        RejectUnknown(spread, where + ": spreadPercent", {"Re", "Fs", "Qms", "Qes", "Le"});
        // Once spreadPercent is present, each of the five names gets an entry, 0 when absent.
        // Without it the map stays empty and UnitFor spreads nothing.
        for (const char* name : kSpreadParameters) {
            const double percent = Number(spread, where, name, 0.0);
            if (percent < 0 || percent > 30) {
                Fail(where, std::string("the spread of ") + name + " must be from 0 to 30 %");
            }
            p.m_spreadPercent[name] = percent;
        }
    }
    if (population.contains("outliers")) {
        const Json& outliers = population.at("outliers");
        RejectUnknown(outliers, where + ": outliers", {"share", "shiftSd"});
        p.m_outlierShare = Share(outliers, where, "outliers");
        p.m_outlierShiftSd = Number(outliers, where, "shiftSd", p.m_outlierShiftSd);
    }
    if (population.contains("rubbing")) {
        const Json& rubbing = population.at("rubbing");
        RejectUnknown(rubbing, where + ": rubbing",
                      {"share", "frictionFsShift", "frictionQmsFactor"});
        p.m_rubbingShare = Share(rubbing, where, "rubbing");
        p.m_frictionFsShift = Number(rubbing, where, "frictionFsShift", p.m_frictionFsShift);
        p.m_frictionQmsFactor = Number(rubbing, where, "frictionQmsFactor", p.m_frictionQmsFactor);
    }
    p.m_device = root.at("device").dump();
    p.m_jig = root.contains("jig") ? root.at("jig").dump() : std::string();
    // The nominal unit must make a valid preset; its errors name the file.
    p.UnitFor("nominal check");
    return p;
}

std::optional<Population> Population::Load(const std::filesystem::path& path) {
    const std::string text = ReadPresetText(path);
    if (!IsPopulationPreset(text)) {
        return std::nullopt;
    }
    return Parse(text, path.string());
}

PopulationUnit Population::UnitFor(std::string_view serial) const {
    // Mixing the serial's hash with the seed makes each (seed, serial) pair replay the same
    // sequence of draws.
    UnitRandom random(Fnv1a(serial) ^ (m_seed * 0x9e3779b97f4a7c15ULL));
    Json device = Json::parse(m_device);
    PopulationUnit unit;
    std::map<std::string, double> z;
    // All five normals are drawn first, in a fixed order, even for parameters the device lacks, so
    // every parameter's draw stays the same for a serial.
    for (const char* name : kSpreadParameters) {
        z[name] = random.Normal();
    }
    if (random.Uniform() < m_outlierShare) {
        // Uniform is below 1, so pick is 0 to 4; the min still keeps the index inside the five
        // names.
        const auto pick = static_cast<std::size_t>(random.Uniform() * std::size(kSpreadParameters));
        unit.outlier = kSpreadParameters[std::min(pick, std::size(kSpreadParameters) - 1)];
        // The outlier's z is replaced by ±shiftSd. Example: Fs spread 4 % with shiftSd 6 gives Fs
        // × 1.24 or × 0.76.
        z[unit.outlier] = (random.Uniform() < 0.5 ? -1.0 : 1.0) * m_outlierShiftSd;
    }
    for (const char* name : kSpreadParameters) {
        const auto spread = m_spreadPercent.find(name);
        if (device.contains(name) && device.at(name).is_number() &&
            spread != m_spreadPercent.end()) {
            // Example: Re 5.6 with spread 1.5 % and z = -1 gives 5.6 × 0.985 = 5.516.
            device[name] = device.at(name).get<double>() * (1.0 + spread->second / 100.0 * z[name]);
        }
    }
    // This draw follows the outlier draws, which use two more uniforms only when the unit is an
    // outlier, so the rubbing outcome depends on that branch.
    unit.rubbing = random.Uniform() < m_rubbingShare;
    if (unit.rubbing) {
        device["frictionFsShift"] = m_frictionFsShift;
        device["frictionQmsFactor"] = m_frictionQmsFactor;
    }
    Json preset = {{"name", m_name + ": " + std::string(serial)}, {"device", device}};
    if (!m_jig.empty()) {
        preset["jig"] = Json::parse(m_jig);
    }
    unit.preset = ParsePreset(preset.dump(), m_origin);
    // truth stays empty unless the parsed device is a DriverModel. Example: Re 5.6, Qms 6, Qes 0.5
    // give Qts 3 / 6.5 ≈ 0.46 and Zmax 5.6 × 13 = 72.8.
    if (const auto* driver = dynamic_cast<const DriverModel*>(unit.preset.device.get())) {
        const DriverModelParameters& d = driver->Parameters();
        unit.truth = {{"Re", d.re},
                      {"Fs", d.fs},
                      {"Qms", d.qms},
                      {"Qes", d.qes},
                      {"Qts", d.qms * d.qes / (d.qms + d.qes)},
                      {"Zmax", d.re * (1.0 + d.qms / d.qes)},
                      {"Le1k", d.leMilliHenry}};
    }
    return unit;
}

} // namespace kivo::sim
