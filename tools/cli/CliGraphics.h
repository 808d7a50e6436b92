#pragma once

#include "display/common/PageMapping.h"
#include "production/StatisticsJson.h"
#include "production/UnitRecord.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo {
class CApp;
class UiHost;
} // namespace kivo

namespace kivo::cli {

// Drawing for the command line: plot images and reports, painted by the desktop program's own
// painters on Qt's offscreen platform, whose application object is made when first needed
// (QT_QPA_PLATFORM is set to offscreen unless it names a platform already). In a build without
// the Qt program (KIVO_BUILD_GUI=OFF) each refuses with a message saying so. UI thread.
class CliGraphics {
public:
    CliGraphics();
    ~CliGraphics();
    CliGraphics(const CliGraphics&) = delete;
    CliGraphics& operator=(const CliGraphics&) = delete;

    // Whether this build can draw at all.
    static bool Available();
    // Why it cannot.
    static constexpr const char* kUnavailable =
        "This kivo-la-cli was built without Qt (KIVO_BUILD_GUI=OFF): it cannot draw plot images "
        "or reports. Use a build with the desktop program.";

    // The plot of the mode (impedance, oscilloscope or Symmetry) as the view would draw it on a
    // client area of kImageWidth x kImageHeight, as a PNG or SVG file by the name's extension.
    std::optional<std::string> SavePlotImage(CApp& app, const std::filesystem::path& path);
    // The printed page on A4, portrait unless landscape is asked for, as a PDF file.
    std::optional<std::string> WriteReport(CApp& app, const std::filesystem::path& path,
                                           std::optional<PageOrientation> orientation);

    // The batch report of records (histograms, run charts, figures) as a PDF file on A4.
    std::optional<std::string> WriteBatchReport(const std::vector<production::UnitRecord>& records,
                                                const production::StatisticsScope& scope,
                                                const std::filesystem::path& path, UiHost& ui);

    static constexpr int kImageWidth = 1200;
    static constexpr int kImageHeight = 800;

private:
    struct Gui;
    void EnsureGui();

    std::unique_ptr<Gui> m_gui;
};

} // namespace kivo::cli
