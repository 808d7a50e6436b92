/*
 * Runs the jig self-test as a chain of sweeps driven by m_stage: open leads, a rising series of
 * levels, shorted leads, then the calibration resistor. Start saves the sweep level and shows the
 * first prompt. AfterSweep reads the sweep just captured into a private curve buffer through
 * Inspect and records figures for the current stage. It then starts the next sweep, prompting
 * first when the connection changes, or calls Finish. Stop restores the saved level and the lead
 * connection and frees the buffer. Finish grades the figures into checks and publishes PASS or
 * FAIL.
 */
#include "JigSelfTest.h"

#include "AcquisitionTime.h"
#include "ImpedanceSweep.h"
#include "audio/AudioEngine.h"
#include "data/CDocZ.h"
#include "platform/CommandTable.h"
#include "platform/Printf.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"
#include "state/Levels.h"

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

// The open and shorted leads are swept at the instrument's usual level; the clean-level steps
// rise from kFirstStepDbu by kStepDb up to the highest level a sweep may have.
constexpr double kSweepDbu = -10.0;
// The levels run -20, -10, 0, 10, 20 and then 27 dBu, with the last step capped at kHighestDbu.
constexpr double kFirstStepDbu = -20.0;
constexpr double kStepDb = 10.0;
constexpr double kHighestDbu = 27.0;
// Where the leads' and the resistor's resistance is read, as the impedance calibration reads it.
constexpr double kResistanceFromHz = 100.0;
constexpr double kResistanceToHz = 1000.0;

constexpr std::string_view kOpenPrompt =
    "Jig self-test: disconnect everything from the test leads and keep them apart, then click "
    "OK.";
constexpr std::string_view kShortPrompt =
    "Short the test leads together (clip them to each other), then click OK.";
constexpr const char* kResistorPrompt =
    "Connect the calibration resistor (%.4g ohms) to the test leads, then click OK.";

// Returns the upper middle value for an even count, so {1, 2, 3, 4} gives 3, and NaN when empty.
// Takes the values by copy because it sorts them.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return std::nan("");
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The bands' channel ratios, as the median of those the drive reached.
double MedianRatio(const SweepQuality& quality) {
    std::vector<double> ratios;
    for (const BandQuality& band : quality.bands) {
        // Bands more than 10 dB down are left out.
        if (band.levelDb > -10.0) {
            ratios.push_back(band.channelRatio);
        }
    }
    return Median(ratios);
}

} // namespace

JigSelfTest::JigSelfTest(MeasurementContext context, ImpedanceSweep& sweep)
    : m_context(context)
    , m_sweep(sweep) {}

void JigSelfTest::Register(CommandTable& commands) {
    commands.Register(cmd::JigSelfTest, [this] { Start(); });
}

bool JigSelfTest::Passed() const {
    // False before any self-test has finished, since there are no checks yet.
    return !m_checks.empty() && std::all_of(m_checks.begin(), m_checks.end(),
                                            [](const SelfTestCheck& c) { return c.passed; });
}

bool JigSelfTest::Prompt(std::string_view text, LeadConnection connection, double ohms) {
    // Any answer other than OK cancels the whole test through Stop.
    if (m_context.ui.Ask(text) != DialogAnswer::Ok) {
        Stop();
        m_context.ui.SetStatusText("The jig self-test was cancelled.");
        return false;
    }
    // The connection callback is optional; without it the prompt only asks.
    if (m_connect) {
        m_connect(connection, ohms);
    }
    return true;
}

void JigSelfTest::Start() {
    AppState& st = m_context.state;
    if (Running() || st.flags.procedureBusy.load() || st.largeSignal.LargeSignalTestOpen() ||
        !m_context.instrument.RequireHardware()) {
        return;
    }
    m_figures = SelfTestFigures{};
    m_figures.sweepLevelDbu = st.generator.sweepLevelDbu;
    // Saved so that Stop can put the user's sweep level back.
    m_savedLevel = st.generator.sweepLevelDbu;
    // Four arrays of kArrayLength / 2 bins each, in the order Inspect lays them out: magnitude,
    // phase, resistance, reactance.
    m_curve.assign(4 * CDocZ::kArrayLength / 2, 0.0);
    m_stage = Stage::Open;
    // A cancelled prompt has already stopped the test, so no sweep starts.
    if (Prompt(kOpenPrompt, LeadConnection::Open)) {
        Sweep(kSweepDbu);
    }
}

void JigSelfTest::Sweep(double levelDbu) {
    AppState& st = m_context.state;
    m_level = levelDbu;
    m_context.ui.SetStatusText(Printf("Jig self-test: sweeping at %+.0f dBu...", levelDbu));
    if (m_context.engine.IsOutputStreamActive() || st.flags.generatorOn.load()) {
        m_context.instrument.StopGenerator();
    }
    m_context.instrument.EnterImpedanceAnalyzerMode();
    SetSweepLevel(st, levelDbu);
    m_context.instrument.StartSweepAcquisition();
}

SweepQuality JigSelfTest::Inspect() {
    AppState& st = m_context.state;
    ImpedanceSettings settings = ImpedanceSettingsFrom(st);
    // Lead capture and lead correction are turned off so the measured curve is the raw jig.
    settings.captureTestLeads = false;
    settings.correctTestLeads = false; // the leads themselves are measured
    const InputCapture& capture = m_context.engine.Capture();
    m_context.computation.Transform(capture.CaptureA(), capture.CaptureB(), settings);
    SweepQuality quality = m_sweep.Checks().Check(m_context.computation).quality;
    const std::size_t bins = CDocZ::kArrayLength / 2;
    double* curve = m_curve.data();
    const ImpedanceArrays arrays{curve, curve + bins, curve + 2 * bins, curve + 3 * bins};
    // No lead-correction arrays and no scope ring are passed.
    m_context.computation.Impedance(settings, arrays, {}, nullptr, 0);
    return quality;
}

double JigSelfTest::MeanResistance(double fromHz, double toHz) const {
    const AppState& st = m_context.state;
    const double binWidth = static_cast<double>(st.stream.inputRate) /
                            static_cast<double>(st.stream.impedanceFftLength);
    // Bin indices are truncated and both ends are included; for example, 0.732 Hz bins give bins
    // 136 to 1365.
    const auto first = static_cast<std::size_t>(fromHz / binWidth);
    const auto last = static_cast<std::size_t>(toHz / binWidth);
    // The resistance array is the third of the four, at offset 2 x kArrayLength / 2.
    const double* resistance = m_curve.data() + CDocZ::kArrayLength;
    double sum = 0.0;
    for (std::size_t k = first; k <= last; ++k) {
        sum += resistance[k];
    }
    return sum / static_cast<double>(last - first + 1);
}

void JigSelfTest::AfterSweep() {
    AppState& st = m_context.state;
    // This path does not go through ImpedanceSweep::Finish, so it clears the busy flags and the
    // watchdog itself.
    st.flags.procedureBusy = false;
    st.flags.sweepInProgress = false;
    m_context.instrument.KillSweepWatchdog();
    const SweepQuality quality = Inspect();
    switch (m_stage) {
    case Stage::Open:
        // A channel ratio of 1.02 gives a balance of 2 percent.
        m_figures.balancePercent = 100 * (MedianRatio(quality) - 1);
        m_figures.noiseDbfs = quality.noiseDbfs;
        m_figures.humDbfs = quality.humDbfs;
        m_figures.humHz = quality.humHz;
        m_stage = Stage::Levels;
        Sweep(kFirstStepDbu);
        return;
    case Stage::Levels:
        // The rise stops at the first clipped sweep or at the top level. For example, clipping
        // first at 10 dBu records 0 dBu as the largest clean level.
        if (quality.clippedSamples > 0 || m_level >= kHighestDbu) {
            m_figures.cleanToTheTop = quality.clippedSamples == 0;
            m_figures.largestCleanDbu = m_figures.cleanToTheTop ? m_level : m_level - kStepDb;
            m_stage = Stage::Shorted;
            if (Prompt(kShortPrompt, LeadConnection::Shorted)) {
                Sweep(kSweepDbu);
            }
            return;
        }
        Sweep(std::min(m_level + kStepDb, kHighestDbu));
        return;
    case Stage::Shorted: {
        m_figures.leadOhms = MeanResistance(kResistanceFromHz, kResistanceToHz);
        m_stage = Stage::Resistor;
        // The nominal value is held in kilo-ohms; 0.1 kilo-ohms gives 100 ohms.
        const double ohms = 1000 * st.calibration.calibrationResistorKOhms;
        m_figures.resistorNominalOhms = ohms;
        if (Prompt(Printf(kResistorPrompt, ohms), LeadConnection::Resistor, ohms)) {
            Sweep(kSweepDbu);
        }
        return;
    }
    case Stage::Resistor:
        m_figures.resistorRatio = MedianRatio(quality);
        m_figures.resistorOhms = MeanResistance(kResistanceFromHz, kResistanceToHz);
        Finish();
        return;
    case Stage::Idle:
        return;
    }
}

void JigSelfTest::Finish() {
    AppState& st = m_context.state;
    // Stop runs first, so the level and connection are restored before the report is shown.
    Stop();
    m_checks = SelfTestChecks(m_figures, st.calibration.maxTestLeadResistance);
    m_date = CurrentAcquisitionTime();
    std::string failed;
    std::string text = "Jig self-test, " + m_date + ":\n";
    for (const SelfTestCheck& check : m_checks) {
        text += "\n" + check.text;
        if (!check.passed) {
            failed += (failed.empty() ? "" : ", ") + check.name;
        }
    }
    st.calibration.selfTestDate = m_date;
    // On failure, the names of the failed checks follow "FAIL: ", joined by commas.
    st.calibration.selfTestResult = failed.empty() ? "PASS" : "FAIL: " + failed;
    m_context.ui.SetStatusText("Jig self-test: " + st.calibration.selfTestResult);
    m_context.ui.ShowMessage(text, MessageButtons::Ok,
                             failed.empty() ? MessageIcon::Information : MessageIcon::Warning,
                             DialogAnswer::Ok);
}

void JigSelfTest::Stop() {
    SetSweepLevel(m_context.state, m_savedLevel);
    m_stage = Stage::Idle;
    if (m_connect) {
        m_connect(LeadConnection::AsBefore, 0.0);
    }
    // Swapping with an empty vector releases the buffer's memory, which clear would keep.
    std::vector<double>().swap(m_curve);
    m_context.ui.RequestBarRefresh(DialogBar::Generator);
}

void JigSelfTest::OnSweepFailed() {
    // Only a running self-test reacts to a failed sweep.
    if (Running()) {
        Stop();
    }
}

} // namespace kivo
