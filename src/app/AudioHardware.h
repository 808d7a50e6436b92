#pragma once

#include <string>
#include <string_view>

namespace kivo {

class AudioEngine;
class JigVolumeControl;
class SimulatedAudioHost;
class UiHost;
struct AppState;

// Finds the jig among the audio library's devices at start-up and on request: (re)starts the
// library, lists its devices, takes the first input and output whose names contain "USB Audio"
// or "USB AUDIO", and sets that jig's output to full volume. Without a jig it says so and
// leaves the hardware not ready: nothing then plays, on the jig or on any other device. The
// simulated jig is used only when asked for. UI thread only.
class AudioHardware {
public:
    // The connection the simulated jig stands for, as its calibrations record it.
    static constexpr std::string_view kSimulatedJigConnection = "Simulated Jig";

    // volume may be null (no mixer is then touched). forceSimulation: the user asked for the
    // simulated jig, which is then taken without a question. The engine's host is simulator,
    // which lists the library's real devices first.
    AudioHardware(AppState& state, UiHost& ui, AudioEngine& engine, SimulatedAudioHost& simulator,
                  JigVolumeControl* volume, bool forceSimulation)
        : m_state(state)
        , m_ui(ui)
        , m_engine(engine)
        , m_simulator(simulator)
        , m_volume(volume)
        , m_forceSimulation(forceSimulation) {}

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
    AppState& m_state;
    UiHost& m_ui;
    AudioEngine& m_engine;
    SimulatedAudioHost& m_simulator;
    JigVolumeControl* m_volume;
    bool m_forceSimulation;
};

} // namespace kivo
