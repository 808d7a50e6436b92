#pragma once

#include "data/DriverParameters.h"
#include "data/ModelFitResult.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {
class CDocZ;
}
namespace kivo::symmetry {
struct SymmetrySeries;
struct SymmetryAnalysis;
} // namespace kivo::symmetry

namespace kivo::script {

// A record's DriverParameters by the names the reports use, in their order.
std::vector<std::pair<const char*, double>> NamedParameters(const DriverParameters& parameters);
// The model fit's values by the same names, with their uncertainties.
std::vector<std::pair<const char*, FittedValue>> FittedParameters(const ModelFitResult& fit);

// The Workbench's DriverParameters, by their names, as "Name value" lines or as one JSON object.
// failure, when not empty, says why the last measurement failed: the values are then from
// before it, and the report says so first.
std::string ParametersText(const CDocZ& record, std::string_view failure = {});
std::string ParametersJson(const CDocZ& record, std::string_view failure = {});

// The results of a finished Symmetry series for the JSON report.
struct SymmetrySummary {
    const symmetry::SymmetrySeries& series;
    const symmetry::SymmetryAnalysis& analysis;
};
// The same with an object "symmetry": the limit excursions in mm as [negative, positive] pairs
// under XBl82, XBl71, XCms90, XCms71, X90, X71 (0 where none was found), the static excursion
// "X" (mm) and voice-coil voltage "Vvc" (V) of every sweep in the order of their DC offsets, and
// the rest values "BL0" (N/A) and "Kms0" (N/m) of the curves.
std::string ParametersJson(const CDocZ& record, std::string_view failure,
                           const SymmetrySummary& symmetry);

} // namespace kivo::script
