/*
 * Runs the application's start-up against a scripted device library and checks which device, if
 * any, is taken as the jig. Each test builds a Detection, which writes an optional settings file,
 * takes the lockstep simulation setup, hands over the scripted library and a volume control that
 * records the names it is given, then constructs and initializes the app. Where a probe is
 * expected, AnswerProbe feeds blocks to the stream the probe opened and lets the loop settle.
 * Results are read from the app state, the UI's recorded messages, the recorded volume calls and
 * the library's counters.
 */
#include "app/AudioTexts.h"
#include "audio/SimulatedAudioHost.h"
#include "support/HeadlessApp.h"
#include "support/ScriptedAudioHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace kivo {
namespace {

struct Detection {
    // procAsound defaults to a nonexistent path; only the identity test points it at a directory
    // it fills itself.
    explicit Detection(std::unique_ptr<test::ScriptedAudioHost> library,
                       bool forceSimulation = false, const std::string& settings = {},
                       const std::filesystem::path& procAsound = "/nonexistent/asound") {
        // The settings must be on disk before CApp is built from the settings path; an empty
        // string leaves the file alone.
        if (!settings.empty()) {
            test::WriteText(h.SettingsFile(), settings);
        }
        AudioSetup setup = test::LockstepSimulation(h.loop);
        setup.forceSimulation = forceSimulation;
        setup.procAsound = procAsound;
        // Take the raw pointer before the move: afterwards the unique_ptr is null while the object
        // lives on inside the app, so host stays usable for the fixture's lifetime.
        host = library.get();
        library->streamsOpen = true;
        setup.library = std::move(library);
        setup.volume = std::make_unique<test::RecordingVolume>(volumeCalls);
        h.app = std::make_unique<CApp>(h.ui, h.loop, h.SettingsFile(), std::move(setup));
        // Detection runs here; when a probe is needed the constructor returns with it still
        // running, and AnswerProbe completes it.
        h.app->InitInstance();
    }

    // The probe's stream runs its blocks; tamper may change what the inputs read.
    void AnswerProbe(const std::function<void(int, std::vector<float>&)>& tamper = {}) {
        // An ASSERT failure returns from this helper only, not from the calling test, so the
        // test's later checks still run.
        ASSERT_NE(host->lastStream, nullptr);
        ASSERT_TRUE(h.app->IsBusy()) << "a probe runs";
        host->lastStream->Deliver(12, 0, tamper);
        h.loop.RunFor(std::chrono::milliseconds(10));
        EXPECT_FALSE(h.app->IsBusy());
    }

    int NotFoundMessages() const {
        int count = 0;
        for (const ShownMessage& message : h.ui.Messages()) {
            count += message.text == text::HardwareNotFound ? 1 : 0;
        }
        return count;
    }

    test::HeadlessApp h;
    test::ScriptedAudioHost* host = nullptr;
    std::vector<std::string> volumeCalls;
};

// Each AudioDeviceInfo is a name followed by input and output channel counts, as the list counts
// in the first test bear out.
std::unique_ptr<test::ScriptedAudioHost> Library(std::vector<AudioDeviceInfo> devices) {
    auto library = std::make_unique<test::ScriptedAudioHost>();
    library->devices = std::move(devices);
    return library;
}

// Device 1 is input-only and device 3 differs in case, so the input goes to device 1 and the
// output to device 2, the first codec-named device with output channels.
TEST(DeviceDetectionTest, TheFirstCodecOfEachDirectionAnswersTheProbeBeforeItIsUsed) {
    Detection d(Library({{"HDA Intel PCH: ALC892 Analog (hw:0,0)", 2, 2},
                         {"Line (USB AUDIO  CODEC)", 2, 0},
                         {"USB AUDIO  CODEC: Audio (hw:1,0)", 2, 1},
                         {"USB Audio CODEC: Audio (hw:2,0)", 2, 1}}));
    const AppState& st = d.h.State();
    EXPECT_FALSE(st.hardware.hardwareReady) << "not before the probe has answered";
    EXPECT_TRUE(d.volumeCalls.empty());
    d.AnswerProbe();
    EXPECT_EQ(st.hardware.inputDevice, 1);
    EXPECT_EQ(st.hardware.outputDevice, 2);
    EXPECT_EQ(st.hardware.inputDeviceName, "Line (USB AUDIO  CODEC)");
    EXPECT_TRUE(st.hardware.hardwareReady);
    EXPECT_FALSE(st.hardware.usingSimulatedJig);
    EXPECT_EQ(st.hardware.confirmedJigs, "device USB AUDIO CODEC");
    EXPECT_TRUE(d.h.ui.Messages().empty());
    // The lists hold every device by its number, the simulated jig's two after the real ones.
    EXPECT_EQ(st.hardware.devices.deviceCount, 6);
    // Four real devices plus the jig's input at 4 and output at 5 make 6; inputs are the four real
    // ones plus 4, giving 5; outputs are 0, 2, 3 and 5, giving 4, and slot 1 stays empty because
    // device 1 has no output.
    EXPECT_EQ(st.hardware.devices.inputDeviceNameCount, 5);
    EXPECT_EQ(st.hardware.devices.outputDeviceNameCount, 4);
    EXPECT_TRUE(st.hardware.devices.outputDeviceNames[1].empty());
    EXPECT_EQ(st.hardware.devices.inputDeviceNames[4], SimulatedAudioHost::kInputName);
    // Only the confirmed jig's card is set to full volume, once.
    EXPECT_EQ(d.volumeCalls, std::vector<std::string>{"USB AUDIO  CODEC: Audio (hw:1,0)"});
}

TEST(DeviceDetectionTest, ADeviceThatDoesNotAnswerAsAJigIsRefusedAndTheDevicesOffered) {
    // A USB headset named as generic codecs are: its microphone hears nothing of the tone.
    Detection d(Library({{"USB Audio Device: USB Audio (hw:2,0)", 1, 2}}));
    // The input becomes low-level noise without the tone: (i * 7919) % 13 runs 0 to 12, so each
    // sample lies between -6e-4 and 6e-4; for i = 1 the remainder is 2, giving -4e-4.
    d.AnswerProbe([](int, std::vector<float>& input) {
        for (std::size_t i = 0; i < input.size(); ++i) {
            input[i] = 1e-4f * static_cast<float>((i * 7919) % 13) - 6e-4f;
        }
    });
    const AppState& st = d.h.State();
    EXPECT_FALSE(st.hardware.hardwareReady);
    EXPECT_TRUE(st.hardware.confirmedJigs.empty());
    ASSERT_EQ(d.h.ui.Messages().size(), 1u);
    EXPECT_NE(d.h.ui.Messages()[0].text.find("\"USB Audio Device: USB Audio (hw:2,0)\" is not "
                                             "used as the jig"),
              std::string::npos)
        << d.h.ui.Messages()[0].text;
    EXPECT_EQ(d.h.ui.TopDialog(), &d.h.app->Dialogs().AudioDevices());
    EXPECT_TRUE(d.volumeCalls.empty());
    // Nothing plays on it.
    const int streams = d.host->openCalls;
    // With no jig confirmed, the sweep command must leave the library's open count where the probe
    // left it.
    d.h.app->Commands().Execute(cmd::ImpedanceSweep);
    EXPECT_EQ(d.host->openCalls, streams);
}

TEST(DeviceDetectionTest, OnlyTheCodecsOwnNamesAreCandidates) {
    // Longer names that contain the codec's, and the right words in the wrong case.
    Detection d(Library({{"Jabra USB Audio Device Headset: USB Audio (hw:1,0)", 1, 2},
                         {"Dock USB AUDIO CODEC Pro: Audio (hw:2,0)", 2, 2},
                         {"usb audio codec: lower case (hw:3,0)", 2, 1}}));
    // None of these names is the codec's own, so no probe opens a stream and the not-found message
    // appears exactly once.
    EXPECT_EQ(d.NotFoundMessages(), 1);
    EXPECT_FALSE(d.h.State().hardware.hardwareReady);
    EXPECT_EQ(d.host->openCalls, 0);
}

TEST(DeviceDetectionTest, AConfirmedJigIsKnownAgainByItsIdentityWithoutAProbe) {
    // Builds a card directory whose id and USB id match the stored Confirmed Jigs entry; its bus
    // is what the connection string adds after "at".
    test::TempDir asound;
    std::filesystem::create_directories(asound / "card3");
    test::WriteText(asound / "card3" / "id", "CODEC\n");
    test::WriteText(asound / "card3" / "usbid", "08bb:2901\n");
    test::WriteText(asound / "card3" / "usbbus", "001/007\n");
    // Plugged into another port it has another card number; its identity is the same.
    Detection d(Library({{"HDA Intel PCH: ALC892 Analog (hw:0,0)", 2, 2},
                         {"USB AUDIO  CODEC: USB Audio (hw:3,0)", 2, 1}}),
                false, "[Application Setup]\nConfirmed Jigs=alsa CODEC usb 08bb:2901\n",
                asound.Path());
    const AppState& st = d.h.State();
    // The stored identity stands in for the probe: nothing is busy and no stream was opened, yet
    // the hardware is ready.
    EXPECT_FALSE(d.h.app->IsBusy());
    EXPECT_EQ(d.host->openCalls, 0);
    EXPECT_TRUE(st.hardware.hardwareReady);
    EXPECT_EQ(st.hardware.inputDevice, 1);
    EXPECT_EQ(st.hardware.jigConnection, "alsa CODEC usb 08bb:2901 at 001/007");
    EXPECT_EQ(d.volumeCalls, std::vector<std::string>{"USB AUDIO  CODEC: USB Audio (hw:3,0)"});
}

TEST(DeviceDetectionTest, WithoutAJigNothingPlaysAnywhere) {
    Detection d(Library({{"HDA Intel PCH: ALC892 Analog (hw:0,0)", 2, 2}}));
    const AppState& st = d.h.State();
    EXPECT_EQ(d.NotFoundMessages(), 1);
    EXPECT_EQ(d.h.ui.Messages().size(), 1u);
    EXPECT_FALSE(st.hardware.hardwareReady);
    EXPECT_FALSE(st.hardware.usingSimulatedJig);
    EXPECT_FALSE(d.h.app->Commands().State(cmd::GeneratorToggle).enabled);
    EXPECT_FALSE(d.h.app->Commands().State(cmd::ImpedanceSweep).enabled);
    EXPECT_TRUE(d.volumeCalls.empty());

    // A procedure started anyway (as a script or another procedure would) refuses, opens no
    // stream and leaves nothing set.
    for (const int command : {cmd::ImpedanceSweep, cmd::FreeAirParameters, cmd::GeneratorToggle}) {
        // Clearing before each command makes the not-found count one per command rather than a
        // running total.
        d.h.ui.ClearRecords();
        d.h.app->Commands().Execute(command);
        d.h.loop.RunFor(std::chrono::seconds(1));
        EXPECT_EQ(d.NotFoundMessages(), 1) << command;
        ASSERT_FALSE(d.h.ui.Messages().empty());
        EXPECT_EQ(d.h.ui.Messages().back().icon, MessageIcon::Error);
        EXPECT_FALSE(d.h.app->IsBusy()) << command;
        EXPECT_FALSE(st.flags.generatorOn.load()) << command;
        EXPECT_FALSE(st.flags.inputRunning.load()) << command;
    }
    EXPECT_EQ(d.host->openCalls, 0);
}

TEST(DeviceDetectionTest, TheSimulatedJigIsUsedOnlyWhenAskedFor) {
    auto library = Library({});
    // With no devices and -1 defaults, detection is still expected to report not found rather than
    // fall back to the simulated jig.
    library->defaultInput = -1;
    library->defaultOutput = -1;
    Detection d(std::move(library));
    EXPECT_EQ(d.NotFoundMessages(), 1);
    EXPECT_FALSE(d.h.State().hardware.usingSimulatedJig);
    EXPECT_FALSE(d.h.State().hardware.hardwareReady);

    // Asked for, it replaces the real jig, and no mixer is touched.
    Detection simulated(Library({{"USB AUDIO  CODEC: Audio (hw:1,0)", 2, 1}}), true);
    EXPECT_TRUE(simulated.h.State().hardware.usingSimulatedJig);
    EXPECT_TRUE(simulated.h.State().hardware.hardwareReady);
    EXPECT_TRUE(simulated.volumeCalls.empty());
}

TEST(DeviceDetectionTest, OnlyTheFirst490OfMoreThan500DevicesAreListed) {
    std::vector<AudioDeviceInfo> devices(600, AudioDeviceInfo{"Virtual Device", 1, 1});
    // Index 495 lies past the first 490, so the only codec is never listed and detection finds
    // nothing.
    devices[495] = {"USB AUDIO  CODEC: Audio (hw:9,0)", 2, 1};
    Detection d(Library(devices));
    const AppState& st = d.h.State();
    EXPECT_EQ(st.hardware.devices.deviceCount, 490);
    EXPECT_EQ(st.hardware.devices.inputDeviceNameCount, 490);
    EXPECT_EQ(d.NotFoundMessages(), 1);
}

TEST(DeviceDetectionTest, ALibraryThatCannotStartIsReported) {
    auto library = Library({{"USB AUDIO  CODEC: Audio (hw:1,0)", 2, 1}});
    // With this initialize result the start-up failure is expected as the first message, and
    // detection still ends in the not-found message.
    library->initializeResult = -10000;
    Detection d(std::move(library));
    ASSERT_GE(d.h.ui.Messages().size(), 2u);
    EXPECT_EQ(d.h.ui.Messages()[0].text, text::CouldNotInitializeAudio);
    EXPECT_EQ(d.NotFoundMessages(), 1);
    EXPECT_FALSE(d.h.State().hardware.hardwareReady);
}

TEST(DeviceDetectionTest, TheSearchRunsAgainOnRequest) {
    Detection d(Library({{"HDA Intel PCH: ALC892 Analog (hw:0,0)", 2, 2}}));
    // host still points at the library inside the app, so the new device is seen only by the next
    // search.
    d.host->devices.push_back({"USB AUDIO  CODEC: Audio (hw:1,0)", 2, 1});
    d.h.ui.ClearRecords();
    d.h.app->Commands().Invoke(cmd::AudioDeviceSelection);
    d.AnswerProbe();
    EXPECT_EQ(d.h.State().hardware.inputDevice, 1);
    EXPECT_EQ(d.h.State().hardware.outputDevice, 1);
    EXPECT_EQ(d.NotFoundMessages(), 0);
    EXPECT_EQ(d.host->initializeCalls, 2);
}

} // namespace
} // namespace kivo
