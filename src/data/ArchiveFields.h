#pragma once

#include "platform/Archive.h"

#include <array>
#include <cstdint>
#include <string>

// Shorthands for the record layouts: fields of the in-memory types through the archive's
// int32, double and string encodings.
namespace kivo::archive {

inline void Int(Archive& ar, int& value) {
    std::int32_t raw = value;
    ar.Int32(raw);
    value = raw;
}

// A value the file carries but a load discards: written from current, read and dropped.
inline void Dropped(Archive& ar, int current) {
    std::int32_t raw = current;
    ar.Int32(raw);
}

template <std::size_t N>
void Ints(Archive& ar, std::array<int, N>& values) {
    for (int& value : values) {
        Int(ar, value);
    }
}

template <std::size_t N>
void Strings(Archive& ar, std::array<std::string, N>& values) {
    for (std::string& value : values) {
        ar.String(value);
    }
}

} // namespace kivo::archive
