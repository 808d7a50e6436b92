/*
 * Converts text between UTF-8, UTF-16 and Windows-1252 by hand, decoding each input unit to a code
 * point and re-encoding it. DecodeUtf8 serves the UTF-8 input and AppendUtf8 every UTF-8 output.
 * Surrogate pairs are split and joined inside the two UTF-16 functions. Malformed input becomes
 * U+FFFD and never stops the conversion.
 */
#include "TextEncoding.h"

#include <array>
#include <cstdint>

namespace kivo {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects cp no greater than 0x10FFFF, which every caller here passes. For example, U+20AC gives
// E2 82 AC: 0xE0|0x2, then 0x80|0x02, then 0x80|0x2C.
void AppendUtf8(std::string& out, char32_t cp) {
    auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (cp < 0x80) {
        put(static_cast<unsigned>(cp));
    } else if (cp < 0x800) {
        put(0xC0u | static_cast<unsigned>(cp >> 6));
        put(0x80u | static_cast<unsigned>(cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0u | static_cast<unsigned>(cp >> 12));
        put(0x80u | static_cast<unsigned>((cp >> 6) & 0x3F));
        put(0x80u | static_cast<unsigned>(cp & 0x3F));
    } else {
        put(0xF0u | static_cast<unsigned>(cp >> 18));
        put(0x80u | static_cast<unsigned>((cp >> 12) & 0x3F));
        put(0x80u | static_cast<unsigned>((cp >> 6) & 0x3F));
        put(0x80u | static_cast<unsigned>(cp & 0x3F));
    }
}

// Decodes one code point starting at utf8[i] and advances i; invalid sequences yield U+FFFD.
char32_t DecodeUtf8(std::string_view utf8, std::size_t& i) {
    // Precondition: i < utf8.size(). The lead byte is consumed even when it proves invalid, so
    // every call advances.
    const auto lead = static_cast<unsigned char>(utf8[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= utf8.size()) {
            return kReplacement;
        }
        const auto next = static_cast<unsigned char>(utf8[i]);
        // A bad continuation byte is not consumed, so the next call decodes it afresh: C3 28 gives
        // U+FFFD and then '('.
        if ((next & 0xC0) != 0x80) {
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3Fu);
        ++i;
    }
    // Rejects overlong forms (C0 80 yields 0, under the 0x80 minimum), values past 0x10FFFF that
    // leads F5..F7 can produce, and encoded surrogates.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return kReplacement;
    }
    return cp;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit (four bytes give two units), so this reserve
    // is an upper bound.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = DecodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // For example, U+1F600 gives v = 0xF600, high unit 0xD800 + 0x3D = 0xD83D and low unit
            // 0xDC00 + 0x200 = 0xDE00.
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        // A high surrogate joins only with an immediately following low one, and the pair consumes
        // two units.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    // 0x80..0x9F differ from Latin-1; undefined positions map to U+FFFD.
    static constexpr std::array<char16_t, 32> kHigh = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only bytes 0x80..0x9F go through the table, indexed by b - 0x80. Every other byte is its
        // own code point, so 0xE9 becomes C3 A9.
        if (b >= 0x80 && b < 0xA0) {
            AppendUtf8(out, kHigh[b - 0x80u]);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

} // namespace kivo
