#pragma once

#include "MeasurementContext.h"
#include "platform/DialogModel.h"

#include <string>

namespace kivo {

class CommandTable;
class FreeAirParameters;
class ImpedanceCalibration;

// "Impedance Calibration": the value of the calibration resistor in kilo-ohms, and the choice
// between measuring it (OK) and going back to the default factor.
class CZCalDialog final : public DialogModel {
public:
    static constexpr int kResistorEdit = 1343;
    static constexpr int kRestoreDefault = 1341;

    explicit CZCalDialog(ImpedanceCalibration& calibration)
        : m_calibration(calibration) {}

    void Prepare(double resistorKOhms);

    std::string Caption() const override { return "Impedance Calibration"; }
    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    std::optional<std::string> SetField(int id, std::string_view text) override;
    void Press(int buttonId) override;

private:
    ImpedanceCalibration& m_calibration;
    std::string m_text;
    double m_kiloOhms = 0.1;
};

// The impedance calibration (command 33205): the calibration resistor is measured with the
// free-air procedure, without any factor; its known value over the measured one becomes the
// primary calibration factor, checked by a second measurement with the new factor. UI thread.
class ImpedanceCalibration {
public:
    static constexpr double kMinimumFactor = 0.92;
    static constexpr double kMaximumFactor = 1.1;

    ImpedanceCalibration(MeasurementContext context, FreeAirParameters& freeAir)
        : m_context(context)
        , m_freeAir(freeAir)
        , m_dialog(*this) {}

    void Register(CommandTable& commands);

    void OpenDialog();
    CZCalDialog& Dialog() { return m_dialog; }

    // The dialog's buttons.
    void Start(double resistorKOhms);
    void RestoreDefault();
    // With the resistance measured in the calibration sweep (free-air evaluation or import).
    void Complete(double measuredOhms);
    // After a sweep that was never detected: the level and factor in force before the run.
    void Abandon();

private:
    void Finish();
    // The range test; a factor outside it is replaced by the previous one, with the message.
    bool KeepFactorInRange();

    MeasurementContext m_context;
    FreeAirParameters& m_freeAir;
    CZCalDialog m_dialog;
    double m_savedSweepLevel = 0.0;
    bool m_running = false;
    bool m_evaluated = false;
};

} // namespace kivo
