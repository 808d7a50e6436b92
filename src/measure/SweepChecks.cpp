/*
 * Runs the capture checks of a sweep in three calls that must come in order. OnSweepStarted
 * renders the sweep about to play into m_played and prepares m_inspector with it. OnBlock lets the
 * inspector measure the silence before the sweep once enough frames are recorded. Check inspects
 * the transformed capture, forgets the inspector, and turns its figures into either a rejection or
 * a list of warnings. Facts gathers the capture buffers, the recorded frame count and the scaled
 * full scale that the later calls hand to the inspector; NoteWarnings works on its own, rewriting
 * a record's notes from its stored warnings.
 */
#include "SweepChecks.h"

#include "ImpedanceSweep.h"
#include "SweepQualityPolicy.h"
#include "audio/AudioEngine.h"
#include "data/CDocZ.h"
#include "state/AppState.h"

#include <algorithm>

namespace kivo {

SweepChecks::SweepChecks(const AppState& state, AudioEngine& engine)
    : m_state(state)
    , m_engine(engine)
    , m_played(SignalGenerator::kMaxSweepLength, 0.0) {}

void SweepChecks::OnSweepStarted() {
    const ImpedanceSettings settings = ImpedanceSettingsFrom(m_state);
    m_engine.Generator().RenderSweep(m_played);
    const CalibrationState& cal = m_state.calibration;
    // Captured units of channel B per output unit, by the jig's nominal calibration (volts per
    // unit of each side).
    const double channelBGain = cal.outputCalibration / (cal.inputCalibrationFactor / 1000.0) *
                                (cal.inputScaleEnabled ? cal.inputScale : 1.0);
    // Worked example of the gain: outputCalibration 2, inputCalibrationFactor 1000 and an enabled
    // inputScale of 0.5 give 2 / 1 × 0.5 = 1.
    m_inspector.Prepare(m_played, channelBGain, settings,
                        static_cast<double>(m_state.stream.inputRate));
}

SweepInspector::Capture SweepChecks::Facts() const {
    const InputCapture& capture = m_engine.Capture();
    const CalibrationState& cal = m_state.calibration;
    const double scale = cal.inputScaleEnabled ? cal.inputScale : 1.0;
    SweepInspector::Capture facts;
    // A negative capture position is clamped to 0 recorded frames below.
    facts.a = capture.CaptureA();
    facts.b = capture.CaptureB();
    // Read with acquire: the frames below it are the callback's no more.
    facts.recordedFrames =
        static_cast<std::size_t>(std::max(m_state.stream.capturePosition.load(), 0));
    // fullScale carries the same input scale as the gain and the peak in Check, so peaks and full
    // scale compare in one unit.
    facts.fullScale = m_engine.Host().InputFullScale(m_state.hardware.inputDevice) * scale;
    return facts;
}

void SweepChecks::OnBlock() {
    if (m_inspector.Prepared() && m_state.flags.sweepInProgress.load()) {
        const SweepInspector::Capture facts = Facts();
        // Until the recorded frames reach the end of the pre-sweep silence, the block is ignored.
        if (facts.recordedFrames >= m_inspector.SilenceEnd()) {
            m_inspector.MeasureSilence(facts);
        }
    }
}

SweepChecks::Verdict SweepChecks::Check(const ImpedanceComputation& computation) {
    const InputCapture::Peaks peaks = m_engine.Capture().AcquisitionPeaks();
    const CalibrationState& cal = m_state.calibration;
    const double scale = cal.inputScaleEnabled ? cal.inputScale : 1.0;
    SweepInspector::Capture facts = Facts();
    // The larger of the two channels' peaks, scaled: peaks 0.4 and 0.7 with scale 2 give 1.4.
    facts.peak = std::max(peaks.a, peaks.b) * scale;
    facts.clippedSamples = peaks.clippedSamples;

    Verdict verdict;
    verdict.quality = m_inspector.Inspect(computation, facts);
    // Forgotten before any return, so every path below leaves the inspector forgotten until the
    // next OnSweepStarted.
    m_inspector.Forget();
    verdict.rejection = quality::Rejection(verdict.quality);
    // A rejected or unmeasured sweep gets no warnings; a kept one gets the policy's warnings, with
    // the null-calibration warning appended last.
    if (!verdict.rejection.empty() || !verdict.quality.measured) {
        return verdict;
    }
    verdict.quality.warnings = quality::Warnings(verdict.quality);
    const std::string calibration = quality::NullCalibrationWarning(
        cal.nullCalibrationJig, cal.nullCalibrationDate, m_state.hardware.jigConnection);
    if (!calibration.empty()) {
        verdict.quality.warnings.push_back(calibration);
    }
    return verdict;
}

} // namespace kivo

namespace kivo {

std::string SweepChecks::NoteWarnings(CDocZ& record) {
    std::string& notes = record.Description();
    std::string kept;
    std::size_t start = 0;
    // Splits the notes at each '\n' and keeps every line, with its line ending, that does not
    // start with kNotePrefix; a final line without '\n' is kept as it is. Example:
    // "Woofer\r\nSweep check: old\r\n" with the one warning "hum" becomes "Woofer\r\nSweep check:
    // hum\r\n".
    while (start < notes.size()) {
        const std::size_t end = notes.find('\n', start);
        const std::size_t next = end == std::string::npos ? notes.size() : end + 1;
        const std::string_view line(notes.data() + start, next - start);
        if (!line.starts_with(kNotePrefix)) {
            kept += line;
        }
        start = next;
    }
    const std::vector<std::string>& warnings = record.content.quality.warnings;
    for (const std::string& warning : warnings) {
        kept += std::string(kNotePrefix) + warning + "\r\n";
    }
    // notes is replaced only after the scan, since each line view points into it.
    notes = std::move(kept);
    return warnings.empty() ? std::string() : warnings.front();
}

} // namespace kivo
