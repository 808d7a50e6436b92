#pragma once

namespace kivo::scopetext {

// The oscilloscope's fixed texts.
inline constexpr const char* InputOffset = "Input Offset";
inline constexpr const char* InputOffsetUnit = "mVDC";
inline constexpr const char* InputLevel = "Input Level";
inline constexpr const char* InputLevelUnit = "mV rms";
inline constexpr const char* DbuPeak = "dBu peak";
inline constexpr const char* DbuRms = "dBu rms";
inline constexpr const char* SplPeak = "dB SPL pk";
inline constexpr const char* SplAverage = "dB SPL avg";
inline constexpr const char* CrestFactor = "Crest Factor";
inline constexpr const char* CrestFactorRatioUnit = "mV/mV";
inline constexpr const char* CrestFactorDbUnit = "dB";
inline constexpr const char* TimeScaleUnit = "ms/DIV";
inline constexpr const char* VoltScaleUnit = "Volts/DIV";

// The message pane while the input runs in the oscilloscope mode.
inline constexpr const char* ScopeRunning =
    "Oscilloscope Mode: Scope is Running: Alt+Space to Stop";
// The display status pane in the oscilloscope mode while no memory is shown
// (ScopeDisplayStatusText).
inline constexpr const char* StatusWorkbench = "Oscilloscope: Workbench";

} // namespace kivo::scopetext
