#include "ClassicParameters.h"

#include "dsp/NaturalCubicSpline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace kivo {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double Bin(double f, double df) {
    return f / df;
}

// The motional branch Res / (1 + j Qms (f/Fs - Fs/f)).
struct Motional {
    double fs;
    double qms;
    double res;

    double Shape(double f) const { // real part over Res
        const double y = qms * (f / fs - fs / f);
        return 1.0 / (1.0 + y * y);
    }
    double Reactance(double f) const {
        const double y = qms * (f / fs - fs / f);
        return -res * y / (1.0 + y * y);
    }
};

// The peak of values near bin b (searched within a fifth of b either way), refined by a
// natural cubic spline through 21 bins around it evaluated every tenth of a bin.
void RefinePeak(const double* values, std::size_t bins, std::size_t b, double df, double& f,
                double& peak) {
    const std::size_t from = std::max<std::size_t>(b - b / 5, 11);
    const std::size_t to = std::min(b + b / 5 + 1, bins - 11);
    std::size_t best = std::clamp(b, from, to);
    for (std::size_t k = from; k < to; ++k) {
        if (values[k] > values[best]) {
            best = k;
        }
    }
    std::vector<double> x(21);
    std::vector<double> y(21);
    for (std::size_t i = 0; i < 21; ++i) {
        x[i] = static_cast<double>(best + i) - 10.0;
        y[i] = values[best + i - 10];
    }
    NaturalCubicSpline<double> spline;
    spline.Fit(x.data(), y.data(), x.size());
    peak = values[best];
    double at = static_cast<double>(best);
    for (int h = -30; h <= 30; ++h) {
        const double position = static_cast<double>(best) + h / 10.0;
        const double value = spline.Evaluate(position);
        if (value > peak) {
            peak = value;
            at = position;
        }
    }
    f = at * df;
}

// Where values falls through level walking from bin b downwards (down) or upwards, linearly
// interpolated; 0 when it does not.
double Crossing(const double* values, std::size_t bins, std::size_t b, double level, bool down,
                double df) {
    if (down) {
        for (std::size_t i = b; i >= 2; --i) {
            if (values[i - 1] < level) {
                const double t = (values[i] - level) / (values[i] - values[i - 1]);
                return (static_cast<double>(i) - t) * df;
            }
        }
        return 0.0;
    }
    for (std::size_t i = b; i + 1 < bins; ++i) {
        if (values[i + 1] < level) {
            const double t = (values[i] - level) / (values[i] - values[i + 1]);
            return (static_cast<double>(i) + t) * df;
        }
    }
    return 0.0;
}

// Least-squares Re and Res of r(f) = Re + Res g(f) at log-spaced bins of [from, to].
double FitRe(const ClassicCurve& c, const Motional& m, double from, double to) {
    double s1 = 0, sg = 0, sgg = 0, sr = 0, sgr = 0;
    const int count = std::max(8, static_cast<int>(32 * std::log2(to / from)));
    std::size_t last = 0;
    for (int i = 0; i <= count; ++i) {
        const double f = from * std::pow(to / from, static_cast<double>(i) / count);
        const auto k = static_cast<std::size_t>(std::lround(Bin(f, c.binWidth)));
        if (k == last || k == 0 || k >= c.bins) {
            continue;
        }
        last = k;
        const double g = m.Shape(static_cast<double>(k) * c.binWidth);
        const double r = c.resistance[k];
        s1 += 1;
        sg += g;
        sgg += g * g;
        sr += r;
        sgr += g * r;
    }
    const double det = s1 * sgg - sg * sg;
    if (!(s1 >= 3) || !(std::fabs(det) > 1e-12 * s1 * sgg)) {
        return s1 > 0 ? sr / s1 : 0.0;
    }
    return (sr * sgg - sg * sgr) / det;
}

// The mean of values over the bins of [from, to] Hz.
double BandMean(const double* values, const ClassicCurve& c, double from, double to,
                double& meanFrequency) {
    const auto first = static_cast<std::size_t>(std::ceil(Bin(from, c.binWidth)));
    const auto last = std::min(static_cast<std::size_t>(Bin(to, c.binWidth)), c.bins - 1);
    double sum = 0.0;
    double frequencies = 0.0;
    std::size_t count = 0;
    for (std::size_t k = std::max<std::size_t>(first, 1); k <= last; ++k) {
        sum += values[k];
        frequencies += static_cast<double>(k) * c.binWidth;
        ++count;
    }
    meanFrequency = count > 0 ? frequencies / static_cast<double>(count) : 0.0;
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

double Finite(double value) {
    return std::isfinite(value) ? value : 0.0;
}

// The resonance of the corrected resistance r(f) - re, whose motional share is
// Res / (1 + Qms^2 y^2), y = f/Fs - Fs/f: 1 / (r - re) is a parabola in y. A least-squares
// parabola through the peak's upper half (where r - re is at least half its largest value) gives
// its vertex (Fs), its value (1 / Res) and its curvature (Qms^2 / Res); the y of the current Fs
// is moved to the vertex and the fit repeated. False when the peak has too few bins.
bool FitPeak(std::span<const double> r, std::size_t peakBin, double re, double df, Motional& m) {
    const double top = r[peakBin] - re;
    if (!(top > 0)) {
        return false;
    }
    std::size_t low = peakBin;
    while (low > 1 && r[low - 1] - re >= top / 2) {
        --low;
    }
    std::size_t high = peakBin;
    while (high + 1 < r.size() && r[high + 1] - re >= top / 2) {
        ++high;
    }
    if (high - low + 1 < 4) {
        return false;
    }
    double fs = static_cast<double>(peakBin) * df;
    for (int pass = 0; pass < 4; ++pass) {
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, t0 = 0, t1 = 0, t2 = 0;
        for (std::size_t k = low; k <= high; ++k) {
            const double f = static_cast<double>(k) * df;
            const double y = f / fs - fs / f;
            const double u = 1.0 / (r[k] - re);
            s0 += 1;
            s1 += y;
            s2 += y * y;
            s3 += y * y * y;
            s4 += y * y * y * y;
            t0 += u;
            t1 += u * y;
            t2 += u * y * y;
        }
        // The normal equations of u = a + b y + c y^2, by Cramer's rule.
        const double det =
            s0 * (s2 * s4 - s3 * s3) - s1 * (s1 * s4 - s3 * s2) + s2 * (s1 * s3 - s2 * s2);
        if (!(std::fabs(det) > 0)) {
            return false;
        }
        const double a =
            (t0 * (s2 * s4 - s3 * s3) - s1 * (t1 * s4 - s3 * t2) + s2 * (t1 * s3 - s2 * t2)) / det;
        const double b =
            (s0 * (t1 * s4 - t2 * s3) - t0 * (s1 * s4 - s3 * s2) + s2 * (s1 * t2 - t1 * s2)) / det;
        const double c =
            (s0 * (s2 * t2 - s3 * t1) - s1 * (s1 * t2 - s2 * t1) + t0 * (s1 * s3 - s2 * s2)) / det;
        if (!(c > 0)) {
            return false;
        }
        const double y0 = -b / (2 * c);
        const double bottom = a - b * b / (4 * c);
        if (!(bottom > 0)) {
            return false;
        }
        fs *= (y0 + std::sqrt(y0 * y0 + 4)) / 2;
        m.fs = fs;
        m.res = 1.0 / bottom;
        m.qms = std::sqrt(c / bottom);
    }
    return std::isfinite(m.fs) && std::isfinite(m.qms) && std::isfinite(m.res);
}

// The voice coil's losses Kr w^Xr from the resistance around 7 and 14 kHz above Re and the
// motional share; zero where the curve shows none.
void FitLosses(const ClassicCurve& c, double re, const Motional& m, double& kr, double& xr) {
    kr = 0.0;
    xr = 0.0;
    if (!(15000.0 < c.binWidth * static_cast<double>(c.bins - 1))) {
        return;
    }
    double f7 = 0.0;
    double f14 = 0.0;
    const double r7 = BandMean(c.resistance, c, 6000.0, 8000.0, f7) - re - m.res * m.Shape(f7);
    const double r14 = BandMean(c.resistance, c, 12000.0, 15000.0, f14) - re - m.res * m.Shape(f14);
    // Below a thousandth of Re the curve shows no losses, only rounding and noise.
    if (!(r7 > 1e-3 * re && r14 > r7)) {
        return;
    }
    const double exponent = std::log(r14 / r7) / std::log(f14 / f7);
    if (exponent > 0 && exponent < 2) {
        xr = exponent;
        kr = Finite(r7 / std::pow(kTwoPi * f7, xr));
    }
}

} // namespace

ClassicParameters ExtractClassicParameters(const ClassicCurve& c, std::size_t coarseBin,
                                           double heldRe) {
    ClassicParameters p;
    if (c.bins < 64 || !(c.binWidth > 0)) {
        return p;
    }
    const double top = c.binWidth * static_cast<double>(c.bins - 1);
    const double from = std::max(c.fromHz, 2.0 * c.binWidth);
    const bool resonance = coarseBin > 11 && coarseBin + 11 < c.bins;
    if (!resonance) {
        double f = 0.0;
        p.re = heldRe > 0 ? heldRe
                          : Finite(BandMean(c.resistance, c, from, std::min(2 * from, top), f));
        return p;
    }

    // The resistance less the voice coil's losses, which rise with frequency and would
    // otherwise count as Re below the resonance and as motional near it.
    std::vector<double> corrected(c.resistance, c.resistance + c.bins);
    double fs = 0.0;
    double rmax = 0.0;
    RefinePeak(c.resistance, c.bins, coarseBin, c.binWidth, fs, rmax);
    double re = heldRe;
    if (!(re > 0)) {
        re = rmax;
        const auto peak = static_cast<std::size_t>(Bin(fs, c.binWidth));
        for (auto k = static_cast<std::size_t>(Bin(from, c.binWidth)); k < peak; ++k) {
            re = std::min(re, c.resistance[k]);
        }
    }
    Motional m{fs, 0.0, rmax - re};
    bool peakFitted = false;
    for (int pass = 0; pass < 5; ++pass) {
        FitLosses(c, re, m, p.kr, p.xr);
        const auto peakBin = static_cast<std::size_t>(std::lround(Bin(m.fs, c.binWidth)));
        // Only the resonance and the band below it are read from the corrected curve: its peak
        // and half-power points lie well within eight times the resonance for any Qms above
        // 0.07, and correcting the bins above would cost most of the extraction's time.
        const std::size_t span = std::min(c.bins, 8 * peakBin + 64);
        for (std::size_t k = 1; k < span; ++k) {
            const double omega = kTwoPi * static_cast<double>(k) * c.binWidth;
            corrected[k] = c.resistance[k] - (p.kr > 0 ? p.kr * std::pow(omega, p.xr) : 0.0);
        }
        const std::span<const double> read(corrected.data(), span);
        peakFitted =
            FitPeak(read, std::clamp<std::size_t>(peakBin, 2, span - 2), re, c.binWidth, m);
        if (!peakFitted) {
            // Too few bins across the peak for a fit: the half-power crossings of the curve.
            m.res = rmax - re;
            const double half = re + m.res / 2;
            const double f1 = Crossing(corrected.data(), span, peakBin, half, true, c.binWidth);
            const double f2 = Crossing(corrected.data(), span, peakBin, half, false, c.binWidth);
            m.qms = f2 > f1 && f1 > 0 ? m.fs / (f2 - f1) : 0.0;
        }
        if (heldRe > 0 || !(m.qms > 0)) {
            break;
        }
        // Re from the corrected resistance below the resonance, with the motional share the
        // current resonance gives.
        const ClassicCurve lower{c.magnitude, corrected.data(), c.reactance,
                                 span,        c.binWidth,       c.fromHz};
        re = FitRe(lower, m, from, std::min(m.fs / 2, top));
    }
    p.re = Finite(re);
    p.fs = Finite(m.fs);
    p.res = Finite(m.res);
    if (m.qms > 0 && m.res > 0) {
        p.qms = m.qms;
        p.qes = p.qms * p.re / m.res;
        p.qts = p.qms * p.qes / (p.qms + p.qes);
    }

    // The inductance: the reactance less the motional reactance.
    const auto inductance = [&](double f) {
        double fm = 0.0;
        const double x = BandMean(c.reactance, c, 0.995 * f, 1.005 * f, fm);
        return fm > 0 ? (x - m.Reactance(fm)) * 1000.0 / (kTwoPi * fm) : 0.0;
    };
    if (1005.0 < top) {
        p.le1k = std::max(Finite(inductance(1000.0)), 0.0);
    }
    if (10050.0 < top) {
        p.le10k = std::max(Finite(inductance(10000.0)), 0.0);
    }
    if (15000.0 < top) {
        double f7 = 0.0;
        double f14 = 0.0;
        const double x7 = BandMean(c.reactance, c, 6000.0, 8000.0, f7) - m.Reactance(f7);
        const double x14 = BandMean(c.reactance, c, 12000.0, 15000.0, f14) - m.Reactance(f14);
        if (x7 > 0 && x14 > 0) {
            p.xi = Finite(std::log(x14 / x7) / std::log(f14 / f7));
            p.ki = Finite(x7 / std::pow(kTwoPi * f7, p.xi));
        }
    }
    return p;
}

} // namespace kivo
