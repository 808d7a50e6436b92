#pragma once

#include <string>

namespace kivo {

// printf formatting into a string: the instrument's result and report texts are defined by
// their printf formats.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace kivo
