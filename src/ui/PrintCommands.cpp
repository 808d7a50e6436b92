#include "PrintCommands.h"

#include "app/CApp.h"
#include "app/ReportExport.h"
#include "display/qt/ReportPainter.h"
#include "state/CommandIds.h"

#include <QPageSetupDialog>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace kivo {

PrintCommands::PrintCommands(CApp& app, QWidget* window)
    : m_app(app)
    , m_window(window) {
    CommandTable& commands = m_app.Commands();
    commands.Register(cmd::FilePrint, [this] { Print(); });
    commands.Register(cmd::FilePrintPreview, [this] { Preview(); });
    commands.Register(cmd::FilePrintSetup, [this] { PageSetup(); });
    RegisterReportExport(m_app, [this](const std::filesystem::path& path,
                                       std::optional<PageOrientation> orientation) {
        return ExportPdf(path, orientation);
    });
}

PrintCommands::~PrintCommands() = default;

QPrinter& PrintCommands::Printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(QStringLiteral("KIVO LA report"));
        // One page per job, whatever the dialogs offer.
        m_printer->setFromTo(1, 1);
    }
    return *m_printer;
}

std::optional<std::string> PrintCommands::ExportPdf(const std::filesystem::path& path,
                                                    std::optional<PageOrientation> orientation) {
    QPageLayout layout = Printer().pageLayout();
    if (!layout.isValid()) {
        layout = ReportPdfLayout(orientation.value_or(PageOrientation::Portrait));
    }
    if (orientation) {
        layout.setOrientation(*orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    }
    const PrintedReport written = WriteReportPdf(ReportInputFor(m_app), layout, path, m_app.Ui());
    if (!written.error && written.page.textCut) {
        WarnOfTextLeftOut(m_app.Ui());
    }
    return written.error;
}

void PrintCommands::PrintOn(QPrinter& printer) {
    // Qt's own file output would write the file in place; the report's writer replaces a file
    // only once the new one is whole. A preview records the page as a picture, whatever the
    // printer it stands for, and is painted as any printer.
    const bool preview = printer.paintEngine()->type() == QPaintEngine::Picture;
    const bool toPdfFile = printer.outputFormat() == QPrinter::PdfFormat &&
                           !printer.outputFileName().isEmpty() && !preview;
    const PrintedReport printed =
        toPdfFile ? WriteReportPdf(ReportInputFor(m_app), printer.pageLayout(),
                                   printer.outputFileName().toStdString(), m_app.Ui())
                  : PrintReportPage(printer, ReportInputFor(m_app));
    if (printed.error) {
        m_app.Ui().ShowError(*printed.error);
    } else if (printed.page.textCut && !preview) {
        // The preview shows what is missing; the warning is for what went to paper or a file.
        WarnOfTextLeftOut(m_app.Ui());
    }
}

void PrintCommands::Print() {
    QPrinter& printer = Printer();
    QPrintDialog dialog(&printer, m_window);
    dialog.setMinMax(1, 1);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    PrintOn(printer);
}

void PrintCommands::Preview() {
    QPrintPreviewDialog dialog(&Printer(), m_window);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* printer) { PrintOn(*printer); });
    dialog.exec();
}

void PrintCommands::PageSetup() {
    QPageSetupDialog dialog(&Printer(), m_window);
    dialog.exec();
}

} // namespace kivo
