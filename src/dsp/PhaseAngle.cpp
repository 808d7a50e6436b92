/*
 * Builds, once at static initialisation, the arctangent table PhaseAngle indexes by the nearest
 * sixteenth of its ratio.
 */
#include "PhaseAngle.h"

namespace kivo::detail {

const std::array<double, 17> kAtanOfSixteenths = [] {
    std::array<double, 17> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = std::atan(static_cast<double>(k) / 16.0);
    }
    return table;
}();

} // namespace kivo::detail
