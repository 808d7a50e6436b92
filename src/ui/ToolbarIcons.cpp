/*
 * Draws the toolbar glyphs with QPainter on a 24-unit grid. ToolbarIcon maps a command id to a
 * glyph function, and Rendered paints that function into a 1x and a 2x pixmap of one icon. Themed
 * prefers the desktop theme's icon and keeps the drawn one as the fallback. Curve turns a function
 * on [0, 1] into a path inside a box, and Text centres bold letters, so most glyphs are a curve or
 * a few letters.
 */
#include "ToolbarIcons.h"

#include "display/common/PlotPalette.h"
#include "display/qt/ScenePainter.h"
#include "state/CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <numbers>

namespace kivo {
namespace {

// Glyphs are drawn on a 24 x 24 grid and rendered at 1x and 2x for high-DPI screens.
constexpr int kSize = 24;

using Glyph = std::function<void(QPainter&, const QColor&)>;

// Each pixmap has the device pixel ratio of its scale, so the glyph always paints in 24 x 24
// logical units while the 2x pixmap holds 48 x 48 pixels.
QIcon Rendered(const Glyph& glyph, const QColor& ink) {
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(kSize * scale, kSize * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        glyph(painter, ink);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Round caps and joins keep short strokes from looking clipped at this size.
QPen Stroke(const QColor& colour, double width = 1.6) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A curve y(x) for x in [0, 1] across the icon, y in [0, 1] upwards.
QPainterPath Curve(const std::function<double(double)>& y, QRectF box) {
    QPainterPath path;
    // 48 steps give 49 points from x = 0 to x = 1 inclusive.
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
        const double x = static_cast<double>(i) / kSteps;
        // y is flipped so that larger values go up: in kPlotBox, x = 0.5 and y = 0.5 both land at
        // 12.
        const QPointF point(box.left() + x * box.width(), box.bottom() - y(x) * box.height());
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    return path;
}

void Text(QPainter& painter, const QColor& ink, const QString& text, int pixelSize,
          QRectF box = QRectF(0, 0, kSize, kSize)) {
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
}

const QRectF kPlotBox(3, 4, 18, 16);

// An impedance curve: flat, a resonance peak, then the rise of the coil's inductance.
void ImpedanceGlyph(QPainter& painter, const QColor& ink) {
    painter.setPen(Stroke(ink));
    painter.drawPath(Curve(
        [](double x) {
            // At x = 0.3 the peak term is 0.9, so y is 0.98 near the top; at x = 1 the peak has
            // fallen to about 0.009 and the rise adds 0.5, so y is about 0.59.
            const double peak = 0.9 / (1.0 + std::pow((x - 0.3) / 0.07, 2));
            return 0.08 + peak + 0.5 * std::pow(std::max(0.0, x - 0.55) / 0.45, 2);
        },
        kPlotBox));
    painter.setPen(Stroke(ink, 1.0));
    painter.drawLine(QPointF(3, 21), QPointF(21, 21));
}

void ScopeGlyph(QPainter& painter, const QColor& ink) {
    painter.setPen(Stroke(ink, 1.2));
    painter.drawRoundedRect(QRectF(2.5, 4.5, 19, 15), 2, 2);
    painter.setPen(Stroke(ink));
    painter.drawPath(Curve([](double x) { return 0.5 + 0.38 * std::sin(2 * std::numbers::pi * x); },
                           QRectF(4, 6, 16, 12)));
}

// The Symmetry test: a curve and its mirror about the rest position.
void SymmetryGlyph(QPainter& painter, const QColor& ink) {
    painter.setPen(Stroke(ink, 1.0));
    painter.drawLine(QPointF(12, 3), QPointF(12, 21));
    painter.setPen(Stroke(ink));
    painter.drawPath(Curve(
        [](double x) { return 0.15 + 0.75 * std::exp(-std::pow((x - 0.5) / 0.25, 2)); }, kPlotBox));
}

void KeyboardGlyph(QPainter& painter, const QColor& ink) {
    painter.setPen(Stroke(ink, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(2.5, 5.5, 19, 13));
    for (int key = 1; key < 5; ++key) {
        // The four dividers fall at x = 6.3, 10.1, 13.9 and 17.7, splitting the outline into five
        // white keys.
        const double x = 2.5 + key * 19.0 / 5;
        painter.drawLine(QPointF(x, 5.5), QPointF(x, 18.5));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Black keys sit on the first, second and fourth dividers, leaving a gap after the second
    // black key.
    for (const int key : {1, 2, 4}) {
        const double x = 2.5 + key * 19.0 / 5;
        painter.drawRect(QRectF(x - 1.4, 5.5, 2.8, 7.5));
    }
}

void BarsGlyph(QPainter& painter, const QColor& ink) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const double heights[] = {6, 11, 15, 9, 5};
    for (int bar = 0; bar < 5; ++bar) {
        // Bars start 3.7 units apart, from x = 3 to 17.8, and all stand on y = 20.
        painter.drawRect(QRectF(3 + bar * 3.7, 20 - heights[bar], 2.6, heights[bar]));
    }
}

// Decades of a logarithmic axis under the word.
void LogGlyph(QPainter& painter, const QColor& ink) {
    painter.setPen(Stroke(ink, 1.0));
    for (const double value : {1.0, 2.0, 3.0, 5.0, 10.0}) {
        // Lines for 1, 2, 3, 5 and 10 fall at y = 21, about 18.9, 17.7, 16.1 and 14, so ten is 7
        // units above one.
        const double y = 21 - 7 * std::log10(value);
        painter.drawLine(QPointF(3, y), QPointF(21, y));
    }
    Text(painter, ink, QStringLiteral("log"), 9, QRectF(0, 1, kSize, 11));
}

void CircledGlyph(QPainter& painter, const QColor& ink, const QString& text) {
    painter.setPen(Stroke(ink, 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(3, 3, 18, 18));
    Text(painter, ink, text, 13);
}

// Phase: a dashed arc-tangent curve beside the magnitude's axis.
void PhaseGlyph(QPainter& painter, const QColor& ink) {
    QPen dashed = Stroke(ink);
    dashed.setDashPattern({2.0, 1.5});
    painter.setPen(dashed);
    painter.drawPath(
        Curve([](double x) { return 0.5 - 0.3 * std::atan((x - 0.5) / 0.08); }, kPlotBox));
    Text(painter, ink, QStringLiteral("\u03c6"), 11, QRectF(12, 12, 12, 12));
}

void RealImaginaryGlyph(QPainter& painter, const QColor& ink) {
    Text(painter, ink, QStringLiteral("Re"), 9, QRectF(0, 1, kSize, 11));
    Text(painter, ink, QStringLiteral("Im"), 9, QRectF(0, 12, kSize, 11));
}

// A record's button: its number on the colour of its pen.
void RecordGlyph(QPainter& painter, const QColor& ink, int slot) {
    // RecordTracePen's number is taken as counted from 1, so one is subtracted to index the light
    // scheme's traces.
    const QColor pen = ToQColor(
        ColourScheme(kLightScheme).traces[static_cast<std::size_t>(RecordTracePen(slot) - 1)]);
    painter.setPen(Stroke(ink, 1.0));
    painter.setBrush(pen);
    painter.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 3, 3);
    // The number is white on a dark fill and black on a light one; slot 0 shows W, and numbers
    // from 10 up use a smaller font to fit.
    const bool darkPen = pen.lightnessF() < 0.55;
    Text(painter, darkPen ? QColor(Qt::white) : QColor(Qt::black),
         slot == 0 ? QStringLiteral("W") : QString::number(slot), slot >= 10 ? 10 : 12);
}

QIcon Themed(const char* name, const Glyph& fallback, const QColor& ink) {
    // QIcon::fromTheme returns the drawn fallback when the theme has no icon of that name.
    return QIcon::fromTheme(QString::fromLatin1(name), Rendered(fallback, ink));
}

} // namespace

QIcon ToolbarIcon(int command, const QColor& ink) {
    // The memory commands are checked first because their ids come from cmd::ShowMemory and cannot
    // be case labels of the switch below.
    for (int n = 1; n <= cmd::MemoryCount; ++n) {
        if (command == cmd::ShowMemory(n)) {
            return Rendered([n](QPainter& p, const QColor& c) { RecordGlyph(p, c, n); }, ink);
        }
    }
    // Builds a glyph that only centres the given letters at the given pixel size.
    const auto letters = [](QString text, int size) {
        return [text, size](QPainter& p, const QColor& c) { Text(p, c, text, size); };
    };
    switch (command) {
    case cmd::ModeImpedance:
        return Rendered(ImpedanceGlyph, ink);
    case cmd::ModeOscilloscope:
        return Rendered(ScopeGlyph, ink);
    case cmd::ModeSymmetry:
        return Rendered(SymmetryGlyph, ink);
    case cmd::ScopeLeft:
        return Rendered(letters(QStringLiteral("L"), 14), ink);
    case cmd::ScopeRight:
        return Rendered(letters(QStringLiteral("R"), 14), ink);
    case cmd::ScopeBoth:
        return Rendered(letters(QStringLiteral("L+R"), 9), ink);
    case cmd::KeyboardReference:
        return Rendered(KeyboardGlyph, ink);
    case cmd::BarDisplay:
        return Rendered(BarsGlyph, ink);
    case cmd::LogImpedanceScale:
        return Rendered(LogGlyph, ink);
    case cmd::AppAbout:
        return Themed(
            "help-about",
            [](QPainter& p, const QColor& c) { CircledGlyph(p, c, QStringLiteral("i")); }, ink);
    case cmd::HelpUsersGuide:
        return Themed(
            "help-contents",
            [](QPainter& p, const QColor& c) { CircledGlyph(p, c, QStringLiteral("?")); }, ink);
    case cmd::PhaseDisplay:
        return Rendered(PhaseGlyph, ink);
    case cmd::RealImaginaryParts:
        return Rendered(RealImaginaryGlyph, ink);
    case cmd::ShowWorkbench:
        return Rendered([](QPainter& p, const QColor& c) { RecordGlyph(p, c, 0); }, ink);
    default:
        // Any other command gets a null icon.
        return {};
    }
}

} // namespace kivo
