#pragma once

#include "display/common/PlotScene.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

namespace kivo::test {

// The primitives of one kind in a scene, in drawing order.
template <typename T>
std::vector<const T*> All(const PlotScene& scene) {
    std::vector<const T*> found;
    for (const ScenePrimitive& primitive : scene.primitives) {
        if (const T* p = std::get_if<T>(&primitive)) {
            found.push_back(p);
        }
    }
    return found;
}

// The index of the first primitive of one kind; the count of primitives if there is none.
template <typename T>
std::ptrdiff_t FirstIndex(const PlotScene& scene) {
    const auto it =
        std::find_if(scene.primitives.begin(), scene.primitives.end(),
                     [](const ScenePrimitive& p) { return std::holds_alternative<T>(p); });
    return it - scene.primitives.begin();
}

// The first text primitive that reads exactly text, or null.
inline const TextPrimitive* FindText(const PlotScene& scene, std::string_view text) {
    for (const TextPrimitive* t : All<TextPrimitive>(scene)) {
        if (t->text == text) {
            return t;
        }
    }
    return nullptr;
}

inline bool HasText(const PlotScene& scene, std::string_view text) {
    return FindText(scene, text) != nullptr;
}

inline std::vector<const PolylinePrimitive*> PolylinesIn(const PlotScene& scene, const Pen& pen) {
    std::vector<const PolylinePrimitive*> found;
    for (const PolylinePrimitive* line : All<PolylinePrimitive>(scene)) {
        if (line->pen == pen) {
            found.push_back(line);
        }
    }
    return found;
}

} // namespace kivo::test
