// Arbitrary text as imported impedance data, onto a short record that keeps the runs fast:
// nothing may crash or leak, an import never takes more than 5000 points, binary data is never
// taken for a curve, and what it writes into the record is finite.
#include "data/CDocZ.h"
#include "data/ImpedanceImport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kivo::CDocZ* record = new kivo::CDocZ;
    const kivo::import::Result result =
        kivo::import::ReadImpedanceText(std::string_view(reinterpret_cast<const char*>(data), size),
                                        "fuzz.zma", 44100, 8192, *record);
    if (result.points > kivo::import::kMaxPoints) {
        std::abort();
    }
    // Binary data is never a curve.
    const bool binary = std::memchr(data, 0, size) != nullptr;
    if (binary && result.status == kivo::import::Status::Imported) {
        std::abort();
    }
    if (result.status == kivo::import::Status::Imported) {
        for (std::size_t k = 0; k < record->BinCount(); ++k) {
            if (!std::isfinite(record->magnitude[k]) || !std::isfinite(record->phase[k])) {
                std::abort();
            }
        }
    }
    return 0;
}
