/*
 * Tells whether a name is one of kLimitableParameters by a linear search of that array, and gives
 * the twelve names as one comma-separated text.
 */
#include "PlanParameters.h"

#include <algorithm>

namespace kivo::production {

bool IsLimitableParameter(std::string_view name) {
    return std::find(kLimitableParameters.begin(), kLimitableParameters.end(), name) !=
           kLimitableParameters.end();
}

std::string_view LimitableParameterList() {
    return "Fs, Re, Zmax, Qms, Qes, Qts, Le1k, Le10k, Kr, Xr, Ki, Xi";
}

} // namespace kivo::production
