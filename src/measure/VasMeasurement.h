#pragma once

#include "MeasurementContext.h"

#include <string>
#include <string_view>

namespace kivo {

class CommandTable;
class FreeAirParameters;
class ImpedanceSweep;

// "Measure V(as) by the Selected Method" (command 33243) after the free-air parameters: the test
// box and added mass methods run a second sweep with the driver changed and compare the
// resonances; the specified SPL and specified M(md) methods compute at once. UI thread.
class VasMeasurement {
public:
    VasMeasurement(MeasurementContext context, ImpedanceSweep& sweep, FreeAirParameters& freeAir)
        : m_context(context)
        , m_sweep(sweep)
        , m_freeAir(freeAir) {}

    void Register(CommandTable& commands);

    void Measure();
    // The completion of the second sweep (V(as) pending).
    void EvaluateSweep();
    // The test-box or added-mass method with its second curve read from a file instead of
    // swept (the first from the Workbench, as a sweep or an import left it). False, after
    // saying why, when the inputs or the file do not allow it.
    bool EvaluateImportedCurve(const std::string& path);
    // M(md) from M(ms) unless the method setting is already M(md).
    void DeriveMmd();

private:
    void StartSweepMethod(int method);
    // Whether the Workbench and the inputs allow the sweep methods; says why not.
    bool SweepMethodReady(int method);
    void ImportCurve();
    // Appends the dated note to the Workbench notes once: a note already there is not repeated.
    void AppendNote(std::string_view note);
    void Finish();

    MeasurementContext m_context;
    ImpedanceSweep& m_sweep;
    FreeAirParameters& m_freeAir;
};

} // namespace kivo
