#pragma once

#include "AudioHost.h"
#include "platform/VirtualScheduler.h"
#include "sim/JigModel.h"
#include "sim/Preset.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace kivo {

// An audio host with a jig built in: it lists the real devices of the library it wraps (if
// any), then "Line (Simulated Jig)" with two inputs and "Speakers (Simulated Jig)" with one
// output, or one device with both under the name the preset lists it as. Streams on those two
// devices play the program's output into a model of the jig and a device under test and return its
// channels A and B. Streams on the real devices go to the wrapped library.
//
// With a scheduler the simulated streams deliver their blocks in lockstep with the virtual
// clock on the scheduler's thread, deterministic and as fast as the computation allows;
// without one each stream runs on its own thread paced in real time.
class SimulatedAudioHost final : public AudioHost {
public:
    static constexpr const char* kInputName = "Line (Simulated Jig)";
    static constexpr const char* kOutputName = "Speakers (Simulated Jig)";
    static constexpr int kSimulationError = -19999;

    SimulatedAudioHost(std::unique_ptr<AudioHost> inner, sim::Preset preset,
                       VirtualScheduler* scheduler);
    ~SimulatedAudioHost() override;

    int Initialize() override;
    int Terminate() override;
    bool IsInitialized() const override { return m_initialized; }
    int DeviceCount() const override;
    AudioDeviceInfo DeviceInfo(int device) const override;
    int DefaultInputDevice() const override;
    int DefaultOutputDevice() const override;
    std::unique_ptr<AudioStream> OpenStream(const StreamParameters& parameters,
                                            AudioCallback& callback, int& error) override;
    std::string ErrorText(int error) const override;
    double InputFullScale(int device) const override;
    bool Wedged() const override { return m_inner && m_inner->Wedged(); }

    int SimulatedInputDevice() const;
    int SimulatedOutputDevice() const;
    // Puts another device on the simulated test leads; safe while streams run.
    void ConnectDevice(std::unique_ptr<sim::DeviceModel> device);
    // A copy of what is on the leads now.
    std::unique_ptr<sim::DeviceModel> Device() const;
    void SetPreset(sim::Preset preset);
    std::string PresetName() const;
    // The transfer A/B of what is connected now, for tests that compare with the truth.
    std::complex<double> Transfer(double f) const;

private:
    class Stream;
    friend class Stream;

    // Returns the faults the new stream is to show.
    sim::JigFaults StreamStarted(const StreamParameters& parameters);
    void StreamStopped(const StreamParameters& parameters);
    void Capture(float* input, std::size_t frames);
    void Play(const float* output, std::size_t frames);
    // The virtual clock's time in lockstep, the steady clock's otherwise.
    std::chrono::nanoseconds Now() const;

    std::unique_ptr<AudioHost> m_inner;
    VirtualScheduler* m_scheduler;
    bool m_initialized = false;
    std::string m_presetName;
    std::string m_listedAs;        // the name of the one device it lists instead of the two above
    mutable std::mutex m_jigMutex; // the stream threads and the UI thread share the jig
    std::unique_ptr<sim::JigModel> m_jig;
    int m_activeInputs = 0;
    int m_activeOutputs = 0;
    // When the last stream stopped: the device rests (cools) until the next one starts.
    std::chrono::nanoseconds m_restingSince{-1};
};

} // namespace kivo
