#pragma once

#include "MeasurementContext.h"

#include <functional>

namespace kivo {

class CDocZ;
class CommandTable;
class ImpedanceSweep;

// "Measure Free Air Parameters" (command 1338): one impedance sweep of a driver hanging in free
// air, and from its curve Re, Fs, Zmax, Qms, Qes, Qts, Le at 1 kHz and 10 kHz and the
// semi-inductance model Z = Re + Kr w^Xr + j Ki w^Xi (7 to 14 kHz), by the classic half-power
// method; then a least-squares fit of the driver model beside them. UI thread.
class FreeAirParameters {
public:
    FreeAirParameters(MeasurementContext context, ImpedanceSweep& sweep)
        : m_context(context)
        , m_sweep(sweep) {}

    void Register(CommandTable& commands);
    // The evaluations that take over a free-air measurement: the impedance calibration (given
    // the measured resistance of its resistor) and the rub and buzz test.
    void SetEvaluations(std::function<void(double)> calibration, std::function<void()> rubAndBuzz) {
        m_calibration = std::move(calibration);
        m_rubAndBuzz = std::move(rubAndBuzz);
    }

    // Sets the free-air measurement pending and starts the sweep, after the connect prompt
    // unless it is skipped. Ignored while a procedure runs.
    void Measure();
    // The completion, after the impedance sweep's, and of an import: the calibration's
    // evaluation while one runs, otherwise the parameters; then rub and buzz when armed.
    void Finish();

    // Re from the Workbench: the mean |Z| of bins 8 to 11, or of 300 to 2999 with the
    // calibration-resistor rule; 0 for a non-number, limited to 0 .. 100000, five significant
    // digits, 0 below 0.000005. Stored as the last measured Re and the Workbench's Re.
    double MeasureRe(bool calibrationResistorRule);
    // Everything from the current Workbench curve (the classic parameters, then the model fit
    // beside them); clears the free-air pending flag. A series of sweeps that keeps only the
    // parameters leaves the fit out unless its values stand for them (withFit false).
    void Compute(bool withFit = true);
    // The model fit of a record's curve from its classic parameters, stored in the record; with
    // apply and the fitted set chosen in the settings it also replaces the record's parameters.
    void FitModel(CDocZ& record, bool apply = true);
    // Where a record's curve starts to be usable for the parameters, Hz.
    static double LowestValidFrequency(const CDocZ& record);

private:
    MeasurementContext m_context;
    ImpedanceSweep& m_sweep;
    std::function<void(double)> m_calibration;
    std::function<void()> m_rubAndBuzz;
};

} // namespace kivo
