/*
 * Builds a multi-page PDF of chart scenes in memory and writes it to a file. BatchReportPdf opens
 * a QPdfWriter on a buffer over a byte array and gives it the portrait layout from
 * ReportPdfLayout. It then paints each scene through PaintChartScene onto the rectangle from
 * PrintableAreaOf, one scene per page. A failure at any step gives empty bytes, which
 * WriteBatchReportPdf reports along with any ArchiveException thrown by WriteExportFile.
 */
#include "BatchReportPdf.h"

#include "ReportPainter.h"
#include "ScenePainter.h"
#include "platform/Archive.h"
#include "platform/ExportTarget.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace kivo {
namespace {

// As fine as the printed report's.
constexpr int kPdfResolution = 1200;

} // namespace

void PaintChartScene(QPainter& painter, const PlotScene& scene, const QRectF& target) {
    // The negated test also turns away a NaN width; a zero width would divide by zero below.
    if (!(scene.width > 0.0) || target.isEmpty()) {
        return;
    }
    // One factor for both axes keeps the proportions: a 1000-unit scene on a 2000-pixel target is
    // drawn at 2 pixels per unit both ways.
    const double scale = target.width() / scene.width;
    // Save and restore keep this translation and scale from adding up across pages painted with
    // the same painter.
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    ScenePainter(SceneDevice::Page).Paint(painter, scene);
    painter.restore();
}

QByteArray BatchReportPdf(const std::vector<PlotScene>& pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("KIVO LA"));
        writer.setTitle(QStringLiteral("KIVO LA batch report"));
        // The layout is set before painting begins, because PrintableAreaOf reads it for the area
        // that every page is fitted to.
        if (!writer.setPageLayout(ReportPdfLayout(PageOrientation::Portrait))) {
            return {};
        }
        QPainter painter;
        if (!painter.begin(&writer)) {
            return {};
        }
        const QRectF area = PrintableAreaOf(writer).rect;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // The first page exists once the painter has begun, so newPage is called only between
            // scenes: N scenes give N pages.
            if (i > 0 && !writer.newPage()) {
                return {};
            }
            PaintChartScene(painter, pages[i], area);
        }
        // If ending fails, everything written so far is dropped.
        if (!painter.end()) {
            return {};
        }
    }
    return bytes;
}

std::optional<std::string> WriteBatchReportPdf(const std::vector<PlotScene>& pages,
                                               const std::filesystem::path& path, UiHost& ui) {
    const QByteArray bytes = BatchReportPdf(pages);
    if (bytes.isEmpty()) {
        return "The batch report could not be made as a PDF document: " + path.filename().string();
    }
    try {
        WriteExportFile(path,
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        ExportKind::Pdf, ui);
    } catch (const ArchiveException& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace kivo
