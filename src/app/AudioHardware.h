#pragma once

#include "JigProbe.h"
#include "platform/AudioDeviceIdentity.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kivo {

class AudioEngine;
class EventLoop;
class JigVolumeControl;
class SimulatedAudioHost;
class UiHost;
struct AppState;

// Finds the jig among the audio library's devices at start-up and on request: (re)starts the
// library and lists its devices; takes a device it knows again (a jig it confirmed before, or
// the device the user chose), or else the first one named like the codec ("USB AUDIO CODEC",
// "USB Audio CODEC", "USB Audio Device"), which must first answer the probe as a jig; and sets
// a confirmed jig's output to full volume. Without a jig it says so and leaves the hardware not
// ready: nothing then plays, on the jig or on any other device. The simulated jig is used only
// when asked for. UI thread only.
class AudioHardware {
public:
    // The connection the simulated jig stands for, as its calibrations record it.
    static constexpr std::string_view kSimulatedJigConnection = "Simulated Jig";

    // volume may be null (no mixer is then touched). forceSimulation: the user asked for the
    // simulated jig, which is then taken without a question. The engine's host is simulator,
    // which lists the library's real devices first.
    // procAsound: the kernel's sound card folder, where devices are identified.
    AudioHardware(AppState& state, UiHost& ui, EventLoop& loop, AudioEngine& engine,
                  SimulatedAudioHost& simulator, JigVolumeControl* volume, bool forceSimulation,
                  std::filesystem::path procAsound)
        : m_state(state)
        , m_ui(ui)
        , m_engine(engine)
        , m_simulator(simulator)
        , m_volume(volume)
        , m_forceSimulation(forceSimulation)
        , m_procAsound(std::move(procAsound))
        , m_probe(state, loop, engine, ui) {}

    // Runs when a device named like the jig did not answer as one: the devices are offered.
    void SetRefusedHandler(std::function<void()> handler) { m_refused = std::move(handler); }
    JigProbe& Probe() { return m_probe; }
    const JigProbe& Probe() const { return m_probe; }

    void InitializeAudioHardware();
    void EnumerateDevices();
    // Sets the found jig's output to full volume; only a real jig, never another card.
    void SetJigOutputVolume();
    // Puts the simulated jig in place of any real one from now on.
    void UseSimulatedJig();
    // The devices the user chose: any listed device, the jig's or another; only a jig's card
    // has its output volume set. Choosing the simulated jig's two devices simulates again.
    void SelectDevices(int input, const std::string& inputName, int output,
                       const std::string& outputName);

private:
    // A device the settings remember, used again without a probe; false when none is listed.
    bool UseRememberedDevice();
    void UseDevices(int input, int output, const AudioDeviceIdentity& identity);
    void OnProbed(int input, int output, const std::string& refusal);
    void ReportNotFound();
    AudioDeviceIdentity Identify(const std::string& deviceName) const;

    AppState& m_state;
    UiHost& m_ui;
    AudioEngine& m_engine;
    SimulatedAudioHost& m_simulator;
    JigVolumeControl* m_volume;
    bool m_forceSimulation;
    std::filesystem::path m_procAsound;
    JigProbe m_probe;
    std::function<void()> m_refused;
};

} // namespace kivo
