#pragma once

#include "display/common/PageMapping.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QPrinter;
class QWidget;

namespace kivo {

class CApp;

// Printing in the desktop program: Print (57607), Print Preview (57609), Print Setup (57606) and
// Export Report as PDF (34003), registered in the command table on construction, enabled as the
// other file commands are. Every page is the report of the mode shown (ReportInputFor), composed
// for the printer's paper, orientation and margins and painted by the same scene painter as the
// screen; a report is always one page. The printer and its page set-up are kept from one command
// to the next for the life of the window; the PDF export takes the same paper, so that the file
// looks like the printed page. A print to a PDF file is written as the export writes its files,
// replacing an earlier file only once the new one is complete. UI thread.
class PrintCommands final {
public:
    PrintCommands(CApp& app, QWidget* window);
    ~PrintCommands();
    PrintCommands(const PrintCommands&) = delete;
    PrintCommands& operator=(const PrintCommands&) = delete;

    // The report as a PDF file on the page set-up's paper, in the orientation given or the page
    // set-up's; returns why it could not be written. The name is the caller's to check.
    std::optional<std::string> ExportPdf(const std::filesystem::path& path,
                                         std::optional<PageOrientation> orientation);

    // The printer the commands print on, made when first needed.
    QPrinter& Printer();

private:
    void Print();
    void Preview();
    void PageSetup();
    // Prints the report on printer, a real one, a file or a preview; failures are shown.
    void PrintOn(QPrinter& printer);

    CApp& m_app;
    QWidget* m_window;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace kivo
