#pragma once

#include "app/AudioHardware.h"
#include "app/CApp.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VirtualEventLoop.h"
#include "state/CommandIds.h"
#include "support/TempDir.h"

#include <memory>

namespace kivo::test {

// The simulated jig alone, in lockstep with the virtual clock, with fixed noise tables.
inline AudioSetup LockstepSimulation(VirtualEventLoop& loop,
                                     sim::Preset preset = sim::DefaultPreset()) {
    AudioSetup setup;
    setup.forceSimulation = true;
    setup.preset = std::move(preset);
    setup.lockstep = &loop;
    setup.noiseSeed = 1;
    // Sound cards are identified from a folder that does not exist, never the machine's own.
    setup.procAsound = "/nonexistent/asound";
    return setup;
}

// The simulated jig running in real time, as the window tests use it, with fixed noise tables.
inline AudioSetup RealTimeSimulation(sim::Preset preset = sim::DefaultPreset()) {
    AudioSetup setup;
    setup.forceSimulation = true;
    setup.preset = std::move(preset);
    setup.noiseSeed = 1;
    return setup;
}

// The simulated jig's null calibration done, as on a bench that has run it: sweeps then carry
// no warning about it.
inline void NullCalibrated(AppState& state) {
    state.calibration.nullCalibrationJig = AudioHardware::kSimulatedJigConnection;
    state.calibration.nullCalibrationDate = "before the test";
}

// A CApp with the scripted user interface, the virtual-time loop and a settings file of its
// own in a temporary folder.
struct HeadlessApp {
    explicit HeadlessApp(const std::string& settingsText = {}) {
        if (!settingsText.empty()) {
            WriteText(SettingsFile(), settingsText);
        }
        app = std::make_unique<CApp>(ui, loop, SettingsFile(), LockstepSimulation(loop));
    }

    std::filesystem::path SettingsFile() const { return dir / "kivo-la.ini"; }
    AppState& State() { return app->State(); }

    TempDir dir;
    ScriptedUiHost ui;
    VirtualEventLoop loop;
    std::unique_ptr<CApp> app;
};

} // namespace kivo::test
