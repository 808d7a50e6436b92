#include "ReportPainter.h"

#include "ScenePainter.h"
#include "platform/Archive.h"
#include "platform/FileIo.h"
#include "state/AppTexts.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <string_view>

namespace kivo {
namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kPdfMarginMillimetres = 10.0;
// Fine enough that rounding to device pixels never shows, even on a poster-sized zoom.
constexpr int kPdfResolution = 1200;

QString ProgramText() {
    return QString::fromUtf8(text::ApplicationName.data(),
                             static_cast<qsizetype>(text::ApplicationName.size()));
}

} // namespace

PrintableArea PrintableAreaOf(const QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    // The painter's origin is the printable area's top left, in device pixels.
    const QSizeF points = layout.paintRect(QPageLayout::Point).size();
    const double pixelsPerPoint = device.logicalDpiX() / kPointsPerInch;
    PrintableArea area;
    area.orientation = layout.orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                      : PageOrientation::Portrait;
    area.rect = QRectF(0.0, 0.0, points.width() * pixelsPerPoint,
                       points.height() * device.logicalDpiY() / kPointsPerInch);
    return area;
}

void PaintReportPage(QPainter& painter, const ReportPage& page, const QRectF& target) {
    if (!(page.mapping.pageWidth > 0.0) || target.isEmpty()) {
        return;
    }
    const double scale = target.width() / page.mapping.pageWidth;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    ScenePainter(SceneDevice::Page).Paint(painter, page.scene);
    painter.restore();
}

PrintedReport PrintReportPage(QPagedPaintDevice& device, ReportPageInput input) {
    const PrintableArea area = PrintableAreaOf(device);
    input.orientation = area.orientation;
    input.printableWidth = area.rect.width();
    input.printableHeight = area.rect.height();
    PrintedReport printed;
    printed.page = BuildReportPage(input);
    QPainter painter;
    if (!painter.begin(&device)) {
        printed.error = "The page could not be printed: the printer did not accept the job.";
        return printed;
    }
    PaintReportPage(painter, printed.page, area.rect);
    if (!painter.end()) {
        printed.error = "The page could not be printed: the printer stopped the job.";
    }
    return printed;
}

QPageLayout ReportPdfLayout(PageOrientation orientation) {
    const double m = kPdfMarginMillimetres;
    return QPageLayout(QPageSize(QPageSize::A4),
                       orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait,
                       QMarginsF(m, m, m, m), QPageLayout::Millimeter);
}

QByteArray ReportPdf(ReportPageInput input, const QPageLayout& layout) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(ProgramText() + QLatin1Char(' ') +
                          QString::fromStdString(input.versionText));
        writer.setTitle(ProgramText() + QStringLiteral(" report"));
        if (!writer.setPageLayout(layout)) {
            return {};
        }
        if (PrintReportPage(writer, std::move(input)).error) {
            return {};
        }
    }
    return bytes;
}

std::optional<std::string> WriteReportPdf(ReportPageInput input, const QPageLayout& layout,
                                          const std::filesystem::path& path) {
    const QByteArray bytes = ReportPdf(std::move(input), layout);
    if (bytes.isEmpty()) {
        return "The report could not be made as a PDF document: " + path.filename().string();
    }
    try {
        WriteFileAtomically(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const ArchiveException& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace kivo
