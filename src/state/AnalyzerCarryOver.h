#pragma once

#include <string>

namespace kivo {

// Values that only the project file carries, for analyzers this program does not build (the
// RTA and FFT analyzers, microphone calibration, house curves). They keep their start-up values
// or what the last project gave them, and are written back with every project.
struct AnalyzerCarryOver {
    int plotDisplaySelector = 1; // the view's plot selector, 1 to 5
    int rtaBandsPerOctave = 1;
    int rtaGridInFront = 0;
    int peakHold = 0;
    int speedTradeOff = 2;
    int viewDisplayFlag = 0;
    int fftInputSelection = 1;
    int fftSize = 8192;
    int fftWindow1 = 5;
    int fftWindow2 = 5;
    int computerSpeedClass = 2;
    // The two level limits of the level plots, stored as the dB value plus 1000.
    double levelLowLimit = 860.0;
    double levelHighLimit = 1010.0;
    int averages = 1;
    bool rtaBarShown = false;
    bool fftBarShown = false;
    int fftGridInFront = 0;
    bool micCalibrationLoaded = false;
    bool micCalibrationUsed = false;
    std::string micCalibrationFolder;
    std::string micCalibrationFile;
    bool houseCurveLoaded = false;
    bool houseCurveUsed = false;
    std::string houseCurveFolder;
    std::string houseCurveFile;
    bool soundCalibrationFileExists = false;
    bool soundCalibrationUsed = false;
    bool showStopWarning = false;
    double dcLevel = 0.0;
    double previousLeftDcLevel = 0.0;
    double previousRightDcLevel = 0.0;
    double dcOffsetCalibration = 0.0;
    int sweepDetectionThreshold = 700;
};

} // namespace kivo
