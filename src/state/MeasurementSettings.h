#pragma once

#include <string>

namespace kivo {

// The jig's network, the impedance computation's smoothing and the choices of the measurement
// procedures. UI thread only.
struct MeasurementSettings {
    double captureGain = 100.0;
    double currentSenseResistance = 2.0; // ohms
    double seriesResistanceA = 2.0;
    double seriesResistanceB = 0.0;

    bool smoothingOn = true;
    bool topBandSmoothingOn = true;
    int topBandStartDivisor = 4;
    double topBandSmoothingWidth = 0.22;
    bool spikeRemovalOn = true;
    int spikeNeighbourDistance = 1;
    double spikeRatio = 1.33;
    double smoothingWidth = 0.22;

    bool showLe10k = false;
    bool skipConnectDialog = true;
    int vasMethod = 2;
    // Procedures add dated notes on how a value was measured to the Workbench notes.
    bool automaticNotes = true;
    bool alternativeReEstimate = false;
    // Re measured by the user with an ohmmeter; above 0 it replaces the estimate, and the model
    // fit holds Re at it.
    double measuredRe = 0.0;
    // Whether the record's parameters (and all derived from them) take the model fit's values
    // instead of the classic ones.
    bool useFittedParameters = false;

    bool rnbContinuousTesting = true;
    bool rnbSkipConnectDialog = false;
    double rnbTestLevel = -30.0;
    double rnbFsTolerance = 40.0;
    double rnbZmaxTolerance = 100.0;

    // Where production results go (sqlite:PATH or postgresql://HOST/DB); empty for the default
    // SQLite file. Never holds a password.
    std::string resultsLocation;
};

} // namespace kivo
