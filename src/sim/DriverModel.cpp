/*
 * Models a driver's electrical impedance from its Thiele-Small parameters. The constructor derives
 * rest values of moving mass, force factor, stiffness and mechanical resistance from Fs, Qms and
 * Qes. Update moves the current values with the operating point: coil heating raises Re, a DC
 * current offsets the cone where the polynomials change BL and stiffness, and a weak drive brings
 * in friction. Impedance reads only these current values, so before any Update it returns the rest
 * impedance.
 */
#include "DriverModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kivo::sim {
namespace {

constexpr double kRhoCSquared = 1.18 * 345.0 * 345.0;
// A mass for drivers described by Fs, Qms and Qes alone; the impedance does not depend on it.
constexpr double kNominalMassKg = 0.01;

bool Moved(double before, double after) {
    // Relative tolerance of 1e-4. The 1e-12 floor lets a value starting from zero count as moved
    // once it exceeds 1e-16.
    return std::fabs(after - before) > 1e-4 * std::max(std::fabs(before), 1e-12);
}

} // namespace

DriverModel::DriverModel(DriverModelParameters parameters)
    : m_parameters(std::move(parameters)) {
    // Example with Fs 50 Hz, Re 6, Qes 0.5, Qms 5 and the nominal 0.01 kg: omega is 314.16, Kms0
    // is 987 N/m, BL0 is sqrt(314.16 x 0.01 x 6 / 0.5) = 6.14 T m, and Rms is 0.628 kg/s.
    const double omega = 2 * std::numbers::pi * m_parameters.fs;
    m_mms = m_parameters.mmsGrams > 0 ? m_parameters.mmsGrams / 1000.0 : kNominalMassKg;
    m_kms0 = omega * omega * m_mms;
    m_bl0 = std::sqrt(omega * m_mms * m_parameters.re / m_parameters.qes);
    m_rms = omega * m_mms / m_parameters.qms;
    if (m_parameters.boxVolumeLitres > 0) {
        m_boxStiffness = kRhoCSquared * m_parameters.sd * m_parameters.sd /
                         (m_parameters.boxVolumeLitres / 1000.0);
    }
    m_addedMass = m_parameters.addedMassGrams / 1000.0;
    m_reNow = m_parameters.re;
    m_blNow = m_bl0;
    m_kmsNow = m_kms0;
    m_rmsNow = m_rms;
}

double DriverModel::VasLitres() const {
    // Vas = rho c^2 Sd^2 / Kms0 in m^3, times 1000 for litres. Without a piston area (Sd of 0) the
    // result is 0.
    return kRhoCSquared * m_parameters.sd * m_parameters.sd / m_kms0 * 1000.0;
}

double DriverModel::ForceFactorAt(double xMm) const {
    return m_bl0 * Polynomial(m_parameters.blPolynomial, xMm);
}

double DriverModel::StiffnessAt(double xMm) const {
    return m_kms0 * Polynomial(m_parameters.kmsPolynomial, xMm);
}

double DriverModel::Polynomial(const std::vector<double>& coefficients, double xMm) const {
    // Starting at 1 makes an empty coefficient list return exactly the rest value. The first
    // coefficient multiplies x, the next x^2, and so on.
    double value = 1.0;
    double power = 1.0;
    for (const double c : coefficients) {
        power *= xMm;
        value += c * power;
    }
    return value;
}

// The offset where the suspension's restoring force, the integral of the local stiffness,
// balances BL(x) times the DC current. Bisection: the restoring force grows monotonically.
double DriverModel::SolveStaticOffset(double current) const {
    if (current == 0.0) {
        return 0.0;
    }
    const auto imbalance = [&](double xMm) {
        // Integrates Kms0 (1 + d1 x + d2 x^2 ...) term by term to x + d1 x^2/2 + d2 x^3/3 .... The
        // division by 1000 turns millimetres into metres, giving newtons to compare with BL(x)
        // times the current.
        double restoring = xMm;
        double power = xMm;
        for (std::size_t i = 0; i < m_parameters.kmsPolynomial.size(); ++i) {
            power *= xMm;
            restoring += m_parameters.kmsPolynomial[i] * power / static_cast<double>(i + 2);
        }
        restoring *= m_kms0 / 1000.0;
        return restoring - m_bl0 * Polynomial(m_parameters.blPolynomial, xMm) * current;
    };
    double low = -50.0;
    double high = 50.0;
    // If no balance lies within +-50 mm, the cone is pinned at the limit in the direction of the
    // current.
    if (imbalance(low) > 0 || imbalance(high) < 0) {
        return current > 0 ? high : low;
    }
    // Eighty halvings of the 100 mm interval shrink it to about 1e-22 mm, below double precision
    // at these values.
    for (int iteration = 0; iteration < 80; ++iteration) {
        const double middle = (low + high) / 2;
        (imbalance(middle) < 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

bool DriverModel::Update(const OperatingPoint& point, double sourceResistance) {
    const DriverModelParameters& p = m_parameters;
    const double before[] = {m_reNow, m_blNow, m_kmsNow, m_rmsNow};

    if (p.thermalResistance > 0 && point.elapsedSeconds > 0) {
        // The DC of a large-signal test heats the coil as much as the drive does.
        const double share = p.re / (p.re + sourceResistance);
        const double squareVolts = point.dcVolts * point.dcVolts + point.rmsVolts * point.rmsVolts;
        const double power = squareVolts * share * share / p.re;
        // The temperature approaches power times thermal resistance by 1 - exp(-dt/tau); for
        // example, an update of one time constant covers 63% of the gap.
        const double settle = 1.0 - std::exp(-point.elapsedSeconds / p.thermalTimeConstant);
        m_temperatureRise += (power * p.thermalResistance - m_temperatureRise) * settle;
    }
    m_reNow = p.re * (1.0 + p.copperCoefficient * m_temperatureRise);

    // The DC current is computed through the heated Re, so heating also reduces the offset.
    m_offsetMm = SolveStaticOffset(point.dcVolts / (m_reNow + sourceResistance));
    m_blNow = m_bl0 * Polynomial(p.blPolynomial, m_offsetMm);
    m_kmsNow = m_kms0 * Polynomial(p.kmsPolynomial, m_offsetMm);

    double fsFactor = 1.0;
    double qmsFactor = 1.0;
    if (p.frictionFsShift != 0.0 || p.frictionQmsFactor != 1.0) {
        const double weight =
            p.frictionReferenceVolts / (point.rmsVolts + p.frictionReferenceVolts);
        fsFactor = 1.0 + p.frictionFsShift * weight;
        qmsFactor = 1.0 + (p.frictionQmsFactor - 1.0) * weight;
    }
    // Resonance goes with the square root of stiffness, so squaring fsFactor raises Fs by
    // fsFactor. Rms is then recomputed from the new resonance and the reduced Qms.
    m_kmsNow *= fsFactor * fsFactor;
    const double omega = std::sqrt(m_kmsNow / m_mms);
    m_rmsNow = omega * m_mms / (p.qms * qmsFactor);

    const double after[] = {m_reNow, m_blNow, m_kmsNow, m_rmsNow};
    for (std::size_t i = 0; i < std::size(before); ++i) {
        if (Moved(before[i], after[i])) {
            return true;
        }
    }
    return false;
}

std::complex<double> DriverModel::Impedance(double f) const {
    const double omega = 2 * std::numbers::pi * f;
    std::complex<double> z(m_reNow, 0.0);
    if (m_parameters.semiInductance) {
        if (omega > 0) {
            z += std::complex<double>(m_parameters.kr * std::pow(omega, m_parameters.xr),
                                      m_parameters.ki * std::pow(omega, m_parameters.xi));
        }
    } else {
        z += std::complex<double>(0.0, omega * m_parameters.leMilliHenry / 1000.0);
    }
    // At 0 Hz the motional branch and the semi-inductance are left out, leaving Re alone.
    if (omega > 0) {
        const std::complex<double> mechanical(m_rmsNow, omega * (m_mms + m_addedMass) -
                                                            (m_kmsNow + m_boxStiffness) / omega);
        z += m_blNow * m_blNow / mechanical;
    }
    return z;
}

std::unique_ptr<DeviceModel> DriverModel::Clone() const {
    // The copy carries the current state too: temperature rise, offset and the current values.
    return std::make_unique<DriverModel>(*this);
}

} // namespace kivo::sim
