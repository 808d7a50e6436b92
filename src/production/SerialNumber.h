#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivo::production {

inline constexpr std::size_t kMaxSerialLength = 64;

// Why text cannot be a serial number (or a station, operator or lot name, which follow the same
// rule), or nothing when it can: one to 64 printable ASCII characters, as a barcode scanner
// types them. what names the field in the message. Accepted text is stored as given.
std::optional<std::string> IdentifierRefusal(std::string_view text, std::string_view what);

} // namespace kivo::production
