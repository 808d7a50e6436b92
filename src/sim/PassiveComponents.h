#pragma once

#include "DeviceModel.h"

namespace kivo::sim {

// A resistor of r ohms.
class ResistorModel final : public DeviceModel {
public:
    explicit ResistorModel(double r)
        : m_r(r) {}
    std::complex<double> Impedance(double f) const override;
    std::unique_ptr<DeviceModel> Clone() const override;

private:
    double m_r;
};

// An inductor of l henries with series resistance r ohms.
class InductorModel final : public DeviceModel {
public:
    InductorModel(double l, double r)
        : m_l(l)
        , m_r(r) {}
    std::complex<double> Impedance(double f) const override;
    std::unique_ptr<DeviceModel> Clone() const override;

private:
    double m_l;
    double m_r;
};

// A capacitor of c farads with equivalent series resistance esr ohms.
class CapacitorModel final : public DeviceModel {
public:
    CapacitorModel(double c, double esr)
        : m_c(c)
        , m_esr(esr) {}
    std::complex<double> Impedance(double f) const override;
    std::unique_ptr<DeviceModel> Clone() const override;

private:
    double m_c;
    double m_esr;
};

// Nothing connected: an impedance far above anything the jig can resolve.
class OpenModel final : public DeviceModel {
public:
    std::complex<double> Impedance(double f) const override;
    std::unique_ptr<DeviceModel> Clone() const override;
};

} // namespace kivo::sim
