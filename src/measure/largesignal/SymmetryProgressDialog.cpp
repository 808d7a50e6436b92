/*
 * Holds the texts of the Symmetry progress dialog and turns them into the fields and the button a
 * DialogModel shows. The test procedure writes the lines through the setters, and Fields rebuilds
 * its list from those members on each call.
 */
#include "SymmetryProgressDialog.h"

#include "LargeSignalTexts.h"
#include "platform/Printf.h"

namespace kivo {

void CLASymTestDlg1::Reset() {
    m_lines[0] = std::string(text::SymmetryDialogOpening);
    m_lines[1].clear();
    m_lines[2].clear();
    m_sweep.clear();
    m_energy = 0.0;
    m_temperatureRise = 0.0;
}

void CLASymTestDlg1::SetSweep(int sweepNumber, int totalSweeps) {
    m_sweep = Printf(text::SymmetrySweepOfFormat, sweepNumber, totalSweeps);
}

void CLASymTestDlg1::SetEnergy(double joules, double temperatureRise) {
    m_energy = joules;
    m_temperatureRise = temperatureRise;
}

// Energy and temperature rise are formatted with one decimal on each call; the three text lines
// and the sweep line carry no label.
std::vector<DialogField> CLASymTestDlg1::Fields() const {
    return {
        {kFirstLine, "line-1", {}, m_lines[0], false, {}},
        {kSecondLine, "line-2", {}, m_lines[1], false, {}},
        {kThirdLine, "line-3", {}, m_lines[2], false, {}},
        {kSweepLine, "sweep", {}, m_sweep, false, {}},
        {kEnergy, "energy", "Energy of the last sweep:", Printf("%0.1f", m_energy), false, "J"},
        {kTemperatureRise, "temperature-rise",
         "Estimated temperature rise:", Printf("%0.1f", m_temperatureRise), false, "deg C"},
    };
}

std::vector<DialogButton> CLASymTestDlg1::Buttons() const {
    return {{kCancel, "cancel", "Cancel"}};
}

// Other button ids do nothing. The dialog is closed before the cancel callback runs, so the
// callback already sees it closed.
void CLASymTestDlg1::Press(int buttonId) {
    if (buttonId != kCancel) {
        return;
    }
    Close(kCancel);
    if (m_cancel) {
        m_cancel();
    }
}

} // namespace kivo
