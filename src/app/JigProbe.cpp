#include "JigProbe.h"

#include "audio/AudioEngine.h"
#include "dsp/ToneReading.h"
#include "platform/EventLoop.h"
#include "platform/Printf.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/Levels.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

// Short blocks, so that the probe takes about a second; the first three of a stream are dropped
// as in every acquisition. The tone is read from the last two, which the jig's round trip of
// up to 24576 frames leaves well behind.
constexpr int kFramesPerBuffer = 4096;
constexpr std::size_t kRecordedFrames = 8 * kFramesPerBuffer;
constexpr std::size_t kReadFrames = 2 * kFramesPerBuffer;
// The tone must stand this far above channel B's noise...
constexpr double kToneAboveNoiseDb = 20.0;
// ...come back within these bounds of the level the calibration predicts (the mixer of a jig
// not yet confirmed may still be turned down)...
constexpr double kLowestLevelDb = -30.0;
constexpr double kHighestLevelDb = 10.0;
// ...and channel A may read at most this much more than B (a channel mismatch not yet
// trimmed), where any passive device on the leads keeps it at or below B.
constexpr double kPassiveLimit = 1.05;

double Decibels(double ratio) {
    return 20 * std::log10(std::max(ratio, 1e-15));
}

} // namespace

JigProbe::JigProbe(AppState& state, EventLoop& loop, AudioEngine& engine, UiHost& ui)
    : m_state(state)
    , m_loop(loop)
    , m_engine(engine)
    , m_ui(ui) {}

std::string JigProbe::Refusal(const ToneReading& r, double expectedB, const std::string& name) {
    const std::string device = "The USB audio device \"" + name + "\"";
    const double b = std::abs(r.b);
    const double noise = std::sqrt(2.0) * r.residualB;
    if (Decibels(b / std::max(noise, 1e-15)) < kToneAboveNoiseDb) {
        return device +
               " is not used as the jig: a test tone played on its output did not come back on "
               "its right input (channel B), as it does on the jig. If it is the jig, check that "
               "it is powered and its output is not muted; otherwise choose the jig in Edit > "
               "Audio Device Selection.";
    }
    const double level = Decibels(b / expectedB);
    if (level < kLowestLevelDb || level > kHighestLevelDb) {
        return device + Printf(" is not used as the jig: the test tone came back %.0f dB %s than "
                               "the jig returns it. If it is the jig, check its output volume; "
                               "otherwise choose the jig in Edit > Audio Device Selection.",
                               std::fabs(level), level < 0 ? "weaker" : "stronger");
    }
    if (std::abs(r.a) > kPassiveLimit * b) {
        return device +
               " is not used as the jig: its left input (channel A) read more of the test tone "
               "than its right input (channel B), which the jig's network cannot do. Check the "
               "input lead, or choose the jig in Edit > Audio Device Selection.";
    }
    return {};
}

void JigProbe::Start(int input, int output, const std::string& name,
                     std::function<void(const std::string&)> done) {
    m_name = name;
    m_done = std::move(done);
    HardwareState& hw = m_state.hardware;
    StreamState& stream = m_state.stream;
    GeneratorSettings& gen = m_state.generator;
    m_inputDevice = hw.inputDevice;
    m_outputDevice = hw.outputDevice;
    m_framesPerBuffer = stream.framesPerBuffer;
    m_waveform = gen.waveform.load();
    m_frequency = gen.generatorFrequency;
    m_amplitude = gen.generatorAmplitude;

    hw.inputDevice = input;
    hw.outputDevice = output;
    stream.framesPerBuffer = kFramesPerBuffer;
    gen.waveform = waveform::Sine;
    gen.generatorFrequency = kToneHz;
    gen.generatorAmplitude = DbuToFullScale(kLevelDbu, m_state.calibration.outputCalibration);
    stream.capturePosition = 0;
    stream.blockCounter = 0;
    stream.sweepBlockCounter = 0;
    m_engine.Generator().Start();
    m_state.flags.inputRunning = true;
    m_state.flags.generatorOn = true;
    m_running = true;
    m_ui.SetStatusText("Checking that \"" + name + "\" is the jig...");
    if (!m_engine.OpenDuplexStream()) {
        Finish("The USB audio device \"" + name +
               "\" could not be opened: " + m_engine.LastErrorText());
        return;
    }
    m_loop.StartTimer(kTimer, kTimeout);
}

void JigProbe::OnWake() {
    if (m_running &&
        static_cast<std::size_t>(m_state.stream.capturePosition.load()) >= kRecordedFrames) {
        Finish({});
    }
}

void JigProbe::OnTimer(int timerId) {
    if (timerId == kTimer && m_running) {
        Finish("The USB audio device \"" + m_name +
               "\" delivered no sound from its inputs, so it is not used as the jig.");
    }
}

void JigProbe::Finish(const std::string& failure) {
    m_loop.KillTimer(kTimer);
    m_engine.StopInputStream();
    m_state.flags.inputRunning = false;
    m_state.flags.generatorOn = false;
    m_running = false;

    std::string refusal = failure;
    if (refusal.empty()) {
        const InputCapture& capture = m_engine.Capture();
        const auto end = static_cast<std::size_t>(m_state.stream.capturePosition.load());
        const CalibrationState& cal = m_state.calibration;
        const double expectedB = m_state.generator.generatorAmplitude * cal.outputCalibration /
                                 (cal.inputCalibrationFactor / 1000.0) *
                                 (cal.inputScaleEnabled ? cal.inputScale : 1.0);
        const ToneReading reading =
            ReadTone(capture.CaptureA() + end - kReadFrames, capture.CaptureB() + end - kReadFrames,
                     kReadFrames, m_state.stream.inputRate, kToneHz);
        refusal = Refusal(reading, expectedB, m_name);
    }

    HardwareState& hw = m_state.hardware;
    GeneratorSettings& gen = m_state.generator;
    hw.inputDevice = m_inputDevice;
    hw.outputDevice = m_outputDevice;
    m_state.stream.framesPerBuffer = m_framesPerBuffer;
    gen.waveform = m_waveform;
    gen.generatorFrequency = m_frequency;
    gen.generatorAmplitude = m_amplitude;
    m_engine.Generator().ClearStagingBuffer();
    if (m_done) {
        // The handler may start another probe.
        const auto done = std::move(m_done);
        m_done = nullptr;
        done(refusal);
    }
}

} // namespace kivo
