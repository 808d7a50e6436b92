/*
 * Sets the impedance plot's ohm limits from the Workbench magnitude curve and keeps the plot's
 * frequency limits inside fixed bounds. Each threshold table pairs index by index with its limit
 * table, and a limit is picked by how far the measured value gets along the thresholds. Both
 * functions write AppState display fields and then ask the UI to refresh the ZLin and/or ZLog bars
 * so the new limits show.
 */
#include "PlotRanging.h"

#include "data/CDocZ.h"
#include "platform/UiHost.h"
#include "state/AppState.h"

#include <algorithm>
#include <array>

namespace kivo {
namespace {

constexpr std::array<double, 18> kLinearThresholds = {
    9, 14, 19, 29, 48, 68, 88, 140, 190, 290, 480, 680, 880, 1400, 1900, 2900, 4800, 6800};
constexpr std::array<double, 19> kLinearLimits = {10,   15,   20,   30,   50,   70,   100,
                                                  150,  200,  300,  500,  700,  1000, 1500,
                                                  2000, 3000, 5000, 7000, 10000};
constexpr std::array<double, 11> kLogUpperThresholds = {1.9, 4.9, 9,   19,   49,  90,
                                                        190, 490, 900, 1900, 4900};
constexpr std::array<double, 11> kLogUpperLimits = {5,   10,   20,   50,   100,  200,
                                                    500, 1000, 2000, 5000, 10000};
constexpr std::array<double, 14> kLogLowerThresholds = {2200, 1100, 550, 220, 110,  55,   22,
                                                        11,   5.5,  2.2, 1.1, 0.55, 0.22, 0.11};
constexpr std::array<double, 14> kLogLowerLimits = {1000, 500, 200, 100, 50,  20,  10,
                                                    5,    2,   1,   0.5, 0.2, 0.1, 0.05};
constexpr std::array<double, 13> kLowFrequencies = {1,   2,   5,    10,   20,   50,   100,
                                                    200, 500, 1000, 2000, 5000, 10000};
constexpr std::array<double, 10> kHighFrequencies = {20000, 10000, 5000, 2000, 1000,
                                                     500,   200,   100,  50,   10};

} // namespace

void AutoRangeImpedancePlot(AppState& state, const CDocZ& workbench, UiHost& ui) {
    if (!state.display.autoRanging || state.pending.vas || state.pending.rubAndBuzzUnit) {
        return;
    }
    // At 44100 Hz the first bin is 220500 / 44100 + 1 = 6; the max with 1 keeps a zero rate from
    // dividing by zero. If end is not past first, the loop never runs and zmax stays 0 while zmin
    // stays 1e300.
    const auto first = static_cast<std::size_t>(220500 / std::max(state.stream.inputRate, 1)) + 1;
    const auto end = static_cast<std::size_t>(0.375 * state.stream.impedanceFftLength);
    double zmax = 0.0;
    double zmin = 1e300;
    for (std::size_t k = first; k < end; ++k) {
        zmax = std::max(zmax, workbench.magnitude[k]);
        zmin = std::min(zmin, workbench.magnitude[k]);
    }

    // The reference unit of a rub-and-buzz test gets one step of headroom.
    const std::size_t shift = state.pending.rubAndBuzzReference ? 1 : 0;
    // linear counts the thresholds that zmax reaches; for example, zmax 25 passes 9, 14 and 19,
    // giving linear 3 and a limit of 30, or 50 with the reference shift. A count of 0 is never
    // shifted, and min caps the index at the last limit, 10000.
    std::size_t linear = 0;
    while (linear < kLinearThresholds.size() && zmax >= kLinearThresholds[linear]) {
        ++linear;
    }
    state.display.maxZLin =
        kLinearLimits[linear == 0 ? 0 : std::min(linear + shift, kLinearLimits.size() - 1)];

    // upper ends at the limit of the last threshold reached; for example, zmax 25 reaches up to
    // 19, giving 50. Below 1.9 it stays 2.
    double upper = 2;
    for (std::size_t i = 0; i < kLogUpperThresholds.size(); ++i) {
        if (zmax >= kLogUpperThresholds[i]) {
            upper = kLogUpperLimits[i];
        }
    }
    // The lower limit steps down while zmin is at or below the threshold, or while the lower limit
    // still lies above upper. For example, zmin 6 with upper 50 passes 2200 down to 11 and takes
    // 5, then stops at 5.5.
    double lower = 2000;
    for (std::size_t i = 0; i < kLogLowerThresholds.size(); ++i) {
        if (zmin <= kLogLowerThresholds[i] || lower > upper) {
            lower = kLogLowerLimits[i];
        } else {
            break;
        }
    }
    state.display.maxZLog = upper;
    state.display.minZLog = lower;
    ui.RequestBarRefresh(DialogBar::ZLin);
    ui.RequestBarRefresh(DialogBar::ZLog);
}

void FitPlotFrequencyRange(AppState& state, double fs, UiHost& ui) {
    // The clamping runs before the auto-ranging check, so the stored limits stay in range even
    // with auto-ranging off or an unusable fs.
    state.display.zMaxFrequency = std::clamp(state.display.zMaxFrequency, 10.0, 20000.0);
    state.display.zMinFrequency = std::clamp(state.display.zMinFrequency, 1.0, 10000.0);
    if (!state.display.autoRanging || fs <= 0) {
        return;
    }
    // For example, with the low limit at 50 and fs at 30, the reversed list is walked from 10000
    // down, and 20 is the first entry not above fs. If fs is below 1, no entry matches and the
    // limit stays, but the refresh is still requested.
    if (state.display.zMinFrequency > fs) {
        // Down the "Low Freq Limit" list until the entry is not above fs.
        for (auto it = kLowFrequencies.rbegin(); it != kLowFrequencies.rend(); ++it) {
            if (*it <= fs) {
                state.display.zMinFrequency = *it;
                break;
            }
        }
        ui.RequestBarRefresh(state.display.logImpedanceScale ? DialogBar::ZLog : DialogBar::ZLin);
    }
    // For example, with the high limit at 200 and fs at 350, the reversed list is walked from 10
    // up, and 500 is the first entry not below fs. Above 20000 nothing matches and the limit
    // stays.
    if (fs > state.display.zMaxFrequency) {
        // Up the "Hi Freq Limit" list until the entry is not below fs.
        for (auto it = kHighFrequencies.rbegin(); it != kHighFrequencies.rend(); ++it) {
            if (*it >= fs) {
                state.display.zMaxFrequency = *it;
                break;
            }
        }
        ui.RequestBarRefresh(state.display.logImpedanceScale ? DialogBar::ZLog : DialogBar::ZLin);
    }
}

} // namespace kivo
