#pragma once

#include "DeviceModel.h"
#include "FirConvolver.h"
#include "JigFaults.h"

#include <complex>

#include <cstdint>
#include <memory>
#include <vector>

namespace kivo::sim {

// The jig's network and converters, as the program sees them through the audio device.
struct JigOptions {
    double noiseRms = 0.0;        // noise of each input channel, in captured units
    double gainMismatch = 0.0;    // channel A reads (1 + gainMismatch) times too much
    double leadResistance = 0.0;  // test leads in series with the device, ohms
    double senseResistance = 2.0; // the jig's reference resistor, ohms
    // From a sample written to the output to its response in the captured input, in frames.
    // 24576 places the sweep where the impedance analysis window expects it.
    int latencyFrames = 24576;
    double outputVoltsPerUnit = 27.55; // amplifier output per unit of digital full scale
    // The jig's DC-coupled amplifier inverts: a negative sample drives the cone forward. The
    // impedance does not see the sign; the DC offset of the large-signal tests does.
    bool invertingOutput = false;
    double inputVoltsPerUnit = 1.0902377; // volts per unit of captured sample
    // Where the input converters clip, in captured units. The simulated jig's converters have
    // room for everything the instrument plays (its DC offsets and +27 dBu sweeps included);
    // a real codec's full scale is 1, which a preset can set to see the instrument catch it.
    double inputFullScale = 64.0;
    std::uint64_t noiseSeed = 1;
    // The jig is unplugged: its inputs read digital silence, as a sound server delivers for a
    // device that has gone.
    bool disconnected = false;
    JigFaults faults;
};

// Channel B reads the amplifier's output voltage V; the device Z (plus the test leads) hangs
// behind the reference resistor R, and channel A reads 2 V Z / (Z + R) - V, that is
// A = B (Z - R) / (Z + R): the relation the impedance computation inverts. Both channels pass
// the converters' band limit alike, so that their ratio stays exactly the device's up to it.
// Channel A is computed by convolution with the impulse response of the band-limited
// (Z - R) / (Z + R), rebuilt whenever the device's impedance follows a change of the drive (DC
// offset, heating, level).
//
// Play takes the program's mono output; Capture returns interleaved A, B frames. Sample s of
// the output is answered at input frame s + latency; frames not yet answered read as silence.
// Not thread-safe: one thread at a time.
class JigModel {
public:
    JigModel(std::unique_ptr<DeviceModel> device, JigOptions options, double sampleRate);

    // Connects another device, as when the user changes what hangs on the test leads.
    void SetDevice(std::unique_ptr<DeviceModel> device);
    const DeviceModel& Device() const { return *m_device; }
    const JigOptions& Options() const { return m_options; }
    // Takes new noise, gain, lead and converter values; the latency and the lines stay.
    void SetOptions(const JigOptions& options);
    void SetSampleRate(double sampleRate);
    double SampleRate() const { return m_sampleRate; }

    // Starts over: silence on both lines, input at frame 0, output answered from the latency on.
    void Reset();
    // Keeps an input that starts while the output plays in step with it, and the reverse.
    void AlignInputToOutput();
    void AlignOutputToInput();

    // Nothing is played for a while (the streams are stopped): the drive is gone and the
    // device rests, a hot voice coil cooling down.
    void Rest(double seconds);

    // The converters clip the inputs at their full scale.
    void Play(const float* output, std::size_t frames);
    void Capture(float* input, std::size_t frames);
    // Seconds since the last Reset, by the frames captured.
    double CaptureTime() const;

    // The response of channel A relative to B at frequency f: (Z + lead - R) / (Z + lead + R).
    std::complex<double> Transfer(double f) const;

private:
    void ProcessPartition();
    void RebuildKernel();
    void Write(float a, float b);
    std::uint64_t LatencyStart() const;
    double NextGaussian();

    std::unique_ptr<DeviceModel> m_device;
    JigOptions m_options;
    double m_sampleRate;
    FirConvolver m_convolver;
    FirConvolver m_bandLimit;                              // channel B's converter filter
    std::vector<std::complex<double>> m_bandLimitResponse; // on the kernel's frequency grid
    std::vector<double> m_pending; // channel B samples of the partition being filled
    std::vector<double> m_response;
    std::vector<double> m_limitedB;
    std::size_t m_preDelay;         // how far the kernel reaches before its impulse
    std::vector<double> m_delayedB; // channel B waits for channel A's kernel delay: a ring
    std::size_t m_delayPosition = 0;
    std::vector<double> m_kernel;
    double m_dcVolts = 0.0;
    double m_meanSquare = 0.0;

    // Answered frames by absolute position: m_readPosition <= frames < m_writePosition.
    std::vector<float> m_ring; // interleaved A, B
    std::uint64_t m_readPosition = 0;
    std::uint64_t m_writePosition = 0;
    std::uint64_t m_playedFrames = 0; // since the last Reset
    std::uint64_t m_noiseState;
    bool m_spareValid = false;
    double m_spare = 0.0;
};

} // namespace kivo::sim
