/*
 * Registers the memory commands, each pairing an action with an update handler that enables,
 * checks and labels its menu item. Memories 1 to kMemoryCount and slot 0, which the show and clear
 * updates treat as the Workbench, are reached through the document's Record. Most actions change
 * records only in an impedance view, then reset the cursor slot and request a repaint. Saving
 * copies the Workbench into a memory, and showing a memory copies it back into the Workbench.
 * Every command is disabled while input is running.
 */
#include "MemoryCommands.h"

#include "CAppDoc.h"
#include "platform/CommandTable.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"
#include "state/ViewState.h"

#include <string>

namespace kivo {
namespace {

constexpr const char* kClearQuestion = "Permanently Delete the Contents of this Memory?";
constexpr const char* kClearAllQuestion = "Permanently Delete the Contents of all Memories?";

// Memory 0 gets Ctrl+W, and memories above 10 add Shift and keep only the last digit. So 3 shows
// Ctrl+3, 10 shows Ctrl+0 and 13 shows Ctrl+Shift+3.
std::string ShowKey(int memory) {
    if (memory == 0) {
        return "Ctrl+W";
    }
    return std::string("Ctrl+") + (memory > 10 ? "Shift+" : "") + std::to_string(memory % 10);
}

// The verb is the opposite of the current state: a visible memory 3 reads "Hide Memory 3
// Ctrl+3".
std::string ShowText(int memory, bool visible) {
    const std::string verb = visible ? "Hide" : "Show";
    const std::string what =
        memory == 0 ? std::string(" the Workbench") : " Memory " + std::to_string(memory);
    return verb + what + "   " + ShowKey(memory);
}

} // namespace

void MemoryCommands::Register(CommandTable& commands) {
    // Three commands per memory, each lambda capturing n so the shared handlers know their slot.
    for (int n = 1; n <= CAppDoc::kMemoryCount; ++n) {
        commands.Register(
            cmd::SaveToMemory(n), [this, n] { SaveToMemory(n); },
            [this](CommandUi& ui) { ui.enabled = !m_state.flags.inputRunning.load(); });
        commands.Register(
            cmd::ShowMemory(n), [this, n] { ToggleMemory(n); },
            [this, n](CommandUi& ui) { UpdateShow(n, ui); });
        commands.Register(
            cmd::ClearMemory(n), [this, n] { ClearMemory(n); },
            [this, n](CommandUi& ui) { UpdateClear(n, ui); });
    }
    commands.Register(
        cmd::ShowWorkbench, [this] { ToggleWorkbench(); },
        [this](CommandUi& ui) { UpdateShow(0, ui); });
    commands.Register(
        cmd::ClearWorkbench, [this] { ClearWorkbench(); },
        [this](CommandUi& ui) { UpdateClear(0, ui); });
    commands.Register(
        cmd::HideAllMemories, [this] { HideAll(); },
        [this](CommandUi& ui) { ui.enabled = !m_state.flags.inputRunning.load(); });
    commands.Register(
        cmd::ClearAllMemories, [this] { ClearAll(); },
        [this](CommandUi& ui) {
            // Outside an impedance view, Clear All stays enabled even with nothing stored. Inside
            // one, it needs at least one used measurement.
            ui.enabled = !m_state.flags.inputRunning.load() &&
                         (!InImpedanceView() || m_document.AnyMeasurementUsed());
        });
}

bool MemoryCommands::InImpedanceView() const {
    return IsImpedanceView(m_state.Mode());
}

void MemoryCommands::UpdateShow(int memory, CommandUi& ui) const {
    const CDocZ& record = m_document.Record(memory);
    // A slot can be shown, hidden or labelled only when it holds data.
    ui.enabled = InImpedanceView() && record.used && !m_state.flags.inputRunning.load();
    // A toggle whether or not it can be used now: its item keeps its check box.
    ui.SetChecked(ui.enabled && record.visible);
    if (ui.enabled) {
        ui.text = ShowText(memory, record.visible);
    }
}

void MemoryCommands::UpdateClear(int memory, CommandUi& ui) const {
    ui.enabled =
        InImpedanceView() && m_document.Record(memory).used && !m_state.flags.inputRunning.load();
}

// Outside an impedance view nothing is copied, but a repaint is still requested, here with false
// where the other commands pass true or the new visibility.
void MemoryCommands::SaveToMemory(int memory) {
    if (InImpedanceView()) {
        CDocZ& target = m_document.Record(memory);
        // A memory of the first format has no real and imaginary parts to take them into.
        target.CopyFrom(m_document.Workbench(), target.version >= 2.0);
        target.used = true;
        target.visible = true;
        m_document.modified = true;
    }
    m_ui.RequestRepaint(false);
}

void MemoryCommands::ToggleMemory(int memory) {
    const AnalyzerMode mode = m_state.Mode();
    const bool testMode = mode == AnalyzerMode::SymmetryTest || mode == AnalyzerMode::LinearityTest;
    // In the symmetry and linearity tests, memory 1 toggles even though the view is not an
    // impedance view.
    if (!InImpedanceView() && !(memory == 1 && testMode)) {
        return;
    }
    CDocZ& record = m_document.Record(memory);
    record.visible = !record.visible;
    if (record.visible) {
        // Showing a memory overwrites the Workbench with it, using the memory's own version.
        // Hiding leaves the Workbench unchanged.
        m_document.Workbench().CopyFrom(record, record.version >= 2.0);
    }
    m_ui.RequestRepaint(record.visible);
    m_view.cursorSlot = ViewState::kNoCursorSlot;
}

void MemoryCommands::ToggleWorkbench() {
    if (InImpedanceView()) {
        CDocZ& workbench = m_document.Workbench();
        workbench.visible = !workbench.visible;
    }
    m_ui.RequestRepaint(true);
    m_view.cursorSlot = ViewState::kNoCursorSlot;
}

void MemoryCommands::ClearMemory(int memory) {
    // Declining leaves everything untouched, cursor included. After Ok, the cursor is reset and a
    // repaint requested even outside an impedance view.
    if (m_ui.Ask(kClearQuestion) != DialogAnswer::Ok) {
        return;
    }
    if (InImpedanceView()) {
        m_document.Record(memory).Clear();
        m_document.modified = true;
    }
    m_view.cursorSlot = ViewState::kNoCursorSlot;
    m_ui.RequestRepaint(true);
}

// Unlike ClearMemory, there is no question and the document is not marked modified.
void MemoryCommands::ClearWorkbench() {
    if (InImpedanceView()) {
        m_document.Workbench().Clear();
    }
    m_view.cursorSlot = ViewState::kNoCursorSlot;
    m_ui.RequestRepaint(true);
}

void MemoryCommands::HideAll() {
    if (InImpedanceView()) {
        for (int slot = 0; slot <= CAppDoc::kMemoryCount; ++slot) {
            m_document.Record(slot).visible = false;
        }
    }
    m_view.cursorSlot = ViewState::kNoCursorSlot;
    m_ui.RequestRepaint(true);
}

void MemoryCommands::ClearAll() {
    if (m_ui.Ask(kClearAllQuestion) != DialogAnswer::Ok) {
        return;
    }
    // Once the user agrees, every slot from 0 to kMemoryCount and all snapshots are cleared,
    // whatever the view.
    for (int slot = 0; slot <= CAppDoc::kMemoryCount; ++slot) {
        m_document.Record(slot).Clear();
    }
    m_document.ClearSnapshots();
    m_document.modified = true;
    m_ui.RequestRepaint(true);
}

} // namespace kivo
