#pragma once

namespace kivo {

class AudioEngine;
class SimulatedAudioHost;
class UiHost;
struct AppState;

// Finds the jig among the audio library's devices at start-up and on request: (re)starts the
// library, lists its devices, takes the first input and output whose names contain "USB Audio"
// or "USB AUDIO", and sets the jig's output to full volume. Without a jig it says so and falls
// back to the default devices; a machine without any audio device falls back to the simulated
// jig. UI thread only.
class AudioHardware {
public:
    // forceSimulation: the user asked for the simulated jig, which is then taken without a
    // question.
    // The engine's host is simulator, which lists the real devices first.
    AudioHardware(AppState& state, UiHost& ui, AudioEngine& engine, SimulatedAudioHost& simulator,
                  bool forceSimulation)
        : m_state(state)
        , m_ui(ui)
        , m_engine(engine)
        , m_simulator(simulator)
        , m_forceSimulation(forceSimulation) {}

    void InitializeAudioHardware();
    void EnumerateDevices();
    void SetJigOutputVolume();

private:
    bool IsSimulatedDevice(int device) const;
    void UseSimulatedJig();

    AppState& m_state;
    UiHost& m_ui;
    AudioEngine& m_engine;
    SimulatedAudioHost& m_simulator;
    bool m_forceSimulation;
};

} // namespace kivo
