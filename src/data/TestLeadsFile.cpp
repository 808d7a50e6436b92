#include "TestLeadsFile.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kivo {

void SerializeTestLeads(Archive& ar, TestLeadCorrection& leads, int& polarity) {
    std::int32_t version = 3;
    ar.Int32(version);
    // The bins go through the archive in blocks, interleaved on the way.
    constexpr std::size_t kBlock = 2048;
    std::array<double, 4 * kBlock> block{};
    double* const spectra[] = {leads.magnitude.data(), leads.phase.data(), leads.resistance.data(),
                               leads.reactance.data()};
    for (std::size_t first = 0; first < TestLeadCorrection::kBins; first += kBlock) {
        const std::size_t count = std::min(kBlock, TestLeadCorrection::kBins - first);
        if (ar.IsStoring()) {
            for (std::size_t i = 0; i < count; ++i) {
                for (std::size_t s = 0; s < 4; ++s) {
                    block[4 * i + s] = spectra[s][first + i];
                }
            }
        }
        ar.Doubles(block.data(), 4 * count);
        if (ar.IsLoading()) {
            for (std::size_t i = 0; i < count; ++i) {
                for (std::size_t s = 0; s < 4; ++s) {
                    spectra[s][first + i] = block[4 * i + s];
                }
            }
        }
    }
    if (version >= 3) {
        std::int32_t stored = polarity;
        ar.Int32(stored);
        polarity = stored < 0 ? -1 : 1;
    }
}

} // namespace kivo
