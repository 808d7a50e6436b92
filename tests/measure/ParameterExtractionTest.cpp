// The classic extraction and the model fit on exact model curves: what the methods themselves
// give, before any measurement adds to it.
#include "measure/ClassicParameters.h"
#include "measure/ImpedanceModelFit.h"
#include "sim/DriverModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace kivo {
namespace {

// Bins are about 0.336 Hz wide; 65536 of them span 0 to just under 22050 Hz, half the sample rate.
constexpr double kBinWidth = 44100.0 / 131072;
constexpr std::size_t kBins = 65536;

struct Curve {
    std::vector<double> magnitude = std::vector<double>(kBins, 0.0);
    std::vector<double> resistance = std::vector<double>(kBins, 0.0);
    std::vector<double> reactance = std::vector<double>(kBins, 0.0);

    // The model is evaluated from bin 1 up. Bin 0 copies bin 1's magnitude and resistance, and its
    // reactance stays 0.
    explicit Curve(const sim::DriverModel& model) {
        for (std::size_t k = 1; k < kBins; ++k) {
            const std::complex<double> z = model.Impedance(static_cast<double>(k) * kBinWidth);
            magnitude[k] = std::abs(z);
            resistance[k] = z.real();
            reactance[k] = z.imag();
        }
        magnitude[0] = magnitude[1];
        resistance[0] = resistance[1];
    }
    // Finds the largest |Z| strictly between 0.7·fs and 1.4·fs. The search starts from bin 1,
    // which is returned if no bin in that band has a larger magnitude.
    std::size_t PeakBin(double fs) const {
        std::size_t best = 1;
        for (std::size_t k = 1; k < kBins; ++k) {
            const double f = static_cast<double>(k) * kBinWidth;
            if (f > 0.7 * fs && f < 1.4 * fs && magnitude[k] > magnitude[best]) {
                best = k;
            }
        }
        return best;
    }
};

sim::DriverModelParameters Driver(double fs, double re, double qms, double qes, double le) {
    sim::DriverModelParameters p;
    p.fs = fs;
    p.re = re;
    p.qms = qms;
    p.qes = qes;
    p.leMilliHenry = le;
    return p;
}

// Builds a driver with Re 5.8 Ω, Qms 4, no plain inductance and the semi-inductance terms turned
// on.
sim::DriverModelParameters Lossy(double fs, double qes) {
    sim::DriverModelParameters p = Driver(fs, 5.8, 4.0, qes, 0.0);
    p.semiInductance = true;
    p.kr = 0.0045;
    p.xr = 0.68;
    p.ki = 0.021;
    p.xi = 0.74;
    return p;
}

// Extracts from fromHz up at the peak bin near fs. With heldRe 0 the tests expect Re to come from
// the curve; a nonzero heldRe is used as given.
ClassicParameters Classic(const Curve& curve, double fs, double fromHz = 3.0, double heldRe = 0.0) {
    return ExtractClassicParameters(ClassicCurve{curve.magnitude.data(), curve.resistance.data(),
                                                 curve.reactance.data(), kBins, kBinWidth, fromHz},
                                    curve.PeakBin(fs), heldRe);
}

ModelFitResult Fit(const Curve& curve, const ClassicParameters& c, double fromHz = 3.0,
                   double heldRe = 0.0) {
    // Fits from fromHz to 15 kHz, starting from the classic values.
    return FitImpedanceModel(FitCurve{curve.resistance.data(), curve.reactance.data(), kBins,
                                      kBinWidth, fromHz, 15000.0},
                             FitStart{c.re, c.fs, c.qms, c.qes, c.le1k}, heldRe);
}

TEST(ParameterExtractionTest, ModelCurvesGiveTheirOwnParameters) {
    // Woofers to tweeters, plain and lossy voice coils: both methods are exact on the model.
    const sim::DriverModelParameters drivers[] = {Driver(22, 3.4, 12.0, 0.45, 2.0),
                                                  Driver(45.4, 5.6, 4.1, 0.43, 0.62),
                                                  Driver(250, 7.5, 5.0, 1.4, 0.08),
                                                  Driver(1000, 3.6, 1.2, 1.8, 0.03),
                                                  Lossy(30, 0.5),
                                                  Lossy(900, 1.5)};
    for (const sim::DriverModelParameters& d : drivers) {
        const Curve curve((sim::DriverModel(d)));
        const ClassicParameters c = Classic(curve, d.fs);
        const ModelFitResult fit = Fit(curve, c);
        const double truth[] = {d.re, d.fs, d.qms, d.qes};
        const double classic[] = {c.re, c.fs, c.qms, c.qes};
        const double fitted[] = {fit.Re.value, fit.Fs.value, fit.Qms.value, fit.Qes.value};
        for (std::size_t v = 0; v < 4; ++v) {
            // The classic values must be within 0.02 % of the model's values and the fitted ones
            // within 0.0001 %.
            EXPECT_NEAR(classic[v] / truth[v], 1.0, 2e-4) << "Fs " << d.fs << " value " << v;
            EXPECT_NEAR(fitted[v] / truth[v], 1.0, 1e-6) << "Fs " << d.fs << " value " << v;
        }
        // On these exact curves the fit must choose the semi-inductance model for the lossy
        // drivers only and leave residuals under 1e-9.
        EXPECT_EQ(fit.semiInductance, d.semiInductance) << d.fs;
        EXPECT_LT(fit.rmsRelativeResidual, 1e-9) << d.fs;
        // Lossy coils are checked on xr and xi from the classic method and on Kr and Xi from the
        // fit; plain coils are checked on the inductance at 1 kHz.
        if (d.semiInductance) {
            EXPECT_NEAR(c.xr, d.xr, 1e-3);
            EXPECT_NEAR(c.xi, d.xi, 1e-3);
            EXPECT_NEAR(fit.Kr.value / d.kr, 1.0, 1e-6);
            EXPECT_NEAR(fit.Xi.value, d.xi, 1e-6);
        } else {
            EXPECT_NEAR(c.le1k / d.leMilliHenry, 1.0, 1e-3) << d.fs;
            EXPECT_NEAR(fit.Le1k.value / d.leMilliHenry, 1.0, 1e-6) << d.fs;
        }
    }
}

TEST(ParameterExtractionTest, ACurveThatStartsAboveDcStillGivesRe) {
    // An imported file that starts at 10 Hz: below it the import only extends the curve flat.
    const sim::DriverModelParameters d = Driver(45.4, 5.6, 4.1, 0.43, 0.62);
    Curve curve((sim::DriverModel(d)));
    // 10 / 0.3365 truncates to bin 29, at about 9.76 Hz, and bins 0 to 28 copy it, as a flat
    // extension would.
    const auto first = static_cast<std::size_t>(10.0 / kBinWidth);
    for (std::size_t k = 0; k < first; ++k) {
        curve.magnitude[k] = curve.magnitude[first];
        curve.resistance[k] = curve.resistance[first];
        curve.reactance[k] = curve.reactance[first];
    }
    // Starting at 10 Hz, Re must stay within 0.02 % and Qes within 0.05 %.
    const ClassicParameters c = Classic(curve, d.fs, 10.0);
    EXPECT_NEAR(c.re / d.re, 1.0, 2e-4);
    EXPECT_NEAR(c.qes / d.qes, 1.0, 5e-4);
    EXPECT_NEAR(Fit(curve, c, 10.0).Re.value / d.re, 1.0, 1e-6);
}

TEST(ParameterExtractionTest, AMeasuredReIsUsedAndHeld) {
    const sim::DriverModelParameters d = Driver(45.4, 5.6, 4.1, 0.43, 0.62);
    const Curve curve((sim::DriverModel(d)));
    // An ohmmeter reading 2 % high: the classic values follow it, the fit holds it.
    const double measured = 5.712;
    const ClassicParameters c = Classic(curve, d.fs, 3.0, measured);
    EXPECT_EQ(c.re, measured);
    EXPECT_NEAR(c.fs / d.fs, 1.0, 2e-4);
    const ModelFitResult fit = Fit(curve, c, 3.0, measured);
    ASSERT_TRUE(fit.valid);
    EXPECT_TRUE(fit.reHeld);
    EXPECT_EQ(fit.Re.value, measured);
    // A held Re reports zero uncertainty.
    EXPECT_EQ(fit.Re.uncertainty, 0.0);
    EXPECT_NEAR(fit.Fs.value / d.fs, 1.0, 1e-3);
    EXPECT_GT(fit.rmsRelativeResidual, 1e-3) << "a wrong Re leaves a residual";
}

TEST(ParameterExtractionTest, TheFitsUncertaintyIsTheScatterOfRepeatedFits) {
    // Noise of a known size on the curve: the scatter of the fitted values over many noisy
    // copies matches the uncertainty each single fit reports.
    const sim::DriverModelParameters d = Driver(45.4, 5.6, 4.1, 0.43, 0.62);
    const Curve exact((sim::DriverModel(d)));
    // The fixed seed 3 makes every run of the test draw the same noise, and σ = 0.01 is scaled to
    // 1 % of |Z| below.
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.01);
    std::vector<double> fs;
    std::vector<double> qms;
    double reportedFs = 0.0;
    double reportedQms = 0.0;
    constexpr int kRuns = 40;
    for (int run = 0; run < kRuns; ++run) {
        // Each run adds new noise to a fresh copy of the exact curve.
        Curve noisy = exact;
        for (std::size_t k = 1; k < kBins; ++k) {
            // 1 % of |Z| on each part, as the fit weighs them.
            noisy.resistance[k] += noise(random) * exact.magnitude[k];
            noisy.reactance[k] += noise(random) * exact.magnitude[k];
        }
        // The fit starts from the true values rather than from a classic extraction of the noisy
        // curve.
        const ModelFitResult fit =
            Fit(noisy, ClassicParameters{d.re, d.fs, 0.0, d.qms, d.qes, 0.0, d.leMilliHenry});
        ASSERT_TRUE(fit.valid);
        fs.push_back(fit.Fs.value);
        qms.push_back(fit.Qms.value);
        // Accumulates the mean of the reported uncertainties over the 40 runs.
        reportedFs += fit.Fs.uncertainty / kRuns;
        reportedQms += fit.Qms.uncertainty / kRuns;
    }
    // Returns the sample standard deviation, dividing by n - 1.
    const auto deviation = [](const std::vector<double>& v) {
        double mean = 0.0;
        for (const double x : v) {
            mean += x / static_cast<double>(v.size());
        }
        double sum = 0.0;
        for (const double x : v) {
            sum += (x - mean) * (x - mean);
        }
        return std::sqrt(sum / static_cast<double>(v.size() - 1));
    };
    std::printf("Fs: scatter %.4f Hz, reported %.4f Hz; Qms: scatter %.4f, reported %.4f\n",
                deviation(fs), reportedFs, deviation(qms), reportedQms);
    // The ratio of scatter to mean reported uncertainty must fall between 0.6 and 1.4.
    EXPECT_NEAR(deviation(fs) / reportedFs, 1.0, 0.4);
    EXPECT_NEAR(deviation(qms) / reportedQms, 1.0, 0.4);
}

} // namespace
} // namespace kivo
