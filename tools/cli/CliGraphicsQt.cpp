/*
 * Draws plots and reports with the desktop program's Qt painters. Each call first checks the file
 * name, then calls EnsureGui, builds its scene or pages from the application's state and returns
 * the writer's optional error. The Gui, once made, lives as long as the CliGraphics, together with
 * its QGuiApplication and that object's argc and argv.
 */
#include "CliGraphics.h"

#include "app/CApp.h"
#include "app/ReportExport.h"
#include "app/ScopeControl.h"
#include "app/views/ImpedancePlotRecords.h"
#include "app/views/SymmetryPlotView.h"
#include "display/plot/ImpedancePlotScene.h"
#include "display/production/BatchReportPages.h"
#include "display/qt/BatchReportPdf.h"
#include "display/qt/PlotImage.h"
#include "display/qt/ReportPainter.h"
#include "display/scope/ScopeScene.h"
#include "display/symmetry/SymmetryPlotScene.h"
#include "production/UtcTime.h"

#include <QGuiApplication>

#include <iostream>

namespace kivo::cli {

// Fonts and the PDF writer need an application object; the offscreen platform needs no display.
struct CliGraphics::Gui {
    Gui() {
        // The platform is set only when the variable is empty, so a platform the user names is
        // kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // An application made elsewhere in the process is reused, and then application stays null.
        if (QGuiApplication::instance() == nullptr) {
            // Qt's remarks on the session it starts in (no runtime folder, say) would only
            // clutter the program's messages; its errors still come through.
            const QtMessageHandler previous = qInstallMessageHandler(
                [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                    if (type == QtCriticalMsg || type == QtFatalMsg) {
                        std::cerr << "kivo-la-cli: " << message.toStdString() << '\n';
                    }
                });
            application = std::make_unique<QGuiApplication>(argc, argv);
            // The filtering handler covers only construction; later Qt messages go to the handler
            // that was there before.
            qInstallMessageHandler(previous);
        }
    }

    // QGuiApplication keeps references to argc and argv, so they are members declared before
    // application, and members are destroyed in reverse order, so they outlive it.
    int argc = 1;
    // 12 bytes: the 11 letters of the program name plus the terminating null.
    char name[12] = "kivo-la-cli";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> application;
};

CliGraphics::CliGraphics() = default;
CliGraphics::~CliGraphics() = default;

bool CliGraphics::Available() {
    return true;
}

void CliGraphics::EnsureGui() {
    if (!m_gui) {
        m_gui = std::make_unique<Gui>();
    }
}

std::optional<std::string> CliGraphics::SavePlotImage(CApp& app,
                                                      const std::filesystem::path& path) {
    if (!PlotImageFormatOf(path)) {
        // A name without a known image extension goes to the writer with an empty scene, so the
        // refusal text is the writer's own, and Qt is not started for it.
        return kivo::SavePlotImage(PlotScene{}, path, app.Ui()); // its refusal of the name
    }
    EnsureGui();
    // The plot of the mode, as the window draws it on a screen of the image's size.
    const AnalyzerMode mode = app.State().Mode();
    // Oscilloscope and SymmetryTest have their own scenes; any other mode falls through to the
    // impedance plot.
    if (mode == AnalyzerMode::Oscilloscope) {
        ScopeScene scene;
        BuildScopeScene(app.Scope().SceneInput(PlotSurface::Screen, kImageWidth, kImageHeight),
                        scene);
        return kivo::SavePlotImage(scene.scene, path, app.Ui());
    }
    if (mode == AnalyzerMode::SymmetryTest) {
        SymmetryPlotScene scene;
        BuildSymmetryPlotScene(
            SymmetryPlotInputFor(app, PlotSurface::Screen, kImageWidth, kImageHeight), scene);
        return kivo::SavePlotImage(scene.scene, path, app.Ui());
    }
    ImpedancePlotScene scene;
    BuildImpedancePlotScene(ImpedancePlotInputFor(app.State(), app.Document(), PlotSurface::Screen,
                                                  kImageWidth, kImageHeight),
                            scene);
    return kivo::SavePlotImage(scene.scene, path, app.Ui());
}

std::optional<std::string> CliGraphics::WriteReport(CApp& app, const std::filesystem::path& path,
                                                    std::optional<PageOrientation> orientation) {
    if (!IsPdfFileName(path)) {
        return NotAPdfName(path);
    }
    EnsureGui();
    const PrintedReport written = WriteReportPdf(
        ReportInputFor(app), ReportPdfLayout(orientation.value_or(PageOrientation::Portrait)), path,
        app.Ui());
    // The warning about cut text is only shown when the PDF was written without an error.
    if (!written.error && written.page.textCut) {
        WarnOfTextLeftOut(app.Ui());
    }
    return written.error;
}

std::optional<std::string>
CliGraphics::WriteBatchReport(const std::vector<production::UnitRecord>& records,
                              const production::StatisticsScope& scope,
                              const std::filesystem::path& path, UiHost& ui) {
    if (!IsPdfFileName(path)) {
        return NotAPdfName(path);
    }
    EnsureGui();
    // The report is stamped with the current UTC time, truncated to milliseconds.
    const std::string made = production::FormatUtc(
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
    return WriteBatchReportPdf(BuildBatchReportPages(records, scope, made), path, ui);
}

} // namespace kivo::cli
