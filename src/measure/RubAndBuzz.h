#pragma once

#include "MeasurementContext.h"
#include "RubAndBuzzEvaluation.h"
#include "platform/DialogModel.h"

#include <map>
#include <string>

namespace kivo {

class CommandTable;
class FreeAirParameters;
class RubAndBuzz;

// "Rub and Buzz Test": the test level and tolerances, the production-mode options, and the
// two ways to begin. Both action buttons take the values, clamped to their ranges, first.
class CRub_and_Buzz_Setup_Dialog final : public DialogModel {
public:
    static constexpr int kTestLevel = 1611;
    static constexpr int kFsTolerance = 1612;
    static constexpr int kZmaxTolerance = 1613;
    static constexpr int kContinuous = 1614;
    static constexpr int kSkipDialogs = 1615;
    static constexpr int kInitialize = 1616;
    static constexpr int kResume = 1617;

    explicit CRub_and_Buzz_Setup_Dialog(RubAndBuzz& test)
        : m_test(test) {}

    void Prepare(const AppState& state);

    std::string Caption() const override { return "Rub and Buzz Test"; }
    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    std::optional<std::string> SetField(int id, std::string_view text) override;
    void Press(int buttonId) override;

private:
    RubAndBuzz& m_test;
    std::map<int, std::string> m_texts;
};

// "Rub and Buzz Test PASSED" or "FAILED": the verdict and the two errors; OK goes on with the
// next unit in continuous testing.
class RubAndBuzzResultDialog : public DialogModel {
public:
    static constexpr int kVerdict = 1618;
    static constexpr int kFsError = 1619;
    static constexpr int kZmaxError = 1620;
    static constexpr int kNextUnit = 1621;

    explicit RubAndBuzzResultDialog(RubAndBuzz& test)
        : m_test(test) {}

    void Prepare(const RubAndBuzzResult& result, bool continuous);

    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    void Press(int buttonId) override;

protected:
    virtual std::string Verdict() const = 0;

private:
    RubAndBuzz& m_test;
    RubAndBuzzResult m_result;
    bool m_continuous = false;
};

class CRub_and_Buzz_Pass_Dialog final : public RubAndBuzzResultDialog {
public:
    using RubAndBuzzResultDialog::RubAndBuzzResultDialog;
    std::string Caption() const override { return "Rub and Buzz Test PASSED"; }

private:
    std::string Verdict() const override { return "PASS"; }
};

class CRub_and_Buzz_Fail_Dialog final : public RubAndBuzzResultDialog {
public:
    using RubAndBuzzResultDialog::RubAndBuzzResultDialog;
    std::string Caption() const override { return "Rub and Buzz Test FAILED"; }

private:
    std::string Verdict() const override { return "FAIL"; }
};

// The rub and buzz production test (commands 33447, 33448, 33449): a known good unit measured
// at the normal level becomes the reference (Memory 1); each unit is measured with the sweep
// reduced by the test level (Memory 2) and passes when its Fs and Zmax lie within the
// tolerances of the reference's. UI thread.
class RubAndBuzz {
public:
    RubAndBuzz(MeasurementContext context, FreeAirParameters& freeAir)
        : m_context(context)
        , m_freeAir(freeAir)
        , m_setup(*this)
        , m_pass(*this)
        , m_fail(*this) {}

    void Register(CommandTable& commands);

    void OpenSetup();
    // Takes the set-up values, clamped to their ranges.
    void Accept(double testLevel, double fsTolerance, double zmaxTolerance, bool continuous,
                bool skipDialogs);
    void Initialize();
    void TestUnit();
    // After the free-air evaluation of a reference or unit sweep.
    void Evaluate();
    // The result dialog closed with OK or Cancel.
    void ResultClosed(bool ok);

    const RubAndBuzzResult& LastResult() const { return m_last; }

private:
    void EvaluateReference();
    void EvaluateUnit();

    MeasurementContext m_context;
    FreeAirParameters& m_freeAir;
    CRub_and_Buzz_Setup_Dialog m_setup;
    CRub_and_Buzz_Pass_Dialog m_pass;
    CRub_and_Buzz_Fail_Dialog m_fail;
    RubAndBuzzResult m_last;
};

} // namespace kivo
