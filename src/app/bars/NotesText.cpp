/*
 * Routes the notes box to one string, in either the document or AppState, and stores edits into
 * it. EditsDescription decides per mode whether the box edits a record's description. NotesTarget
 * returns a reference to that string, and StoreNotes writes through it.
 */
#include "NotesText.h"

#include "data/CAppDoc.h"
#include "state/AppState.h"

namespace kivo {
namespace {

bool EditsDescription(const AppState& state) {
    switch (state.Mode()) {
    case AnalyzerMode::Oscilloscope:
        return false;
    case AnalyzerMode::SymmetryTest:
        return state.largeSignal.symmetryInProgress;
    case AnalyzerMode::LinearityTest:
        return state.largeSignal.linearityDialogOpen;
    default:
        return true;
    }
}

} // namespace

std::string& NotesTarget(AppState& state, CAppDoc& document, int notesSlot) {
    if (EditsDescription(state)) {
        // Slot 0, negative slots and slots past kMemoryCount all fall back to the Workbench.
        const bool shown = notesSlot > 0 && notesSlot <= CAppDoc::kMemoryCount;
        return document.Record(shown ? notesSlot : CAppDoc::kWorkbench).Description();
    }
    switch (state.Mode()) {
    case AnalyzerMode::Oscilloscope:
        return state.scope.notes;
    case AnalyzerMode::SymmetryTest:
        return state.largeSignal.symmetryNotes;
    default:
        return state.largeSignal.linearityNotes;
    }
}

void StoreNotes(AppState& state, CAppDoc& document, int notesSlot, const std::string& text) {
    std::string& target = NotesTarget(state, document, notesSlot);
    std::string stored = text.empty() ? std::string(" ") : text;
    if (EditsDescription(state) && stored.size() > kLongestDescription) {
        stored.resize(kLongestDescription);
    }
    // The text is assigned only when it differs, so retyping the same text leaves modified
    // untouched. Any real change sets modified, whichever string the box edits.
    if (stored != target) {
        target = std::move(stored);
        document.modified = true;
    }
}

} // namespace kivo
