#pragma once

#include <complex>
#include <memory>

namespace kivo::sim {

// What the device sees of the drive signal, slowly varying: the DC voltage across the jig's
// output, the RMS of the drive, and how long it has been applied.
struct OperatingPoint {
    double dcVolts = 0.0;
    double rmsVolts = 0.0;
    double elapsedSeconds = 0.0; // time since the previous update
};

// A device under test seen from the jig's terminals: its small-signal impedance at the current
// operating point.
class DeviceModel {
public:
    virtual ~DeviceModel() = default;

    // Complex impedance in ohms at frequency f (Hz, f >= 0).
    virtual std::complex<double> Impedance(double f) const = 0;

    // Follows the drive; returns true when the impedance changed enough to matter.
    virtual bool Update(const OperatingPoint& /*point*/, double /*sourceResistance*/) {
        return false;
    }

    virtual std::unique_ptr<DeviceModel> Clone() const = 0;
};

} // namespace kivo::sim
