// Arbitrary bytes as "TestLeads.cal": nothing may crash or leak, the polarity read is always
// +1 or -1, and a file is taken only whole and with every value within the leads' limits.
#include "data/TestLeadsFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <span>

namespace {

bool Within(const std::vector<double>& values, double lowest, double highest) {
    return std::all_of(values.begin(), values.end(),
                       [&](double v) { return v >= lowest && v <= highest; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kivo::TestLeadCorrection* leads = new kivo::TestLeadCorrection;
    using L = kivo::TestLeadLimits;
    kivo::MemorySource source(std::span(reinterpret_cast<const std::byte*>(data), size));
    int polarity = 1;
    try {
        kivo::LoadTestLeads(source, *leads, polarity);
    } catch (const kivo::ArchiveException&) {
        return 0;
    }
    if (polarity != 1 && polarity != -1) {
        std::abort();
    }
    if (!Within(leads->magnitude, 0.0, L::kMostOhms) ||
        !Within(leads->resistance, L::kLeastResistance, L::kMostOhms) ||
        !Within(leads->reactance, -L::kMostOhms, L::kMostOhms) ||
        !Within(leads->phase, -std::numbers::pi, std::numbers::pi)) {
        std::abort();
    }
    return 0;
}
