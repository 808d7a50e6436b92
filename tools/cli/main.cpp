// kivo-la-cli: the instrument without a window, for benches, scripts and tests.
#include "app/CApp.h"
#include "platform/ScriptedUiHost.h"
#include "platform/SettingsLocation.h"
#include "platform/VirtualEventLoop.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = R"(Usage: kivo-la-cli [--settings FILE] COMMAND [ARGUMENTS]

Commands:
  info                 print the state after start-up
  command ID [ID ...]  invoke commands by number, answering OK to every question

Options:
  --settings FILE      read and write FILE instead of kivo-la.ini
  --help               print this text
)";

} // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path settings;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (args[i] == "--settings" && i + 1 < args.size()) {
            settings = args[++i];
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
    kivo::VirtualEventLoop loop;
    kivo::CApp app(ui, loop, settings);
    app.InitInstance();

    int status = 0;
    if (rest[0] == "info") {
        const kivo::AppState& st = app.State();
        std::cout << "mode: " << static_cast<int>(st.Mode()) << '\n'
                  << "settings: " << app.Properties().File().string() << '\n'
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
