/*
 * Fits a loudspeaker impedance model to a measured curve and reports its parameters with
 * uncertainties. Points takes one bin per log-spaced frequency of the band. Fit runs a Fitter,
 * which does Levenberg-Marquardt on the relative complex residual using a central-difference
 * Jacobian and Cholesky steps. Fit then turns the normal matrix at the optimum into a covariance
 * through a Jacobi pseudo-inverse. FitImpedanceModel fits the plain-inductance model first, starts
 * the semi-inductance model from that result, and keeps the model with the better Akaike
 * criterion. It converts the logarithmic parameters back, propagating their uncertainties to first
 * order.
 */
#include "ImpedanceModelFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

namespace kivo {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kPointsPerOctave = 64;
// Eight slots hold the semi-inductance model, and the plain model uses slots 0 to 4. Because kLnLe
// and kLnKr share slot 4, the value there is ln Le or ln Kr depending on which model reads the
// vector.
constexpr std::size_t kMaxParameters = 8;

// The parameters as the fit moves them: logarithms of the positive ones, so that no step can
// make them negative, and the exponents as they are.
enum Index : std::size_t { kRe, kLnFs, kLnQms, kLnQes, kLnLe = 4, kLnKr = 4, kXr, kLnKi, kXi };

using Vector = std::array<double, kMaxParameters>;
using Matrix = std::array<Vector, kMaxParameters>;

// One fitted bin. lnOmega = ln(2 pi f) is kept so that the semi-inductance terms w^X become exp(X
// lnOmega). The weight makes each residual relative to the measured |Z|.
struct Point {
    double f;
    double lnOmega;
    std::complex<double> z;
    double weight; // 1 / |Z|
};

// The model for one parameter vector: its transcendental parts are taken once, so that each
// point costs a few multiplications (and two exponentials for the lossy voice coil).
class Model {
public:
    // Res is derived as Re Qms / Qes rather than fitted; for example Re 6, Qms 4 and Qes 0.5 give
    // Res 48 ohms. The voice-coil terms of the model not in use are set to zero and never read.
    Model(const Vector& p, bool semiInductance)
        : m_semi(semiInductance)
        , m_re(p[kRe])
        , m_fs(std::exp(p[kLnFs]))
        , m_qms(std::exp(p[kLnQms]))
        , m_res(p[kRe] * m_qms / std::exp(p[kLnQes]))
        , m_kr(semiInductance ? std::exp(p[kLnKr]) : 0.0)
        , m_xr(semiInductance ? p[kXr] : 0.0)
        , m_ki(semiInductance ? std::exp(p[kLnKi]) : 0.0)
        , m_xi(semiInductance ? p[kXi] : 0.0)
        , m_le(semiInductance ? 0.0 : std::exp(p[kLnLe])) {}

    std::complex<double> Impedance(const Point& point) const {
        std::complex<double> z(m_re, 0.0);
        if (m_semi) {
            // Kr w^Xr + j Ki w^Xi, with each power computed as exp(X ln w).
            z += std::complex<double>(m_kr * std::exp(m_xr * point.lnOmega),
                                      m_ki * std::exp(m_xi * point.lnOmega));
        } else {
            z += std::complex<double>(0.0, kTwoPi * point.f * m_le);
        }
        // y is zero at f = Fs, so the motional term is the real Res there and the model peaks at
        // Re + Res. For example, Qms 4, Fs 40 Hz and f 80 Hz give y = 4 (2 - 0.5) = 6.
        const double y = m_qms * (point.f / m_fs - m_fs / point.f);
        // res / (1 + j y)
        const double scale = m_res / (1.0 + y * y);
        return z + std::complex<double>(scale, -scale * y);
    }

private:
    bool m_semi;
    double m_re;
    double m_fs;
    double m_qms;
    double m_res;
    double m_kr;
    double m_xr;
    double m_ki;
    double m_xi;
    double m_le;
};

// Solves the symmetric positive system a x = b by Cholesky; false when it is not positive.
bool SolveCholesky(Matrix a, Vector b, std::size_t n, Vector& x) {
    // a and b are copies, so the caller's undamped matrix survives a failed try. Only the lower
    // triangle is read, and it is overwritten with the factor L.
    for (std::size_t j = 0; j < n; ++j) {
        double d = a[j][j];
        for (std::size_t k = 0; k < j; ++k) {
            d -= a[j][k] * a[j][k];
        }
        // The negated test also rejects a NaN pivot, so a matrix with non-finite entries fails
        // here and the caller raises lambda.
        if (!(d > 0)) {
            return false;
        }
        a[j][j] = std::sqrt(d);
        for (std::size_t i = j + 1; i < n; ++i) {
            double s = a[i][j];
            for (std::size_t k = 0; k < j; ++k) {
                s -= a[i][k] * a[j][k];
            }
            a[i][j] = s / a[j][j];
        }
    }
    // Forward substitution solves L z = b; the loop below then solves L' x = z by reading the
    // factor transposed.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < i; ++k) {
            b[i] -= a[i][k] * b[k];
        }
        b[i] /= a[i][i];
    }
    // i-- > 0 counts from n - 1 down to 0 without wrapping the unsigned index below zero.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t k = i + 1; k < n; ++k) {
            b[i] -= a[k][i] * b[k];
        }
        b[i] /= a[i][i];
    }
    x = b;
    return true;
}

// The pseudo-inverse of a symmetric matrix by Jacobi rotations: directions the data do not
// determine (an eigenvalue below 1e-12 of the largest) get no variance instead of an infinite
// one, so the parameters that are determined keep honest uncertainties.
Matrix PseudoInverse(Matrix a, std::size_t n) {
    // v accumulates the rotations and ends with the eigenvectors as its columns.
    Matrix v{};
    for (std::size_t i = 0; i < n; ++i) {
        v[i][i] = 1.0;
    }
    // At most 60 cyclic sweeps. The loop stops early once the off-diagonal sum of squares falls
    // below the absolute bound 1e-30.
    for (int sweep = 0; sweep < 60; ++sweep) {
        double off = 0.0;
        for (std::size_t p = 0; p < n; ++p) {
            for (std::size_t q = p + 1; q < n; ++q) {
                off += a[p][q] * a[p][q];
            }
        }
        if (off < 1e-30) {
            break;
        }
        for (std::size_t p = 0; p < n; ++p) {
            for (std::size_t q = p + 1; q < n; ++q) {
                if (a[p][q] == 0.0) {
                    continue;
                }
                // The angle that zeroes a[p][q]; the smaller root t is used for numerical
                // stability.
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                const double t =
                    (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // The rotation is applied to columns and then rows, keeping a symmetric with the
                // same eigenvalues.
                for (std::size_t k = 0; k < n; ++k) {
                    const double akp = a[k][p];
                    const double akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const double apk = a[p][k];
                    const double aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const double vkp = v[k][p];
                    const double vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        largest = std::max(largest, std::fabs(a[i][i]));
    }
    Matrix inverse{};
    for (std::size_t k = 0; k < n; ++k) {
        // Eigenvalues at or below 1e-12 of the largest, including negative and NaN ones, add
        // nothing. Every other eigenvalue adds v_k v_k' / lambda_k.
        if (!(a[k][k] > 1e-12 * largest)) {
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                inverse[i][j] += v[i][k] * v[j][k] / a[k][k];
            }
        }
    }
    return inverse;
}

// Keeps a reference to the points, so they must outlive the Fitter. m_free maps each position
// among the free parameters to its slot in the full vector. A held Re is left out, so the Jacobian
// and normal matrix cover only the free parameters.
class Fitter {
public:
    Fitter(const std::vector<Point>& points, bool semiInductance, bool reHeld)
        : m_points(points)
        , m_semi(semiInductance)
        , m_count(semiInductance ? 8 : 5) {
        // For example, the semi-inductance model with Re held frees slots 1 to 7, which is seven
        // parameters.
        for (std::size_t i = reHeld ? 1 : 0; i < m_count; ++i) {
            m_free[m_freeCount++] = i;
        }
    }

    // Runs Levenberg-Marquardt from p; false when it did not reach a usable optimum.
    bool Run(Vector& p) {
        double ssr = SumOfSquares(p);
        double lambda = 1e-3;
        for (m_iterations = 0; m_iterations < 200; ++m_iterations) {
            Jacobian(p);
            // a = J'J and g = -J'r form the Gauss-Newton system of the free parameters. Only the
            // lower triangle is summed, then mirrored.
            Matrix a{};
            Vector g{};
            for (std::size_t i = 0; i < m_freeCount; ++i) {
                for (std::size_t j = 0; j <= i; ++j) {
                    double s = 0.0;
                    for (std::size_t r = 0; r < m_residual.size(); ++r) {
                        s += m_jacobian[i][r] * m_jacobian[j][r];
                    }
                    a[i][j] = a[j][i] = s;
                }
                double s = 0.0;
                for (std::size_t r = 0; r < m_residual.size(); ++r) {
                    s += m_jacobian[i][r] * m_residual[r];
                }
                g[i] = -s;
            }
            m_normal = a;
            bool improved = false;
            // Lambda rises tenfold after each trial that fails to factor or does not lower the sum
            // of squares. Reaching 1e12 without a better point ends the fit at the current p.
            while (lambda < 1e12) {
                Matrix damped = a;
                for (std::size_t i = 0; i < m_freeCount; ++i) {
                    // Marquardt scaling multiplies lambda by the diagonal. The diagonal is floored
                    // at 1e-30, so a parameter with zero sensitivity still gets a positive pivot.
                    damped[i][i] += lambda * std::max(a[i][i], 1e-30);
                }
                Vector step{};
                if (SolveCholesky(damped, g, m_freeCount, step)) {
                    Vector trial = p;
                    for (std::size_t i = 0; i < m_freeCount; ++i) {
                        trial[m_free[i]] += step[i];
                    }
                    const double trialSsr = SumOfSquares(trial);
                    if (trialSsr < ssr) {
                        // An improvement smaller than 1e-12 of the sum counts as converged, but
                        // the step is still taken.
                        const bool settled = ssr - trialSsr < 1e-12 * ssr;
                        p = trial;
                        ssr = trialSsr;
                        // Each success relaxes the damping tenfold, down to a floor of 1e-12,
                        // moving toward pure Gauss-Newton steps.
                        lambda = std::max(lambda / 10, 1e-12);
                        improved = true;
                        if (settled) {
                            return Settle(p, ssr);
                        }
                        break;
                    }
                }
                lambda *= 10;
            }
            if (!improved) {
                return Settle(p, ssr);
            }
        }
        // After 200 outer iterations the current point is settled as it stands.
        return Settle(p, ssr);
    }

    double Ssr() const { return m_ssr; }
    int Iterations() const { return m_iterations; }
    std::size_t FreeCount() const { return m_freeCount; }
    std::size_t ResidualCount() const { return m_residual.size(); }
    // The covariance of the full parameter vector (zero rows for held parameters).
    Matrix Covariance() const {
        // The residual variance is ssr / (m - n). For example, 200 points give 400 residuals, and
        // with 8 free parameters that leaves 392 degrees of freedom.
        const double dof = static_cast<double>(m_residual.size() - m_freeCount);
        const double variance = dof > 0 ? m_ssr / dof : 0.0;
        const Matrix inverse = PseudoInverse(m_normal, m_freeCount);
        Matrix covariance{};
        for (std::size_t i = 0; i < m_freeCount; ++i) {
            for (std::size_t j = 0; j < m_freeCount; ++j) {
                covariance[m_free[i]][m_free[j]] = variance * inverse[i][j];
            }
        }
        return covariance;
    }

private:
    // Recomputes the Jacobian at the final p, so the covariance belongs to the accepted point and
    // not to the last linearization. Returns false only for a non-finite sum of squares.
    bool Settle(const Vector& p, double ssr) {
        m_ssr = ssr;
        Jacobian(p); // the normal matrix at the optimum, for the covariance
        for (std::size_t i = 0; i < m_freeCount; ++i) {
            for (std::size_t j = 0; j <= i; ++j) {
                double s = 0.0;
                for (std::size_t r = 0; r < m_residual.size(); ++r) {
                    s += m_jacobian[i][r] * m_jacobian[j][r];
                }
                m_normal[i][j] = m_normal[j][i] = s;
            }
        }
        return std::isfinite(ssr);
    }

    // Each point gives two residuals, real then imaginary, each divided by |Z|. A 1-ohm miss
    // therefore counts ten times more at 5 ohms than at 50 ohms.
    void Residuals(const Vector& p, std::vector<double>& out) const {
        out.resize(2 * m_points.size());
        const Model model(p, m_semi);
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            const Point& point = m_points[i];
            const std::complex<double> d = model.Impedance(point) - point.z;
            out[2 * i] = d.real() * point.weight;
            out[2 * i + 1] = d.imag() * point.weight;
        }
    }

    double SumOfSquares(const Vector& p) {
        Residuals(p, m_scratch);
        double ssr = 0.0;
        for (const double r : m_scratch) {
            ssr += r * r;
        }
        // A non-finite sum becomes infinity, so the trial comparison in Run rejects it.
        return std::isfinite(ssr) ? ssr : std::numeric_limits<double>::infinity();
    }

    void Jacobian(const Vector& p) {
        Residuals(p, m_residual);
        for (std::size_t i = 0; i < m_freeCount; ++i) {
            const std::size_t k = m_free[i];
            // Central difference with a step of 1e-6 relative to the parameter, and never less
            // than 1e-6. For example, ln Fs = 3.69 gives h = 3.69e-6.
            const double h = 1e-6 * std::max(1.0, std::fabs(p[k]));
            Vector up = p;
            Vector down = p;
            up[k] += h;
            down[k] -= h;
            Residuals(up, m_scratch);
            Residuals(down, m_scratch2);
            m_jacobian[i].resize(m_residual.size());
            for (std::size_t r = 0; r < m_residual.size(); ++r) {
                m_jacobian[i][r] = (m_scratch[r] - m_scratch2[r]) / (2 * h);
            }
        }
    }

    const std::vector<Point>& m_points;
    bool m_semi;
    std::size_t m_count;
    std::array<std::size_t, kMaxParameters> m_free{};
    std::size_t m_freeCount = 0;
    std::array<std::vector<double>, kMaxParameters> m_jacobian;
    std::vector<double> m_residual;
    std::vector<double> m_scratch;
    std::vector<double> m_scratch2;
    Matrix m_normal{};
    double m_ssr = 0.0;
    int m_iterations = 0;
};

// Bins at kPointsPerOctave log-spaced frequencies of the band, each once.
std::vector<Point> Points(const FitCurve& c) {
    std::vector<Point> points;
    // The band is clipped to bins 1 through bins - 1, so bin 0 and bins past the curve are never
    // requested.
    const double from = std::max(c.fromHz, c.binWidth);
    const double to = std::min(c.toHz, c.binWidth * static_cast<double>(c.bins - 1));
    if (!(to > from)) {
        return points;
    }
    // count + 1 frequencies run from 'from' to 'to' in equal steps of about 1/64 octave. For
    // example, 10 Hz to 10240 Hz is 10 octaves, giving count 641.
    const auto count = static_cast<int>(std::log2(to / from) * kPointsPerOctave) + 1;
    std::size_t last = 0;
    for (int i = 0; i <= count; ++i) {
        const double f = from * std::pow(to / from, static_cast<double>(i) / count);
        const auto bin = static_cast<std::size_t>(std::lround(f / c.binWidth));
        // At low frequencies a log step can be narrower than a bin, so rounding repeats a bin.
        // Frequencies only rise, so repeats are consecutive and comparing with the last kept bin
        // drops them.
        if (bin == last || bin == 0 || bin >= c.bins) {
            continue;
        }
        last = bin;
        const std::complex<double> z(c.resistance[bin], c.reactance[bin]);
        // Bins with non-finite values or |Z| of 1e-9 ohm or less are skipped, which keeps the
        // 1/|Z| weight finite. A kept point uses the bin's own frequency, not the requested one.
        if (std::isfinite(z.real()) && std::isfinite(z.imag()) && std::abs(z) > 1e-9) {
            const double frequency = static_cast<double>(bin) * c.binWidth;
            points.push_back(Point{frequency, std::log(kTwoPi * frequency), z, 1.0 / std::abs(z)});
        }
    }
    return points;
}

// The parameter is ln x, so x = exp(p), and to first order its uncertainty is x times the standard
// deviation of ln x.
FittedValue Positive(const Vector& p, const Matrix& covariance, std::size_t k) {
    const double value = std::exp(p[k]);
    return FittedValue{value, value * std::sqrt(std::max(covariance[k][k], 0.0))};
}

// The uncertainty of a function of the parameters with gradient g: sqrt(g' C g).
double Propagate(const Vector& g, const Matrix& covariance) {
    double s = 0.0;
    for (std::size_t i = 0; i < kMaxParameters; ++i) {
        for (std::size_t j = 0; j < kMaxParameters; ++j) {
            s += g[i] * covariance[i][j] * g[j];
        }
    }
    return std::sqrt(std::max(s, 0.0));
}

struct Candidate {
    bool ok = false;
    Vector p{};
    Matrix covariance{};
    double ssr = 0.0;
    double aic = 0.0;
    int iterations = 0;
};

Candidate Fit(const std::vector<Point>& points, const Vector& start, bool semi, bool reHeld,
              const FitCurve& curve) {
    Candidate c;
    Fitter fitter(points, semi, reHeld);
    c.p = start;
    // A failed run leaves ok false, with p holding wherever the run stopped.
    if (!fitter.Run(c.p)) {
        return c;
    }
    const double fs = std::exp(c.p[kLnFs]);
    const double qms = std::exp(c.p[kLnQms]);
    const double qes = std::exp(c.p[kLnQes]);
    // Fs must lie inside the requested band, and the Q values and Re within broad limits. The
    // covariance and criterion are still computed when this test fails.
    c.ok = fs > curve.fromHz && fs < curve.toHz && qms > 0.05 && qms < 1000 && qes > 0.01 &&
           qes < 1000 && c.p[kRe] > 0 && std::isfinite(fitter.Ssr());
    c.covariance = fitter.Covariance();
    c.ssr = fitter.Ssr();
    const auto m = static_cast<double>(fitter.ResidualCount());
    // Akaike criterion m ln(ssr/m) + 2k, with m residuals and k free parameters. The 1e-300 floor
    // keeps the logarithm finite for an exact fit.
    c.aic =
        m * std::log(std::max(c.ssr, 1e-300) / m) + 2.0 * static_cast<double>(fitter.FreeCount());
    c.iterations = fitter.Iterations();
    return c;
}

} // namespace

ModelFitResult FitImpedanceModel(const FitCurve& curve, const FitStart& start, double heldRe) {
    ModelFitResult result;
    // A positive heldRe fixes Re at that value and replaces the start's Re.
    const bool reHeld = heldRe > 0;
    const double re = reHeld ? heldRe : start.re;
    // The negated comparisons also reject NaN start values.
    if (!(re > 0 && start.fs > 0 && start.qms > 0 && start.qes > 0) || curve.bins < 4 ||
        !(curve.binWidth > 0)) {
        return result;
    }
    const std::vector<Point> points = Points(curve);
    // Fewer than 16 points gives an invalid result; 16 points already give 32 residuals against at
    // most eight parameters.
    if (points.size() < 16) {
        return result;
    }
    constexpr double kOmega1k = kTwoPi * 1000.0;
    // Without a start Le, 1e-5 H (0.01 mH) is used.
    const double le = start.le1kMilliHenry > 0 ? start.le1kMilliHenry / 1000.0 : 1e-5;

    Vector plain{};
    plain[kRe] = re;
    plain[kLnFs] = std::log(start.fs);
    plain[kLnQms] = std::log(start.qms);
    plain[kLnQes] = std::log(start.qes);
    plain[kLnLe] = std::log(le);
    const Candidate withLe = Fit(points, plain, false, reHeld, curve);

    // The lossy model starts from the plain one's result: the same reactance at 1 kHz, and
    // losses of a tenth of it.
    Vector lossy = withLe.ok ? withLe.p : plain;
    // Read before slot 4 is overwritten with ln Kr, because kLnLe and kLnKr share that slot. If
    // the plain fit failed, this is the start Le.
    const double leFitted = std::exp(lossy[kLnLe]);
    lossy[kXr] = 0.7;
    lossy[kXi] = 0.8;
    // Ki w1k^0.8 = Le w1k keeps the reactance at 1 kHz, and Kr w1k^0.7 = 0.1 Le w1k sets the loss
    // resistance to a tenth of it. For example, Le 0.5 mH gives 3.14 ohms of reactance and 0.314
    // ohms of loss at 1 kHz.
    lossy[kLnKi] = std::log(leFitted * kOmega1k / std::pow(kOmega1k, 0.8));
    lossy[kLnKr] = std::log(0.1 * leFitted * kOmega1k / std::pow(kOmega1k, 0.7));
    const Candidate withLosses = Fit(points, lossy, true, reHeld, curve);

    // The semi-inductance model has three more parameters, so its criterion must be lower by more
    // than 2. For example, plain -500 against lossy -501 keeps the plain model, while lossy -503
    // picks the lossy one.
    const bool semi = withLosses.ok && (!withLe.ok || withLosses.aic < withLe.aic - 2.0);
    const Candidate& best = semi ? withLosses : withLe;
    if (!best.ok) {
        return result;
    }
    const Vector& p = best.p;
    const Matrix& cov = best.covariance;
    result.valid = true;
    result.semiInductance = semi;
    result.reHeld = reHeld;
    // Re is fitted directly, so its standard deviation is its uncertainty. A held Re has a zero
    // covariance row and gets 0.
    result.Re = FittedValue{p[kRe], std::sqrt(std::max(cov[kRe][kRe], 0.0))};
    result.Fs = Positive(p, cov, kLnFs);
    result.Qms = Positive(p, cov, kLnQms);
    result.Qes = Positive(p, cov, kLnQes);
    const double qms = result.Qms.value;
    const double qes = result.Qes.value;
    const double qts = qms * qes / (qms + qes);
    Vector gradient{};
    // The gradients are taken with respect to the fitted ln Qms and ln Qes; for example, dQts/dln
    // Qms = Qts Qes / (Qms + Qes). Qms 4 and Qes 0.5 give Qts 0.444 with gradients 0.0494 and
    // 0.395.
    gradient[kLnQms] = qts * qes / (qms + qes);
    gradient[kLnQes] = qts * qms / (qms + qes);
    result.Qts = FittedValue{qts, Propagate(gradient, cov)};
    gradient = Vector{};
    if (semi) {
        result.Kr = Positive(p, cov, kLnKr);
        result.Ki = Positive(p, cov, kLnKi);
        result.Xr = FittedValue{p[kXr], std::sqrt(std::max(cov[kXr][kXr], 0.0))};
        result.Xi = FittedValue{p[kXi], std::sqrt(std::max(cov[kXi][kXi], 0.0))};
        // Le(1 kHz) = Ki w^(Xi - 1), in mH.
        const double le1k = 1000.0 * result.Ki.value * std::pow(kOmega1k, p[kXi] - 1.0);
        // dLe/dln Ki = Le and dLe/dXi = Le ln w1k, both in mH.
        gradient[kLnKi] = le1k;
        gradient[kXi] = le1k * std::log(kOmega1k);
        result.Le1k = FittedValue{le1k, Propagate(gradient, cov)};
    } else {
        const FittedValue henry = Positive(p, cov, kLnLe);
        // Both the value and its uncertainty are converted from henry to mH.
        result.Le1k = FittedValue{1000.0 * henry.value, 1000.0 * henry.uncertainty};
    }
    result.points = static_cast<int>(points.size());
    result.iterations = best.iterations;
    // The square root of the sum of squares per point, where each point contributes both its real
    // and imaginary relative residuals.
    result.rmsRelativeResidual = std::sqrt(best.ssr / static_cast<double>(points.size()));
    return result;
}

} // namespace kivo
