#include "PageMapping.h"

#include <cmath>

namespace kivo {
namespace {

// The oscilloscope is drawn at the print size, every other plot on a surface four times as
// large; the windows differ by about that factor.
constexpr double kScopeWindowWidth = 690.0;
constexpr double kScopeWindowHeight = 1088.0;
constexpr double kPlotWindowWidth = 2762.0;
constexpr double kPlotWindowHeight = 4353.0;

constexpr double kA4ShortSide = 210.0; // mm
constexpr double kA4LongSide = 297.0;

bool Usable(double size) {
    return std::isfinite(size) && size > 0.0;
}

} // namespace

PageMapping MapPage(AnalyzerMode mode, PageOrientation orientation, double printableWidth,
                    double printableHeight) {
    const bool landscape = orientation == PageOrientation::Landscape;
    const bool scope = mode == AnalyzerMode::Oscilloscope;
    if (!Usable(printableWidth) || !Usable(printableHeight)) {
        printableWidth = landscape ? kA4LongSide : kA4ShortSide;
        printableHeight = landscape ? kA4ShortSide : kA4LongSide;
    }

    PageMapping page;
    page.pageHeight = PageMapping::kPageWidth * printableHeight / printableWidth;
    const double windowWidth = scope ? kScopeWindowWidth : kPlotWindowWidth;
    const double windowHeight = scope ? kScopeWindowHeight : kPlotWindowHeight;
    // The viewport's extent and origin as fractions of the printable width and height.
    const double extentX = landscape ? (scope ? 0.8 : 0.82) : 1.085;
    const double extentY = landscape ? 1.5 : 1.0;
    const double originX = landscape ? 0.1 : 0.07;
    const double originY = landscape ? 0.04 : 0.06;
    page.plot.scaleX = extentX * page.pageWidth / windowWidth;
    page.plot.scaleY = extentY * page.pageHeight / windowHeight;
    page.plot.offsetX = originX * page.pageWidth;
    page.plot.offsetY = originY * page.pageHeight;
    return page;
}

} // namespace kivo
