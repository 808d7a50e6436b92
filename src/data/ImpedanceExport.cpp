/*
 * Builds the text of the impedance exports. KivoText and ClioText each write an optional header,
 * then one line per plot point through AppendData. The header holds the driver's manufacturer and
 * model and, when the display digits are 3 to 5, its parameters formatted by Number. Every line
 * passes through Line, which ends it in CR LF. WantsHeader decides from the path whether a KIVO
 * export gets its header, while ClioText always writes one.
 */
#include "ImpedanceExport.h"

#include "CDocZ.h"

#include <cstdarg>
#include <cstdio>

namespace kivo::exporting {
namespace {

// Multiplies a phase in radians to give degrees in the data lines.
constexpr double kRadiansToDegrees = 57.29577951471995;

// Formats one line as the instrument has always built them, in a 1000-character buffer, and
// turns its line end into CR LF.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf truncates anything past 999 characters and still ends the buffer with a terminator, so
// the copy loop below always stops. Each '\n' gets a '\r' before it, so "Re\n" becomes "Re\r\n".
std::string Line(const char* format, ...) {
    char buffer[1000];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    std::string text;
    for (const char* c = buffer; *c != '\0'; ++c) {
        if (*c == '\n') {
            text += '\r';
        }
        text += *c;
    }
    return text;
}

// "%1.4g" with the display digits in place of 4; empty when the digits are not 3, 4 or 5.
std::string Number(int digits, double value) {
    // Any digit count other than 3 or 5 falls to "%1.4g". For example, 1234.567 prints as "1234.6"
    // with 5 digits and as "1.23e+03" with 3.
    char text[64];
    switch (digits) {
    case 3:
        std::snprintf(text, sizeof text, "%1.3g", value);
        break;
    case 5:
        std::snprintf(text, sizeof text, "%1.5g", value);
        break;
    default:
        std::snprintf(text, sizeof text, "%1.4g", value);
        break;
    }
    return text;
}

// Parameters are printed only for these counts, so Number's default case is reached here only with
// 4.
bool HasParameterDigits(int digits) {
    return digits >= 3 && digits <= 5;
}

void AppendData(std::string& text, const std::vector<PlotColumn>& points) {
    // The last two plot columns are never written, and two or fewer give no lines. For example, 10
    // columns give 8 lines, each with frequency, magnitude and phase in degrees to three decimals.
    const std::size_t count = points.size() > 2 ? points.size() - 2 : 0;
    for (std::size_t i = 0; i < count; ++i) {
        text += Line("%5.3f    \t%5.3f    \t%5.3f    \n", points[i].frequency, points[i].magnitude,
                     points[i].phase * kRadiansToDegrees);
    }
}

} // namespace

// Case-sensitive and checked on the whole path: "a.txt" gives true, while "a.TXT", "a.zma" and any
// path shorter than four characters give false.
bool WantsHeader(const std::string& path) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".txt") == 0;
}

std::string KivoText(const CDocZ& workbench, const std::vector<PlotColumn>& points, int digits,
                     bool withHeader) {
    std::string text;
    // Without the header, a KIVO export is the data lines alone, with no column heading.
    if (withHeader) {
        const DriverParameters& p = workbench.Parameters();
        const DriverDescription& d = workbench.content.driver;
        text += Line("* This data was exported from the Fenmark KIVO LA Test System\n*\n");
        text += Line("* Manufacturer: %s\n", d.manufacturer.c_str());
        text += Line("* Model: %s\n", d.model.c_str());
        // Other digit counts drop every parameter line but keep the manufacturer, model and column
        // heading.
        if (HasParameterDigits(digits)) {
            const auto n = [digits](double v) { return Number(digits, v); };
            text += Line("* Piston Diameter = %s mm\n", n(p.pistonDiameter).c_str());
            text += Line("* f(s)= %s Hz\n", n(p.Fs).c_str());
            text += Line("* R(e)= %s Ohms\n", n(p.Re).c_str());
            text += Line("* Z(max)= %s Ohms\n", n(p.Zmax).c_str());
            text += Line("* Q(ms)= %s\n", n(p.Qms).c_str());
            text += Line("* Q(es)= %s\n", n(p.Qes).c_str());
            text += Line("* Q(ts)= %s\n", n(p.Qts).c_str());
            text += Line("* V(as)= %s liters     (%s cubic feet)\n", n(p.Vas).c_str(),
                         n(p.VasCubicFeet).c_str());
            text += Line("* L(e)= %s mH\n", n(p.Le1k).c_str());
            text += Line("* n(0)= %s %%\n", n(p.n0).c_str());
            text += Line("* SPL= %s 1W/1m\n", n(p.SPL).c_str());
            text += Line("* M(ms)= %s grams\n", n(p.Mms).c_str());
            // Labelled in mm/N, so given in mm/N.
            text += Line("* C(ms)= %s mm/N\n", n(p.Cms * 1000).c_str());
            text += Line("* BL= %s \n", n(p.BL).c_str());
            text += Line("* K(r)= %s \n", n(p.Kr).c_str());
            text += Line("* X(r)= %s \n", n(p.Xr).c_str());
            text += Line("* K(i)= %s \n", n(p.Ki).c_str());
            text += Line("* X(i)= %s \n", n(p.Xi).c_str());
        }
        // Two empty comment lines and the column heading separate the header from the data.
        text += Line("*\n*\n");
        text += Line("Freq            Impedance       Phase\n");
    }
    AppendData(text, points);
    return text;
}

// Unlike KivoText, the header is always written, with tab-separated short labels and units. It
// lists fewer parameters and takes the inductance from Le10k rather than Le1k.
std::string ClioText(const CDocZ& workbench, const std::vector<PlotColumn>& points, int digits) {
    const DriverParameters& p = workbench.Parameters();
    const DriverDescription& d = workbench.content.driver;
    std::string text;
    text += Line("* This data was exported from KIVO LA\n*\n");
    text += Line("* Manufacturer: %s\n", d.manufacturer.c_str());
    text += Line("* Model: %s\n", d.model.c_str());
    if (HasParameterDigits(digits)) {
        const auto n = [digits](double v) { return Number(digits, v); };
        text += Line("D    \t%s\t[mm]\n", n(p.pistonDiameter).c_str());
        text += Line("Re   \t%s\t[Ohms]\n", n(p.Re).c_str());
        text += Line("Fs   \t%s\t[Hz]\n", n(p.Fs).c_str());
        text += Line("Zm   \t%s\t[Ohms]\n", n(p.Zmax).c_str());
        text += Line("BL   \t%s\t[N/A]\n", n(p.BL).c_str());
        text += Line("Qms  \t%s\n", n(p.Qms).c_str());
        text += Line("Qes  \t%s\n", n(p.Qes).c_str());
        text += Line("Qts  \t%s\n", n(p.Qts).c_str());
        text += Line("Vas  \t%s \t[liters]\n", n(p.Vas).c_str());
        text += Line("L10k \t%s\t[mH]\n", n(p.Le10k).c_str());
        text += Line("n0   \t%s\t[%%]\n", n(p.n0).c_str());
        text += Line("dBSPL  \t%s\t[1W/1m]\n", n(p.SPL).c_str());
        text += Line("Ms   \t%s\t[grams]\n", n(p.Mms).c_str());
        // Compliance is scaled by 1000 for its mm/N label, as in KivoText.
        text += Line("Cms  \t%s\t[mm/N]\n", n(p.Cms * 1000).c_str());
    }
    text += Line("*\n*\n");
    text += Line("Freq            Impedance       Phase\n");
    AppendData(text, points);
    return text;
}

} // namespace kivo::exporting
