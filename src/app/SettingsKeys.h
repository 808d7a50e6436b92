/*
 * Defines each settings-file section name and key as an inline constexpr string_view. Being
 * inline, each constant has one definition shared by every translation unit that includes the
 * header. Section names and key names have the same type, so the compiler cannot tell a key passed
 * where a section is expected; callers pair them by hand. Renaming a constant is harmless. Editing
 * a string changes the text written to and looked up in a settings file, so existing files stop
 * supplying that value.
 */
#pragma once

#include <string_view>

// Sections and keys of the settings file, in one place so that the property table, the tests
// and the command line use the same spelling.
namespace kivo::settings {

// These are the section names; everything from Results down is a key within a section. The
// blank-line grouping below is layout only and ties no key to a section.
inline constexpr std::string_view UserRegistration = "User Registration";
inline constexpr std::string_view ApplicationSetup = "Application Setup";
inline constexpr std::string_view ImpedanceSetup = "Impedance Setup";
inline constexpr std::string_view LaSetup = "LA Setup";
inline constexpr std::string_view ScopeSetup = "Scope Setup";
inline constexpr std::string_view WindowProperties = "App Window Properties";
inline constexpr std::string_view Production = "Production";

inline constexpr std::string_view Results = "Results";

inline constexpr std::string_view Name = "Name";
inline constexpr std::string_view Title = "Title";
inline constexpr std::string_view Company = "Company";
inline constexpr std::string_view Address = "Address";
inline constexpr std::string_view CityStateZip = "City State Zip";
inline constexpr std::string_view Phone = "Phone";

inline constexpr std::string_view AppColorScheme = "App Color Scheme";
inline constexpr std::string_view PrintInColor = "Print in Color";
inline constexpr std::string_view DisplayBoldLines = "Display Bold Lines";
inline constexpr std::string_view PrintBoldLines = "Print Bold Lines";
inline constexpr std::string_view PrintMeters = "Print Meters";
// These three keys use underscores where their neighbours use spaces. The underscores are part of
// the key text and must stay as written.
inline constexpr std::string_view AudioInputDeviceName = "Audio_Input_Device_Name";
inline constexpr std::string_view AudioOutputDeviceName = "Audio_Output_Device_Name";
inline constexpr std::string_view DisplaySignificantDigits = "Display_Significant_Digits";
inline constexpr std::string_view ConfirmedJigs = "Confirmed Jigs";
inline constexpr std::string_view ChosenAudioDevices = "Chosen Audio Devices";

inline constexpr std::string_view MaxZLin = "Max Z Lin";
inline constexpr std::string_view MaxZLog = "Max Z Log";
inline constexpr std::string_view MinZLog = "Min Z Log";
inline constexpr std::string_view MetricUnitsMode = "Metric Units Mode";
inline constexpr std::string_view UseMetricVolumes = "Use Metric Volumes";
inline constexpr std::string_view SkipInitialConnectDialog = "Skip Initial Connect Dialog";
inline constexpr std::string_view VasParameterTestMethod = "Vas Parameter Test Method";
inline constexpr std::string_view TestLeadResistance = "Test Lead Resistance";
inline constexpr std::string_view CalibrationResistorKOhms = "Calibration Resistor kOhms";
inline constexpr std::string_view PrimaryCalibration = "Primary Calibration";
inline constexpr std::string_view AutoRanging = "Auto Ranging";
inline constexpr std::string_view ZPhasePlotMode = "Z Phase Plot Mode";
inline constexpr std::string_view ZMinF = "Z Min F";
inline constexpr std::string_view ZMaxF = "Z Max F";
inline constexpr std::string_view ZGridInFront = "Z Grid In Front";
inline constexpr std::string_view MeasureLeAt10kHz = "Measure Le at 10kHz";
inline constexpr std::string_view RnbContinuousTesting = "RnB Continuous Testing";
inline constexpr std::string_view RnbSkipConnectDlg = "RnB Skip Connect Dlg";
inline constexpr std::string_view RnbTestLevel = "RnB Test Level";
inline constexpr std::string_view RnbFsTolerance = "RnB Fs Tolerance";
inline constexpr std::string_view RnbZmaxTolerance = "RnB Zmax Tolerance";
inline constexpr std::string_view TestLeadsCalibrationFileExists =
    "Test Leads Calibration File Exists";
// The text begins with the voltage, while the constant's name puts it after SPL. When tracing a
// key in a settings file, search for the text rather than the name.
inline constexpr std::string_view Spl2V83Mode = "2.83V SPL Mode";
inline constexpr std::string_view KivoHardwareV = "KIVO Hardware V";
inline constexpr std::string_view KivoLogZScale = "KIVO Log Z Scale";
inline constexpr std::string_view BarMode = "Bar Mode";
inline constexpr std::string_view MeasuredRe = "Measured Re";
inline constexpr std::string_view UseFittedParameters = "Use Fitted Parameters";

inline constexpr std::string_view LaLineInCalibration = "LA Line In Calibration";
inline constexpr std::string_view LaAmpOutCalibration = "LA Amp Out Calibration";
inline constexpr std::string_view NullTrimFactor = "Null Trim Factor";
inline constexpr std::string_view NullCalibrationJig = "Null Calibration Jig";
inline constexpr std::string_view NullCalibrationDate = "Null Calibration Date";
inline constexpr std::string_view SelfTestDate = "Jig Self Test Date";
inline constexpr std::string_view SelfTestResult = "Jig Self Test Result";
inline constexpr std::string_view SewAndLvl = "SEW and LVL";
// The full stop after Horiz is part of the key.
inline constexpr std::string_view SymDrawHorizBlLimits = "Sym Draw Horiz. BL Limits";
inline constexpr std::string_view SymDrawXLimits = "Sym Draw X Limits";
inline constexpr std::string_view SymDrawCmsLimits = "Sym Draw Cms Limits";
inline constexpr std::string_view SymDrawBlLimits = "Sym Draw BL Limits";
inline constexpr std::string_view SymDrawOppoPlots = "Sym Draw Oppo Plots";
inline constexpr std::string_view SymMaxCoolTime = "Sym Max Cool Time";
// The lower-case words and the hyphen in this key are part of its spelling.
inline constexpr std::string_view SymPlotPastXmaxLimit = "Sym Plot past X-max limit";

inline constexpr std::string_view ScopeInput = "Scope Input";
// This key starts in lower case, unlike most of the others.
inline constexpr std::string_view MsecPerDiv = "msec per div";
inline constexpr std::string_view VoltsPerDiv = "Volts per div";
inline constexpr std::string_view TrigLCh = "Trig L Ch";
inline constexpr std::string_view DispTimeVoltScales = "Disp Time Volt Scales";
inline constexpr std::string_view ScopeGridInFront = "Scope Grid In Front";

// These window keys are short and generic, so a reader must pair them with a section name to know
// which window they describe.
inline constexpr std::string_view XCoordinate = "X coordinate";
inline constexpr std::string_view YCoordinate = "Y coordinate";
inline constexpr std::string_view Height = "Height";
inline constexpr std::string_view Width = "Width";

} // namespace kivo::settings
