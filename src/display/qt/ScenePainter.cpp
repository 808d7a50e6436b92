#include "ScenePainter.h"

#include "display/common/FontFaces.h"
#include "platform/WorkerPool.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace kivo {
namespace {

// A wide curve on pixels: thin passes on the corners of a triangle around the centre line, which
// together cover the width in every direction of the line.
constexpr std::array<QPointF, 3> kBoldPasses = {QPointF(0.0, -0.58), QPointF(0.5, 0.29),
                                                QPointF(-0.5, 0.29)};

// Below this many points a run of curves is painted on the calling thread alone: sharing it out
// would cost more than it saves.
constexpr std::size_t kPointsWorthBands = 4096;
// Bands are at least this many device rows high.
constexpr int kMinimumBandRows = 64;
// Bands painted by default per thread of the pool.
constexpr int kBandsPerThread = 1;

std::optional<std::size_t> LastClipBefore(const PlotScene& scene, std::size_t first) {
    for (std::size_t i = std::min(first, scene.primitives.size()); i > 0; --i) {
        if (std::holds_alternative<ClipPrimitive>(scene.primitives[i - 1])) {
            return i - 1;
        }
    }
    return std::nullopt;
}

std::size_t PointsOf(const ScenePrimitive& primitive) {
    if (const auto* line = std::get_if<PolylinePrimitive>(&primitive)) {
        return line->count;
    }
    if (const auto* segments = std::get_if<SegmentsPrimitive>(&primitive)) {
        return segments->count;
    }
    return 0;
}

} // namespace

QFont ToQFont(const FontSpec& wanted) {
    QFont font;
    // The Liberation faces have the metrics the layouts measured text with.
    const std::string_view family = faces::LinuxFontFamily(wanted.face);
    font.setFamilies({QString::fromLatin1(family.data(), static_cast<qsizetype>(family.size())),
                      QString::fromLatin1(wanted.face), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(wanted.pixelHeight))));
    const bool black = std::string_view(wanted.face) == faces::kArialBlack;
    font.setWeight(black ? QFont::Black : static_cast<QFont::Weight>(wanted.weight));
    font.setKerning(false);
    return font;
}

void ScenePainter::Paint(QPainter& painter, const PlotScene& scene, std::size_t first,
                         std::size_t end) {
    end = std::min(end, scene.primitives.size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (const std::optional<std::size_t> clip = LastClipBefore(scene, first)) {
        Clip(painter, std::get<ClipPrimitive>(scene.primitives[*clip]));
    }
    for (std::size_t i = first; i < end; ++i) {
        std::visit(
            [&](const auto& primitive) {
                using T = std::decay_t<decltype(primitive)>;
                if constexpr (std::is_same_v<T, RectPrimitive>) {
                    Rect(painter, primitive);
                } else if constexpr (std::is_same_v<T, PolylinePrimitive>) {
                    Polyline(painter, scene, primitive);
                } else if constexpr (std::is_same_v<T, SegmentsPrimitive>) {
                    Segments(painter, scene, primitive);
                } else if constexpr (std::is_same_v<T, TextPrimitive>) {
                    Text(painter, primitive);
                } else {
                    Clip(painter, primitive);
                }
            },
            scene.primitives[i]);
    }
    painter.restore();
}

double ScenePainter::UsePen(QPainter& painter, const Pen& pen, double width) {
    QPen qpen(ToQColor(pen.colour), width);
    qpen.setCapStyle(Qt::FlatCap);
    if (pen.style == PenStyle::Dot) {
        qpen.setStyle(Qt::DotLine);
    }
    painter.setPen(qpen);
    const bool oddWidth = std::fmod(std::round(width), 2.0) == 1.0;
    return m_device != SceneDevice::Page && oddWidth ? 0.5 : 0.0;
}

void ScenePainter::Rect(QPainter& painter, const RectPrimitive& rect) {
    const RectF r{rect.rect.left + m_dx, rect.rect.top + m_dy, rect.rect.right + m_dx,
                  rect.rect.bottom + m_dy};
    if (rect.fill) {
        painter.fillRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top),
                         ToQColor(*rect.fill));
    }
    if (rect.outline) {
        const double offset = UsePen(painter, *rect.outline, rect.outline->width);
        painter.setBrush(Qt::NoBrush);
        // Frames and boxes lie on the pixel grid as grid lines do: antialiasing would only blur
        // them, and it strokes the outline as a path, which costs a live scope a good part of its
        // repaint.
        painter.setRenderHint(QPainter::Antialiasing, m_device == SceneDevice::Page);
        painter.drawRect(
            QRectF(r.left + offset, r.top + offset, r.right - r.left, r.bottom - r.top));
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
}

void ScenePainter::CopyPoints(const PlotScene& scene, std::uint32_t first, std::uint32_t count,
                              double dx, double dy) {
    m_points.resize(count);
    const PointF* source = scene.points.data() + first;
    dx += m_dx;
    dy += m_dy;
    for (std::uint32_t i = 0; i < count; ++i) {
        m_points[i] = QPointF(source[i].x + dx, source[i].y + dy);
    }
}

void ScenePainter::Polyline(QPainter& painter, const PlotScene& scene,
                            const PolylinePrimitive& line) {
    if (line.count < 2) {
        return;
    }
    // Antialiasing, the pen's width and the passes reach a little beyond the points.
    FindRuns(scene, line, line.pen.width + 3.0);
    const auto draw = [&](double dx, double dy) {
        for (const auto& [first, end] : m_runs) {
            CopyPoints(scene, first, end - first, dx, dy);
            painter.drawPolyline(m_points.data(), static_cast<int>(m_points.size()));
        }
    };
    if (m_device == SceneDevice::Pixels && line.pen.width > 1.0 && line.pen.width <= 2.0 &&
        line.pen.style == PenStyle::Solid) {
        UsePen(painter, line.pen, 1.0);
        for (const QPointF& pass : kBoldPasses) {
            draw(0.5 + pass.x(), 0.5 + pass.y());
        }
        return;
    }
    const double offset = UsePen(painter, line.pen, line.pen.width);
    draw(offset, offset);
}

void ScenePainter::FindRuns(const PlotScene& scene, const PolylinePrimitive& line, double reach) {
    m_runs.clear();
    const double top = m_bandTop - m_dy - reach;
    const double bottom = m_bandBottom - m_dy + reach;
    const PointF* points = scene.points.data();
    const auto reaches = [&](std::uint32_t i) {
        const double a = points[i].y;
        const double b = points[i + 1].y;
        return std::min(a, b) <= bottom && std::max(a, b) >= top;
    };
    const std::uint32_t last = line.first + line.count - 1;
    std::uint32_t i = line.first;
    while (i < last) {
        while (i < last && !reaches(i)) {
            ++i;
        }
        const std::uint32_t start = i;
        while (i < last && reaches(i)) {
            ++i;
        }
        if (i > start) {
            m_runs.emplace_back(start, i + 1);
        }
    }
}

void ScenePainter::Segments(QPainter& painter, const PlotScene& scene,
                            const SegmentsPrimitive& segments) {
    if (segments.count < 2) {
        return;
    }
    const double offset = UsePen(painter, segments.pen, segments.pen.width);
    CopyPoints(scene, segments.first, segments.count & ~1U, offset, offset);
    // Grid lines and bars lie on the pixel grid: antialiasing would only blur them.
    painter.setRenderHint(QPainter::Antialiasing, m_device == SceneDevice::Page);
    painter.drawLines(m_points.data(), static_cast<int>(m_points.size() / 2));
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void ScenePainter::Text(QPainter& painter, const TextPrimitive& text) {
    const QFont font = ToQFont(text.font);
    const QFontMetricsF metrics(font);
    const QString string =
        QString::fromUtf8(text.text.data(), static_cast<qsizetype>(text.text.size()));
    double along = 0.0;
    if (text.align != TextAlign::Left) {
        const double width = metrics.horizontalAdvance(string);
        along = text.align == TextAlign::Center ? -width / 2 : -width;
    }
    painter.setFont(font);
    painter.setPen(ToQColor(text.colour));
    if (text.direction == TextDirection::Upward) {
        // A quarter turn anticlockwise about the anchor, then laid out as horizontal text.
        painter.save();
        painter.translate(text.anchor.x + m_dx, text.anchor.y + m_dy);
        painter.rotate(-90.0);
        painter.drawText(QPointF(along, metrics.ascent()), string);
        painter.restore();
        return;
    }
    painter.drawText(QPointF(text.anchor.x + m_dx + along, text.anchor.y + m_dy + metrics.ascent()),
                     string);
}

void ScenePainter::Clip(QPainter& painter, const ClipPrimitive& clip) const {
    if (!clip.rect) {
        painter.setClipping(false);
        return;
    }
    // The edges belong to the clip: on pixels, the last row and column are inside.
    const double extra = m_device == SceneDevice::Page ? 0.0 : 1.0;
    const RectF& r = *clip.rect;
    painter.setClipRect(
        QRectF(r.left + m_dx, r.top + m_dy, r.right - r.left + extra, r.bottom - r.top + extra));
}

namespace {

// Primitives [first, end) on horizontal bands of the image, one share of the pool's job each, so
// that a thread whose band holds the busy part of the plot does not hold the others up. The
// pixels are taken before the job starts: bits() may detach the image, which is for one thread.
void PaintInBands(QImage& image, const PlotScene& scene, std::size_t first, std::size_t end,
                  int bands) {
    uchar* const pixels = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const int rows = image.height();
    const int width = image.width();
    const QImage::Format format = image.format();
    const double ratio = image.devicePixelRatio();
    WorkerPool::Shared().Run(bands, [&](int band) {
        const int top = rows * band / bands;
        const int bottom = rows * (band + 1) / bands;
        QImage part(pixels + static_cast<qsizetype>(top) * bytesPerLine, width, bottom - top,
                    bytesPerLine, format);
        part.setDevicePixelRatio(ratio);
        QPainter painter(&part);
        ScenePainter bandPainter;
        bandPainter.SetOffset(0, -top / ratio);
        bandPainter.SetBand(0, (bottom - top) / ratio);
        bandPainter.Paint(painter, scene, first, end);
    });
}

} // namespace

void PaintSceneOnImage(QImage& image, const PlotScene& scene, std::size_t first, std::size_t end,
                       int bands) {
    end = std::min(end, scene.primitives.size());
    if (bands == 0) {
        bands = WorkerPool::Shared().Threads() * kBandsPerThread;
    }
    bands = std::clamp(bands, 1, std::max(1, image.height() / kMinimumBandRows));
    ScenePainter serial;
    QPainter painter(&image);
    std::size_t i = first;
    while (i < end) {
        // The run up to the next text; a long one goes to the bands.
        std::size_t runEnd = i;
        std::size_t points = 0;
        while (runEnd < end && !std::holds_alternative<TextPrimitive>(scene.primitives[runEnd])) {
            points += PointsOf(scene.primitives[runEnd]);
            ++runEnd;
        }
        if (bands > 1 && points >= kPointsWorthBands) {
            PaintInBands(image, scene, i, runEnd, bands);
            i = runEnd;
        } else {
            const std::size_t serialEnd = std::max(runEnd, i + 1);
            serial.Paint(painter, scene, i, serialEnd);
            i = serialEnd;
        }
    }
}

} // namespace kivo
