/*
 * Provides the PDF report's file-name checks, the report's input as built from the application,
 * and the export command. The command keeps the path of the last saved report in a shared_ptr that
 * its lambda holds, so the path lasts across uses. The command offers a name built from that path
 * and the project path, checks the chosen name, and calls the writer without an orientation.
 */
#include "ReportExport.h"

#include "CApp.h"
#include "app/views/ReportPageSource.h"
#include "app/views/ReportPlots.h"
#include "state/CommandIds.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace kivo {
namespace {

constexpr const char* kPdfFilter = "PDF Files (*.pdf)|*.pdf||";

// Each byte goes through unsigned char, because std::tolower requires a value that fits in
// unsigned char.
std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The name offered: the project's, or the last report's folder with it.
std::string OfferedName(CApp& app, const std::filesystem::path& lastReport) {
    // Project "/p/amp.laz" with no earlier report offers "/p/amp.pdf"; after a report saved as
    // "/r/x.pdf" it offers "/r/amp.pdf"; an untitled project with no earlier report offers "KIVO
    // LA Report.pdf".
    const std::string& project = app.Project().Path();
    std::filesystem::path name =
        project.empty() ? std::filesystem::path("KIVO LA Report.pdf")
                        : std::filesystem::path(project).filename().replace_extension(".pdf");
    if (!lastReport.empty()) {
        return (lastReport.parent_path() / name).string();
    }
    if (!project.empty()) {
        return (std::filesystem::path(project).parent_path() / name).string();
    }
    return name.string();
}

} // namespace

bool IsPdfFileName(const std::filesystem::path& path) {
    // The comparison ignores case: "Report.PDF" passes, while "report.txt" fails, and so does a
    // name with an empty stem.
    return LowerCase(path.extension().string()) == ".pdf" && !path.stem().empty();
}

std::string NotAPdfName(const std::filesystem::path& path) {
    return "A report is saved as a PDF file, whose name ends in .pdf: " + path.filename().string();
}

void WarnOfTextLeftOut(UiHost& ui) {
    ui.ShowMessage(kTextLeftOut, MessageButtons::Ok, MessageIcon::Warning, DialogAnswer::Ok);
}

ReportPageInput ReportInputFor(CApp& app) {
    ReportJob job;
    job.projectFileName = std::filesystem::path(app.Project().Path()).filename().string();
    ReportPageInput input = ReportPageInputFrom(app.State(), app.Document(), job);
    // In the other modes the plot stays as ReportPageInputFrom left it.
    if (input.mode == AnalyzerMode::Oscilloscope) {
        input.plot = ScopeReportPlot(app);
    } else if (input.mode == AnalyzerMode::SymmetryTest) {
        input.plot = SymmetryReportPlot(app);
    }
    return input;
}

void RegisterReportExport(CApp& app, ReportPdfWriter writer) {
    // Copies of the lambda share this one path, which starts empty.
    auto lastReport = std::make_shared<std::filesystem::path>();
    app.Commands().Register(cmd::ExportReportPdf, [&app, writer = std::move(writer), lastReport] {
        FileDialogRequest request;
        request.kind = FileDialogKind::Save;
        request.defaultExtension = "pdf";
        request.initialName = OfferedName(app, *lastReport);
        request.filter = kPdfFilter;
        const std::optional<std::string> chosen = app.Ui().ChooseFile(request);
        if (!chosen) {
            return;
        }
        const std::filesystem::path path(*chosen);
        if (!IsPdfFileName(path)) {
            app.Ui().ShowError(NotAPdfName(path));
            return;
        }
        WaitCursor wait(app.Ui());
        // No orientation is passed, so the writer uses the page set-up; it returns error text on
        // failure and nullopt on success.
        if (const std::optional<std::string> error = writer(path, std::nullopt)) {
            app.Ui().ShowError(*error);
            return;
        }
        *lastReport = path;
        app.Ui().SetStatusText("Saved the report as " + path.string());
    });
}

} // namespace kivo
