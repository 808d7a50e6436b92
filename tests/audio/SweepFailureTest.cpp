// Every way a sweep can fail ends with the instrument at rest, a message that says why, and the
// Workbench as it was: nothing is analysed from a sweep that lost samples or its jig.
#include "app/AudioTexts.h"
#include "audio/AudioEngine.h"
#include "support/HeadlessApp.h"
#include "support/ScriptedAudioHost.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using std::chrono::milliseconds;

class SweepFailureTest : public ::testing::Test {
protected:
    SweepFailureTest() {
        auto library = std::make_unique<test::ScriptedAudioHost>();
        library->devices = {{"USB AUDIO  CODEC: Audio (hw:1,0)", 2, 1}};
        library->streamsOpen = true;
        host = library.get();
        AudioSetup setup = test::LockstepSimulation(h.loop);
        setup.forceSimulation = false;
        setup.library = std::move(library);
        h.app = std::make_unique<CApp>(h.ui, h.loop, h.SettingsFile(), std::move(setup));
        h.app->InitInstance();
        // The jig answers its probe.
        host->lastStream->Deliver(12);
        h.loop.RunFor(milliseconds(10));
        EXPECT_TRUE(St().hardware.hardwareReady);
        // What the Workbench held before: the failed sweep must leave it so.
        CDocZ& workbench = h.app->Document().Workbench();
        std::fill(workbench.magnitude.data(),
                  workbench.magnitude.data() + workbench.magnitude.size(), 42.0);
        workbench.Parameters().Fs = 33.0;
        h.ui.ClearRecords();
    }

    const AppState& St() const { return h.app->State(); }
    test::ManualStream& Stream() { return *host->lastStream; }

    void StartFreeAirSweep() {
        h.app->State().pending.freeAir = true;
        h.app->Instrument().StartSweepAcquisition();
        ASSERT_TRUE(St().flags.procedureBusy.load());
    }
    // Runs the UI thread's share of the blocks delivered so far.
    void Settle() { h.loop.RunFor(milliseconds(10)); }

    void ExpectAtRestWithTheWorkbenchKept(std::string_view message) {
        ASSERT_FALSE(h.ui.Messages().empty());
        EXPECT_EQ(h.ui.Messages().back().text, message);
        EXPECT_EQ(h.ui.Messages().back().icon, MessageIcon::Error);
        EXPECT_FALSE(St().flags.procedureBusy.load());
        EXPECT_FALSE(St().flags.sweepInProgress.load());
        EXPECT_FALSE(St().flags.inputRunning.load());
        EXPECT_FALSE(St().flags.generatorOn.load());
        EXPECT_FALSE(St().pending.freeAir);
        EXPECT_FALSE(h.app->IsBusy());
        EXPECT_FALSE(h.app->Engine().IsInputStreamActive());
        EXPECT_FALSE(h.loop.IsTimerActive(InstrumentControl::kSweepWatchdogTimer));
        EXPECT_EQ(St().generator.waveform.load(), 1) << "the waveform from before the sweep";
        const CDocZ& workbench = h.app->Document().Workbench();
        EXPECT_EQ(workbench.magnitude[1000], 42.0);
        EXPECT_EQ(workbench.Parameters().Fs, 33.0);
        EXPECT_FALSE(h.app->Document().workbenchFailure.empty());
    }

    test::HeadlessApp h;
    test::ScriptedAudioHost* host = nullptr;
};

TEST_F(SweepFailureTest, ACompleteSweepThroughTheScriptedStreamMeasuresTheResistor) {
    StartFreeAirSweep();
    Stream().Deliver(20);
    Settle();
    ASSERT_TRUE(h.ui.Messages().empty()) << h.ui.Messages().front().text;
    EXPECT_FALSE(h.app->IsBusy());
    EXPECT_NEAR(h.app->Document().Workbench().magnitude[3000], 8.2, 0.01);
    EXPECT_TRUE(h.app->Document().workbenchFailure.empty());
}

TEST_F(SweepFailureTest, StreamsThatDoNotOpenRollEverythingBackAtOnce) {
    host->streamsOpen = false;
    h.app->State().pending.freeAir = true;
    h.app->Instrument().StartSweepAcquisition();
    ExpectAtRestWithTheWorkbenchKept(std::string(text::StreamFailed) + "scripted host");

    h.ui.ClearRecords();
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::GeneratorToggle));
    ASSERT_EQ(h.ui.Messages().size(), 1u);
    EXPECT_EQ(h.ui.Messages()[0].icon, MessageIcon::Error);
    EXPECT_FALSE(St().flags.generatorOn.load());
    EXPECT_FALSE(St().flags.inputRunning.load());
    EXPECT_FALSE(h.app->Commands().State(cmd::GeneratorToggle).checked);
}

TEST_F(SweepFailureTest, AJigThatStopsDeliveringEndsTheSweepByTheWatchdog) {
    StartFreeAirSweep();
    Stream().Deliver(10);
    h.loop.RunFor(milliseconds(6900));
    EXPECT_TRUE(h.ui.Messages().empty());
    EXPECT_TRUE(St().flags.procedureBusy.load());
    h.loop.RunFor(milliseconds(200));
    ExpectAtRestWithTheWorkbenchKept(text::SweepNotDetected);
}

TEST_F(SweepFailureTest, LostSamplesRejectTheSweep) {
    for (const unsigned status : {stream_status::InputOverflow, stream_status::OutputUnderflow}) {
        h.ui.ClearRecords();
        StartFreeAirSweep();
        Stream().Deliver(8);
        Stream().Deliver(1, status);
        Stream().Deliver(11);
        Settle();
        ExpectAtRestWithTheWorkbenchKept(text::SamplesLost);
    }
}

TEST_F(SweepFailureTest, AJigThatGoesSilentMidSweepIsRejected) {
    StartFreeAirSweep();
    // From the ninth block on the drive channel reads digital silence, as a JACK port whose
    // client has gone does.
    Stream().Deliver(20, 0, [](int block, std::vector<float>& input) {
        if (block >= 8) {
            std::fill(input.begin(), input.end(), 0.0f);
        }
    });
    Settle();
    ExpectAtRestWithTheWorkbenchKept(text::JigWentSilent);
}

TEST_F(SweepFailureTest, ALateBlockInsideTheWatchdogsMessageCompletesNothing) {
    StartFreeAirSweep();
    Stream().Deliver(15);
    h.loop.RunFor(milliseconds(6999));
    // The message box runs the event loop, as a modal dialog does, and the wake-up of the
    // blocks that arrived just before the stream stopped is handled inside it.
    bool deliveredInsideTheMessage = false;
    h.ui.SetMessageListener([&](const ShownMessage&) {
        if (!deliveredInsideTheMessage) {
            deliveredInsideTheMessage = true;
            h.app->State().stream.sweepBlockCounter = 20;
            h.app->Instrument().OnWake();
        }
    });
    h.loop.RunFor(milliseconds(10));
    EXPECT_TRUE(deliveredInsideTheMessage);
    ExpectAtRestWithTheWorkbenchKept(text::SweepNotDetected);
    EXPECT_EQ(h.ui.Messages().size(), 1u);
}

} // namespace
} // namespace kivo
