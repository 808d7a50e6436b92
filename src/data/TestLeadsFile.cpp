/*
 * Stores and loads a test-lead correction: a version number, then the four spectra (magnitude,
 * phase, resistance and reactance) written bin by bin in interleaved blocks, then a polarity from
 * version 3 on. LoadTestLeads reads into a fresh correction and hands it over only when the
 * archive replaced no non-finite values and ImplausibleValue finds no problem. A refused file
 * therefore leaves the caller's correction and polarity untouched.
 */
#include "TestLeadsFile.h"

#include "platform/Printf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>

namespace kivo {
namespace {

struct SpectrumRange {
    const std::vector<double>* values;
    const char* name;
    double lowest;
    double highest;
    const char* unit;
};

// Why the spectra cannot be those of real test leads: the first value out of its range, named
// with its bin; nothing when every value lies within.
std::optional<std::string> ImplausibleValue(const TestLeadCorrection& leads) {
    using L = TestLeadLimits;
    const std::array<SpectrumRange, 4> spectra{{
        {&leads.magnitude, "magnitude", 0.0, L::kMostOhms, " ohms"},
        {&leads.resistance, "resistance", L::kLeastResistance, L::kMostOhms, " ohms"},
        {&leads.reactance, "reactance", -L::kMostOhms, L::kMostOhms, " ohms"},
        {&leads.phase, "phase", -std::numbers::pi, std::numbers::pi, " radians"},
    }};
    for (const SpectrumRange& range : spectra) {
        // The negated test also catches NaN, which fails both comparisons.
        const auto out = std::find_if(range.values->begin(), range.values->end(), [&](double v) {
            return !(v >= range.lowest && v <= range.highest);
        });
        // The spectra are checked in array order, so a bad magnitude is reported before a bad
        // phase.
        if (out != range.values->end()) {
            return Printf("Its %s of bin %td is %g%s, which no test leads can have.", range.name,
                          out - range.values->begin(), *out, range.unit);
        }
    }
    return std::nullopt;
}

std::string Limits() {
    using L = TestLeadLimits;
    return Printf(" Test leads read 0 to %g ohms of magnitude, %g to %g ohms of resistance, %g to "
                  "%g ohms of reactance and a phase of -pi to pi radians.",
                  L::kMostOhms, L::kLeastResistance, L::kMostOhms, -L::kMostOhms, L::kMostOhms);
}

} // namespace

void SerializeTestLeads(Archive& ar, TestLeadCorrection& leads, int& polarity) {
    // Storing always writes version 3; loading replaces this with the file's version.
    std::int32_t version = 3;
    ar.Int32(version);
    // The bins go through the archive in blocks, interleaved on the way.
    constexpr std::size_t kBlock = 2048;
    std::array<double, 4 * kBlock> block{};
    double* const spectra[] = {leads.magnitude.data(), leads.phase.data(), leads.resistance.data(),
                               leads.reactance.data()};
    for (std::size_t first = 0; first < TestLeadCorrection::kBins; first += kBlock) {
        // The last block is shorter when kBins is not a multiple of 2048.
        const std::size_t count = std::min(kBlock, TestLeadCorrection::kBins - first);
        if (ar.IsStoring()) {
            for (std::size_t i = 0; i < count; ++i) {
                for (std::size_t s = 0; s < 4; ++s) {
                    // Example: bin first + i of each spectrum lands in block[4i] to block[4i + 3],
                    // so the file holds magnitude, phase, resistance and reactance for one bin,
                    // then for the next.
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
    // Files below version 3 carry no polarity and leave the caller's value as it was.
    if (version >= 3) {
        std::int32_t stored = polarity;
        ar.Int32(stored);
        // Any negative stored value becomes -1; everything else, 0 included, becomes 1.
        polarity = stored < 0 ? -1 : 1;
    }
}

void LoadTestLeads(ByteSource& source, TestLeadCorrection& leads, int& polarity) {
    TestLeadCorrection read;
    // Starting from the current polarity keeps it for files older than version 3.
    int readPolarity = polarity;
    Archive archive(source);
    SerializeTestLeads(archive, read, readPolarity);
    // The non-finite test runs first, since the archive reports only a count and ImplausibleValue
    // would name just one bin.
    if (archive.NonFiniteReplaced() > 0) {
        throw ArchiveException(std::to_string(archive.NonFiniteReplaced()) +
                               " of its values are not numbers (NaN or infinity)." + Limits());
    }
    if (const std::optional<std::string> problem = ImplausibleValue(read)) {
        throw ArchiveException(*problem + Limits());
    }
    leads = std::move(read);
    polarity = readPolarity;
}

} // namespace kivo
