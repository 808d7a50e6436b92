#include "PlotText.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

namespace kivo {

std::string PlotPrintf(const char* format, ...) {
    // Plot texts are short; the buffer keeps formatting free of allocation beyond the result.
    std::array<char, 128> buffer{};
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    va_end(arguments);
    if (length <= 0) {
        return {};
    }
    return std::string(buffer.data(),
                       std::min(static_cast<std::size_t>(length), buffer.size() - 1));
}

} // namespace kivo
