#pragma once

#include "production/TestPlan.h"
#include "production/UnitRecord.h"

#include <map>
#include <string>

namespace kivo {
class CApp;
}

namespace kivo::script {

// What a production record takes from the instrument after a unit's free-air sweep.
struct UnitCapture {
    // The free-air parameters by name, with the fit's uncertainties and the plan's limits.
    std::map<std::string, production::RecordedParameter> parameters;
    std::vector<production::CurvePoint> curve;
    std::string report;      // "print json"
    std::string quality;     // the sweep's quality figures, JSON ({} when not measured)
    std::string calibration; // the calibration state, JSON
    double fs = 0.0;
    double zmax = 0.0;
};

// From the Workbench and the state as the sweep left them. UI thread.
UnitCapture CaptureUnit(CApp& app, const production::TestPlan& plan);

} // namespace kivo::script
