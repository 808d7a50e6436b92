#pragma once

#include "LinearityLevels.h"
#include "platform/DialogModel.h"

#include <string>

namespace kivo {

class LinearityTest;

// The set-up dialog of the Linearity test (CLA_Lin_Test_Dlg, "Linearity Test"): the highest
// level, the number of sweeps, the dB step and the direction. It stays open for the whole run;
// Test starts it, Cancel closes the dialog. The edits keep their ranges while typed: a value
// outside is replaced by the nearest bound and the edit shows that. UI thread.
class CLA_Lin_Test_Dlg final : public DialogModel {
public:
    static constexpr int kLevelEdit = 1690;
    static constexpr int kCountEdit = 1691;
    static constexpr int kStepEdit = 1692;
    static constexpr int kIncreasing = 1693;
    static constexpr int kDecreasing = 1694;
    // The radio group as one line for scripts: "increasing" or "decreasing".
    static constexpr int kDirection = 1695;

    explicit CLA_Lin_Test_Dlg(LinearityTest& test)
        : m_test(test) {}

    // Fills the edits from the settings and checks the radio of the stored direction.
    void Prepare(const linearity::LinearitySetup& setup);
    // The values as Test reads them.
    linearity::LinearitySetup Values() const { return m_setup; }

    std::string Caption() const override { return "Linearity Test"; }
    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    std::optional<std::string> SetField(int id, std::string_view text) override;
    void Press(int buttonId) override;
    // Closes the dialog when the run is over.
    void CloseAfterRun() { Close(kOk); }

private:
    LinearityTest& m_test;
    linearity::LinearitySetup m_setup;
    std::string m_levelText;
    std::string m_countText;
    std::string m_stepText;
};

} // namespace kivo
