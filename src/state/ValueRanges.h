#pragma once

#include <string>
#include <vector>

namespace kivo {

struct AppState;

// The legal values of a number, both ends included; a non-number is never legal.
struct ValueRange {
    double minimum;
    double maximum;

    constexpr bool Contains(double value) const { return value >= minimum && value <= maximum; }
};

// The ranges that every reader of a file, the settings, the command line and the bars check a
// value against where it enters the program. One table, so that a value refused in one place is
// refused in all.
namespace range {
inline constexpr ValueRange Finite{-1.7976931348623157e308, 1.7976931348623157e308};
inline constexpr ValueRange GeneratorFrequency{0.001, 96000.0}; // Hz
inline constexpr ValueRange GeneratorLevelDbu{-200.0, 27.0};
inline constexpr ValueRange SweepLevelDbu{-80.0, 27.0};
inline constexpr ValueRange DcOffsetVolts{-25.0, 25.0};
inline constexpr ValueRange Waveform{1, 9};
inline constexpr ValueRange ScopeChannel{1, 5};
inline constexpr ValueRange ScopeTimePerDivision{0.001, 10000.0}; // ms
inline constexpr ValueRange ScopeVoltsPerDivision{1e-6, 1000.0};
inline constexpr ValueRange DisplayDigits{3, 5};
inline constexpr ValueRange CalibrationFactor{0.5, 2.0};
inline constexpr ValueRange NullTrimFactor{0.5, 2.0};
inline constexpr ValueRange TestLeadResistance{0.0, 2.5};  // ohms
inline constexpr ValueRange MaxDcOffset{0.0, 22.0};        // volts
inline constexpr ValueRange CoolTime{0.0, 600.0};          // seconds
inline constexpr ValueRange SampleRate{1000.0, 1000000.0}; // of a stored record
inline constexpr ValueRange PlotFrequency{0.1, 96000.0};
inline constexpr ValueRange MeasuredRe{0.0, 10000.0}; // ohms, 0 for none
inline constexpr ValueRange DutyCyclePercent{0.0, 100.0};
} // namespace range

// Every value of the state outside its legal range, as "name = value" lines: empty for a state
// that every part of the program can work with. Tests and fuzz targets assert it after a read.
std::vector<std::string> OutOfRangeValues(const AppState& state);

} // namespace kivo
