#pragma once

// Command numbers of the menus, toolbar buttons, accelerators and bar buttons. They belong to
// the program's interface: scripts and tests invoke commands by these numbers.
namespace kivo::cmd {

// Framework commands.
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int FilePrintSetup = 57606;
inline constexpr int FilePrint = 57607;
inline constexpr int FilePrintPreview = 57609;
inline constexpr int AppAbout = 57664;
inline constexpr int AppExit = 57665;
inline constexpr int HelpUsersGuide = 57667;
inline constexpr int EditCopy = 57634;
inline constexpr int EditCut = 57635;
inline constexpr int EditPaste = 57637;
inline constexpr int EditUndo = 57643;
inline constexpr int ViewToolbar = 59392;

// Analyzer modes.
inline constexpr int ModeOscilloscope = 33431;
inline constexpr int ModeImpedance = 33432;
inline constexpr int ModeSymmetry = 33433;
inline constexpr int ModeLinearity = 33500;

// Display toggles.
inline constexpr int GridInFront = 32943;
inline constexpr int BarDisplay = 32947;
inline constexpr int PhaseDisplay = 33206;
inline constexpr int RealImaginaryParts = 33453;
inline constexpr int KeyboardReference = 33437;
inline constexpr int LogImpedanceScale = 33455;
inline constexpr int SchemeLight = 375;
inline constexpr int SchemeMedium = 376;
inline constexpr int SchemeDark = 377;

// Generator.
inline constexpr int GeneratorToggle = 32773;
inline constexpr int WaveSine = 32871;
inline constexpr int WaveSquare = 32872;
inline constexpr int WaveTriangle = 33172;
inline constexpr int WaveSawtooth = 33173;
inline constexpr int WaveImpulse = 33176;
inline constexpr int WavePinkNoise = 32873;
inline constexpr int WaveWhiteNoise = 32874;
inline constexpr int WaveSweep1 = 32927;
inline constexpr int WaveSweep2 = 32930;
inline constexpr int WaveSweep3 = 32932;
inline constexpr int SquareDutyCycle = 33174;

// Oscilloscope.
inline constexpr int ScopeLeft = 32799;
inline constexpr int ScopeRight = 32800;
inline constexpr int ScopeBoth = 32816;
inline constexpr int ScopeShowScales = 32815;
inline constexpr int ScopeTriggerLeft = 32798;
inline constexpr int ScopeTriggerRight = 32805;
inline constexpr int ScopePanLeft = 33198;
inline constexpr int ScopePanRight = 33199;
// The meter column's meters, each shown or hidden (desktop program and scripts).
inline constexpr int MeterInputOffset = 34020;
inline constexpr int MeterLevelMv = 34021;
inline constexpr int MeterLevelDb = 34022;
inline constexpr int MeterCrestFactor = 34023;
inline constexpr int MeterCrestFactorDb = 34024;

// Set-up.
inline constexpr int AudioDeviceSelection = 33429;
inline constexpr int RestoreDefaults = 33438;
inline constexpr int Preferences = 33155;
inline constexpr int UserInformation = 1354;

// Measurements.
inline constexpr int ImpedanceSweep = 1291;
inline constexpr int FreeAirParameters = 1338;
inline constexpr int MeasureVas = 33243;
inline constexpr int NullCalibration = 33456;
inline constexpr int ImpedanceCalibration = 33205;
inline constexpr int TestLeadsCalibration = 33246;
inline constexpr int JigSelfTest = 34030;
// The production line in the desktop program: units tested by a plan, plans edited, statistics.
inline constexpr int ProductionMode = 34040;
inline constexpr int TestPlanEditor = 34041;
inline constexpr int ProductionStatistics = 34042;
inline constexpr int RubAndBuzz = 33447;
inline constexpr int RubAndBuzzInitialize = 33448;
inline constexpr int RubAndBuzzResume = 33449;
inline constexpr int CapacitorMeter = 33450;
inline constexpr int ResistorMeter = 33451;
inline constexpr int InductorMeter = 33452;
inline constexpr int LinearityTest = 134;
inline constexpr int SymmetryTest = 32877;
inline constexpr int SymmetryExport = 33479;
// The second curve of a test-box or added-mass V(as) measurement from a file.
inline constexpr int ImportVasCurve = 34001;
// The plot as shown, as a PNG or SVG file (desktop program).
inline constexpr int SavePlotImage = 34002;
// Another device on the simulated jig's leads.
inline constexpr int SimulatedDevice = 34004;
// The printed page as a PDF file, without a printer.
inline constexpr int ExportReportPdf = 34003;

// Files.
inline constexpr int ImportImpedance = 33200;
inline constexpr int ExportImpedance = 33201;
inline constexpr int ExportClio = 33425;
inline constexpr int DriverEditor = 33204;
inline constexpr int OpenDriverFile = 33202;
inline constexpr int SaveDriverFile = 33203;

// Memories.
inline constexpr int ShowWorkbench = 33080;
inline constexpr int ClearWorkbench = 33427;
inline constexpr int HideAllMemories = 33138;
inline constexpr int ClearAllMemories = 33040;
inline constexpr int MemoryCount = 20;

// Save, show/hide and clear of Memory n (1..20).
constexpr int SaveToMemory(int n) {
    return n == 1 ? 33061 : n == 2 ? 33060 : n <= 10 ? 33059 + n : 33094 + n;
}
constexpr int ShowMemory(int n) {
    return n == 1 ? 33030 : n <= 10 ? 33049 + n : 33084 + n;
}
constexpr int ClearMemory(int n) {
    return n <= 10 ? 33069 + n : 33114 + n;
}

} // namespace kivo::cmd
