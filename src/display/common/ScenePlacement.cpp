/*
 * Copies one scene's display list into another through a ScenePlacement, rebasing point indices so
 * that copied polylines and segments still address their own points once those points sit after
 * the ones already in the target.
 */
#include "ScenePlacement.h"

#include <type_traits>

namespace kivo {

void AppendPlaced(const PlotScene& from, const ScenePlacement& placement, PlotScene& into) {
    // Offset of from's points inside into.points, added to every copied polyline and segment
    // index; with 40 points already in into, from's point 0 becomes index 40.
    const auto pointBase = static_cast<std::uint32_t>(into.points.size());
    into.points.reserve(into.points.size() + from.points.size());
    for (const PointF& point : from.points) {
        into.points.push_back(placement.Map(point));
    }
    // Pen widths follow scaleX alone, so with scaleX 4 a 1-unit trace pen becomes 4 units wide
    // whatever scaleY is.
    const auto pen = [&placement](Pen p) {
        p.width *= placement.scaleX;
        return p;
    };
    // Only the last clip primitive of from decides this flag, since a later clip replaces an
    // earlier one.
    bool clipOpen = false;
    // The extra slot leaves room for the closing clip appended after the loop.
    into.primitives.reserve(into.primitives.size() + from.primitives.size() + 1);
    for (const ScenePrimitive& primitive : from.primitives) {
        std::visit(
            [&](const auto& p) {
                using T = std::decay_t<decltype(p)>;
                if constexpr (std::is_same_v<T, RectPrimitive>) {
                    // The outline starts empty and is set only when from has one, because its pen
                    // width must be scaled first.
                    RectPrimitive rect{placement.Map(p.rect), p.fill, std::nullopt};
                    if (p.outline) {
                        rect.outline = pen(*p.outline);
                    }
                    into.primitives.emplace_back(std::move(rect));
                } else if constexpr (std::is_same_v<T, PolylinePrimitive>) {
                    into.primitives.emplace_back(
                        PolylinePrimitive{p.first + pointBase, p.count, pen(p.pen)});
                } else if constexpr (std::is_same_v<T, SegmentsPrimitive>) {
                    into.primitives.emplace_back(
                        SegmentsPrimitive{p.first + pointBase, p.count, pen(p.pen)});
                } else if constexpr (std::is_same_v<T, TextPrimitive>) {
                    TextPrimitive text = p;
                    text.anchor = placement.Map(p.anchor);
                    // Font height follows scaleY only; the glyph widths are left to the painter,
                    // so text keeps its shape.
                    text.font.pixelHeight *= placement.scaleY;
                    into.primitives.emplace_back(std::move(text));
                } else {
                    clipOpen = p.rect.has_value();
                    into.primitives.emplace_back(ClipPrimitive{
                        p.rect ? std::optional<RectF>(placement.Map(*p.rect)) : std::nullopt});
                }
            },
            primitive);
    }
    if (clipOpen) {
        into.primitives.emplace_back(ClipPrimitive{});
    }
}

} // namespace kivo
