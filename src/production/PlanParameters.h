#pragma once

#include <array>
#include <string_view>

namespace kivo::production {

// The parameters a plan may limit: those of "print json" that a free-air sweep gives. The
// V(as)-derived ones need a second measurement of the unit, which a plan has no step for.
inline constexpr std::array<std::string_view, 12> kLimitableParameters = {
    "Fs", "Re", "Zmax", "Qms", "Qes", "Qts", "Le1k", "Le10k", "Kr", "Xr", "Ki", "Xi"};

bool IsLimitableParameter(std::string_view name);
// The names above, comma separated, for messages.
std::string_view LimitableParameterList();

} // namespace kivo::production
