#include "AudioOptions.h"

#include "audio/PortAudioHost.h"

namespace kivo {

AudioSetup AudioSetupFromArguments(std::vector<std::string>& args) {
    AudioSetup setup;
    setup.library = std::make_unique<PortAudioHost>();
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it != "--simulate") {
            continue;
        }
        setup.forceSimulation = true;
        auto next = std::next(it);
        if (next != args.end() && next->ends_with(".json")) {
            setup.preset = sim::LoadPreset(*next);
            args.erase(next);
        }
        args.erase(it);
        break;
    }
    return setup;
}

} // namespace kivo
