/*
 * Lays out a report page for a paged device, paints it, and builds and writes it as an A4 PDF.
 * PrintReportPage takes the device's orientation and printable rectangle from PrintableAreaOf and
 * puts them in place of the input's own. It composes the page with BuildReportPage and paints it
 * with PaintReportPage, which scales the page's width onto that rectangle. ReportPdf runs the same
 * path on a QPdfWriter over a byte buffer. WriteReportPdf hands the bytes to WriteExportFile and
 * returns the composed page whether or not writing succeeds.
 */
#include "ReportPainter.h"

#include "ScenePainter.h"
#include "platform/Archive.h"
#include "platform/ExportTarget.h"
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

// The name is a string view, so it is decoded with an explicit length rather than read up to a
// terminator.
QString ProgramText() {
    return QString::fromUtf8(text::ApplicationName.data(),
                             static_cast<qsizetype>(text::ApplicationName.size()));
}

} // namespace

PrintableArea PrintableAreaOf(const QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    // The painter's origin is the printable area's top left, in device pixels.
    const QSizeF points = layout.paintRect(QPageLayout::Point).size();
    // Width and height use their own logical resolutions, so a device with unequal dpi still gets
    // the right rectangle.
    const double pixelsPerPoint = device.logicalDpiX() / kPointsPerInch;
    PrintableArea area;
    area.orientation = layout.orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                      : PageOrientation::Portrait;
    area.rect = QRectF(0.0, 0.0, points.width() * pixelsPerPoint,
                       points.height() * device.logicalDpiY() / kPointsPerInch);
    return area;
}

void PaintReportPage(QPainter& painter, const ReportPage& page, const QRectF& target) {
    // A zero or NaN page width would make the scale meaningless, so such a page is not painted.
    if (!(page.mapping.pageWidth > 0.0) || target.isEmpty()) {
        return;
    }
    // A target 8976 pixels wide over a page 10000 units wide gives 0.8976 pixels per unit.
    const double scale = target.width() / page.mapping.pageWidth;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    ScenePainter(SceneDevice::Page).Paint(painter, page.scene);
    painter.restore();
}

PrintedReport PrintReportPage(QPagedPaintDevice& device, ReportPageInput input) {
    const PrintableArea area = PrintableAreaOf(device);
    // These must be set before BuildReportPage, so that the page is composed for this device's
    // proportions.
    input.orientation = area.orientation;
    input.printableWidth = area.rect.width();
    input.printableHeight = area.rect.height();
    PrintedReport printed;
    // The page is composed before painting starts, so it is returned even when the device refuses
    // the painter.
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

ReportPdfDocument ReportPdf(ReportPageInput input, const QPageLayout& layout) {
    ReportPdfDocument document;
    QBuffer buffer(&document.bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(ProgramText() + QLatin1Char(' ') +
                          QString::fromStdString(input.versionText));
        writer.setTitle(ProgramText() + QStringLiteral(" report"));
        // Returning {} gives empty bytes and a default page, not the composed one.
        if (!writer.setPageLayout(layout)) {
            return {};
        }
        // The writer already carries the layout, so PrintableAreaOf inside sees its A4 page and
        // margins.
        PrintedReport printed = PrintReportPage(writer, std::move(input));
        if (printed.error) {
            return {};
        }
        // The page is kept only after painting succeeded.
        document.page = std::move(printed.page);
    }
    return document;
}

PrintedReport WriteReportPdf(ReportPageInput input, const QPageLayout& layout,
                             const std::filesystem::path& path, UiHost& ui) {
    ReportPdfDocument document = ReportPdf(std::move(input), layout);
    // The page is moved out first, so a failure while writing still hands back the composed page.
    // When ReportPdf failed, that page is the default one.
    PrintedReport written{std::move(document.page), std::nullopt};
    if (document.bytes.isEmpty()) {
        written.error =
            "The report could not be made as a PDF document: " + path.filename().string();
        return written;
    }
    try {
        WriteExportFile(path,
                        std::string_view(document.bytes.constData(),
                                         static_cast<std::size_t>(document.bytes.size())),
                        ExportKind::Pdf, ui);
    } catch (const ArchiveException& error) {
        // The ArchiveException's message becomes the error, and the page stays in the result.
        written.error = error.what();
    }
    return written;
}

} // namespace kivo
