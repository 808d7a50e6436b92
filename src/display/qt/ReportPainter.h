#pragma once

#include "display/report/ReportPage.h"

#include <QByteArray>
#include <QPageLayout>
#include <QRectF>

#include <filesystem>
#include <optional>
#include <string>

class QPagedPaintDevice;
class QPainter;

namespace kivo {

class UiHost;

// Where a paged device (a printer, a print preview, a PDF writer) lets a page be drawn: its
// orientation and its printable rectangle in the device's pixels, as its painter's coordinates
// give it (origin at the printable area's top left).
struct PrintableArea {
    PageOrientation orientation = PageOrientation::Portrait;
    QRectF rect;
};
PrintableArea PrintableAreaOf(const QPagedPaintDevice& device);

// Paints a composed page onto target, in the painter's coordinates, with one scale for both
// axes: the page's 10000 units across target's width. A page composed for target's proportions
// fills it; the strokes, text and clips are those of the page's display list, text as text.
void PaintReportPage(QPainter& painter, const ReportPage& page, const QRectF& target);

// Composes the page of input for the device's orientation and printable area (they replace the
// input's own) and paints it as the device's one page. Returns the page as composed, or why the
// device could not be painted on (a printer that refused the job). UI thread, or a thread that
// owns the device while input's plot builder may run there.
struct PrintedReport {
    ReportPage page;
    std::optional<std::string> error;
};
PrintedReport PrintReportPage(QPagedPaintDevice& device, ReportPageInput input);

// The page layout of a report exported as a PDF file: A4 in the orientation asked for, with
// margins of 10 mm all round, about what a printer leaves unprinted.
QPageLayout ReportPdfLayout(PageOrientation orientation);

// The report as a one-page PDF document on layout: vector graphics and real text (searchable,
// the fonts embedded), titled after the program; with the page as composed. The bytes are empty
// when the document could not be made.
struct ReportPdfDocument {
    QByteArray bytes;
    ReportPage page;
};
ReportPdfDocument ReportPdf(ReportPageInput input, const QPageLayout& layout);

// Writes ReportPdf to path; the file is replaced only once the whole document is written, and
// only as ExportRefusal allows (ui answers whether a file of another kind may go). Returns the
// page as composed and why the file could not be written. The name is the caller's to check.
PrintedReport WriteReportPdf(ReportPageInput input, const QPageLayout& layout,
                             const std::filesystem::path& path, UiHost& ui);

} // namespace kivo
