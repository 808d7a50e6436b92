#pragma once

namespace kivo {

// Measurements that a procedure started and the sweep's completion evaluates. UI thread only.
struct PendingMeasurements {
    bool freeAir = false;
    bool vas = false;
    bool impedanceCalibrationInProgress = false;
    bool impedanceCalibrationSweep = false;
    bool impedanceCalibrationEvaluated = false;
    bool impedanceCalibrationSecondPass = false;
    bool impedanceCalibrationFinished = false;
    bool testLeadsCalibration = false;
    bool resistor = false;
    bool inductor = false;
    bool capacitor = false;
    bool rubAndBuzzReference = false;
    bool rubAndBuzzUnit = false;
    bool rubAndBuzzWaiting = false;

    void ClearAll() { *this = PendingMeasurements{}; }
};

} // namespace kivo
