#pragma once

#include "audio/SignalGenerator.h"
#include "audio/SimulatedAudioHost.h"
#include "measure/ParameterInputs.h"
#include "measure/largesignal/LargeSignalParameters.h"
#include "sim/DriverModel.h"
#include "state/Levels.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace kivo::test {

// A headless instrument in lockstep with a large-signal driver preset on its simulated jig,
// the Workbench given the driver's piston diameter and its M(md) (the model's moving mass less
// the air load the tests assume), and a second copy of the driver to ask for the truth.
struct LargeSignalBench : HeadlessApp {
    static constexpr double kPistonDiameter = 165.0; // mm, as in the large-signal presets

    explicit LargeSignalBench(const std::string& preset) {
        app->InitInstance();
        NullCalibrated(State());
        const std::string path = std::string(KIVO_PRESET_DIR) + "/" + preset + ".json";
        app->Simulator().SetPreset(sim::LoadPreset(path));
        sim::Preset truthPreset = sim::LoadPreset(path);
        truth.reset(dynamic_cast<sim::DriverModel*>(truthPreset.device.release()));
        CDocZ& workbench = app->Document().Workbench();
        inputs::SetPistonDiameter(workbench, kPistonDiameter);
        const double airLoad = largesignal::MovingMassKg(0.0, kPistonDiameter) * 1000.0; // grams
        inputs::SetSpecifiedMmd(workbench, State(), truth->MovingMassKg() * 1000.0 - airLoad);
    }

    bool RunUntilIdle(std::chrono::seconds limit = std::chrono::hours(3)) {
        return loop.RunUntil([this] { return !app->IsBusy(); }, limit);
    }
    // Starts the Symmetry test and lets it run to its end.
    bool RunSymmetryTest() { return app->Commands().Invoke(cmd::SymmetryTest) && RunUntilIdle(); }

    // The user's own generator, scope and stream settings, none of them a sweep's. A test hands
    // them back as it found them (OwnSettingsAreBack), however it ends.
    void UseOwnSettings() {
        AppState& st = State();
        st.generator.waveform = waveform::Square;
        st.generator.sweepLength = 8192;
        st.generator.generatorFrequency = 250.0;
        st.generator.generatorLevelDbu = -20.0;
        st.generator.generatorAmplitude = DbuToFullScale(-20.0, st.calibration.outputCalibration);
        st.scope.scopeTimePerDivision = 5.0;
        st.scope.scopeVoltsPerDivision = 0.1;
        st.stream.inputRate = 48000;
        st.stream.outputRate = 48000;
    }
    void OwnSettingsAreBack() {
        const AppState& st = State();
        EXPECT_EQ(st.generator.waveform.load(), waveform::Square);
        EXPECT_EQ(st.generator.sweepLength, 8192);
        EXPECT_EQ(st.generator.generatorFrequency, 250.0);
        EXPECT_EQ(st.generator.generatorLevelDbu, -20.0);
        EXPECT_EQ(st.generator.generatorAmplitude,
                  DbuToFullScale(-20.0, st.calibration.outputCalibration));
        EXPECT_EQ(st.scope.scopeTimePerDivision, 5.0);
        EXPECT_EQ(st.scope.scopeVoltsPerDivision, 0.1);
        EXPECT_EQ(st.stream.inputRate, 48000);
        EXPECT_EQ(st.stream.outputRate, 48000);
    }

    std::unique_ptr<sim::DriverModel> truth;
};

} // namespace kivo::test
