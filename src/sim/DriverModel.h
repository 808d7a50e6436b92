#pragma once

#include "DeviceModel.h"

#include <vector>

namespace kivo::sim {

// Thiele-Small description of a loudspeaker driver, in the units the presets use.
struct DriverModelParameters {
    double re = 6.0;  // DC resistance at rest, ohms
    double fs = 50.0; // free-air resonance, Hz
    double qms = 5.0;
    double qes = 0.5;
    double leMilliHenry = 0.5; // voice-coil inductance, when no semi-inductance terms are given
    // Lossy inductance: Re Z += kr omega^xr, Im Z += ki omega^xi (omega in rad/s).
    bool semiInductance = false;
    double kr = 0.0;
    double xr = 0.0;
    double ki = 0.0;
    double xi = 0.0;
    // Moving mass in grams; 0 when unknown (the impedance does not depend on it).
    double mmsGrams = 0.0;
    double sd = 0.0; // piston area, m^2
    // BL(x) = BL0 (1 + c1 x + c2 x^2 + ...), Kms(x) = Kms0 (1 + d1 x + ...), x in mm. The local
    // stiffness Kms(x) also sets the static offset that a DC current produces.
    std::vector<double> blPolynomial;
    std::vector<double> kmsPolynomial;
    // Voice-coil heating by the power of the DC and the drive together: temperature rise per
    // watt and the time constant with which the coil heats and cools.
    double thermalResistance = 0.0; // degrees C per W; 0 for none
    double thermalTimeConstant = 10.0;
    double copperCoefficient = 0.00393; // per degree C
    // A rubbing unit: friction that matters more the weaker the drive. Below the reference
    // voltage (RMS at the jig's output) the resonance rises by up to frictionFsShift (relative)
    // and Qms falls by up to frictionQmsFactor.
    double frictionFsShift = 0.0;
    double frictionQmsFactor = 1.0;
    double frictionReferenceVolts = 0.05;
    // Mounting for the V(as) measurements: a closed box behind the cone adds the stiffness of
    // its air, rho c^2 Sd^2 / Vb (needs Sd); a mass stuck to the cone adds to the moving mass.
    double boxVolumeLitres = 0.0;
    double addedMassGrams = 0.0;
};

// The electrical impedance of a driver: Re(T) + voice-coil inductance + the motional branch
// BL^2 / (Rms + j omega Mms + Kms / (j omega)), at the operating point the drive sets.
class DriverModel final : public DeviceModel {
public:
    explicit DriverModel(DriverModelParameters parameters);

    std::complex<double> Impedance(double f) const override;
    bool Update(const OperatingPoint& point, double sourceResistance) override;
    std::unique_ptr<DeviceModel> Clone() const override;

    const DriverModelParameters& Parameters() const { return m_parameters; }
    // Rest values (no DC, no heating, no friction).
    double MovingMassKg() const { return m_mms; }
    double ForceFactor() const { return m_bl0; }
    double Stiffness() const { return m_kms0; }
    // V(as) in litres with rho c^2 = 1.18 x 345^2, from the piston area; 0 without one.
    double VasLitres() const;
    // At the current operating point.
    double StaticOffsetMillimetres() const { return m_offsetMm; }
    double CurrentRe() const { return m_reNow; }
    double TemperatureRise() const { return m_temperatureRise; }
    // BL and Kms at an excursion x (mm) by the polynomials, T m and N/m.
    double ForceFactorAt(double xMm) const;
    double StiffnessAt(double xMm) const;
    // The static excursion (mm) a DC current (A) holds the cone at.
    double ExcursionForCurrent(double amperes) const { return SolveStaticOffset(amperes); }

private:
    double Polynomial(const std::vector<double>& coefficients, double xMm) const;
    double SolveStaticOffset(double current) const;

    DriverModelParameters m_parameters;
    double m_mms = 0.0;          // kg
    double m_bl0 = 0.0;          // T m
    double m_kms0 = 0.0;         // N/m
    double m_rms = 0.0;          // kg/s
    double m_boxStiffness = 0.0; // N/m
    double m_addedMass = 0.0;    // kg
    double m_temperatureRise = 0.0;
    double m_offsetMm = 0.0;
    double m_reNow = 0.0;
    double m_blNow = 0.0;
    double m_kmsNow = 0.0;
    double m_rmsNow = 0.0;
};

} // namespace kivo::sim
