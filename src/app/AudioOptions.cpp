#include "AudioOptions.h"

#include "audio/PortAudioHost.h"
#include "platform/JigVolume.h"

namespace kivo {

AudioSetup AudioSetupFromArguments(std::vector<std::string>& args) {
    AudioSetup setup;
    setup.library = std::make_unique<PortAudioHost>();
    setup.volume = std::make_unique<AlsaJigVolume>();
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it != "--simulate") {
            continue;
        }
        // The simulated jig alone: no real device is opened, listed or set. A preset that lists
        // its device under a name has it found (and confirmed) as a real one would be.
        setup.library.reset();
        setup.volume.reset();
        auto next = std::next(it);
        if (next != args.end() && next->ends_with(".json")) {
            setup.preset = sim::LoadPreset(*next);
            args.erase(next);
        }
        setup.forceSimulation = setup.preset.listedAs.empty();
        args.erase(it);
        break;
    }
    return setup;
}

std::optional<sim::Population> TakeSimulatedLine(std::vector<std::string>& args) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        const auto next = std::next(it);
        if (*it != "--simulate" || next == args.end() || !next->ends_with(".json")) {
            continue;
        }
        std::optional<sim::Population> line = sim::Population::Load(*next);
        if (line) {
            args.erase(next);
        }
        return line;
    }
    return std::nullopt;
}

} // namespace kivo
