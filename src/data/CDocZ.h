#pragma once

#include "BinArray.h"
#include "DriverParameters.h"
#include "ModelFitResult.h"
#include "dsp/ImpedanceComputation.h"
#include "dsp/SweepQuality.h"
#include "state/ImpedanceTransform.h"

#include <array>
#include <cstddef>
#include <string>

namespace kivo {

// Values a record carries without interpreting them: they are copied, cleared and stored in
// their places of the project file so that files of other programs keep them.
struct RecordConditions {
    int a = 0;
    double b1 = 0.0;
    double b2 = 0.0;
    std::array<std::byte, 8> raw{};
    double c1 = 0.0;
    double c2 = 0.0;
    std::array<int, 4> d{};
    double e2 = 0.0;
    double e4 = 0.0;
    double e5 = 0.0;
    std::array<double, 3> g{};
    std::array<int, 3> m{};
    std::array<double, 8> q{};  // Q1 .. Q8
    std::array<double, 10> p{}; // P1 .. P9 at p[1] .. p[9]
    std::string text3;
    std::string text4;
    std::string text5;
    std::string text6;
    std::array<std::string, 5> shortTexts;

    // G1 to G3 carry the inputs of the V(as) methods.
    double& BoxVolumeLitres() { return g[0]; }
    double& BoxVolumeCubicFeet() { return g[1]; }
    double& AddedMassGrams() { return g[2]; }
    double BoxVolumeLitres() const { return g[0]; }
    double BoxVolumeCubicFeet() const { return g[1]; }
    double AddedMassGrams() const { return g[2]; }

    bool operator==(const RecordConditions&) const = default;
};

// The driver description an impedance record carries beside its DriverParameters, as the
// driver editor shows it and driver files exchange it.
struct DriverDescription {
    int flagH = 0;
    std::string manufacturer;
    std::string model;
    double nominalImpedance = 0.0;
    double nominalPower = 0.0;
    // "Nominal Frequency Range", "Suggested Application", "Highest Recommended Xover",
    // "Lowest Recommended Xover", "Suggested Box Volume", "Cone Material", "Surround Type",
    // manufacturer's address 1 and 2, manufacturer's phone, description and comments, keyword.
    std::array<std::string, 12> general;
    double Fsb = 0.0;
    double Zmin = 0.0;
    double Pt = 0.0;
    double Rt = 0.0;
    double Xmax = 0.0;
    double Xpeak = 0.0;
    double Vd = 0.0;
    double B = 0.0;
    double L = 0.0; // wire length in the gap, m
    double voiceCoilDiameter = 0.0;
    double voiceCoilDiameterInches = 0.0;
    double Dcd = 0.0;
    double Dmg = 0.0;
    // "Voice Coil Material", "Voice Coil Former", "Voice Coil Layers", "Voice Coil Wire Gauge",
    // "Voice Coil Vent".
    std::array<std::string, 5> voiceCoil;
    // Outside diameter (mm, in), bolt circle (mm, in), number of bolts, front cutout (mm, in),
    // rear cutout (mm, in), depth (mm, in), physical volume (l, cu ft), magnet height (mm),
    // magnet diameter (mm), magnet weight (kg), magnetic assembly weight (kg), net weight (kg).
    std::array<double, 18> physical{};
    std::string dateOfInformation;
    std::string retailPrice;
    std::array<std::string, 10> texts; // driver texts 3 .. 12
    double specifiedMmd = 0.0;         // the M(md) the V(as) method was given, grams
    double driverFileValue = 0.0;      // a value only driver files carry

    static constexpr std::size_t kDescriptionAndComments = 10;
    std::string& DescriptionAndComments() { return general[kDescriptionAndComments]; }
    const std::string& DescriptionAndComments() const { return general[kDescriptionAndComments]; }

    bool operator==(const DriverDescription&) const = default;
};

// Everything of a record but its header and bin arrays; copied as a whole between the
// Workbench and the memories.
struct RecordContent {
    std::string acquisitionTime; // text field 1
    std::string text2;
    RecordConditions conditions;
    int sampleRate = 44100;
    double specifiedMmd = 0.0;
    double testLeadResistance = 0.0;
    int vasMethod = 0;
    int metricUnits = 0;
    double specifiedSpl = 0.0;
    DriverParameters params;
    DriverDescription driver;
    // Not stored in files: the model fit of the curve (computed again from it), whether Re is
    // the user's measured value, and where an imported curve's own data begin (below, the
    // import only extends it flat; 0 for a measured curve).
    ModelFitResult fit;
    // The capture checks of the sweep that made the curve (not for imported or loaded ones).
    SweepQuality quality;
    bool reMeasured = false;
    double validFromHz = 0.0;
    // The cursor readout of the view; not stored in files.
    bool markerPresent = false;
    double markerFrequency = 0.0;
    double markerMagnitude = 0.0;
    double markerPhase = 0.0;

    bool operator==(const RecordContent&) const = default;
};

// One stored impedance measurement: the Workbench, a memory, or an auxiliary record. Bin k of
// the arrays stands for k x binWidth Hz; magnitude and phase hold pointCount / 2 valid bins,
// resistance and reactance are copied and stored for pointCount entries.
class CDocZ {
public:
    static constexpr int kMaxPointCount = kFftLength;
    // Every array holds up to kMaxPointCount values; magnitude and phase are valid for half.
    static constexpr auto kArrayLength = static_cast<std::size_t>(kMaxPointCount);
    static constexpr double kCurrentVersion = 2.0;

    CDocZ();

    double version = kCurrentVersion;
    bool used = false;
    bool visible = false;
    int pointCount = kMaxPointCount;
    double plotIndexOffset = 0.0;
    double plotIndexSlope = 0.0;
    double binWidth = 44100.0 / kMaxPointCount;
    BinArray magnitude;
    BinArray phase;
    BinArray resistance;
    BinArray reactance;
    RecordContent content;

    DriverParameters& Parameters() { return content.params; }
    const DriverParameters& Parameters() const { return content.params; }
    std::string& Description() { return content.driver.DescriptionAndComments(); }
    const std::string& Description() const { return content.driver.DescriptionAndComments(); }
    ImpedanceArrays Arrays();

    // Back to the defaults: an empty curve of kFftLength points at 44100 Hz, every value 0 and
    // every text empty; marked used (its menu items stay enabled) and hidden. keepRe keeps the
    // measured Re, as the verification pass of an impedance calibration needs.
    // fillArrays false leaves the bins to a project load, which sets every one of them.
    void Clear(bool keepRe = false, bool fillArrays = true);
    // Empties the bins from magnitudePhaseFrom (magnitude, phase) and complexFrom (resistance,
    // reactance) up to kMaxPointCount. Arrays emptied from 0 give their memory back.
    void FillArrays(std::size_t magnitudePhaseFrom, std::size_t complexFrom);

    // Takes the measurement of source: the header's point count, plot map and bin width, the
    // valid part of magnitude and phase, resistance and reactance when withComplexParts (the
    // memory side of a copy is of the second format), and all of the content. Used and visible
    // stay as they are.
    void CopyFrom(const CDocZ& source, bool withComplexParts);

    // Bins the curve holds: pointCount / 2.
    std::size_t BinCount() const { return static_cast<std::size_t>(pointCount) / 2; }
};

} // namespace kivo
