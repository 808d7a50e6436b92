/*
 * Gives the drawing class its behaviour in a build without Qt: Available reports false, EnsureGui
 * does nothing and each drawing call ignores its arguments and returns kUnavailable as its error.
 */
#include "CliGraphics.h"

namespace kivo::cli {

// An empty Gui still completes the type, so the unique_ptr member and the defaulted destructor
// compile.
struct CliGraphics::Gui {};

CliGraphics::CliGraphics() = default;
CliGraphics::~CliGraphics() = default;

bool CliGraphics::Available() {
    return false;
}

void CliGraphics::EnsureGui() {}

std::optional<std::string> CliGraphics::SavePlotImage(CApp& /*app*/,
                                                      const std::filesystem::path& /*path*/) {
    return std::string(kUnavailable);
}

std::optional<std::string>
CliGraphics::WriteReport(CApp& /*app*/, const std::filesystem::path& /*path*/,
                         std::optional<PageOrientation> /*orientation*/) {
    return std::string(kUnavailable);
}

std::optional<std::string>
CliGraphics::WriteBatchReport(const std::vector<production::UnitRecord>& /*records*/,
                              const production::StatisticsScope& /*scope*/,
                              const std::filesystem::path& /*path*/, UiHost& /*ui*/) {
    return std::string(kUnavailable);
}

} // namespace kivo::cli
