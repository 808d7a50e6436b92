// The printed page as a reader meets it: PDF files read back with poppler's tools (their text,
// their paper, the frame where the page mapping puts it), and the print, preview and export
// commands of the window. The poppler tests skip only where poppler-utils is not installed.
#include "app/CApp.h"
#include "app/ReportExport.h"
#include "display/qt/ReportPainter.h"
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"
#include "ui/GuiScriptSession.h"
#include "ui/MainWindow.h"
#include "ui/PrintCommands.h"
#include "ui/QtEventLoop.h"
#include "ui/QtUiHost.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

namespace kivo {
namespace {

// The standard output of a poppler tool, or nothing when it is missing or fails.
std::optional<QString> RunTool(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool HavePoppler() {
    for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

QString Path(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The text of a PDF with its runs of blanks and line ends made single blanks.
QString PdfText(const std::filesystem::path& pdf) {
    QString text =
        RunTool(QStringLiteral("pdftotext"), {Path(pdf), QStringLiteral("-")}).value_or(QString());
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// "595 x 842" for portrait A4 as pdfinfo gives the paper in points.
QString PdfPageSize(const std::filesystem::path& pdf) {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {Path(pdf)}).value_or(QString());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+ x [0-9.]+) pts")).match(info);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool StartsAsPdf(const std::filesystem::path& path) {
    QFile file(Path(path));
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// A measured driver on the Workbench with parameters of known rounding, its notes, and the user
// information, in an instrument without a window.
class ReportPdfTest : public ::testing::Test {
protected:
    ReportPdfTest() {
        h.app->InitInstance();
        EXPECT_TRUE(h.app->Exchange().ImportFile(KIVO_DATA_DIR "/real/L16RNX_0g_242_27mV.zma"));
        CDocZ& workbench = h.app->Document().Workbench();
        DriverParameters& p = workbench.Parameters();
        p.Fs = 31.41592;
        p.Qts = 0.389163;
        p.Vas = 21.4237;
        p.VasCubicFeet = 0.756574;
        p.Mms = 14.2049;
        workbench.Description() = "Burn-in 24 h at 5 Hz below Fs";
        h.State().user = {"Ann Example",    "Test Engineer",     "Fenwick Audio",
                          "12 Coil Street", "Springfield 12345", "+1 555 0100"};
    }

    // The report as the export writes it, on A4 with its margins.
    std::filesystem::path Write(PageOrientation orientation, const std::string& name) {
        const std::filesystem::path path = h.dir / name;
        EXPECT_EQ(
            WriteReportPdf(ReportInputFor(*h.app), ReportPdfLayout(orientation), path, h.ui).error,
            std::nullopt);
        return path;
    }

    test::HeadlessApp h;
};

TEST_F(ReportPdfTest, ItsTextHoldsTheTitleBlockTheParametersAndTheNotesOnTheRightPaper) {
    if (!HavePoppler()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    struct Case {
        PageOrientation orientation;
        int digits;
        bool memories; // three records: a legend line each instead of the columns
        const char* pageSize;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {PageOrientation::Portrait,
         4,
         false,
         "595 x 842",
         {"Workbench Notes:", "f(s) = 31.42 Hz", "Q(ts) = 0.3892", "V(as) = 21.42 liters",
          "(0.7566 cubic feet)", "M(ms) = 14.2 grams", "Burn-in 24 h at 5 Hz below Fs"}},
        {PageOrientation::Landscape,
         3,
         true,
         "842 x 595",
         {"Workbench Notes:", "Memory 2 Notes:", "Memory 3 Notes:",
          "f(s) = 31.4 Hz, Q(ts) = 0.389, V(as) = 21.4 liters (0.757 ft^3)",
          "Burn-in 24 h at 5 Hz below Fs"}},
    };
    for (const Case& c : cases) {
        h.State().display.displayDigits = c.digits;
        if (c.memories) {
            h.app->Commands().Execute(cmd::SaveToMemory(2));
            h.app->Commands().Execute(cmd::SaveToMemory(3));
        }
        const std::filesystem::path pdf = Write(c.orientation, "report.pdf");
        EXPECT_EQ(PdfPageSize(pdf).toStdString(), c.pageSize);
        const QString text = PdfText(pdf);
        std::vector<const char*> expected = c.texts;
        for (const char* always : {"Fenwick Audio", "12 Coil Street", "Springfield 12345",
                                   "+1 555 0100", "Measurements by: Ann Example",
                                   "Title: Test Engineer", "KIVO LA", "1.3.0.0", "1kHz"}) {
            expected.push_back(always);
        }
        for (const char* e : expected) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(e))) << e << "\nin: " << text.toStdString();
        }
    }
}

// The frame's strokes where the mapping puts them: the page's 10000 units across the printable
// width, from the margins' corner, with one scale for both axes.
TEST_F(ReportPdfTest, ThePlotFrameLiesWhereThePageMappingPutsIt) {
    if (!HavePoppler()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    constexpr double kDpi = 144.0;
    for (const PageOrientation orientation :
         {PageOrientation::Portrait, PageOrientation::Landscape}) {
        const QPageLayout layout = ReportPdfLayout(orientation);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PrintedReport printed;
        {
            QPdfWriter writer(&buffer);
            writer.setPageLayout(layout);
            printed = PrintReportPage(writer, ReportInputFor(*h.app));
        }
        ASSERT_EQ(printed.error, std::nullopt);
        const std::filesystem::path pdf = h.dir / "frame.pdf";
        test::WriteText(pdf, bytes.toStdString());
        const std::filesystem::path png = h.dir / "frame";
        ASSERT_TRUE(RunTool(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), Path(pdf), Path(png)}));
        const QImage image(Path(h.dir / "frame.png"));
        ASSERT_FALSE(image.isNull());

        const QRectF printable = layout.paintRect(QPageLayout::Point);
        const double perUnit = printable.width() / printed.page.mapping.pageWidth;
        const auto pixelX = [&](double x) { return (printable.left() + x * perUnit) * kDpi / 72; };
        const auto pixelY = [&](double y) { return (printable.top() + y * perUnit) * kDpi / 72; };
        const RectF& frame = printed.page.plotFrame;
        const double left = pixelX(frame.left);
        const double right = pixelX(frame.right);
        const double top = pixelY(frame.top);
        const double bottom = pixelY(frame.bottom);
        // Dark within a pixel of the stroke's centre.
        const auto dark = [&image](double x, double y, bool across) {
            for (int d = -1; d <= 1; ++d) {
                const int px = static_cast<int>(x) + (across ? d : 0);
                const int py = static_cast<int>(y) + (across ? 0 : d);
                if (qGray(image.pixel(px, py)) < 100) {
                    return true;
                }
            }
            return false;
        };
        for (const double share : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            const double y = top + share * (bottom - top);
            const double x = left + share * (right - left);
            EXPECT_TRUE(dark(left, y, true)) << "left edge at " << share;
            EXPECT_TRUE(dark(right, y, true)) << "right edge at " << share;
            EXPECT_TRUE(dark(x, top, false)) << "top edge at " << share;
            EXPECT_TRUE(dark(x, bottom, false)) << "bottom edge at " << share;
            // Nothing is drawn just above the frame, between the labels at its corners.
            if (share > 0.2 && share < 0.8) {
                EXPECT_GT(qGray(image.pixel(static_cast<int>(x), static_cast<int>(top - 5))), 240)
                    << "above the frame at " << share;
            }
        }
    }
}

TEST(ReportNameTest, OnlyPdfNamesAreTaken) {
    for (const char* name : {"a.pdf", "Bench Report.PDF", "/tmp/x/r.Pdf"}) {
        EXPECT_TRUE(IsPdfFileName(name)) << name;
    }
    for (const char* name : {"a.pdf.txt", "report", ".pdf", "a.pd", "/tmp/pdf"}) {
        EXPECT_FALSE(IsPdfFileName(name)) << name;
    }
}

// The window's File menu: Print, Print Preview and the PDF export.
class PrintCommandsTest : public ::testing::Test {
protected:
    PrintCommandsTest()
        : app(ui, loop, dir / "kivo-la.ini", test::RealTimeSimulation())
        , window(app) {
        ui.SetWindow(&window);
        app.InitInstance();
        window.show();
        app.State().user.name = "Ann Example";
        // A known paper, whatever the machine's default printer is.
        window.Printing().Printer().setPageLayout(ReportPdfLayout(PageOrientation::Landscape));
    }
    ~PrintCommandsTest() override {
        ui.SetScript(nullptr);
        ui.SetWindow(nullptr);
    }

    // Triggers the menu item and hands its modal dialog to act once it is up.
    template <typename Dialog, typename Act>
    void WithDialogOf(int command, Act act) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            act(*dialog);
        });
        QAction* action = window.ActionFor(command);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(seen);
    }

    test::TempDir dir;
    QtEventLoop loop;
    QtUiHost ui;
    CApp app;
    MainWindow window;
};

TEST_F(PrintCommandsTest, PreviewShowsOnePageInEitherOrientationAndWritesNoFile) {
    // A printer set to a file: the preview must paint, not write it.
    const std::filesystem::path file = dir / "printer-output.pdf";
    window.Printing().Printer().setOutputFileName(Path(file));
    WithDialogOf<QPrintPreviewDialog>(cmd::FilePrintPreview, [](QPrintPreviewDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->pageCount(), 1);
        EXPECT_EQ(preview->orientation(), QPageLayout::Landscape);
        preview->setPortraitOrientation();
        preview->updatePreview();
        EXPECT_EQ(preview->pageCount(), 1);
        dialog.reject();
    });
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(window.Printing().Printer().pageLayout().orientation(), QPageLayout::Portrait);

    // Disabled, as the other file commands, while the input runs.
    app.State().flags.inputRunning = true;
    window.RefreshCommandStates();
    EXPECT_FALSE(window.ActionFor(cmd::FilePrintPreview)->isEnabled());
    EXPECT_FALSE(window.ActionFor(cmd::FilePrint)->isEnabled());
    EXPECT_FALSE(window.ActionFor(cmd::ExportReportPdf)->isEnabled());
    app.State().flags.inputRunning = false;
}

TEST_F(PrintCommandsTest, PrintingToAFileWritesTheReportThere) {
    const std::filesystem::path file = dir / "printed.pdf";
    window.Printing().Printer().setOutputFileName(Path(file));
    WithDialogOf<QPrintDialog>(cmd::FilePrint, [](QPrintDialog& dialog) { dialog.accept(); });
    ASSERT_TRUE(StartsAsPdf(file));
    if (HavePoppler()) {
        EXPECT_EQ(PdfPageSize(file).toStdString(), "842 x 595");
        EXPECT_TRUE(PdfText(file).contains(QStringLiteral("Measurements by: Ann Example")));
    }
}

TEST_F(PrintCommandsTest, ExportTakesTheQueuedFileOnThePageSetUpAndRefusesOtherNames) {
    ScriptedUiHost script;
    ui.SetScript(&script);
    const std::filesystem::path pdf = dir / "export.pdf";
    script.QueueFile(pdf.string());
    window.ActionFor(cmd::ExportReportPdf)->trigger();
    ASSERT_TRUE(StartsAsPdf(pdf)) << (script.Errors().empty() ? "" : script.Errors().front());
    EXPECT_EQ(script.StatusText(), "Saved the report as " + pdf.string());
    if (HavePoppler()) {
        EXPECT_EQ(PdfPageSize(pdf).toStdString(), "842 x 595");
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Measurements by: Ann Example")));
    }
    const auto warned = [&script] {
        const auto& shown = script.Messages();
        return std::any_of(shown.begin(), shown.end(), [](const ShownMessage& m) {
            return m.text == kTextLeftOut && m.icon == MessageIcon::Warning;
        });
    };
    EXPECT_FALSE(warned());

    // Notes longer than the page: the report is still written, with a warning and no error.
    std::string notes;
    for (int i = 0; i < 200; ++i) {
        notes += "Burn-in log entry " + std::to_string(i) + "\n";
    }
    app.Document().Workbench().Description() = notes;
    const std::filesystem::path full = dir / "full.pdf";
    script.QueueFile(full.string());
    window.ActionFor(cmd::ExportReportPdf)->trigger();
    ASSERT_TRUE(StartsAsPdf(full));
    EXPECT_TRUE(warned());
    EXPECT_TRUE(script.Errors().empty());
    app.Document().Workbench().Description().clear();

    const std::filesystem::path text = dir / "export.txt";
    script.QueueFile(text.string());
    window.ActionFor(cmd::ExportReportPdf)->trigger();
    ASSERT_EQ(script.Errors().size(), 1u);
    EXPECT_EQ(script.Errors().front(),
              "A report is saved as a PDF file, whose name ends in .pdf: export.txt");
    EXPECT_FALSE(std::filesystem::exists(text));
    ui.SetScript(nullptr);

    // A script in the window turns the page back upright for its report.
    const std::filesystem::path upright = dir / "upright.pdf";
    std::ofstream(dir / "report.kivo") << "report portrait " << upright.string() << "\n";
    EXPECT_EQ(RunScriptInWindow(app, ui, window, dir / "report.kivo"), std::nullopt);
    ASSERT_TRUE(StartsAsPdf(upright));
    if (HavePoppler()) {
        EXPECT_EQ(PdfPageSize(upright).toStdString(), "595 x 842");
    }
}

} // namespace
} // namespace kivo
