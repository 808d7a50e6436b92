/*
 * Builds the text lines of a printed report page: formatted numbers, the notes heading, the
 * one-line legend, three parameter columns and the oscilloscope settings line. Number rounds a
 * value with RoundForDisplay and prints it with %g, widening the precision so large values print
 * without an exponent. LegendLine and ParameterColumns both clamp the display digits to 3..5 and
 * count a parameter as set only when its rounded value is nonzero, so a value too small to show at
 * that precision is left out. ParameterColumns fills each of its three vectors through a Column
 * helper, so lines appear in the order of the calls.
 */
#include "ReportTexts.h"

#include "platform/Printf.h"
#include "state/RoundSignificant.h"

#include <algorithm>
#include <cmath>

namespace kivo::report {
namespace {

// Derives inches from millimetres: always for the piston diameter, and for the nominal diameter
// when no positive inch value is stored.
constexpr double kMillimetresPerInch = 25.4;

// The lines of one column: each added only when its value prints as something.
class Column {
public:
    // The Column keeps a reference into the caller's vector, so it must not outlive the array it
    // writes into.
    Column(int displayDigits, std::vector<std::string>& lines)
        : m_digits(displayDigits)
        , m_lines(lines) {}

    void Text(const char* label, const std::string& value) {
        if (!value.empty()) {
            m_lines.push_back(label + value);
        }
    }
    // The zero test uses the column's digits, so a value that rounds to zero drops its whole line,
    // label and unit included.
    void Value(const char* label, double value, const char* unit) {
        if (RoundForDisplay(value, m_digits) != 0.0) {
            m_lines.push_back(label + Number(value, m_digits) + unit);
        }
    }
    // Skips the zero test; used for lines whose condition the caller has already decided, such as
    // the diameter pair.
    void Always(std::string line) { m_lines.push_back(std::move(line)); }

private:
    int m_digits;
    std::vector<std::string>& m_lines;
};

// Both units use the same digits; a zero diameter still prints, as "0 mm (0 in.)".
std::string Diameter(const char* label, double millimetres, double inches, int digits) {
    return label + Number(millimetres, digits) + " mm (" + Number(inches, digits) + " in.)";
}

} // namespace

std::string Number(double value, int displayDigits) {
    // Digits outside 3..5 are taken as the nearest bound.
    const int digits = std::clamp(displayDigits, 3, 5);
    const double rounded = RoundForDisplay(value, digits);
    // %g turns to an exponent once the integer part has more digits than the precision.
    int precision = digits;
    // log10 needs a positive argument; values below 1 keep the base precision. For example, a
    // rounded 12300 with 3 digits gives floor(4.09) + 1 = 5, printing "12300" instead of
    // "1.23e+04".
    if (rounded >= 1.0) {
        precision = std::max(precision, static_cast<int>(std::floor(std::log10(rounded))) + 1);
    }
    return Printf("%1.*g", precision, rounded);
}

std::string NotesHeading(int slot) {
    // Any nonzero slot is printed as given, without a range check.
    return slot == 0 ? std::string("Workbench Notes:") : Printf("Memory %d Notes:", slot);
}

std::string LegendLine(const ReportRecord& record, int displayDigits) {
    const ReportParameters& p = record.parameters;
    const int digits = std::clamp(displayDigits, 3, 5);
    const auto set = [digits](double v) { return RoundForDisplay(v, digits) != 0.0; };
    const auto number = [digits](double v) { return Number(v, digits); };
    std::string line;
    if (!record.manufacturer.empty()) {
        line += record.manufacturer + ", ";
    }
    if (!record.model.empty()) {
        line += "Model: " + record.model + " : ";
    }
    if (set(p.Fs)) {
        line += "f(s) = " + number(p.Fs) + " Hz";
    }
    if (set(p.Qts)) {
        line += ", Q(ts) = " + number(p.Qts);
    }
    // V(as) and R(e) exclude each other: R(e) appears only when V(as) is not set. The cubic-feet
    // value has no test of its own.
    if (set(p.Vas)) {
        line += ", V(as) = " + number(p.Vas) + " liters  (" + number(p.VasCubicFeet) + " ft^3)";
    } else if (set(p.Re)) {
        line += ", R(e) = " + number(p.Re) + " Ohms";
    }
    return line;
}

std::array<std::vector<std::string>, 3> ParameterColumns(const ReportRecord& record,
                                                         int displayDigits, bool leAt10k) {
    const ReportParameters& p = record.parameters;
    const int digits = std::clamp(displayDigits, 3, 5);
    const auto set = [digits](double v) { return RoundForDisplay(v, digits) != 0.0; };
    // V(as) alone is enough to write both diameter lines, even when both diameters are zero.
    const bool diameters = set(p.nominalDiameter) || set(p.pistonDiameter) || set(p.Vas);
    // For example, 254 mm with no stored inch value gives 254 / 25.4 = 10 in.
    const double nominalInches = p.nominalDiameterInches > 0.0
                                     ? p.nominalDiameterInches
                                     : p.nominalDiameter / kMillimetresPerInch;

    std::array<std::vector<std::string>, 3> columns;
    Column first(digits, columns[0]);
    first.Text("Manufacturer: ", record.manufacturer);
    first.Value("f(s) = ", p.Fs, " Hz");
    first.Value("Q(ts) = ", p.Qts, "");
    // Written through Always after its own test because the line carries two numbers; only the
    // litre value decides.
    if (set(p.Vas)) {
        first.Always("V(as) = " + Number(p.Vas, digits) + " liters  (" +
                     Number(p.VasCubicFeet, digits) + " cubic feet)");
    }
    first.Value("SPL = ", p.SPL, " dB SPL 1W/1m");
    if (diameters) {
        first.Always(Diameter("Nominal Diam. = ", p.nominalDiameter, nominalInches, digits));
    }

    Column second(digits, columns[1]);
    second.Text("Model: ", record.model);
    second.Value("R(e) = ", p.Re, " Ohms");
    second.Value("Q(es) = ", p.Qes, "");
    if (diameters) {
        second.Always(Diameter("Piston Diam. = ", p.pistonDiameter,
                               p.pistonDiameter / kMillimetresPerInch, digits));
    }
    second.Value("SPL = ", p.SPL2V83, " dB SPL 2.83 Vrms");
    // Scaled by 1000 before the zero test, so whether the line appears depends on the mm/N value.
    second.Value("C(ms) = ", p.Cms * 1000.0, " mm/N");

    Column third(digits, columns[2]);
    third.Value("Z(max) = ", p.Zmax, " Ohms");
    // Exactly one inductance is considered, chosen by leAt10k; the other is never shown.
    if (leAt10k) {
        third.Value("L(e) = ", p.Le10k, " mH at 10kHz");
    } else {
        third.Value("L(e) = ", p.Le1k, " mH at 1kHz");
    }
    third.Value("Q(ms) = ", p.Qms, "");
    third.Value("BL = ", p.BL, "");
    third.Value("n(0) = ", p.n0, " %");
    third.Value("M(ms) = ", p.Mms, " grams");
    return columns;
}

std::string ScopeSettingsText(double voltsPerDivision, double msPerDivision) {
    // The two Printf results are joined; volts always get three decimals ("0.500" for 0.5), while
    // the time base uses %g, so 0.2 prints as "  0.2" and 10 as "   10".
    return Printf("Oscilliscope Settings: \t\tVolts per division = %5.3f", voltsPerDivision) +
           Printf("\t\tmSec per division = %5.3g \r\n\r\n", msPerDivision);
}

} // namespace kivo::report
