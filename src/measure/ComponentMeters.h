#pragma once

#include "MeasurementContext.h"
#include "platform/DialogModel.h"

#include <map>

namespace kivo {

class CommandTable;
class ComponentMeters;
class FreeAirParameters;
class ImpedanceSweep;

enum class MeterKind { Resistor, Inductor, Capacitor };

// The common part of the three meter dialogs: Test runs one sweep, Close closes unless a
// procedure runs; the result lines and the status line are filled in by the evaluation.
class MeterDialog : public DialogModel {
public:
    static constexpr int kStatus = 1618;

    MeterDialog(ComponentMeters& meters, MeterKind kind)
        : m_meters(meters)
        , m_kind(kind) {}

    std::vector<DialogButton> Buttons() const override;
    void Press(int buttonId) override;

    void SetValue(int id, std::string text) { m_values[id] = std::move(text); }
    void ClearValues() { m_values.clear(); }

protected:
    DialogField Output(int id, std::string key, std::string label, std::string unit) const;
    static DialogField Static(std::string text) { return {0, {}, std::move(text), {}, false, {}}; }

private:
    ComponentMeters& m_meters;
    MeterKind m_kind;
    std::map<int, std::string> m_values;
};

class CMeasure_R final : public MeterDialog {
public:
    static constexpr int kValue = 1622;
    explicit CMeasure_R(ComponentMeters& meters)
        : MeterDialog(meters, MeterKind::Resistor) {}
    std::string Caption() const override { return "Measure a Resistor"; }
    std::vector<DialogField> Fields() const override;
};

class CMeasure_L final : public MeterDialog {
public:
    static constexpr int kValue = 1623;
    static constexpr int kResistance = 33454;
    explicit CMeasure_L(ComponentMeters& meters)
        : MeterDialog(meters, MeterKind::Inductor) {}
    std::string Caption() const override { return "Measure an Inductor"; }
    std::vector<DialogField> Fields() const override;
};

class CMeasure_C final : public MeterDialog {
public:
    static constexpr int kValue = 1624;
    // Rows ESR, DF, Q, delta; columns 120 Hz, 1 kHz, 10 kHz.
    static constexpr int kLossFields[4][3] = {
        {1662, 1663, 1664}, {1665, 1666, 1667}, {1668, 1669, 1670}, {1672, 1674, 1675}};
    explicit CMeasure_C(ComponentMeters& meters)
        : MeterDialog(meters, MeterKind::Capacitor) {}
    std::string Caption() const override { return "Measure a Capacitor"; }
    std::vector<DialogField> Fields() const override;
};

// The resistor, inductor and capacitor meters (commands 33451, 33452, 33450): each a dialog
// whose Test runs an impedance sweep; the completion chain calls the meter's evaluation, which
// shows the value and writes it into the Workbench description. UI thread.
class ComponentMeters {
public:
    ComponentMeters(MeasurementContext context, ImpedanceSweep& sweep, FreeAirParameters& freeAir)
        : m_context(context)
        , m_sweep(sweep)
        , m_freeAir(freeAir)
        , m_resistor(*this)
        , m_inductor(*this)
        , m_capacitor(*this) {}

    void Register(CommandTable& commands);

    void Open(MeterKind kind);
    void Test(MeterKind kind);
    // Whether a measurement procedure owns the instrument (Test and Close are then ignored).
    bool ProcedureRunning() const;

    void EvaluateResistor();
    void EvaluateInductor();
    void EvaluateCapacitor();

    MeterDialog& Dialog(MeterKind kind);

private:
    void ResetWorkbench();
    void Completed(MeterDialog& dialog, std::string description);

    MeasurementContext m_context;
    ImpedanceSweep& m_sweep;
    FreeAirParameters& m_freeAir;
    CMeasure_R m_resistor;
    CMeasure_L m_inductor;
    CMeasure_C m_capacitor;
};

} // namespace kivo
