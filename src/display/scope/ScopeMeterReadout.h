#pragma once

#include "ScopeMeterRecord.h"

#include <array>
#include <string>
#include <vector>

namespace kivo {

// Which meters the column shows (the meter display options).
struct ScopeMeterSwitches {
    bool inputOffset = false; // "Input Offset", mV DC
    bool level = false;       // "Input Level", mV rms
    bool levelDb = false;     // peak and rms level in dBu, or dB SPL
    bool crestFactor = false; // mV/mV
    bool crestFactorDb = false;
};

// The values the meters show, each rounded to the display digits (magnitudes are rounded, so
// negative levels round like positive ones).
struct ScopeMeterReadout {
    double inputOffsetMv = 0.0;
    double rmsMv = 0.0;
    double peakLevel = -160.0; // dBu, or dB SPL in SPL mode
    double rmsLevel = -160.0;
    double crestFactor = 0.0; // peak / rms
    double crestFactorDb = 0.0;
    bool splMode = false;
};

// The slot of the record the meters show: 0 (the Workbench) when its record is visible,
// otherwise the visible memory record with the highest number; -1 when none is visible.
int ShownScopeMeterSlot(const std::array<ScopeMeterRecord, kScopeMeterRecordCount>& records);

// The meters' values from the record shown (nullptr for none):
//  - input offset: dcOffset (capture units) x inputCalibrationFactor, mV;
//  - level: rms = 20 log10(mV / 774.597) dBu; the peak level is the rms level plus the crest
//    factor in dB; in SPL mode both add the record's SPL calibration offset and stop at 0;
//  - crest factor: peak / rms and 20 log10(peak / rms).
// A level below -400 dB (an rms or peak of 0) zeroes the rms and the peak. With no record, a
// record marked as holding no data, or rms and peak both 0, the rms and the crest factors show 0
// and both levels -160 dBu, or in SPL mode the record's SPL calibration offset (0 without one).
// displayDigits: 3, 4 or 5.
ScopeMeterReadout ReadScopeMeters(const ScopeMeterRecord* record, double dcOffset,
                                  double inputCalibrationFactor, bool splMode, int displayDigits);

// One box of the meter column: the value, then its label lines (unit empty for one line).
struct ScopeMeterBox {
    std::string value;
    std::string label;
    std::string unit;
};

// The boxes of the switched-on meters, top to bottom: input offset, input level, peak level,
// rms level, crest factor (mV/mV), crest factor (dB). Number formats: the input offset "%2.3f",
// "%2.2f" from 100; the mV level "%2.4f", "%2.3f" from 10, "%2.2f" from 100, "%2.1f" from 1000;
// dB SPL "%2.4f", "%2.3f" from 10, "%2.2f" from 100; dBu "%2.4f", "%2.3f" from 10 or at -10
// and below, "%2.2f" at -100 and below; crest factors "%2.4f", "%2.3f" from 10.
std::vector<ScopeMeterBox> ScopeMeterBoxes(const ScopeMeterReadout& readout,
                                           const ScopeMeterSwitches& switches);

// The scale readout: ms per division ("%1.6G", "ms/DIV") and volts per division ("%1.6G",
// "Volts/DIV").
std::vector<ScopeMeterBox> ScopeScaleBoxes(double msPerDivision, double voltsPerDivision);

} // namespace kivo
