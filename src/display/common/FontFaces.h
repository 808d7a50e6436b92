#pragma once

#include <string_view>

// The font faces the scenes name in FontSpec::face. Scenes keep the instrument's own face names;
// a painter on Linux asks for the metric-compatible family LinuxFontFamily gives, so that text
// takes the width the layout code measured for it (see TextMetrics).
namespace kivo::faces {

inline constexpr const char* kArial = "Arial";
inline constexpr const char* kArialNarrow = "Arial Narrow";
inline constexpr const char* kArialBlack = "Arial Black";
inline constexpr const char* kTimesNewRoman = "Times New Roman";
inline constexpr const char* kCourierNew = "Courier New";

// The family to request for a face: the Liberation faces of fonts-liberation. Arial Black has no
// such twin; a painter gives it the heaviest weight of Liberation Sans. Unknown faces are passed
// through unchanged.
constexpr std::string_view LinuxFontFamily(std::string_view face) {
    if (face == kArial || face == kArialBlack) {
        return "Liberation Sans";
    }
    if (face == kArialNarrow) {
        return "Liberation Sans Narrow";
    }
    if (face == kTimesNewRoman) {
        return "Liberation Serif";
    }
    if (face == kCourierNew) {
        return "Liberation Mono";
    }
    return face;
}

} // namespace kivo::faces
