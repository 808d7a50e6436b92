#pragma once

#include "Preset.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kivo::sim {

// One unit of a simulated production line: the bench with it on the leads, and the truth about
// it.
struct PopulationUnit {
    Preset preset;
    // The driver's true parameters: Re (ohm), Fs (Hz), Qms, Qes, Qts, Zmax (ohm) and Le1k (mH).
    std::map<std::string, double> truth;
    // The parameter moved far out of the spread, when the unit is one of the line's outliers.
    std::string outlier;
    bool rubbing = false;
};

// A simulated production line: a nominal driver, a spread per parameter and shares of outliers
// and rubbing units, read from a population preset:
//
//   { "name": "6.5-inch woofer line",
//     "population": { "seed": 7,
//                     "spreadPercent": { "Re": 1.5, "Fs": 4, "Qms": 6, "Qes": 4, "Le": 5 },
//                     "outliers": { "share": 0.04, "shiftSd": 6 },
//                     "rubbing": { "share": 0.03, "frictionFsShift": 1.0,
//                                  "frictionQmsFactor": 0.4 } },
//     "device": { "type": "driver", "Re": 5.6, "Fs": 45.4, ... },
//     "jig": { "noise": 2e-6 } }
//
// spreadPercent is one standard deviation, percent of the nominal value, of Re, Fs, Qms, Qes and
// Le (normally distributed, independent). An outlier has one of these (picked at random) moved
// shiftSd standard deviations up or down; a rubbing unit carries the friction given. device and
// jig are those of an ordinary preset (Preset.h). A unit is drawn from the seed and its serial
// number alone, so the same serial is always the same unit: a retest measures it again.
class Population {
public:
    // Throws PresetError naming the problem.
    static Population Parse(std::string_view json, const std::string& origin);
    // Nothing when the file is an ordinary preset (it holds no "population").
    static std::optional<Population> Load(const std::filesystem::path& path);

    PopulationUnit UnitFor(std::string_view serial) const;
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    std::string m_origin;
    std::uint64_t m_seed = 1;
    std::map<std::string, double> m_spreadPercent;
    double m_outlierShare = 0.0;
    double m_outlierShiftSd = 6.0;
    double m_rubbingShare = 0.0;
    double m_frictionFsShift = 1.0;
    double m_frictionQmsFactor = 0.4;
    std::string m_device; // the nominal device object, JSON
    std::string m_jig;    // the jig object, JSON, or empty
};

// Whether a preset's JSON holds a population.
bool IsPopulationPreset(std::string_view json);

} // namespace kivo::sim
