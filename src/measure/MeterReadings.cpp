/*
 * Turns the Workbench impedance curve into resistor, inductor and capacitor readings and formats
 * them for the meter fields and the description. A resistor reading is a fixed run of magnitude
 * bins; an inductor reading is mean reactance in narrow windows; a capacitor reading is mean
 * magnitude in windows, plus resistance and reactance around three frequencies. Collect averages a
 * value and its frequency per window, and Finite turns the infinities and NaNs of an empty window
 * or a zero divisor into 0.
 */
#include "MeterReadings.h"

#include "data/CDocZ.h"
#include "platform/Printf.h"
#include "state/RoundSignificant.h"

#include <cmath>
#include <numbers>

namespace kivo {
namespace {

struct Window {
    double low;
    double high;
};

// Means of a value and of the frequency over the bins strictly inside a window.
struct WindowMean {
    double sum = 0.0;
    double frequencySum = 0.0;
    int count = 0;
    void Add(double f, double value) {
        sum += value;
        frequencySum += f;
        ++count;
    }
    // With no bins, both means are 0, so a later division by the frequency gives inf or NaN for
    // Finite to clear.
    double Mean() const { return count > 0 ? sum / count : 0.0; }
    double Frequency() const { return count > 0 ? frequencySum / count : 0.0; }
};

// Gives bin i the frequency i × binWidth for i from first to last inclusive, and adds it to every
// window whose open band holds it; values needs last + 1 entries. Example: with 2 Hz bins, the
// 97–103 Hz window gets bins 49 to 51.
template <std::size_t N>
std::array<WindowMean, N> Collect(const std::array<Window, N>& windows, const double* values,
                                  std::size_t first, std::size_t last, double binWidth) {
    std::array<WindowMean, N> means{};
    for (std::size_t i = first; i <= last; ++i) {
        const double f = static_cast<double>(i) * binWidth;
        for (std::size_t w = 0; w < N; ++w) {
            if (f > windows[w].low && f < windows[w].high) {
                means[w].Add(f, values[i]);
            }
        }
    }
    return means;
}

double Finite(double x) {
    return std::isfinite(x) ? x : 0.0;
}

} // namespace

// Divides by 61, the count of indices 461 to 521. These are fixed indices, so the band they cover
// follows the bin width, and magnitude must hold at least 522 values.
double ReadResistor(const CDocZ& curve, int displayDigits) {
    double sum = 0.0;
    for (std::size_t k = 461; k <= 521; ++k) {
        sum += curve.magnitude[k];
    }
    return RoundForDisplay(sum / 61, displayDigits);
}

// Values above 110000 ohm and below 0.002 ohm show limit texts; others print with up to six
// significant digits padded to five characters, so 47.0 gives "   47".
std::string ResistorField(double ohms) {
    if (ohms > 110000) {
        return "> 100,000";
    }
    if (ohms < 0.002) {
        return "< 0.002";
    }
    return Printf("%5.6g", ohms);
}

std::string ResistorDescription(double ohms) {
    std::string text;
    if (ohms > 100500) {
        text = "\nThe resistor's value is:   R > 100,000 Ohms";
    } else if (ohms < 0.001) {
        text = "\nThe resistor's value is:   R < 0.002 Ohms";
    } else {
        text = Printf("\nThe resistor's value is:   R = %5.6g Ohms", ohms);
    }
    return text + "\r\n";
}

InductorReading ReadInductor(const CDocZ& curve) {
    static constexpr std::array<Window, InductorReading::kWindows> kWindows = {{{97, 103},
                                                                                {195, 205},
                                                                                {495, 505},
                                                                                {995, 1005},
                                                                                {1995, 2005},
                                                                                {4995, 5005},
                                                                                {9995, 10005},
                                                                                {19995, 20000}}};
    const double pi = 4 * std::atan(1.0);
    const std::size_t bins = curve.BinCount();
    InductorReading reading;
    // Reactance is read from bin 288 on; a curve of 288 bins or fewer leaves every window and the
    // reported value at 0.
    if (bins <= 288) {
        return reading;
    }
    const auto means = Collect(kWindows, curve.reactance.data(), 288, bins - 1, curve.binWidth);
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
        // Example: a mean X of 6.2832 Ω at 1000 Hz gives 6.2832 × 1000 / 6283.2 = 1 mH; an empty
        // window divides by 0 and yields 0.
        reading.millihenries[w] = Finite(means[w].Mean() * 1000 / (2 * pi * means[w].Frequency()));
    }
    // The 1 kHz window decides. Above 0.045 mH and below 110 mH it is reported; below 0.3 mH the 2
    // kHz window replaces it; below 0.1 mH the 5 kHz window does. So 0.2 mH reports the 2 kHz
    // value and 0.05 mH the 5 kHz value, while 150 mH or 0.04 mH leave 0.
    const double at1k = reading.millihenries[3];
    if (at1k > 0.045) {
        if (at1k < 110) {
            reading.reported = at1k;
        }
        if (at1k < 0.3) {
            reading.reported = reading.millihenries[4];
        }
        if (at1k < 0.1) {
            reading.reported = reading.millihenries[5];
        }
    }
    return reading;
}

std::string InductorField(double millihenries) {
    if (millihenries > 110) {
        return "L is greater than 100 mH.";
    }
    if (millihenries < 0.045) {
        return "L is less than .05 mH.";
    }
    return Printf("%5.6g", millihenries);
}

std::string InductorResistanceField(double ohms) {
    if (ohms > 11000) {
        return " > 10,000";
    }
    if (ohms < 0.002) {
        return " < .002";
    }
    return Printf("%5.6g", ohms);
}

std::string InductorDescription(double millihenries, double ohms) {
    std::string text;
    if (millihenries > 110) {
        text = "\r\nThe inductor's value is:   L > 100 mH";
    } else if (millihenries < 0.045) {
        text = "\r\nThe inductor's value is:   L < .05 mH";
    } else {
        text = Printf("\r\nThe inductor's value is:   L = %5.6g mH", millihenries);
    }
    if (ohms > 10000) {
        text += "\r\nThe inductor's series resistance is:   Re > 10,000 Ohms";
    } else if (ohms < 0.002) {
        text += "\r\nThe inductor's series resistance is:   Re < .002 Ohms";
    } else {
        text += Printf("\r\nThe inductor's series resistance is:   Re = %5.6g Ohms", ohms);
    }
    return text;
}

CapacitorReading ReadCapacitor(const CDocZ& curve, int displayDigits) {
    static constexpr std::array<Window, CapacitorReading::kWindows> kWindows = {{{8, 12},
                                                                                 {18, 22},
                                                                                 {48, 52},
                                                                                 {98, 102},
                                                                                 {198, 202},
                                                                                 {495, 505},
                                                                                 {995, 1005},
                                                                                 {1995, 2005},
                                                                                 {4995, 5005},
                                                                                 {9990, 10010}}};
    // |Z| must lie strictly between these for the jig to resolve the window's value.
    static constexpr std::array<double, CapacitorReading::kWindows> kAbove = {
        1.2, 1.5, 1.5, 2.5, 2.5, 2.5, 5, 5, 5, 5};
    static constexpr std::array<double, CapacitorReading::kWindows> kBelow = {
        1500, 1500, 1500, 1500, 20000, 30000, 40000, 50000, 50000, 50000};

    CapacitorReading reading;
    const std::size_t bins = curve.BinCount();
    // Fewer than two bins leave everything at 0; the windows are read from bin 1, skipping 0 Hz.
    if (bins < 2) {
        return reading;
    }
    const double w = curve.binWidth;
    const auto means = Collect(kWindows, curve.magnitude.data(), 1, bins - 1, w);
    double sum = 0.0;
    int valid = 0;
    for (std::size_t i = 0; i < kWindows.size(); ++i) {
        const double z = means[i].Mean();
        reading.meanMagnitude[i] = z;
        // Example: a mean |Z| of 159.15 Ω at 1000 Hz gives 1e6 / (2π × 1000 × 159.15) ≈ 1.0 µF.
        // Every window's value is stored, but only windows whose |Z| passes both limits enter the
        // mean.
        reading.microfarads[i] = Finite(1e6 / (2 * std::numbers::pi * means[i].Frequency() * z));
        if (z > kAbove[i] && z < kBelow[i]) {
            sum += reading.microfarads[i];
            ++valid;
        }
    }
    double c = valid > 0 ? sum / valid : 0.0;
    // Small results lose significant digits before the display rounding: 0.0012345 becomes
    // 0.00123, and 0.00045678 becomes 0.000457, then 0.00046.
    if (c < 0.01) {
        c = RoundSignificant(c, 3);
    }
    if (c < 0.001) {
        c = RoundSignificant(c, 2);
    }
    reading.reported = RoundForDisplay(c, displayDigits);

    // Each loss frequency averages the bins from n + from to n + to, taking every stride-th bin:
    // 15 bins at 120 Hz, 20 at 1 kHz, and 20 bins spaced 5 apart at 10 kHz.
    struct LossBins {
        double frequency;
        int from;
        int to;
        int stride;
    };
    static constexpr std::array<LossBins, CapacitorReading::kLossFrequencies> kLoss = {
        {{120, -10, 4, 1}, {1000, -10, 9, 1}, {10000, -50, 45, 5}}};
    for (std::size_t j = 0; j < kLoss.size(); ++j) {
        // The cast truncates, so with 3 Hz bins, 1000 Hz gives bin 333.
        const int n = static_cast<int>(kLoss[j].frequency / w);
        double esr = 0.0;
        double df = 0.0;
        int count = 0;
        for (int k = n + kLoss[j].from; k <= n + kLoss[j].to; k += kLoss[j].stride) {
            // Bins outside the curve are skipped; if none remain, ESR, DF, Q and the angle all
            // come out as 0.
            if (k < 0 || static_cast<std::size_t>(k) >= bins) {
                continue;
            }
            const double r = curve.resistance[static_cast<std::size_t>(k)];
            const double x = curve.reactance[static_cast<std::size_t>(k)];
            esr += std::fabs(r);
            // Zero reactance gives an infinite or NaN ratio, which counts as 0 but still adds to
            // the count.
            df += Finite(std::fabs(r / x));
            ++count;
        }
        esr = count > 0 ? esr / count : 0.0;
        df = count > 0 ? df / count : 0.0;
        reading.esr[j] = esr;
        // A DF of 0.01 gives 1 %, a Q of 100 and about 0.573°; the constant below is 180/π,
        // turning radians into degrees.
        reading.dissipationPercent[j] = df * 100;
        reading.q[j] = Finite(1 / df);
        reading.lossAngleDegrees[j] = std::atan(df) * 57.29577950560105;
    }
    return reading;
}

std::string CapacitorField(double microfarads) {
    if (microfarads < 0.0008) {
        return "< .001";
    }
    if (microfarads > 12000) {
        return "> 10,000";
    }
    return Printf("%5.6g", microfarads);
}

std::string LossField(double value, double smallest, const char* limitText, int displayDigits) {
    const double shown = RoundForDisplay(value, displayDigits);
    return shown < smallest ? std::string(limitText) : Printf("%5.5g", shown);
}

// One line gives C or a limit text, then there is one line per loss frequency with tab-separated
// ESR, DF, Q and loss angle; %% prints a literal percent sign.
std::string CapacitorDescription(const CapacitorReading& reading) {
    const double c = reading.reported;
    std::string text;
    if (c < 0.0018) {
        text = "The capacitor's value is:   C < .002 uF";
    } else if (c > 11000) {
        text = "The capacitor's value is:   C > 10,000 uF";
    } else {
        text = Printf("\nThe capacitor's value is:   C = %5.6g uF", c);
    }
    static constexpr std::array<const char*, CapacitorReading::kLossFrequencies> kNames = {
        "f = 120 Hz, ", "f = 1k Hz, ", "f = 10k Hz, "};
    for (std::size_t j = 0; j < kNames.size(); ++j) {
        text += "\r\n";
        text += kNames[j];
        text += Printf("\tESR = %5.4g Ohms, \tDF = %5.5g %%, \tQ = %5.4g, \tDELTA = %5.5g deg. ",
                       reading.esr[j], reading.dissipationPercent[j], reading.q[j],
                       reading.lossAngleDegrees[j]);
    }
    return text + "\r\n";
}

} // namespace kivo
