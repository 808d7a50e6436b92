#pragma once

namespace kivo {

// How the plots, bars and window look, and the units values are shown in. UI thread only.
struct DisplaySettings {
    int colorScheme = 375;
    int displayDigits = 4;
    bool printInColor = true;
    bool displayBoldLines = true;
    bool printBoldLines = true;
    bool printMeters = true;
    double maxZLin = 1000.0;
    double maxZLog = 1000.0;
    double minZLog = 1.0;
    bool logImpedanceScale = true;
    double zMinFrequency = 5.0;
    double zMaxFrequency = 20000.0;
    bool autoRanging = true;
    int phaseDisplayMode = 1; // 0 off, 1 upper part, 2 full height
    bool impedanceGridInFront = false;
    bool barMode = false;
    bool realImaginaryShown = false;
    bool keyboardOverlayShown = false;
    bool spl2V83Mode = true;
    bool metricUnits = true;
    bool metricVolumes = true;

    bool memoryBarShown = true;
    bool notesBarShown = true;
    bool scopeBarShown = true;
    bool generatorBarShown = true;
    bool parametersBarShown = true;
    bool impedanceBarShown = true;
    bool toolbarShown = true;
    int windowX = -4;
    int windowY = -4;
    int windowWidth = 915;
    int windowHeight = 696;
};

} // namespace kivo
