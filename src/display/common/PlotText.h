#pragma once

#include <string>

namespace kivo {

// printf formatting into a string: the plots' label and readout texts are defined by their
// printf formats.
std::string PlotPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace kivo
