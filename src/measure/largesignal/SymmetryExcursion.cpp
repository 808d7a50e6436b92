/*
 * Integrates each Symmetry sweep's static excursion outwards from the centre sweep. For each pair
 * of neighbouring memories, TrapezoidTerms forms the current, compliance and force-factor terms.
 * These are weighted with h1, a centre-dependent h2 and h3, summed in running totals each way, and
 * scaled by g x 1000.
 */
#include "SymmetryExcursion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kivo::symmetry {
namespace {

// The three trapezoid products between two neighbouring memories, before weighting.
struct Terms {
    double u; // BL Cms dI
    double v; // -BL I dCms
    double w; // -Cms I dBL
};

// The trapezoid terms between two neighbouring memories, inner towards the centre.
Terms TrapezoidTerms(const SymmetrySweep& inner, const SymmetrySweep& outer) {
    // Magnitudes are used, so the sign of the DC current does not enter the terms. The direction
    // of each loop sets the sign of the result.
    const double iInner = std::fabs(inner.Ivc);
    const double iOuter = std::fabs(outer.Ivc);
    return {
        (inner.BL * inner.Cms + outer.BL * outer.Cms) * (iOuter - iInner) / 2,
        -(inner.BL * iInner + outer.BL * iOuter) * (outer.Cms - inner.Cms) / 2,
        -(inner.Cms * iInner + outer.Cms * iOuter) * (outer.BL - inner.BL) / 2,
    };
}

} // namespace

double ExcursionScale(double centreBl) {
    // BL 12.05 gives 1; BL 10 gives -2.05 x 0.032 + 1 = 0.9344. BL 20 would give 1.2544 but is
    // capped at 1.
    return std::min((centreBl - 12.05) * 0.032 + 1.0, 1.0);
}

double ComplianceTermWeight(double centreN0) {
    // n0 = 0.22 % gives L = 1 and h2 = 0.45; n0 = 2.2 % gives L = -1 and h2 = -0.45.
    const double level = centreN0 > 0 ? 2.0 * std::log10(0.22 / centreN0) + 1.0 : 5.0;
    return 0.45 * std::clamp(level, -5.0, 5.0);
}

std::vector<double> IntegrateExcursion(const SymmetrySeries& series) {
    const int count = series.Count();
    std::vector<double> x(static_cast<std::size_t>(count), 0.0);
    // An empty series returns an empty vector, before CentreMemory is read.
    if (count == 0) {
        return x;
    }
    const int c = series.CentreMemory();
    const SymmetrySweep& centre = series.Memory(c);
    const double scale = ExcursionScale(centre.BL) * 1000.0;
    const double h2 = ComplianceTermWeight(centre.n0);
    auto weighted = [h2](const Terms& t) {
        return kCurrentTermWeight * t.u + h2 * t.v + kForceFactorTermWeight * t.w;
    };

    double sum = 0.0;
    // The running sum starts at the centre, so x[c - 1] stays 0 and each memory above it gets the
    // total of every interval inside it.
    for (int m = c + 1; m <= count; ++m) {
        sum += weighted(TrapezoidTerms(series.Memory(m - 1), series.Memory(m)));
        x[static_cast<std::size_t>(m - 1)] = scale * sum;
    }
    sum = 0.0;
    // The sum restarts for the negative side. A memory skipped for a tiny BL still receives the
    // running total of the memories inside it.
    for (int m = c - 1; m >= 1; --m) {
        const SymmetrySweep& outer = series.Memory(m);
        if (std::fabs(outer.BL) >= 1e-8) {
            // Between m and m + 1 the current falls towards the centre, so the sum goes negative.
            const Terms t = TrapezoidTerms(series.Memory(m + 1), outer);
            sum -= weighted(t);
        }
        x[static_cast<std::size_t>(m - 1)] = scale * sum;
    }
    return x;
}

} // namespace kivo::symmetry
