/*
 * Resets, empties and copies one impedance record while keeping its bin arrays unallocated
 * whenever possible. A new record's four arrays read as the empty bin without holding memory;
 * Clear and FillArrays from 0 release them again, and CopyFrom allocates a side only when one of
 * the two already holds data.
 */
#include "CDocZ.h"

#include <algorithm>

namespace kivo {

CDocZ::CDocZ()
    : magnitude(kArrayLength, kEmptyBin)
    , phase(kArrayLength, kEmptyBin)
    , resistance(kArrayLength, kEmptyBin)
    , reactance(kArrayLength, kEmptyBin) {}

ImpedanceArrays CDocZ::Arrays() {
    return ImpedanceArrays{magnitude.data(), phase.data(), resistance.data(), reactance.data()};
}

void CDocZ::Clear(bool keepRe, bool fillArrays) {
    // Read before content is reset, because the reset would zero it before keepRe can restore it.
    const double re = content.params.Re;
    pointCount = kMaxPointCount;
    plotIndexOffset = 0.0;
    plotIndexSlope = 0.0;
    binWidth = 44100.0 / kMaxPointCount;
    if (fillArrays) {
        FillArrays(0, 0);
    }
    content = RecordContent{};
    content.sampleRate = 44100;
    if (keepRe) {
        content.params.Re = re;
    }
    visible = false;
    used = true;
}

void CDocZ::FillArrays(std::size_t magnitudePhaseFrom, std::size_t complexFrom) {
    const auto empty = [](BinArray& array, std::size_t from) {
        // Release also resets the fill to kEmptyBin, which matters for an unallocated array whose
        // fill was something else.
        if (from == 0 || !array.Allocated()) {
            array.Release(kEmptyBin);
            return;
        }
        // The min turns a start past kArrayLength into an empty range, so nothing is written.
        std::fill(array.data() + std::min(from, kArrayLength), array.data() + kArrayLength,
                  kEmptyBin);
    };
    empty(magnitude, magnitudePhaseFrom);
    empty(phase, magnitudePhaseFrom);
    empty(resistance, complexFrom);
    empty(reactance, complexFrom);
}

void CDocZ::CopyFrom(const CDocZ& source, bool withComplexParts) {
    // A negative source count becomes 0, so no bins are copied.
    pointCount = std::clamp(source.pointCount, 0, kMaxPointCount);
    plotIndexOffset = source.plotIndexOffset;
    plotIndexSlope = source.plotIndexSlope;
    binWidth = source.binWidth;
    const auto count = static_cast<std::size_t>(pointCount);
    // An empty source stays without memory on this side too, where it replaces all of it.
    const auto copy = [](const BinArray& from, BinArray& to, std::size_t n) {
        if (!from.Allocated() && !to.Allocated()) {
            return;
        }
        // When only the source holds data, to.data() allocates this side filled with its fill
        // value before the copy.
        std::copy(from.data(), from.data() + n, to.data());
    };
    // Only the valid half is copied: a pointCount of 8192 gives 4096 bins.
    copy(source.magnitude, magnitude, count / 2);
    copy(source.phase, phase, count / 2);
    if (withComplexParts) {
        copy(source.resistance, resistance, count);
        copy(source.reactance, reactance, count);
    }
    content = source.content;
}

} // namespace kivo
