#pragma once

#include "display/report/ReportPageInput.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kivo {

class CApp;
class UiHost;

// Whether a file name asks for a PDF file: it ends in .pdf, in any case.
bool IsPdfFileName(const std::filesystem::path& path);
// What a report's file name other than a PDF one is refused with.
std::string NotAPdfName(const std::filesystem::path& path);

// Tells the user, as a warning that stops no script, that the page could not hold all of its
// notes and some were left out; after a page is printed or written with BuildReportPage's
// textCut set.
void WarnOfTextLeftOut(UiHost& ui);
inline constexpr const char* kTextLeftOut =
    "Not all the notes fit on the page: the lines that did not fit were left out of the report.";

// The printed page's input as the instrument stands: ReportPageInputFrom with the project's file
// name, and in the oscilloscope and Symmetry modes the plot of ReportPlots.h. The orientation
// and the printable area are the painter's to set. The input reads the document: build the page
// before the document changes. UI thread.
ReportPageInput ReportInputFor(CApp& app);

// Writes the report as the instrument stands as a PDF file at path, in the orientation asked for
// or, without one, the program's page set-up; returns why it could not. The desktop program
// writes on its printer's paper, the command-line program on A4.
using ReportPdfWriter = std::function<std::optional<std::string>(
    const std::filesystem::path& path, std::optional<PageOrientation> orientation)>;

// Registers command 34003 "Export Report as PDF...": asks for a file name (the project's name
// with .pdf, in the folder of the last report), refuses a name that does not end in .pdf, writes
// the report with writer and names the file in the status pane. A refusal or a failure is shown
// as an error and leaves any earlier file as it was; a cancelled dialog does nothing. Enabled as
// the other file commands are. UI thread.
void RegisterReportExport(CApp& app, ReportPdfWriter writer);

} // namespace kivo
