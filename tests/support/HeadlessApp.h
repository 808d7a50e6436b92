#pragma once

#include "app/CApp.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VirtualEventLoop.h"
#include "support/TempDir.h"

#include <memory>

namespace kivo::test {

// A CApp with the scripted user interface, the virtual-time loop and a settings file of its
// own in a temporary folder.
struct HeadlessApp {
    explicit HeadlessApp(const std::string& settingsText = {}) {
        if (!settingsText.empty()) {
            WriteText(SettingsFile(), settingsText);
        }
        app = std::make_unique<CApp>(ui, loop, SettingsFile());
    }

    std::filesystem::path SettingsFile() const { return dir / "kivo-la.ini"; }
    AppState& State() { return app->State(); }

    TempDir dir;
    ScriptedUiHost ui;
    VirtualEventLoop loop;
    std::unique_ptr<CApp> app;
};

} // namespace kivo::test
