#include "app/AudioTexts.h"
#include "audio/SimulatedAudioHost.h"
#include "support/HeadlessApp.h"
#include "support/ScriptedAudioHost.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

struct Detection {
    explicit Detection(std::unique_ptr<test::ScriptedAudioHost> library) {
        AudioSetup setup = test::LockstepSimulation(h.loop);
        setup.forceSimulation = false;
        host = library.get();
        setup.library = std::move(library);
        h.app = std::make_unique<CApp>(h.ui, h.loop, h.SettingsFile(), std::move(setup));
        h.app->InitInstance();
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
};

std::unique_ptr<test::ScriptedAudioHost> Library(std::vector<AudioDeviceInfo> devices) {
    auto library = std::make_unique<test::ScriptedAudioHost>();
    library->devices = std::move(devices);
    return library;
}

TEST(DeviceDetectionTest, WithTwoCodecsTheFirstOfEachDirectionWins) {
    Detection d(Library({{"HDA Intel PCH: ALC892 Analog (hw:0,0)", 2, 2},
                         {"Line (USB AUDIO  CODEC)", 2, 0},
                         {"USB AUDIO  CODEC: Audio (hw:1,0)", 2, 1},
                         {"USB Audio CODEC #2: Audio (hw:2,0)", 2, 1}}));
    const AppState& st = d.h.State();
    EXPECT_EQ(st.inputDevice, 1);
    EXPECT_EQ(st.outputDevice, 2);
    EXPECT_EQ(st.inputDeviceName, "Line (USB AUDIO  CODEC)");
    EXPECT_TRUE(st.hardwareReady);
    EXPECT_FALSE(st.usingSimulatedJig);
    EXPECT_EQ(d.NotFoundMessages(), 0);
    // The lists hold every device by its number, the simulated jig's two after the real ones.
    EXPECT_EQ(st.devices.deviceCount, 6);
    EXPECT_EQ(st.devices.inputDeviceNameCount, 5);
    EXPECT_EQ(st.devices.outputDeviceNameCount, 4);
    EXPECT_TRUE(st.devices.outputDeviceNames[1].empty());
    EXPECT_EQ(st.devices.inputDeviceNames[4], SimulatedAudioHost::kInputName);
}

TEST(DeviceDetectionTest, WithoutAJigTheDefaultsAreUsedAfterOneMessage) {
    Detection d(Library({{"HDA Intel PCH: ALC892 Analog (hw:0,0)", 2, 2},
                         {"usb audio codec: lower case (hw:1,0)", 2, 1}}));
    const AppState& st = d.h.State();
    EXPECT_EQ(d.NotFoundMessages(), 1);
    EXPECT_EQ(d.h.ui.Messages().size(), 1u);
    EXPECT_EQ(st.inputDevice, 0);
    EXPECT_EQ(st.outputDevice, 0);
    EXPECT_TRUE(st.hardwareReady);
    EXPECT_TRUE(d.h.app->Commands().State(cmd::GeneratorToggle).enabled);
}

TEST(DeviceDetectionTest, OnlyTheFirst490OfMoreThan500DevicesAreListed) {
    std::vector<AudioDeviceInfo> devices(600, AudioDeviceInfo{"Virtual Device", 1, 1});
    devices[495] = {"USB AUDIO  CODEC: Audio (hw:9,0)", 2, 1};
    Detection d(Library(devices));
    const AppState& st = d.h.State();
    EXPECT_EQ(st.devices.deviceCount, 490);
    EXPECT_EQ(st.devices.inputDeviceNameCount, 490);
    EXPECT_EQ(d.NotFoundMessages(), 1);
}

TEST(DeviceDetectionTest, AMachineWithoutAudioDevicesFallsBackToTheSimulatedJig) {
    auto library = Library({});
    library->defaultInput = -1;
    library->defaultOutput = -1;
    Detection d(std::move(library));
    const AppState& st = d.h.State();
    EXPECT_EQ(d.NotFoundMessages(), 1);
    EXPECT_TRUE(st.usingSimulatedJig);
    EXPECT_EQ(st.inputDevice, d.h.app->Simulator().SimulatedInputDevice());
    EXPECT_EQ(st.outputDevice, d.h.app->Simulator().SimulatedOutputDevice());
    EXPECT_EQ(d.h.ui.StatusText(), text::NoAudioDeviceUsingSimulator);
}

TEST(DeviceDetectionTest, ALibraryThatCannotStartIsReported) {
    auto library = Library({{"USB AUDIO  CODEC: Audio (hw:1,0)", 2, 1}});
    library->initializeResult = -10000;
    Detection d(std::move(library));
    ASSERT_GE(d.h.ui.Messages().size(), 2u);
    EXPECT_EQ(d.h.ui.Messages()[0].text, text::CouldNotInitializeAudio);
    EXPECT_EQ(d.NotFoundMessages(), 1);
    EXPECT_TRUE(d.h.State().usingSimulatedJig);
}

TEST(DeviceDetectionTest, TheSearchRunsAgainOnRequest) {
    Detection d(Library({{"HDA Intel PCH: ALC892 Analog (hw:0,0)", 2, 2}}));
    d.host->devices.push_back({"USB AUDIO  CODEC: Audio (hw:1,0)", 2, 1});
    d.h.ui.ClearRecords();
    d.h.app->Commands().Invoke(cmd::AudioDeviceSelection);
    EXPECT_EQ(d.h.State().inputDevice, 1);
    EXPECT_EQ(d.h.State().outputDevice, 1);
    EXPECT_EQ(d.NotFoundMessages(), 0);
    EXPECT_EQ(d.host->initializeCalls, 2);
}

} // namespace
} // namespace kivo
