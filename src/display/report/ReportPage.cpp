/*
 * Composes one printed report page into a ReportPage's scene. BuildReportPage resets the output
 * and its page mapping, then a PageWriter appends white paper, the plot, the logo, the title block
 * and the text block, in that fixed order. The order matters because later parts read rectangles
 * that earlier ones stored in the ReportPage: the title block fits its entries around out.logo,
 * and the text room is cut from out.plotFrame and out.titleBlock. Report-frame depths are scaled
 * by the mapping's ReportScaleY, while the text block's room is set out in the impedance plot's
 * window units and then mapped to the page. The two factories at the end wrap either a freshly
 * built impedance scene or a ready-made scene as a ReportPlotBuilder.
 */
#include "ReportPage.h"

#include "ReportTextBlock.h"
#include "display/common/FontFaces.h"
#include "display/common/TextMetrics.h"
#include "display/plot/ImpedancePlotLayout.h"
#include "display/plot/ImpedancePlotScene.h"
#include "state/AppTexts.h"

#include <algorithm>
#include <string>

namespace kivo {
namespace {

constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kLogoColour = {168, 173, 0};
constexpr int kNormal = 400;
constexpr int kBold = 700;

// The text block's font height as a share of the sheet's shorter side: about 7.5 pt on A4.
constexpr double kTextHeightShare = 1.0 / 80.0;

// The logo, in the report frame: where it starts (c = 10000 - k A), the extent of its rectangle,
// where name and version start (all from c, in A), its font heights and its depths.
struct LogoGeometry {
    double start;
    double rectLeft;
    double rectRight;
    double nameX;
    double versionX;
    double nameHeight;
    double versionHeight;
    double nameDepth;
    double versionDepth;
};

// The oscilloscope variants have a smaller start, so c lies further right, and their depths are 40
// to 50 larger, so the logo sits a little lower. Within each orientation, the rectangle and text
// offsets are the same.
constexpr LogoGeometry kPortraitLogo = {17.0, 2.0, 9.1, 2.1, 7.3, 270.0, 140.0, 8740.0, 8940.0};
constexpr LogoGeometry kPortraitScopeLogo = {14.7,  2.0,   9.1,    2.1,   7.3,
                                             270.0, 140.0, 8790.0, 8990.0};
constexpr LogoGeometry kLandscapeLogo = {13.2, 2.2, 9.0, 2.5, 7.7, 230.0, 105.0, 8240.0, 8420.0};
constexpr LogoGeometry kLandscapeScopeLogo = {12.0,  2.2,   9.0,    2.5,   7.7,
                                              230.0, 105.0, 8280.0, 8460.0};

// The returned reference stays valid because all four tables are namespace constants.
const LogoGeometry& LogoFor(bool landscape, bool scope) {
    if (landscape) {
        return scope ? kLandscapeScopeLogo : kLandscapeLogo;
    }
    return scope ? kPortraitScopeLogo : kPortraitLogo;
}

// TextBlock lists impedance records through Records for exactly these modes.
bool IsImpedancePlot(AnalyzerMode mode) {
    return IsImpedanceView(mode) || mode == AnalyzerMode::LinearityTest;
}

// Negative extents count as zero. Without this, a rectangle inverted in both directions by
// TextRoom's cutting would get a positive area from two negative factors: a width of -2 and a
// height of -3 would give 6.
double Area(const RectF& r) {
    return std::max(r.right - r.left, 0.0) * std::max(r.bottom - r.top, 0.0);
}

// Writes one page into out. m_page refers to out.mapping, so BuildReportPage must set the mapping
// before it constructs a writer. Write only appends to the scene, so it belongs to a single page.
class PageWriter {
public:
    PageWriter(const ReportPageInput& input, ReportPage& out)
        : m_input(input)
        , m_out(out)
        , m_scene(out.scene)
        , m_page(out.mapping)
        , m_window(MapPage(AnalyzerMode::ImpedanceAnalyzer, input.orientation, input.printableWidth,
                           input.printableHeight))
        , m_landscape(input.orientation == PageOrientation::Landscape) {}

    void Write();

private:
    void Plot();
    void Logo();
    void TitleBlock();
    void TextBlock();
    RectF TextRoom(const FontSpec& font) const;

    void AddText(double x, double depth, std::string text, const FontSpec& font, Rgb colour,
                 TextAlign align);
    // Black text of the title block, in a smaller font where it would reach past limit: the
    // right end of a left-aligned text, the left end of a right-aligned one.
    void AddFitted(double x, double depth, const std::string& text, FontSpec font, TextAlign align,
                   double limit);
    // Heights of the report frame are character cells, as a printer's font mapper takes them.
    FontSpec ReportFont(const char* face, double height, int weight = kNormal) const {
        // For example, with a ReportScaleY of 0.5, a cell height of 420 becomes 210 page units
        // before FontOfCellHeight turns it into an em size.
        return text_metrics::FontOfCellHeight(face, height * m_page.ReportScaleY(), weight);
    }

    const ReportPageInput& m_input;
    ReportPage& m_out;
    PlotScene& m_scene;
    const PageMapping& m_page;
    // The impedance plot's window: the text block's room and gaps are set out in its units,
    // whatever the mode's own window.
    PageMapping m_window;
    bool m_landscape;
};

// The paper goes first so that it lies under everything else. Plot sets plotFrame and Logo sets
// logo before TitleBlock tests its lines against the logo. TitleBlock sets titleBlock before
// TextRoom cuts the text room against it.
void PageWriter::Write() {
    m_scene.width = m_page.pageWidth;
    m_scene.height = m_page.pageHeight;
    m_scene.primitives.push_back(
        RectPrimitive{{0.0, 0.0, m_page.pageWidth, m_page.pageHeight}, kWhite, std::nullopt});
    Plot();
    Logo();
    TitleBlock();
    TextBlock();
}

void PageWriter::Plot() {
    // Without a builder, plotFrame stays all zero and TextRoom falls back to the impedance layout.
    if (!m_input.plot) {
        return;
    }
    // Meters are requested only on the oscilloscope page, and only when printMeters is on.
    const ReportPlotRequest request{
        m_landscape ? PlotSurface::PrintLandscape : PlotSurface::PrintPortrait,
        m_input.printMeters && m_input.mode == AnalyzerMode::Oscilloscope};
    PlotScene plot;
    // The builder fills a separate scene in plot-window units. AppendPlaced maps that scene
    // through m_page.plot into the page, and the frame is mapped the same way so that plotFrame is
    // in page units.
    const RectF frame = m_input.plot(request, plot);
    AppendPlaced(plot, m_page.plot, m_scene);
    m_out.plotFrame = m_page.plot.Map(frame);
}

void PageWriter::Logo() {
    const LogoGeometry& g = LogoFor(m_landscape, m_input.mode == AnalyzerMode::Oscilloscope);
    // A is the average character width of the report font at cell height 420. Every horizontal
    // offset of the logo is a multiple of A, so the logo scales with that width.
    const double a =
        text_metrics::AverageCharWidth(ReportFont(faces::kTimesNewRoman, 420.0, kNormal));
    // c is measured back from kReportFrame. For example, with A = 50 and a start of 17, c =
    // kReportFrame - 850.
    const double c = PageMapping::kReportFrame - g.start * a;
    const FontSpec name = ReportFont(faces::kArial, g.nameHeight, kBold);
    const FontSpec version = ReportFont(faces::kTimesNewRoman, g.versionHeight);
    const double top = m_page.ReportScaleY() * g.nameDepth;
    // The rectangle's top is the name's scaled depth. Its bottom is whichever of the name's and
    // the version's lines ends lower, so the white fill covers both lines.
    const double bottom =
        std::max(top + text_metrics::LineSpacing(name),
                 m_page.ReportScaleY() * g.versionDepth + text_metrics::LineSpacing(version));
    m_out.logo = {c + g.rectLeft * a, top, c + g.rectRight * a, bottom};
    // The fill is pushed before the two texts, so it masks the plot beneath them without hiding
    // the texts.
    m_scene.primitives.push_back(RectPrimitive{m_out.logo, kWhite, std::nullopt});
    // Depths are passed unscaled here because AddText multiplies them by ReportScaleY, whereas the
    // rectangle's top was scaled above.
    AddText(c + g.nameX * a, g.nameDepth, std::string(text::ApplicationName), name,
            m_input.printInColor ? kLogoColour : kBlack, TextAlign::Left);
    AddText(c + g.versionX * a, g.versionDepth, m_input.versionText, version, kBlack,
            TextAlign::Left);
}

void PageWriter::TitleBlock() {
    const FontSpec serif = ReportFont(faces::kTimesNewRoman, 370.0);
    const FontSpec mono = ReportFont(faces::kCourierNew, 140.0);
    const FontSpec sans = ReportFont(faces::kArial, 190.0);
    const double w = text_metrics::AverageCharWidth(serif);
    const double right = PageMapping::kReportFrame - (m_landscape ? 2.0 : 5.0) * w;
    // For example, in portrait with w = 40, right = kReportFrame - 200 and left = right - 1200.
    const double left = right - 30.0 * w;
    const double s = m_page.ReportScaleY();

    const Pen frame = {kBlack, 15.0, PenStyle::Solid};
    const Pen shadow = {kBlack, 10.0, PenStyle::Solid};
    m_out.titleBlock = {left, 7950.0 * s, right, 9870.0 * s};
    m_scene.primitives.push_back(RectPrimitive{m_out.titleBlock, std::nullopt, frame});
    // first indexes the first point this method adds. The polyline takes three points from it and
    // the segments take the next two, so the pushes must stay in this order.
    const auto first = static_cast<std::uint32_t>(m_scene.points.size());
    // The shadow is an L along the frame's bottom and right side, shifted 16 page units right and
    // 23 report units down, so that it shows past the lower right corner.
    m_scene.points.push_back({left + 16.0, 9893.0 * s});
    m_scene.points.push_back({right + 16.0, 9893.0 * s});
    m_scene.points.push_back({right + 16.0, 7973.0 * s});
    m_scene.primitives.push_back(PolylinePrimitive{first, 3, shadow});
    // The divider separates the company lines above from the signature lines below.
    m_scene.points.push_back({left, 9230.0 * s});
    m_scene.points.push_back({right, 9230.0 * s});
    m_scene.primitives.push_back(SegmentsPrimitive{first + 3, 2, frame});

    const UserInfo& user = m_input.user;
    const TextAlign l = TextAlign::Left;
    const TextAlign r = TextAlign::Right;
    // Long entries are narrowed to keep within the frame and clear of the logo.
    const double inner = right - 90.0;
    const double logoGap = 0.5 * w;
    // True when the line's band, from its scaled top down one line spacing, overlaps the logo
    // rectangle vertically.
    const auto besideLogo = [&](double depth, const FontSpec& font) {
        const double top = depth * s;
        return top < m_out.logo.bottom && top + text_metrics::LineSpacing(font) > m_out.logo.top;
    };
    // A line in the logo's band may end at whichever is nearer: 90 inside the frame, or half a w
    // before the logo.
    const auto limitBesideLogo = [&](double depth, const FontSpec& font) {
        return besideLogo(depth, font) ? std::min(inner, m_out.logo.left - logoGap) : inner;
    };
    const std::string& company = user.company.empty() ? user.name : user.company;
    AddFitted(left + 90.0, 8060.0, company, serif, l, limitBesideLogo(8060.0, serif));
    AddFitted(left + 90.0, 8440.0, user.address, sans, l, limitBesideLogo(8440.0, sans));
    AddFitted(left + 90.0, 8680.0, user.cityStateZip, sans, l, limitBesideLogo(8680.0, sans));
    // The phone shares its line with the portrait logo; it keeps to the left of the logo there.
    double phoneRight = right - 80.0;
    // The phone moves only if it shares the logo's band and its left end would fall left of the
    // logo's right edge. std::min keeps a phone that already ends clear of the logo where it is.
    if (besideLogo(8940.0, sans) &&
        phoneRight - text_metrics::TextWidth(sans, user.phone) < m_out.logo.right) {
        phoneRight = std::min(phoneRight, m_out.logo.left - logoGap);
    }
    // For right-aligned text the limit is its left end, so a long phone shrinks rather than run
    // past 90 inside the frame's left edge.
    AddFitted(phoneRight, 8940.0, user.phone, sans, r, left + 90.0);
    // The labels end 18 w from the right, which is 12 w from the left on the 30 w frame. The
    // values start at 12.5 w, which leaves half a w between label and value.
    AddText(right - 18.0 * w, 9270.0, "Measurements by:", mono, kBlack, r);
    AddText(right - 18.0 * w, 9570.0, "Title:", mono, kBlack, r);
    AddFitted(left + 12.5 * w, 9280.0, user.name, sans, l, inner);
    AddFitted(left + 12.5 * w, 9580.0, user.title, sans, l, inner);
}

void PageWriter::AddFitted(double x, double depth, const std::string& text, FontSpec font,
                           TextAlign align, double limit) {
    // room is the distance from the anchor to limit on the side the text grows toward. A zero or
    // negative room, with the anchor already past limit, leaves the font unchanged.
    const double room = align == TextAlign::Right ? x - limit : limit - x;
    const double width = text_metrics::TextWidth(font, text);
    if (width > room && room > 0.0) {
        // Widths are proportional to the height; the margin keeps rounding from tipping over.
        font.pixelHeight *= 0.999 * room / width;
    }
    AddText(x, depth, text, font, kBlack, align);
}

RectF PageWriter::TextRoom(const FontSpec& font) const {
    RectF frame;
    // With a plot, its page frame is mapped back into the impedance window. Without one, the
    // impedance layout's plot rectangle for this surface stands in, so the room sits where that
    // plot would.
    if (m_input.plot) {
        frame = m_window.plot.Unmap(m_out.plotFrame);
    } else {
        ImpedancePlotInput layoutInput;
        layoutInput.surface =
            m_landscape ? PlotSurface::PrintLandscape : PlotSurface::PrintPortrait;
        frame = LayoutImpedancePlot(layoutInput).plot;
    }
    // This is the page's bottom edge in window units, the lowest the room may reach.
    const double pageBottom = m_window.plot.Unmap(PointF{0.0, m_page.pageHeight}).y;
    // For example, in portrait with a frame bottom of 3000, the room runs from 3160 down to the
    // smaller of 5750 and pageBottom.
    const RectF inWindow = m_landscape ? RectF{frame.left + 400.0, frame.bottom + 120.0,
                                               frame.right - 480.0, pageBottom}
                                       : RectF{frame.left, frame.bottom + 160.0, frame.right + 40.0,
                                               std::min(2.0 * frame.bottom - 250.0, pageBottom)};
    const RectF room = m_window.plot.Map(inWindow);

    const RectF& title = m_out.titleBlock;
    const double gap = text_metrics::LineSpacing(font);
    // The title block is padded by one line spacing. If the room ends above that padded block or
    // left of it, the whole room is kept.
    if (room.bottom <= title.top - gap || room.right <= title.left - gap) {
        return room;
    }
    // Otherwise there are two candidates, cut off above the block or before its left edge, and the
    // larger area wins, with ties going to above. For example, a 1000 by 600 room gives 1000 by
    // 200 above (200000) against 300 by 600 beside (180000), so above is chosen.
    RectF above = room;
    above.bottom = std::min(room.bottom, title.top - gap);
    RectF beside = room;
    beside.right = std::min(room.right, title.left - gap);
    return Area(above) >= Area(beside) ? above : beside;
}

void PageWriter::TextBlock() {
    const double shortSide = std::min(m_page.pageWidth, m_page.pageHeight);
    // The height comes from the sheet's short side, not the report frame, so it does not depend on
    // the font mapper. For example, a short side of 2100 gives 26.25.
    const FontSpec font = {faces::kArial, kTextHeightShare * shortSide, kNormal};
    m_out.textBlock = TextRoom(font);
    // The clip pushed before the block's text and cleared after it keeps any overflow inside the
    // room.
    m_scene.primitives.push_back(ClipPrimitive{m_out.textBlock});
    // Ten window units are converted to page units by the window's horizontal scale.
    const double columnGap = 10.0 * m_window.plot.scaleX;
    ReportTextBlock block(m_scene, m_out.textBlock, font, columnGap);
    // Other modes get an empty block, still bracketed by the clip pair.
    if (IsImpedancePlot(m_input.mode)) {
        block.Records(m_input.records, m_input.displayDigits, m_input.leAt10k, m_input.printInColor,
                      m_input.printBoldLines);
    } else if (m_input.mode == AnalyzerMode::Oscilloscope) {
        block.Scope(m_input.scope);
    } else if (m_input.mode == AnalyzerMode::SymmetryTest) {
        block.Symmetry(m_input.symmetryLines, m_input.symmetryNotes);
    }
    m_scene.primitives.push_back(ClipPrimitive{});
    m_out.textCut = block.Cut();
}

void PageWriter::AddText(double x, double depth, std::string text, const FontSpec& font, Rgb colour,
                         TextAlign align) {
    // Empty fields draw nothing, so a missing user entry leaves its place blank.
    if (text.empty()) {
        return;
    }
    m_scene.primitives.push_back(
        TextPrimitive{{x, depth * m_page.ReportScaleY()}, std::move(text), font, colour, align});
}

} // namespace

void BuildReportPage(const ReportPageInput& input, ReportPage& out) {
    // The mapping must be set before PageWriter is constructed, because its m_page reference reads
    // it.
    out.mapping =
        MapPage(input.mode, input.orientation, input.printableWidth, input.printableHeight);
    // Clearing keeps out's storage. Every rectangle is reset, so a page without a plot reports an
    // all-zero plotFrame.
    out.scene.Clear();
    out.plotFrame = {};
    out.logo = {};
    out.titleBlock = {};
    out.textBlock = {};
    out.textCut = false;
    PageWriter(input, out).Write();
}

ReportPage BuildReportPage(const ReportPageInput& input) {
    ReportPage out;
    BuildReportPage(input, out);
    return out;
}

ReportPlotBuilder ImpedanceReportPlot(ImpedancePlotInput input) {
    // input is held by value in the closure. mutable lets each call overwrite the surface with the
    // requested one before building.
    return [input](const ReportPlotRequest& request, PlotScene& scene) mutable {
        input.surface = request.surface;
        ImpedancePlotScene built;
        BuildImpedancePlotScene(input, built);
        // Only the scene and the layout's plot rectangle leave the call; the rest of the built
        // layout is dropped.
        scene = std::move(built.scene);
        return built.layout.plot;
    };
}

ReportPlotBuilder PrebuiltReportPlot(PlotScene scene, RectF frame) {
    // The stored scene is copied out on each call, so the builder can run more than once. The
    // request is ignored: orientation and meters are whatever the caller built.
    return [scene = std::move(scene), frame](const ReportPlotRequest&, PlotScene& out) {
        out = scene;
        return frame;
    };
}

} // namespace kivo
