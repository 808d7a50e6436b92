#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kivo {

// A colour as 8-bit red, green and blue.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    constexpr bool operator==(const Rgb&) const = default;
};

enum class PenStyle { Solid, Dot };

// A stroke. The width is in scene units and never cosmetic, so a plot printed or exported as a
// vector file keeps the proportions it has on screen.
struct Pen {
    Rgb colour;
    double width = 1.0;
    PenStyle style = PenStyle::Solid;

    constexpr bool operator==(const Pen&) const = default;
};

// A font by face name and pixel height in scene units; weight 400 is normal, 700 bold.
struct FontSpec {
    const char* face = "Arial";
    double pixelHeight = 12.0;
    int weight = 400;

    constexpr bool operator==(const FontSpec&) const = default;
};

struct PointF {
    double x = 0.0;
    double y = 0.0;
};

struct RectF {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

enum class TextAlign { Left, Center, Right };

// Horizontal text reads left to right. Upward text is turned a quarter turn counter-clockwise
// about its anchor and reads bottom to top (a vertical axis title): the line box's top then lies
// along x = anchor.x, the box extends to the right of it, and align places the text along the
// upward line as it would along a horizontal one.
enum class TextDirection { Horizontal, Upward };

// A rectangle, filled and/or outlined; the outline is stroked along the rectangle's edges.
struct RectPrimitive {
    RectF rect;
    std::optional<Rgb> fill;
    std::optional<Pen> outline;
};

// Points [first, first + count) of PlotScene::points joined by straight lines.
struct PolylinePrimitive {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    Pen pen;
};

// Points [first, first + count) of PlotScene::points taken in pairs, each pair one line.
struct SegmentsPrimitive {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    Pen pen;
};

// One line of UTF-8 text. Horizontal: anchor.y is the top of the font's line box; anchor.x is
// its left edge, centre or right edge by align. Upward: see TextDirection.
struct TextPrimitive {
    PointF anchor;
    std::string text;
    FontSpec font;
    Rgb colour;
    TextAlign align = TextAlign::Left;
    TextDirection direction = TextDirection::Horizontal;
};

// Clips the primitives that follow to rect, its edges included (on a pixel device the rows top to
// bottom and the columns left to right), or ends clipping when rect is empty.
struct ClipPrimitive {
    std::optional<RectF> rect;
};

using ScenePrimitive =
    std::variant<RectPrimitive, PolylinePrimitive, SegmentsPrimitive, TextPrimitive, ClipPrimitive>;

// A device-independent display list: primitives painted in order on a surface of width x height
// scene units, origin at the top left, y downwards. A painter maps the surface onto its device
// (a widget or image at one unit per pixel, an SVG file, a printer page) and paints every
// primitive as it comes; nothing needs to be computed on the painter's side.
struct PlotScene {
    double width = 0.0;
    double height = 0.0;
    std::vector<ScenePrimitive> primitives;
    std::vector<PointF> points;

    // Empties the scene and keeps its storage for the next build.
    void Clear() {
        primitives.clear();
        points.clear();
    }
};

} // namespace kivo
