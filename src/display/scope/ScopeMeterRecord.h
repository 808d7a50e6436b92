#pragma once

namespace kivo {

// What the level meters measured: one record for the Workbench and one for each of Memory 1 to
// 20, held by the document beside the impedance records. The meters write only the Workbench's.
struct ScopeMeterRecord {
    double rmsMv = 0.0;                // millivolts
    double peakMv = 0.0;               // millivolts, positive excursions only
    double splCalibrationOffset = 0.0; // dB, in force when measured
    bool noMeterData = true;
    bool used = false;
    bool visible = false;
};

inline constexpr int kScopeMeterRecordCount = 21; // [0] the Workbench, [m] Memory m

} // namespace kivo
