// kivo-virtual-jig: the simulated jig as a JACK client named like the real codec, so that the
// audio library's JACK host lists it as a device with two inputs and one output and the
// program finds it as it finds the real jig. The program's output arrives on "playback_1";
// channels A and B leave on "capture_1" and "capture_2".
#include "sim/JigModel.h"
#include "sim/Preset.h"

#include <jack/jack.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kUsage =
    R"(Usage: kivo-virtual-jig [--preset FILE.json] [--name NAME] [--latency FRAMES]

Registers a JACK client (by default "USB AUDIO  CODEC") that behaves as the KIVO LA jig with
the device of the preset on its test leads (an 8.2-ohm resistor without one). --latency adds
FRAMES of delay between the output and the inputs on top of JACK's own; the default brings the
round trip through the audio library's 8192-frame blocks to about 24576 frames.
Runs until interrupted.
)";

std::atomic<bool> g_running{true};

// The most delay the jig model takes, as its presets allow.
constexpr int kMostLatencyFrames = 500000;
// Opening the client is retried for this long: the server may still be starting, or the
// previous jig of this name still leaving.
constexpr int kOpenAttempts = 50;
constexpr std::chrono::milliseconds kOpenRetryPause{100};

struct Arguments {
    std::string presetPath;
    std::string name = "USB AUDIO  CODEC";
    int latency = 15360;
};

// The arguments, or nothing after saying what is wrong with them.
std::optional<Arguments> ParseArguments(int argc, char* argv[]) {
    Arguments parsed;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool takesValue =
            argument == "--preset" || argument == "--name" || argument == "--latency";
        if (!takesValue || i + 1 >= argc) {
            std::cerr << (takesValue ? argument + " needs a value\n\n"
                                     : "unknown argument " + argument + "\n\n")
                      << kUsage;
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (argument == "--preset") {
            parsed.presetPath = value;
        } else if (argument == "--name") {
            parsed.name = value;
        } else {
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), parsed.latency);
            if (error != std::errc() || end != value.data() + value.size() || parsed.latency < 0 ||
                parsed.latency > kMostLatencyFrames) {
                std::cerr << "--latency takes a number of frames from 0 to " << kMostLatencyFrames
                          << ", not " << value << "\n\n"
                          << kUsage;
                return std::nullopt;
            }
        }
    }
    if (parsed.name.empty()) {
        std::cerr << "--name needs a name\n\n" << kUsage;
        return std::nullopt;
    }
    return parsed;
}

// Whether an open that failed with status may succeed when tried again: the server is not up
// yet or is busy, or the name is still held by a client on its way out. An option, version or
// library problem will not change.
bool MayRetry(jack_status_t status) {
    const int permanent = JackInvalidOption | JackVersionError | JackLoadFailure | JackNoSuchClient;
    const int transient =
        JackServerFailed | JackServerError | JackNameNotUnique | JackInitFailure | JackShmFailure;
    return (status & permanent) == 0 && (status & (transient | JackFailure)) != 0;
}

jack_client_t* OpenClient(const std::string& name, jack_status_t& status) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        jack_client_t* client = jack_client_open(
            name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName),
            &status);
        if (client != nullptr || !MayRetry(status)) {
            return client;
        }
        std::this_thread::sleep_for(kOpenRetryPause);
    }
    return nullptr;
}

struct Jig {
    kivo::sim::JigModel model;
    jack_port_t* playback = nullptr;
    jack_port_t* captureA = nullptr;
    jack_port_t* captureB = nullptr;
    std::vector<float> interleaved;
};

int Process(jack_nframes_t frames, void* argument) {
    auto& jig = *static_cast<Jig*>(argument);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(jig.playback, frames));
    auto* a = static_cast<float*>(jack_port_get_buffer(jig.captureA, frames));
    auto* b = static_cast<float*>(jack_port_get_buffer(jig.captureB, frames));
    if (jig.interleaved.size() < 2 * frames) {
        std::memset(a, 0, frames * sizeof(float));
        std::memset(b, 0, frames * sizeof(float));
        return 0;
    }
    jig.model.Play(in, frames);
    jig.model.Capture(jig.interleaved.data(), frames);
    for (jack_nframes_t i = 0; i < frames; ++i) {
        a[i] = jig.interleaved[2 * i];
        b[i] = jig.interleaved[2 * i + 1];
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << kUsage;
        return 0;
    }
    const std::optional<Arguments> arguments = ParseArguments(argc, argv);
    if (!arguments) {
        return 2;
    }
    const std::string& presetPath = arguments->presetPath;
    const std::string& name = arguments->name;

    kivo::sim::Preset preset;
    try {
        preset =
            presetPath.empty() ? kivo::sim::DefaultPreset() : kivo::sim::LoadPreset(presetPath);
    } catch (const kivo::sim::PresetError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    preset.jig.latencyFrames = arguments->latency;

    // The program finds the jig by this name, so no other may do (JackUseExactName).
    jack_status_t status{};
    jack_client_t* client = OpenClient(name, status);
    if (client == nullptr) {
        std::cerr << "Could not open the JACK client \"" << name << "\" (status " << status
                  << ").\n";
        return 1;
    }
    const jack_nframes_t bufferSize = jack_get_buffer_size(client);
    Jig jig{kivo::sim::JigModel(std::move(preset.device), preset.jig,
                                static_cast<double>(jack_get_sample_rate(client))),
            nullptr, nullptr, nullptr,
            std::vector<float>(2 * std::max<jack_nframes_t>(bufferSize, 8192))};
    jig.playback =
        jack_port_register(client, "playback_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jig.captureA =
        jack_port_register(client, "capture_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jig.captureB =
        jack_port_register(client, "capture_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (jig.playback == nullptr || jig.captureA == nullptr || jig.captureB == nullptr) {
        std::cerr << "Could not register the jig's ports.\n";
        jack_client_close(client);
        return 1;
    }
    jack_set_process_callback(client, &Process, &jig);
    if (jack_activate(client) != 0) {
        std::cerr << "Could not activate the JACK client.\n";
        jack_client_close(client);
        return 1;
    }
    std::signal(SIGINT, [](int) { g_running = false; });
    std::signal(SIGTERM, [](int) { g_running = false; });
    std::cout << "kivo-virtual-jig: \"" << name << "\" with " << preset.name << " on the leads"
              << std::endl;
    while (g_running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    jack_deactivate(client);
    jack_client_close(client);
    return 0;
}
