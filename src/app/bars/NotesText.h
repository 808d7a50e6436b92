#pragma once

#include <cstddef>
#include <string>

namespace kivo {

class CAppDoc;
struct AppState;

// The text the notes box edits in the current mode: the oscilloscope's notes in mode 1; in the
// impedance modes the description of the record the plot drew last (notesSlot; the Workbench
// when none); in mode 10 the Workbench's description while a Symmetry test runs, the Symmetry
// notes otherwise; in mode 11 the Workbench's description while the Linearity set-up is open,
// the Linearity notes otherwise.
std::string& NotesTarget(AppState& state, CAppDoc& document, int notesSlot);

// Stores the box's text at once: at most 5000 characters for a record's description, and an
// empty text as one space. Marks the document changed when a record's description changed.
void StoreNotes(AppState& state, CAppDoc& document, int notesSlot, const std::string& text);

inline constexpr std::size_t kLongestDescription = 5000;

} // namespace kivo
