/*
 * Impedances in ohms of simple passive parts at frequency f: reactance 2πfL for the inductor and
 * -1/(2πfC) for the capacitor. Each Clone returns a new heap copy of its model.
 */
#include "PassiveComponents.h"

#include <numbers>

namespace kivo::sim {

std::complex<double> ResistorModel::Impedance(double /*f*/) const {
    return {m_r, 0.0};
}

std::unique_ptr<DeviceModel> ResistorModel::Clone() const {
    return std::make_unique<ResistorModel>(*this);
}

std::complex<double> InductorModel::Impedance(double f) const {
    return {m_r, 2 * std::numbers::pi * f * m_l};
}

std::unique_ptr<DeviceModel> InductorModel::Clone() const {
    return std::make_unique<InductorModel>(*this);
}

std::complex<double> CapacitorModel::Impedance(double f) const {
    // At f = 0 or below, where -1/(2πfC) would divide by zero, the capacitor reads as an open
    // circuit, the same 1e12 ohms that OpenModel returns.
    if (f <= 0.0) {
        return {1e12, 0.0};
    }
    return {m_esr, -1.0 / (2 * std::numbers::pi * f * m_c)};
}

std::unique_ptr<DeviceModel> CapacitorModel::Clone() const {
    return std::make_unique<CapacitorModel>(*this);
}

std::complex<double> OpenModel::Impedance(double /*f*/) const {
    return {1e12, 0.0};
}

std::unique_ptr<DeviceModel> OpenModel::Clone() const {
    return std::make_unique<OpenModel>(*this);
}

} // namespace kivo::sim
