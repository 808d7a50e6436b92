#pragma once

#include "dsp/SweepInspector.h"

#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class AudioEngine;
class CDocZ;
struct AppState;

// The capture checks of every sweep: when its stream has started, the inspector learns what is
// being played; when it has been captured and transformed, the checks say whether it is
// rejected (and why, in words for the bench) or kept, with its figures and warnings. UI
// thread.
class SweepChecks {
public:
    SweepChecks(const AppState& state, AudioEngine& engine);

    void OnSweepStarted();
    // Each new block while the sweep plays: the silence before it is measured once captured.
    void OnBlock();

    struct Verdict {
        std::string rejection; // empty: the sweep is measured
        SweepQuality quality;  // its warnings included
    };
    // After computation has transformed the sweep's capture.
    Verdict Check(const ImpedanceComputation& computation);

    // Writes the warnings of the record's sweep into its notes, one line each after
    // kNotePrefix, in place of those of an earlier sweep. Returns what the status line says of
    // them: the first warning's cause (its advice stays in the notes), or empty.
    static std::string NoteWarnings(CDocZ& record);
    static constexpr std::string_view kNotePrefix = "Sweep check: ";

private:
    SweepInspector::Capture Facts() const;

    const AppState& m_state;
    AudioEngine& m_engine;
    SweepInspector m_inspector;
    std::vector<double> m_played;
};

} // namespace kivo
