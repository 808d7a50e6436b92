#include "CDocZ.h"

#include <algorithm>

namespace kivo {

CDocZ::CDocZ()
    : magnitude(kArrayLength)
    , phase(kArrayLength)
    , resistance(kArrayLength)
    , reactance(kArrayLength) {}

ImpedanceArrays CDocZ::Arrays() {
    return ImpedanceArrays{magnitude.data(), phase.data(), resistance.data(), reactance.data()};
}

void CDocZ::Clear(bool keepRe, bool fillArrays) {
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
    const auto end = static_cast<std::size_t>(kMaxPointCount);
    for (ZeroedArray* array : {&magnitude, &phase}) {
        std::fill(array->data() + std::min(magnitudePhaseFrom, end), array->data() + end,
                  kEmptyBin);
    }
    for (ZeroedArray* array : {&resistance, &reactance}) {
        std::fill(array->data() + std::min(complexFrom, end), array->data() + end, kEmptyBin);
    }
}

void CDocZ::CopyFrom(const CDocZ& source, bool withComplexParts) {
    pointCount = std::clamp(source.pointCount, 0, kMaxPointCount);
    plotIndexOffset = source.plotIndexOffset;
    plotIndexSlope = source.plotIndexSlope;
    binWidth = source.binWidth;
    const auto count = static_cast<std::size_t>(pointCount);
    std::copy(source.magnitude.data(), source.magnitude.data() + count / 2, magnitude.data());
    std::copy(source.phase.data(), source.phase.data() + count / 2, phase.data());
    if (withComplexParts) {
        std::copy(source.resistance.data(), source.resistance.data() + count, resistance.data());
        std::copy(source.reactance.data(), source.reactance.data() + count, reactance.data());
    }
    content = source.content;
}

} // namespace kivo
