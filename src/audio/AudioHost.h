#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace kivo {

struct AudioDeviceInfo {
    std::string name;
    int maxInputChannels = 0;
    int maxOutputChannels = 0;
};

// Everything a stream needs: devices and channels of each direction (-1 for none), 32-bit float
// samples, the rate, frames per buffer and the buffer count (0 lets the library choose).
// Streams never clip their samples.
struct StreamParameters {
    int inputDevice = -1;
    int inputChannels = 0;
    int outputDevice = -1;
    int outputChannels = 0;
    int sampleRate = 44100;
    int framesPerBuffer = 8192;
    int bufferCount = 0;
};

// What went wrong with a stream's data before this block, as the audio library reports it.
namespace stream_status {
inline constexpr unsigned InputUnderflow = 1;
inline constexpr unsigned InputOverflow = 2;   // input samples were lost
inline constexpr unsigned OutputUnderflow = 4; // a gap was played
inline constexpr unsigned OutputOverflow = 8;
} // namespace stream_status

// When a block was captured and when its callback ran, in seconds of the stream's own clock
// (the audio library's time stamps). Hosts without a clock leave timed false.
struct BlockTiming {
    double inputTime = 0.0;    // the block's first input frame at the converter
    double callbackTime = 0.0; // the callback's call
    bool timed = false;
};

// Called on the audio thread with interleaved blocks; input or output is null when the stream
// has no such direction; status holds stream_status bits. Must not allocate, lock, log or wait,
// and must fill all of output.
class AudioCallback {
public:
    virtual ~AudioCallback() = default;
    virtual void Process(const float* input, float* output, std::size_t frames, unsigned status,
                         const BlockTiming& timing) noexcept = 0;
};

// An open stream; destroying it closes it. Results are the library's error codes, 0 for none.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    virtual int Start() = 0;
    // Returns after the callback has finished for good; Abort does not let queued output play.
    virtual int Stop() = 0;
    virtual int Abort() = 0;
    virtual bool IsActive() const = 0;
    // True when a stop or close did not return in time (a device or sound server that died):
    // the stream has been given up, its callback no longer runs, and the library must not be
    // terminated, as that would wait for the stream as well.
    virtual bool Abandoned() const { return false; }
};

// The audio library as the engine uses it. Implementations: PortAudio, and the simulated jig.
// UI thread only, except the callbacks.
class AudioHost {
public:
    virtual ~AudioHost() = default;

    virtual int Initialize() = 0;
    // Every stream must be destroyed first.
    virtual int Terminate() = 0;
    virtual bool IsInitialized() const = 0;

    virtual int DeviceCount() const = 0;
    virtual AudioDeviceInfo DeviceInfo(int device) const = 0;
    // -1 when there is no such device.
    virtual int DefaultInputDevice() const = 0;
    virtual int DefaultOutputDevice() const = 0;

    // Opens a stream that calls callback; on failure returns null and sets error.
    virtual std::unique_ptr<AudioStream> OpenStream(const StreamParameters& parameters,
                                                    AudioCallback& callback, int& error) = 0;
    virtual std::string ErrorText(int error) const = 0;
    // The magnitude of a raw input sample at which the device's converters clip.
    virtual double InputFullScale(int /*device*/) const { return 1.0; }
    // After a stream has been abandoned the library cannot be terminated safely.
    virtual bool Wedged() const { return false; }
};

} // namespace kivo
