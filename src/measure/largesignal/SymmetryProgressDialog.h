#pragma once

#include "platform/DialogModel.h"

#include <functional>
#include <string>

namespace kivo {

// The modeless progress report of a Symmetry test (CLASymTestDlg1): three lines of text that
// the procedure rewrites as it goes (the sweep in progress, the energy the last sweep left in
// the voice coil, the cool-down), the sweep counter, the energy and the estimated temperature
// rise, and Cancel. UI thread.
class CLASymTestDlg1 final : public DialogModel {
public:
    static constexpr int kFirstLine = 1706;
    static constexpr int kSecondLine = 1708;
    static constexpr int kThirdLine = 1709;
    static constexpr int kSweepLine = 1710;
    static constexpr int kEnergy = 1711;
    static constexpr int kTemperatureRise = 1712;

    // cancel runs when the user presses Cancel, after the dialog has closed.
    explicit CLASymTestDlg1(std::function<void()> cancel)
        : m_cancel(std::move(cancel)) {}

    bool IsModeless() const override { return true; }
    std::string Caption() const override { return "Symmetry Test"; }
    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    void Press(int buttonId) override;

    // Back to the texts it opens with.
    void Reset();
    void SetFirstLine(std::string text) { m_lines[0] = std::move(text); }
    void SetSecondLine(std::string text) { m_lines[1] = std::move(text); }
    void SetThirdLine(std::string text) { m_lines[2] = std::move(text); }
    // "Sweep k of N ".
    void SetSweep(int sweepNumber, int totalSweeps);
    // Joules and degrees C of the previous sweep.
    void SetEnergy(double joules, double temperatureRise);

    const std::string& Line(int index) const { return m_lines[static_cast<std::size_t>(index)]; }

private:
    std::function<void()> m_cancel;
    std::string m_lines[3];
    std::string m_sweep;
    double m_energy = 0.0;
    double m_temperatureRise = 0.0;
};

} // namespace kivo
