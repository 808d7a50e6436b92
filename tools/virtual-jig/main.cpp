// kivo-virtual-jig: the simulated jig as a JACK client named like the real codec, so that the
// audio library's JACK host lists it as a device with two inputs and one output and the
// program finds it as it finds the real jig. The program's output arrives on "playback_1";
// channels A and B leave on "capture_1" and "capture_2".
#include "sim/JigModel.h"
#include "sim/Preset.h"

#include <jack/jack.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>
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
    std::string presetPath;
    std::string name = "USB AUDIO  CODEC";
    int latency = 15360;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--preset" || argument == "--name" || argument == "--latency") &&
            i + 1 < argc) {
            const std::string value = argv[++i];
            if (argument == "--preset") {
                presetPath = value;
            } else if (argument == "--name") {
                name = value;
            } else {
                latency = std::stoi(value);
            }
        } else {
            std::cerr << kUsage;
            return argument == "--help" ? 0 : 2;
        }
    }

    kivo::sim::Preset preset;
    try {
        preset =
            presetPath.empty() ? kivo::sim::DefaultPreset() : kivo::sim::LoadPreset(presetPath);
    } catch (const kivo::sim::PresetError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    preset.jig.latencyFrames = latency;

    // The program finds the jig by this name, so no other may do: a client of the same name
    // that is still being removed (the previous jig) makes the open fail, and it is tried again.
    jack_status_t status{};
    jack_client_t* client = nullptr;
    for (int attempt = 0; attempt < 50 && client == nullptr; ++attempt) {
        client = jack_client_open(name.c_str(),
                                  static_cast<jack_options_t>(JackNoStartServer | JackUseExactName),
                                  &status);
        if (client == nullptr && (status & JackServerFailed) == 0 &&
            (status & JackNameNotUnique) == 0) {
            break;
        }
        if (client == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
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
