#pragma once

#include "AnalyzerMode.h"

#include <array>
#include <atomic>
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

// The audio library's devices as the last enumeration found them; the device selection
// dialog lists them. Indexed by device number; an empty name is a device without that direction.
struct AudioDeviceLists {
    static constexpr int kCapacity = 500;
    int deviceCount = 0;
    std::array<std::string, kCapacity> inputDeviceNames;
    std::array<std::string, kCapacity> outputDeviceNames;
    int inputDeviceNameCount = 0;
    int outputDeviceNameCount = 0;
};

// The user information printed in report title blocks.
struct UserInfo {
    std::string name = "My Name";
    std::string title = "My Title";
    std::string company = "My Company";
    std::string address = "My Address";
    std::string cityStateZip = "My City State Zip";
    std::string phone = "My Phone";
};

// Settings and state of the Symmetry and Linearity tests that the application holds.
struct LargeSignalSettings {
    // The format versions of the Symmetry data a project carries: one pair written with every
    // snapshot, and the test block's check value (a project is valid only with 0 to 2 there).
    std::array<double, 2> symmetryDataVersions{1.0, 1.0};
    double dataVersion = 1.0;
    bool sewAndLvl = true;
    bool symmetryInProgress = false;
    int sweepsEachWay = 9;
    int sweepsEachWayMin = 3;
    int sweepsEachWayMax = 15;
    int totalSweeps = 19; // 2 x sweeps each way + 1
    double maxDcOffset = 15.0;
    double maxAllowedDc = 22.0;
    double symmetrySweepLevel = -10.0;
    double symmetrySweepLevelMin = -10.0;
    double symmetrySweepLevelMax = -10.0;
    double maxCoolTime = 0.0;
    double maxCoolTimeMin = 0.0;
    double maxCoolTimeMax = 600.0;
    int rampLength = 1024;
    double energyDuration = 3.16;
    double minLimitExcursion = 0.625;
    int centreIndex = 500;
    double dcScalePerVolt = 0.01311;
    std::string symmetryNotes = "LA Symmetry Notes";
    bool drawHorizontalBlLimits = true;
    bool drawXLimits = true;
    bool drawCmsLimits = false;
    bool drawBlLimits = false;
    bool drawOppositePlots = true;
    bool plotPastXmaxLimit = true;

    double linearityHighestLevel = 27.0;
    double linearityLevelStep = 10.0;
    int linearityLevelCount = 3;
    double linearityBlendWeightSpl = 4.0;
    double linearityBlendWeightMass = 1.0;
    std::string linearityNotes = "LA Linearity Notes";
};

// Measurements that a procedure started and the sweep's completion evaluates.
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
    bool AnyCalibrationSweep() const { return impedanceCalibrationSweep || testLeadsCalibration; }
};

// The live instrument state that every part of the program reads. Owned by CApp; one instance.
//
// Threads: fields declared std::atomic are shared with the audio callbacks; the comment on each
// says who writes it. Everything else belongs to the UI thread and is changed only while no
// stream reads it.
struct AppState {
    static constexpr const char* productIdentity = "KIVO LA";
    static constexpr double dbuReference = 0.774597; // volts at 0 dBu

    // Identity and hardware.
    int hardwareRevision = 4;
    int jigVariant = 310;
    int inputDevice = 55;
    int outputDevice = 55;
    bool inputDeviceFound = false;
    bool outputDeviceFound = false;
    bool hardwareReady = false;
    bool exiting = false;
    std::string inputDeviceName = "Line (USB AUDIO  CODEC)";
    std::string outputDeviceName = "Speakers (USB AUDIO  CODEC)";
    AudioDeviceLists devices;
    bool usingSimulatedJig = false;
    std::string lastImportPath;

    // Instrument state. Written by the UI thread, read by the callbacks.
    std::atomic<AnalyzerMode> mode{AnalyzerMode::ImpedanceAnalyzer};
    std::atomic<bool> inputRunning{false};
    std::atomic<bool> generatorOn{false};
    std::atomic<bool> procedureBusy{false};
    std::atomic<bool> sweepInProgress{false};
    // Written by the input callbacks; reset by the UI thread before a stream starts.
    std::atomic<int> blockCounter{0};
    std::atomic<int> sweepBlockCounter{0};
    std::atomic<int> capturePosition{0};
    std::atomic<int> blockSamples{0};
    // Set by the analyzer capture when a block arrives; the UI thread marks the document.
    std::atomic<bool> newInputData{false};

    // Audio stream parameters.
    int inputRate = 44100;
    int outputRate = 44100;
    // Set by the UI thread; overwritten with each delivered block's frame count by the input
    // callbacks.
    std::atomic<int> framesPerBuffer{8192};
    int inputChannels = 2;
    int inputBufferCount = 0;
    // Overwritten by every output callback with the frame count it was given.
    std::atomic<int> outputFramesPerBuffer{8192};
    int outputChannels = 1;
    int outputBufferCount = 0;

    // Jig constants, set with the measurement defaults.
    int impedanceFftLength = 131072;
    int impedanceFramesPerBuffer = 8192;
    int sweepBlocksRequired = 18;
    int impedanceSweepLength = 131072;
    int symmetrySweepLength = 131072;
    int linearitySweepLength = 131072;
    double captureGain = 100.0;
    double currentSenseResistance = 2.0;
    double seriesResistanceA = 2.0;
    double seriesResistanceB = 0.0;

    // Smoothing of the impedance computation.
    bool smoothingOn = true;
    bool topBandSmoothingOn = true;
    int topBandStartDivisor = 4;
    double topBandSmoothingWidth = 0.22;
    bool spikeRemovalOn = true;
    int spikeNeighbourDistance = 1;
    double spikeRatio = 1.33;
    double smoothingWidth = 0.22;

    // Generator. The waveform is read by the output callbacks and may change while they run.
    std::atomic<int> waveform{1};
    int savedWaveform = 1;
    int sweepLength = 16384;
    double generatorFrequency = 300.0;
    double generatorLevelDbu = -10.0;
    double generatorAmplitude = 0.0;
    double generatorLevelMaxDbu = 27.0;
    double generatorLevelMinDbu = -80.0;
    double sweepLevelDbu = -10.0;
    double sweepLevelMaxDbu = 27.0;
    double sweepLevelMinDbu = -80.0;
    double sweepAmplitude = 1.0;
    double calibrationSweepLevelDbu = 0.0;
    // The generator bar and the duty-cycle dialog may change these while the output plays.
    std::atomic<double> dcOffset{0.0};
    std::atomic<double> squareDutyCycle{0.5};

    // Calibration.
    double outputCalibration = 27.55;          // volts at the output per unit of digital full scale
    double inputCalibrationFactor = 1090.2377; // millivolts per unit of captured sample
    double scopeScaleConstant = 0.002581;
    double laLineInCalibration = 1.0; // stored copies, only saved
    double laAmpOutCalibration = 1.0;
    bool inputScaleEnabled = false;
    double inputScale = 1.0;
    double secondaryInputScale = 1.0;
    // Read by the capture callback for the L-R selection while the null search changes it.
    std::atomic<double> nullTrimFactor{1.0};
    double primaryCalibrationFactor = 1.0;
    double previousPrimaryCalibrationFactor = 0.99999;
    double defaultPrimaryCalibrationFactor = 0.99999;
    double calibrationResistorKOhms = 0.1;
    bool verifyAfterCalibration = true;
    double testLeadResistance = 0.0;
    double defaultTestLeadResistance = 0.0;
    double previousTestLeadResistance = 0.0;
    double maxTestLeadResistance = 2.5;
    bool testLeadsFileExists = false;
    int inputPolarity = 1;
    bool nullCalibrationRunning = false;
    bool alternativeReEstimate = false;

    // Display.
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
    bool showLe10k = false;
    bool spl2V83Mode = true;
    bool metricUnits = true;
    bool metricVolumes = true;
    bool skipConnectDialog = true;
    int vasMethod = 2;
    // Procedures add dated notes on how a value was measured to the Workbench notes.
    bool automaticNotes = true;

    // Oscilloscope. The channel selection is read by the analyzer capture callback.
    std::atomic<int> scopeChannel{3};
    double scopeTimePerDivision = 2.0;
    double scopeVoltsPerDivision = 0.5;
    bool scopeTriggerLeft = false;
    bool scopeShowScales = true;
    bool scopeGridInFront = false;
    int scopeLineMode = 1;
    bool scopeRemoveDc = false;
    int interChannelSampleOffset = 0;
    bool meterShowMv = false;
    bool meterShowDb = false;
    bool meterShowCrestMv = false;
    bool meterShowCrestDb = false;
    bool meterShowDcLevel = false;
    bool meterShowProcessorLoad = false;

    // Bars and window.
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

    // Rub and buzz settings.
    bool rnbContinuousTesting = true;
    bool rnbSkipConnectDialog = false;
    double rnbTestLevel = -30.0;
    double rnbFsTolerance = 40.0;
    double rnbZmaxTolerance = 100.0;

    UserInfo user;
    LargeSignalSettings largeSignal;
    PendingMeasurements pending;
    AnalyzerCarryOver carryOver;

    AnalyzerMode Mode() const { return mode.load(std::memory_order_acquire); }
};

} // namespace kivo
