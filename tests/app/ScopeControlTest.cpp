// The oscilloscope's commands in the core, on the simulated jig in lockstep with virtual time:
// check marks and enabled states, the ring that follows the time base, the input's restart and
// the picture held after the fastest time base, and what starting the input resets.
#include "audio/AudioEngine.h"
#include "display/scope/ScopeScales.h"
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using std::chrono::milliseconds;

class ScopeControlTest : public ::testing::Test {
protected:
    void SetUp() override { h.app->InitInstance(); }
    bool Invoke(int id) { return h.app->Commands().Invoke(id); }
    CommandUi Ui(int id) const { return h.app->Commands().State(id); }
    const InputCapture& Capture() { return h.app->Engine().Capture(); }
    std::size_t TraceLengthFor(double ms) {
        const StreamState& stream = h.State().stream;
        return ScopeTraceLength(ms, stream.inputRate, 2 * stream.framesPerBuffer,
                                InputCapture::kRingCapacity);
    }

    test::HeadlessApp h;
};

TEST_F(ScopeControlTest, CommandsAreCheckedByTheirValueAndEnabledByWhoOwnsTheInstrument) {
    ASSERT_TRUE(Invoke(cmd::ModeOscilloscope));
    struct Case {
        int command;
        int uncheckedBy; // a command of the same group that takes the check mark away
    };
    for (const Case& c :
         {Case{32785, 32776}, Case{33482, 32780}, Case{32992, 32788}, Case{32791, 32797},
          Case{cmd::ScopeTriggerLeft, cmd::ScopeTriggerRight}, Case{cmd::ScopeLeft, cmd::ScopeBoth},
          Case{cmd::ScopeRight, cmd::ScopeLeft}}) {
        ASSERT_TRUE(Invoke(c.command)) << c.command;
        EXPECT_TRUE(Ui(c.command).checked) << c.command;
        Invoke(c.uncheckedBy);
        EXPECT_FALSE(Ui(c.command).checked) << c.command;
        EXPECT_TRUE(Ui(c.uncheckedBy).checked) << c.command;
    }
    // Toggles: the scale readout and each meter.
    for (const int toggle : {cmd::ScopeShowScales, cmd::MeterInputOffset, cmd::MeterLevelMv,
                             cmd::MeterLevelDb, cmd::MeterCrestFactor, cmd::MeterCrestFactorDb}) {
        const bool before = Ui(toggle).checked;
        Invoke(toggle);
        EXPECT_NE(Ui(toggle).checked, before) << toggle;
    }
    EXPECT_TRUE(h.State().scope.meterShowDcLevel);
    EXPECT_TRUE(h.State().scope.meterShowCrestDb);

    // The null search owns the time base and the channels; the other settings stay free.
    h.State().flags.nullCalibrationRunning = true;
    for (const int command : {32780, 33482, cmd::ScopeLeft, cmd::ScopeRight, cmd::ScopeBoth}) {
        EXPECT_FALSE(Ui(command).enabled) << command;
    }
    for (const int command :
         {32788, 32992, cmd::ScopeTriggerLeft, cmd::ScopeShowScales, cmd::MeterLevelDb}) {
        EXPECT_TRUE(Ui(command).enabled) << command;
    }
    h.State().flags.nullCalibrationRunning = false;

    // Outside the scope the channel buttons choose the analyzer input; "both" has no meaning.
    Invoke(cmd::ModeImpedance);
    EXPECT_FALSE(Ui(cmd::ScopeBoth).enabled);
    Invoke(cmd::ScopeRight);
    EXPECT_EQ(h.State().scope.analyzerInput, 2);
    EXPECT_TRUE(Ui(cmd::ScopeRight).checked);
    EXPECT_EQ(h.State().scope.scopeChannel.load(), 1); // the scope's own choice stays
}

TEST_F(ScopeControlTest, ATimeBaseRestartsTheRunningInputWithItsRingAndTheFastestHoldsASecond) {
    ASSERT_TRUE(Invoke(cmd::ModeOscilloscope));
    EXPECT_EQ(Capture().TraceLength(), TraceLengthFor(2.0));
    // Stopped, a time base only waits for the next start.
    Invoke(32786);
    EXPECT_FALSE(h.State().flags.inputRunning.load());
    EXPECT_EQ(Capture().TraceLength(), TraceLengthFor(2.0));

    ASSERT_TRUE(Invoke(cmd::GeneratorToggle));
    EXPECT_EQ(Capture().TraceLength(), TraceLengthFor(100.0));
    h.loop.RunFor(milliseconds(1000));
    ASSERT_GT(Capture().RingSamplesWritten(), 0u);

    Invoke(32787); // 200 ms
    EXPECT_TRUE(h.State().flags.inputRunning.load());
    EXPECT_EQ(Capture().TraceLength(), TraceLengthFor(200.0));
    EXPECT_EQ(Capture().RingSamplesWritten(), 0u);
    EXPECT_FALSE(h.app->Scope().Settling());

    Invoke(32780); // 0.05 ms
    EXPECT_EQ(Capture().TraceLength(), TraceLengthFor(0.05));
    EXPECT_TRUE(h.app->Scope().Settling());
    h.loop.RunFor(milliseconds(990));
    EXPECT_TRUE(h.app->Scope().Settling());
    EXPECT_GT(Capture().RingSamplesWritten(), 0u); // the input goes on meanwhile
    h.loop.RunFor(milliseconds(20));
    EXPECT_FALSE(h.app->Scope().Settling());
    EXPECT_EQ(Capture().DroppedBlocks(), 0u);
    Invoke(cmd::GeneratorToggle);
}

TEST_F(ScopeControlTest, StartingTheInputShowsItInPlaceOfARecordedSweepAndRestartsTheMeters) {
    h.app->View().showsRecordedSweep = true;
    ScopeMeterRecord& workbench = h.app->Document().MeterRecord(0);
    h.State().scope.splCalibrationOffset = 94.0;
    ASSERT_TRUE(Invoke(cmd::ModeOscilloscope));
    ASSERT_TRUE(Invoke(cmd::GeneratorToggle));
    EXPECT_FALSE(h.app->View().showsRecordedSweep);
    EXPECT_FALSE(workbench.noMeterData);
    EXPECT_EQ(workbench.splCalibrationOffset, 94.0);
    // The meters sum every block as it is drained, a reading per 65536 samples.
    h.loop.RunUntil([&] { return workbench.visible; }, milliseconds(5000));
    EXPECT_TRUE(workbench.visible);
    EXPECT_GT(workbench.rmsMv, 0.0);
    Invoke(cmd::GeneratorToggle);
}

} // namespace
} // namespace kivo
