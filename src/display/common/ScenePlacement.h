#pragma once

#include "PlotScene.h"

namespace kivo {

// An axis-aligned map from one scene's units into another's: x' = offsetX + x * scaleX, and the
// same for y. The scales are positive.
struct ScenePlacement {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;

    PointF Map(PointF p) const { return {offsetX + p.x * scaleX, offsetY + p.y * scaleY}; }
    RectF Map(const RectF& r) const {
        return {offsetX + r.left * scaleX, offsetY + r.top * scaleY, offsetX + r.right * scaleX,
                offsetY + r.bottom * scaleY};
    }
    PointF Unmap(PointF p) const { return {(p.x - offsetX) / scaleX, (p.y - offsetY) / scaleY}; }
    RectF Unmap(const RectF& r) const {
        const PointF topLeft = Unmap(PointF{r.left, r.top});
        const PointF bottomRight = Unmap(PointF{r.right, r.bottom});
        return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
};

// Appends every primitive of from to into, mapped by placement, the way a printer's mapping mode
// draws a plot: points, rectangles and clips move and stretch; text anchors move, font heights
// scale with y and text keeps its shape; pen widths scale with x. A clip that from leaves open is
// closed, so it cannot reach what into draws next. O(primitives + points).
void AppendPlaced(const PlotScene& from, const ScenePlacement& placement, PlotScene& into);

} // namespace kivo
