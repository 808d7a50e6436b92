#pragma once

#include "FrequencyAxis.h"

#include <array>
#include <string>
#include <vector>

namespace kivo {

// A grid line at a position along its axis (scene units); major lines take the major-grid pen.
struct GridLine {
    double position = 0.0;
    bool major = false;
};

// A label text at a position along its axis (scene units).
struct AxisLabel {
    double position = 0.0;
    std::string text;
};

// Grid-line frequencies of the logarithmic axis, Hz. Limits are matched against the first
// kGridSearchLength entries only, so the axis grid ends at 100 kHz.
inline constexpr std::array<int, 50> kGridFrequencies = {
    0,     1,     2,     3,     4,     5,     6,     7,      8,      9,      10,    20,    30,
    40,    50,    60,    70,    80,    90,    100,   200,    300,    400,    500,   600,   700,
    800,   900,   1000,  2000,  3000,  4000,  5000,  6000,   7000,   8000,   9000,  10000, 20000,
    30000, 40000, 50000, 60000, 70000, 80000, 90000, 100000, 200000, 300000, 500000};
inline constexpr int kGridSearchLength = 47;

struct LabelFrequency {
    int frequency;
    const char* text;
};

// Label frequencies of the logarithmic axis with their texts.
inline constexpr std::array<LabelFrequency, 25> kLabelFrequencies = {{
    {0, "0"},        {1, "1"},         {2, "2"},          {5, "5"},          {10, "10"},
    {20, "20"},      {50, "50"},       {100, "100"},      {200, "200"},      {500, "500"},
    {1000, "1kHz"},  {2000, "2k"},     {5000, "5k"},      {10000, "10k"},    {20000, "20k"},
    {50000, "50k"},  {100000, "100k"}, {200000, "200k"},  {500000, "500k"},  {1000000, "1M"},
    {2000000, "2M"}, {5000000, "5M"},  {10000000, "10M"}, {20000000, "20M"}, {50000000, "50M"},
}};

// Frequency labels are written only on surfaces wider than this.
inline constexpr double kFrequencyLabelMinWidth = 280.0;

// Vertical grid lines of the frequency axis, at axis.Pixel(f): every grid-line frequency from
// the low to the high limit, both taken as whole hertz, so that a limit between entries starts
// the grid at the next entry. 10, 100, 1000 and 10000 Hz are major.
std::vector<GridLine> FrequencyGridLines(double fLow, double fHigh, const FrequencyAxis& axis);

// Frequency labels centred at axis.Pixel(f) for every label frequency within the limits; none
// when surfaceWidth is kFrequencyLabelMinWidth or less.
std::vector<AxisLabel> FrequencyLabels(double fLow, double fHigh, const FrequencyAxis& axis,
                                       double surfaceWidth);

// Major divisions of a level axis spanning levelRange dB on a plot plotHeight units high:
// trunc(R / 20), or trunc(R / 10) when H / R exceeds 2.6, or trunc(R / 5) when it exceeds 4.7;
// 0 for a range that is not positive, at most kMaxLevelDivisions (the limits come from project
// files, which may hold any range).
inline constexpr int kMaxLevelDivisions = 100;
int LevelDivisions(double levelRange, double plotHeight);

} // namespace kivo
