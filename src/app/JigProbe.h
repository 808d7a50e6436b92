#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kivo {

class AudioEngine;
class EventLoop;
class UiHost;
struct AppState;
struct ToneReading;

// Confirms that a USB audio device named like the jig is one before anything is played on it
// at a measuring level: a 1 kHz tone at -30 dBu (harmless to whatever is on the leads, or in a
// headset) goes out through one full-duplex stream, and the two inputs must show the jig
// network's relation: channel B carries the tone at about the level the output calibration
// predicts, clearly above its noise, and channel A no more than B (no passive device can make
// it more). Runs while the instrument is at rest, on the UI thread, in about a second.
class JigProbe {
public:
    static constexpr int kTimer = 4; // 1 sweep watchdog, 2 scope settling, 3 Symmetry cool-down
    static constexpr std::chrono::milliseconds kTimeout{3000};
    static constexpr double kLevelDbu = -30.0;
    static constexpr double kToneHz = 1000.0;

    JigProbe(AppState& state, EventLoop& loop, AudioEngine& engine, UiHost& ui);

    // Probes the devices (the jig's input and output, usually one device); done receives why
    // they are not a jig, or an empty text when they are. The instrument's settings stay.
    void Start(int input, int output, const std::string& name,
               std::function<void(const std::string& refusal)> done);
    bool Running() const { return m_running; }

    // The audio thread's wake-up and the loop's timers.
    void OnWake();
    void OnTimer(int timerId);

    // Why a reading is not a jig's, or empty; expectedB is channel B's predicted amplitude.
    static std::string Refusal(const ToneReading& reading, double expectedB,
                               const std::string& name);

private:
    void Finish(const std::string& failure);

    AppState& m_state;
    EventLoop& m_loop;
    AudioEngine& m_engine;
    UiHost& m_ui;
    bool m_running = false;
    std::string m_name;
    std::function<void(const std::string&)> m_done;
    // What the probe sets and puts back.
    int m_inputDevice = 0;
    int m_outputDevice = 0;
    int m_framesPerBuffer = 0;
    int m_waveform = 0;
    double m_frequency = 0.0;
    double m_amplitude = 0.0;
};

} // namespace kivo
