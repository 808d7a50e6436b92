/*
 * Puts a simulated jig behind an audio host. The simulated device numbers come after the wrapped
 * host's devices, and OpenStream sends any stream that touches them to a Stream; every other
 * stream goes to the wrapped host. Each Stream runs blocks either on the virtual scheduler or on
 * its own paced thread. A block captures from the jig, may inject the faults set in the preset,
 * calls the program's callback, then plays the output back into the jig. The host counts running
 * input and output streams under m_jigMutex, and uses the counts to reset, align or rest the jig
 * as streams start and stop.
 */
#include "SimulatedAudioHost.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <thread>
#include <vector>

namespace kivo {

// The input buffer holds framesPerBuffer frames of two interleaved channels, which is the most
// OpenStream accepts; the output holds one channel. Pending scheduled blocks hold weak copies of
// m_token and check them before touching the stream.
class SimulatedAudioHost::Stream final : public AudioStream {
public:
    Stream(SimulatedAudioHost& host, const StreamParameters& parameters, AudioCallback& callback)
        : m_host(host)
        , m_parameters(parameters)
        , m_callback(callback)
        , m_input(static_cast<std::size_t>(parameters.framesPerBuffer * 2))
        , m_output(static_cast<std::size_t>(parameters.framesPerBuffer))
        , m_token(std::make_shared<int>(0)) {}

    ~Stream() override { Stop(); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // StreamStarted runs before any block, so the jig is reset or aligned and this stream's faults
    // are known before the first capture. In threaded mode RunPaced sets m_startTime itself.
    int Start() override {
        if (m_active.load()) {
            return 0;
        }
        m_faults = m_host.StreamStarted(m_parameters);
        m_active = true;
        m_frame = 0;
        m_lateness = 0.0;
        if (m_host.m_scheduler != nullptr) {
            m_startTime = m_host.m_scheduler->Now();
            ScheduleNextBlock();
        } else {
            m_stopRequested = false;
            m_thread = std::thread([this] { RunPaced(); });
        }
        return 0;
    }

    // Stop must finish before the stream is destroyed, which is why the destructor calls it.
    int Stop() override {
        if (!m_active.load()) {
            return 0;
        }
        if (m_host.m_scheduler != nullptr) {
            // A block that is already inside RunBlock finishes, but it then sees the expired token
            // and schedules nothing more, so nothing touches this stream after Stop.
            m_token = std::make_shared<int>(0); // orphans the scheduled block
        } else {
            {
                // The flag is set under the mutex so that the wait_until predicate in RunPaced
                // cannot miss it between its check and its sleep.
                const std::lock_guard lock(m_pacingMutex);
                m_stopRequested = true;
            }
            m_wake.notify_all();
            m_thread.join();
        }
        m_active = false;
        m_host.StreamStopped(m_parameters);
        return 0;
    }

    int Abort() override { return Stop(); }
    bool IsActive() const override { return m_active.load(); }

private:
    bool HasInput() const { return m_parameters.inputChannels > 0; }
    bool HasOutput() const { return m_parameters.outputChannels > 0; }
    std::size_t Frames() const { return static_cast<std::size_t>(m_parameters.framesPerBuffer); }
    double Rate() const { return static_cast<double>(m_parameters.sampleRate); }

    // Integer nanoseconds since the start. For example, frame 44100 at 44100 Hz gives 1000000000
    // ns.
    std::chrono::nanoseconds FrameTime(std::int64_t frame) const {
        return std::chrono::nanoseconds(frame * 1000000000LL / m_parameters.sampleRate);
    }

    // Whether the fault set for time `at` falls in the block starting at the current frame;
    // each fault happens once per stream.
    bool Due(double at, bool& done) const {
        const double start = static_cast<double>(m_frame) / Rate();
        // A negative time disables the fault. Example: frame 44100, rate 44100 and 1024 frames
        // give the block [1.0, 1.0232) s, so at = 1.01 fires here once.
        if (done || at < 0 || at >= start + static_cast<double>(Frames()) / Rate()) {
            return false;
        }
        done = true;
        return true;
    }

    // The jig goes on for frames that never reach the program: captured and dropped, and
    // silence played in their place, as a sound server does for a client that missed its turn.
    void LoseFrames(std::size_t frames) {
        // The output is zeroed once and that silence is played for every lost block; the callback
        // never sees these frames.
        std::fill(m_output.begin(), m_output.end(), 0.0f);
        for (std::size_t done = 0; done < frames; done += Frames()) {
            if (HasInput()) {
                m_host.Capture(m_input.data(), Frames());
            }
            if (HasOutput()) {
                m_host.Play(m_output.data(), Frames());
            }
        }
        m_frame += static_cast<std::int64_t>(frames);
    }

    void RunBlock() {
        // A dropped block advances m_frame without a callback, so the next block's inputTime jumps
        // by one block, as a skipped period does.
        if (Due(m_faults.dropBlockAt, m_dropped)) {
            LoseFrames(Frames());
            return;
        }
        if (Due(m_faults.stallAt, m_stalled)) {
            // Rounded up to whole blocks. For example, 0.05 s at 44100 Hz with 1024 frames is
            // 2205/1024 = 2.15, so 3 blocks (3072 frames) are lost, and this block still runs
            // afterwards.
            const auto blocks = static_cast<std::size_t>(
                std::ceil(m_faults.stallSeconds * Rate() / static_cast<double>(Frames())));
            LoseFrames(blocks * Frames());
        }
        if (Due(m_faults.lateAt, m_late)) {
            // Lateness accumulates and shifts the callback time of this block and of every block
            // after it.
            m_lateness += m_faults.lateSeconds;
        }
        const bool repeat = Due(m_faults.repeatBlockAt, m_repeated);
        if (HasInput()) {
            m_host.Capture(m_input.data(), Frames());
        }
        const double inputTime = static_cast<double>(m_frame) / Rate() +
                                 std::chrono::duration<double>(m_startTime).count();
        // The callback time is the end of the block's capture plus any injected lateness.
        const BlockTiming timing{
            inputTime, inputTime + static_cast<double>(Frames()) / Rate() + m_lateness, true};
        // A repeated block hands the same input and timing to the callback twice; only the output
        // of the second call is played.
        for (int call = 0; call < (repeat ? 2 : 1); ++call) {
            m_callback.Process(HasInput() ? m_input.data() : nullptr,
                               HasOutput() ? m_output.data() : nullptr, Frames(), 0, timing);
        }
        if (HasOutput()) {
            m_host.Play(m_output.data(), Frames());
        }
        m_frame += static_cast<std::int64_t>(Frames());
    }

    void ScheduleNextBlock() {
        const std::weak_ptr<int> alive = m_token;
        // The block is due when its last frame would have been captured, measured from the start,
        // so timing does not drift over many blocks.
        const auto due = m_startTime + FrameTime(m_frame + static_cast<std::int64_t>(Frames()));
        m_host.m_scheduler->ScheduleAt(due, [this, alive] {
            if (alive.expired()) {
                return;
            }
            RunBlock();
            if (!alive.expired()) {
                ScheduleNextBlock();
            }
        });
    }

    void RunPaced() {
        const auto start = std::chrono::steady_clock::now();
        m_startTime =
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch());
        for (;;) {
            std::unique_lock lock(m_pacingMutex);
            const auto due = start + FrameTime(m_frame + static_cast<std::int64_t>(Frames()));
            // wait_until returns the predicate, so true means Stop asked the thread to end.
            // Because the due time is computed from m_frame, a late wake-up makes the next blocks
            // run back to back until they catch up.
            if (m_wake.wait_until(lock, due, [this] { return m_stopRequested; })) {
                return;
            }
            // The lock is released before RunBlock so that Stop can take it while a block is
            // running.
            lock.unlock();
            RunBlock();
        }
    }

    SimulatedAudioHost& m_host;
    StreamParameters m_parameters;
    AudioCallback& m_callback;
    std::vector<float> m_input;
    std::vector<float> m_output;
    std::atomic<bool> m_active{false};
    std::shared_ptr<int> m_token;
    std::chrono::nanoseconds m_startTime{};
    std::int64_t m_frame = 0; // frames the jig has run since the start
    sim::JigFaults m_faults;
    double m_lateness = 0.0;
    bool m_dropped = false;
    bool m_stalled = false;
    bool m_late = false;
    bool m_repeated = false;
    std::thread m_thread;
    std::mutex m_pacingMutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
};

// The jig starts at 44100 Hz; each stream sets its own rate in StreamStarted.
SimulatedAudioHost::SimulatedAudioHost(std::unique_ptr<AudioHost> inner, sim::Preset preset,
                                       VirtualScheduler* scheduler)
    : m_inner(std::move(inner))
    , m_scheduler(scheduler)
    , m_presetName(preset.name)
    , m_listedAs(preset.listedAs)
    , m_jig(std::make_unique<sim::JigModel>(std::move(preset.device), preset.jig, 44100.0)) {}

SimulatedAudioHost::~SimulatedAudioHost() = default;

int SimulatedAudioHost::Initialize() {
    m_initialized = true;
    return m_inner ? m_inner->Initialize() : 0;
}

int SimulatedAudioHost::Terminate() {
    m_initialized = false;
    return m_inner ? m_inner->Terminate() : 0;
}

int SimulatedAudioHost::DeviceCount() const {
    if (!m_initialized) {
        return 0;
    }
    // Example: with three inner devices and no listedAs, the count is 5, with input 3 and output
    // 4. With listedAs the count is 4, and both simulated numbers are 3.
    return (m_inner ? m_inner->DeviceCount() : 0) + (m_listedAs.empty() ? 2 : 1);
}

int SimulatedAudioHost::SimulatedInputDevice() const {
    return m_listedAs.empty() ? DeviceCount() - 2 : DeviceCount() - 1;
}

int SimulatedAudioHost::SimulatedOutputDevice() const {
    return DeviceCount() - 1;
}

AudioDeviceInfo SimulatedAudioHost::DeviceInfo(int device) const {
    if (!m_initialized || device < 0) {
        return {};
    }
    // The combined device is checked first, because in that case the input and output numbers are
    // the same.
    if (!m_listedAs.empty() && device == SimulatedInputDevice()) {
        return AudioDeviceInfo{m_listedAs, 2, 1};
    }
    if (device == SimulatedInputDevice()) {
        return AudioDeviceInfo{kInputName, 2, 0};
    }
    if (device == SimulatedOutputDevice()) {
        return AudioDeviceInfo{kOutputName, 0, 1};
    }
    return m_inner ? m_inner->DeviceInfo(device) : AudioDeviceInfo{};
}

int SimulatedAudioHost::DefaultInputDevice() const {
    if (!m_initialized) {
        return -1;
    }
    const int inner = m_inner ? m_inner->DefaultInputDevice() : -1;
    // The wrapped host's default wins; the simulated device is the default only when the wrapped
    // host has none.
    return inner >= 0 ? inner : SimulatedInputDevice();
}

int SimulatedAudioHost::DefaultOutputDevice() const {
    if (!m_initialized) {
        return -1;
    }
    const int inner = m_inner ? m_inner->DefaultOutputDevice() : -1;
    return inner >= 0 ? inner : SimulatedOutputDevice();
}

std::unique_ptr<AudioStream> SimulatedAudioHost::OpenStream(const StreamParameters& parameters,
                                                            AudioCallback& callback, int& error) {
    const bool simulatedInput =
        parameters.inputChannels > 0 && parameters.inputDevice == SimulatedInputDevice();
    const bool simulatedOutput =
        parameters.outputChannels > 0 && parameters.outputDevice == SimulatedOutputDevice();
    if (!simulatedInput && !simulatedOutput) {
        if (!m_inner) {
            error = kSimulationError;
            return nullptr;
        }
        return m_inner->OpenStream(parameters, callback, error);
    }
    // A simulated input with a real output, or the reverse, fails here, because the other side
    // must also be simulated or have no channels. Input allows up to 2 channels; output allows
    // exactly 1.
    const bool inputOk =
        parameters.inputChannels == 0 || (simulatedInput && parameters.inputChannels <= 2);
    const bool outputOk =
        parameters.outputChannels == 0 || (simulatedOutput && parameters.outputChannels == 1);
    if (!m_initialized || !inputOk || !outputOk || parameters.framesPerBuffer <= 0 ||
        parameters.sampleRate <= 0) {
        error = kSimulationError;
        return nullptr;
    }
    error = 0;
    return std::make_unique<Stream>(*this, parameters, callback);
}

std::string SimulatedAudioHost::ErrorText(int error) const {
    if (error == kSimulationError) {
        return "The simulated jig cannot open a stream with these devices or parameters.";
    }
    if (error == 0) {
        return "Success";
    }
    return m_inner ? m_inner->ErrorText(error) : "Unknown error";
}

double SimulatedAudioHost::InputFullScale(int device) const {
    if (device == SimulatedInputDevice()) {
        const std::lock_guard lock(m_jigMutex);
        // The lock is taken because SetPreset may replace the jig or its options while streams
        // run.
        return m_jig->Options().inputFullScale;
    }
    return m_inner ? m_inner->InputFullScale(device) : 1.0;
}

sim::JigFaults SimulatedAudioHost::StreamStarted(const StreamParameters& parameters) {
    const std::lock_guard lock(m_jigMutex);
    const bool input = parameters.inputChannels > 0;
    const bool output = parameters.outputChannels > 0;
    m_jig->SetSampleRate(parameters.sampleRate);
    // m_restingSince is -1 until the first stream has stopped, so the jig rests only for the real
    // idle time between one stream's stop and the next one's start.
    if (m_activeInputs == 0 && m_activeOutputs == 0 && m_restingSince.count() >= 0) {
        m_jig->Rest(std::chrono::duration<double>(Now() - m_restingSince).count());
        m_restingSince = std::chrono::nanoseconds(-1);
    }
    // A full-duplex stream, or a half-duplex one with no partner running, starts from a reset jig.
    // A second half-duplex stream is aligned to the one already running, so input and output stay
    // in step.
    if (input && output) {
        m_jig->Reset();
    } else if (input) {
        m_activeOutputs > 0 ? m_jig->AlignInputToOutput() : m_jig->Reset();
    } else if (output) {
        m_activeInputs > 0 ? m_jig->AlignOutputToInput() : m_jig->Reset();
    }
    m_activeInputs += input ? 1 : 0;
    m_activeOutputs += output ? 1 : 0;
    return m_jig->Options().faults;
}

void SimulatedAudioHost::StreamStopped(const StreamParameters& parameters) {
    const std::lock_guard lock(m_jigMutex);
    m_activeInputs -= parameters.inputChannels > 0 ? 1 : 0;
    m_activeOutputs -= parameters.outputChannels > 0 ? 1 : 0;
    // The last stream to stop starts the resting time that StreamStarted later hands to Rest.
    if (m_activeInputs == 0 && m_activeOutputs == 0) {
        m_restingSince = Now();
    }
}

std::chrono::nanoseconds SimulatedAudioHost::Now() const {
    if (m_scheduler != nullptr) {
        return m_scheduler->Now();
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void SimulatedAudioHost::Capture(float* input, std::size_t frames) {
    const std::lock_guard lock(m_jigMutex);
    m_jig->Capture(input, frames);
}

void SimulatedAudioHost::Play(const float* output, std::size_t frames) {
    const std::lock_guard lock(m_jigMutex);
    m_jig->Play(output, frames);
}

void SimulatedAudioHost::ConnectDevice(std::unique_ptr<sim::DeviceModel> device) {
    const std::lock_guard lock(m_jigMutex);
    m_jig->SetDevice(std::move(device));
}

std::unique_ptr<sim::DeviceModel> SimulatedAudioHost::Device() const {
    const std::lock_guard lock(m_jigMutex);
    return m_jig->Device().Clone();
}

void SimulatedAudioHost::SetPreset(sim::Preset preset) {
    const std::lock_guard lock(m_jigMutex);
    m_presetName = preset.name;
    m_listedAs = preset.listedAs;
    // With no stream running, the jig is rebuilt from the preset and keeps the sample rate it last
    // had.
    if (m_activeInputs + m_activeOutputs == 0) {
        const double rate = m_jig->SampleRate();
        m_jig = std::make_unique<sim::JigModel>(std::move(preset.device), preset.jig, rate);
        return;
    }
    // Streams run: the jig stays in step and only what hangs on it changes.
    m_jig->SetDevice(std::move(preset.device));
    m_jig->SetOptions(preset.jig);
}

std::string SimulatedAudioHost::PresetName() const {
    const std::lock_guard lock(m_jigMutex);
    return m_presetName;
}

std::complex<double> SimulatedAudioHost::Transfer(double f) const {
    const std::lock_guard lock(m_jigMutex);
    return m_jig->Transfer(f);
}

} // namespace kivo
