#pragma once

#include <atomic>
#include <string>

namespace kivo {

// The jig's calibration: output and input scale, the impedance calibration factor, the null
// trim and the test leads. UI thread only, except the null trim, which the analyzer capture
// reads for the L-R selection while the null search changes it.
struct CalibrationState {
    double outputCalibration = 27.55;          // volts at the output per unit of digital full scale
    double inputCalibrationFactor = 1090.2377; // millivolts per unit of captured sample
    double scopeScaleConstant = 0.002581;
    double laLineInCalibration = 1.0; // stored copies, only saved
    double laAmpOutCalibration = 1.0;
    bool inputScaleEnabled = false;
    double inputScale = 1.0;
    double secondaryInputScale = 1.0;
    std::atomic<double> nullTrimFactor{1.0};
    double primaryCalibrationFactor = 1.0;
    double previousPrimaryCalibrationFactor = 0.99999;
    double defaultPrimaryCalibrationFactor = 0.99999;
    double calibrationResistorKOhms = 1.0;
    bool verifyAfterCalibration = true;
    double testLeadResistance = 0.0;
    double defaultTestLeadResistance = 0.0;
    double previousTestLeadResistance = 0.0;
    double maxTestLeadResistance = 2.5;
    bool testLeadsFileExists = false;
    int inputPolarity = 1;
    // Which jig connection the null trim was found on, and when; empty before the first.
    std::string nullCalibrationJig;
    std::string nullCalibrationDate;
    // The last jig self-test: when, and "PASS" or "FAIL: " and the checks that failed.
    std::string selfTestDate;
    std::string selfTestResult;
};

} // namespace kivo
