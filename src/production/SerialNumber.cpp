/*
 * Checks emptiness, then length, then each byte, and returns the first refusal found. Length
 * counts bytes, and any byte above 0x7e is refused, so a UTF-8 letter such as é is reported by its
 * first byte, code 195.
 */
#include "SerialNumber.h"

namespace kivo::production {

std::optional<std::string> IdentifierRefusal(std::string_view text, std::string_view what) {
    if (text.empty()) {
        return "The " + std::string(what) + " is empty.";
    }
    if (text.size() > kMaxSerialLength) {
        return "The " + std::string(what) + " is longer than " + std::to_string(kMaxSerialLength) +
               " characters.";
    }
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code > 0x7e) {
            return "The " + std::string(what) +
                   " holds a character that is not printable ASCII (code " + std::to_string(code) +
                   ").";
        }
    }
    return std::nullopt;
}

} // namespace kivo::production
