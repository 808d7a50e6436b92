#pragma once

#include <string>
#include <string_view>

namespace kivo {

// Conversions between the UTF-8 strings used throughout the program and the encodings that the
// binary files carry. Malformed input never throws: every undecodable unit becomes U+FFFD.

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Narrow strings in old files were written in the Windows-1252 code page.
std::string Cp1252ToUtf8(std::string_view bytes);

} // namespace kivo
