// kivo-la-cli: the instrument without a window, for benches, scripts and tests.
#include "app/AudioOptions.h"
#include "app/CApp.h"
#include "platform/PosixEventLoop.h"
#include "platform/ScriptedUiHost.h"
#include "platform/SettingsLocation.h"
#include "platform/VirtualEventLoop.h"

#include <charconv>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = R"(Usage: kivo-la-cli [OPTIONS] COMMAND [ARGUMENTS]

Commands:
  info                 print the state after start-up
  command ID [ID ...]  invoke commands by number, answering OK to every question

Options:
  --settings FILE      read and write FILE instead of kivo-la.ini
  --simulate [P.json]  use the simulated jig, with the device of preset P.json if given
  --realtime           run the simulated jig in real time instead of as fast as possible
  --help               print this text
)";

} // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kivo::AudioSetup audio;
    try {
        audio = kivo::AudioSetupFromArguments(args);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    std::filesystem::path settings;
    bool realtime = false;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (args[i] == "--settings" && i + 1 < args.size()) {
            settings = args[++i];
        } else if (args[i] == "--realtime") {
            realtime = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    if (settings.empty()) {
        settings = kivo::DefaultSettingsPath();
    }

    kivo::ScriptedUiHost ui;
    ui.SetMessageListener([](const kivo::ShownMessage& message) {
        std::cout << "message: " << message.text << '\n';
    });
    // The simulated jig runs in lockstep with a virtual clock unless real time is asked for; a
    // real jig needs the real clock.
    kivo::VirtualEventLoop virtualLoop;
    kivo::PosixEventLoop realLoop;
    const bool lockstep = audio.forceSimulation && !realtime;
    kivo::EventLoop& loop = lockstep ? static_cast<kivo::EventLoop&>(virtualLoop)
                                     : static_cast<kivo::EventLoop&>(realLoop);
    if (lockstep) {
        audio.lockstep = &virtualLoop;
    }
    kivo::CApp app(ui, loop, settings, std::move(audio));
    app.InitInstance();

    int status = 0;
    if (rest[0] == "info") {
        const kivo::AppState& st = app.State();
        std::cout << "mode: " << static_cast<int>(st.Mode()) << '\n'
                  << "settings: " << app.Properties().File().string() << '\n'
                  << "input device: " << st.inputDeviceName << '\n'
                  << "output device: " << st.outputDeviceName << '\n'
                  << "status: " << ui.StatusText() << '\n';
    } else if (rest[0] == "command") {
        for (std::size_t i = 1; i < rest.size(); ++i) {
            int id = 0;
            const auto [end, error] =
                std::from_chars(rest[i].data(), rest[i].data() + rest[i].size(), id);
            if (error != std::errc() || end != rest[i].data() + rest[i].size()) {
                std::cerr << "Not a command number: " << rest[i] << '\n';
                status = 2;
                break;
            }
            if (!app.Commands().Invoke(id)) {
                std::cerr << "Command " << id << " is not available now.\n";
                status = 1;
            }
        }
        std::cout << "status: " << ui.StatusText() << '\n';
    } else {
        std::cerr << "Unknown command: " << rest[0] << '\n' << kUsage;
        status = 2;
    }
    if (app.ExitInstance()) {
        status = 1;
    }
    return status;
}
