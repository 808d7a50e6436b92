/*
 * Turns a level-meter record into rounded display values and then into labelled text boxes.
 * ShownScopeMeterSlot picks the record, ReadScopeMeters derives the offset, rms, levels and crest
 * factor from it, and ScopeMeterBoxes formats only the switched-on meters in a fixed order.
 * Rounding happens once, in ReadScopeMeters; the boxes only choose the printf precision by
 * magnitude.
 */
#include "ScopeMeterReadout.h"

#include "ScopeTexts.h"
#include "display/common/PlotText.h"
#include "state/RoundSignificant.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

// dBu reference in millivolts, so Dbu(774.597) is 0.
constexpr double kDbuReferenceMv = 0.774597 * 1000.0;
constexpr double kNoLevelDbu = -160.0;
// Dbu of 0 is minus infinity, and a NaN fails every comparison, so both fall below this bound.
constexpr double kLowestLevel = -400.0;

double Rounded(double value, int digits) {
    // Rounds the magnitude and restores the sign, so -12.345 and 12.345 round alike; digits are
    // clamped to 3..5.
    const double magnitude = RoundSignificant(std::fabs(value), std::clamp(digits, 3, 5));
    return value < 0.0 ? -magnitude : magnitude;
}

double Dbu(double mv) {
    return 20.0 * std::log10(mv / kDbuReferenceMv);
}

std::string OffsetText(double mv) {
    // For example, 150.123 prints "150.12" and 12.3456 prints "12.346"; negative offsets are
    // always below 100 and take three decimals.
    return mv >= 100.0 ? PlotPrintf("%2.2f", mv) : PlotPrintf("%2.3f", mv);
}

std::string MillivoltText(double mv) {
    // For example, 1234.56 prints "1234.6" and 5.12345 prints "5.1235".
    if (mv >= 1000.0) {
        return PlotPrintf("%2.1f", mv);
    }
    if (mv >= 100.0) {
        return PlotPrintf("%2.2f", mv);
    }
    return mv >= 10.0 ? PlotPrintf("%2.3f", mv) : PlotPrintf("%2.4f", mv);
}

std::string LevelText(double level, bool spl) {
    if (spl) {
        if (level >= 100.0) {
            return PlotPrintf("%2.2f", level);
        }
        return level >= 10.0 ? PlotPrintf("%2.3f", level) : PlotPrintf("%2.4f", level);
    }
    // In dBu, -123.456 prints "-123.46", -45.6789 prints "-45.679" and -3.21 prints "-3.2100".
    if (level <= -100.0) {
        return PlotPrintf("%2.2f", level);
    }
    return level >= 10.0 || level <= -10.0 ? PlotPrintf("%2.3f", level)
                                           : PlotPrintf("%2.4f", level);
}

std::string CrestText(double crest) {
    return crest >= 10.0 ? PlotPrintf("%2.3f", crest) : PlotPrintf("%2.4f", crest);
}

} // namespace

int ShownScopeMeterSlot(const std::array<ScopeMeterRecord, kScopeMeterRecordCount>& records) {
    // The Workbench wins when visible; otherwise memories are scanned from the highest slot down.
    if (records[0].visible) {
        return 0;
    }
    for (int slot = kScopeMeterRecordCount - 1; slot >= 1; --slot) {
        if (records[static_cast<std::size_t>(slot)].visible) {
            return slot;
        }
    }
    return -1;
}

ScopeMeterReadout ReadScopeMeters(const ScopeMeterRecord* record, double dcOffset,
                                  double inputCalibrationFactor, bool splMode, int displayDigits) {
    ScopeMeterReadout readout;
    readout.splMode = splMode;
    // The offset is computed even with no record, since it depends only on the arguments.
    readout.inputOffsetMv = Rounded(dcOffset * inputCalibrationFactor, displayDigits);
    double rms = 0.0;
    double peak = 0.0;
    if (record != nullptr && !record->noMeterData) {
        rms = record->rmsMv;
        peak = record->peakMv;
        // Also true for a level that is not a number.
        if (!(Dbu(rms) >= kLowestLevel) || !(Dbu(peak) >= kLowestLevel)) {
            rms = 0.0;
            peak = 0.0;
        }
    }
    if (rms == 0.0 && peak == 0.0) {
        // In SPL mode the shown level is the calibration offset itself, not clamped at 0 as
        // measured levels are.
        const double level =
            splMode ? (record != nullptr ? record->splCalibrationOffset : 0.0) : kNoLevelDbu;
        readout.peakLevel = Rounded(level, displayDigits);
        readout.rmsLevel = readout.peakLevel;
        return readout;
    }
    // Both are positive here: a zero would have been below the lowest level.
    const double crest = peak / rms;
    const double crestDb = 20.0 * std::log10(crest);
    double rmsLevel = Dbu(rms);
    double peakLevel = rmsLevel + crestDb;
    if (splMode) {
        // The record is non-null here because nonzero values come only from a record. For example,
        // an offset of 94 dB with an rms level of -100 gives -6, shown as 0.
        rmsLevel = std::max(rmsLevel + record->splCalibrationOffset, 0.0);
        peakLevel = std::max(peakLevel + record->splCalibrationOffset, 0.0);
    }
    // On the no-level path rmsMv and both crest values keep their defaults of 0.
    readout.rmsMv = Rounded(rms, displayDigits);
    readout.peakLevel = Rounded(peakLevel, displayDigits);
    readout.rmsLevel = Rounded(rmsLevel, displayDigits);
    readout.crestFactor = Rounded(crest, displayDigits);
    readout.crestFactorDb = Rounded(crestDb, displayDigits);
    return readout;
}

std::vector<ScopeMeterBox> ScopeMeterBoxes(const ScopeMeterReadout& readout,
                                           const ScopeMeterSwitches& switches) {
    namespace t = scopetext;
    // Boxes are pushed top to bottom in a fixed order, whatever order the switches were turned on.
    std::vector<ScopeMeterBox> boxes;
    if (switches.inputOffset) {
        boxes.push_back({OffsetText(readout.inputOffsetMv), t::InputOffset, t::InputOffsetUnit});
    }
    if (switches.level) {
        boxes.push_back({MillivoltText(readout.rmsMv), t::InputLevel, t::InputLevelUnit});
    }
    if (switches.levelDb) {
        const bool spl = readout.splMode;
        // The dB switch adds two boxes, peak then rms, each with an empty unit so its label takes
        // one line.
        boxes.push_back({LevelText(readout.peakLevel, spl), spl ? t::SplPeak : t::DbuPeak, ""});
        boxes.push_back({LevelText(readout.rmsLevel, spl), spl ? t::SplAverage : t::DbuRms, ""});
    }
    if (switches.crestFactor) {
        boxes.push_back({CrestText(readout.crestFactor), t::CrestFactor, t::CrestFactorRatioUnit});
    }
    if (switches.crestFactorDb) {
        // Shares the crest-factor label with the ratio box; only the unit tells them apart.
        boxes.push_back({CrestText(readout.crestFactorDb), t::CrestFactor, t::CrestFactorDbUnit});
    }
    return boxes;
}

std::vector<ScopeMeterBox> ScopeScaleBoxes(double msPerDivision, double voltsPerDivision) {
    // %G with six significant digits prints, for example, 0.05 as "0.05" and 2 as "2".
    return {{PlotPrintf("%1.6G", msPerDivision), scopetext::TimeScaleUnit, ""},
            {PlotPrintf("%1.6G", voltsPerDivision), scopetext::VoltScaleUnit, ""}};
}

} // namespace kivo
