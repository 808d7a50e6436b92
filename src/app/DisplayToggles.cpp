#include "DisplayToggles.h"

#include "app/state/AppState.h"
#include "app/state/CommandIds.h"
#include "app/state/ViewState.h"
#include "platform/CommandTable.h"
#include "platform/UiHost.h"

namespace kivo {

void DisplayToggles::Register(CommandTable& commands) {
    commands.Register(cmd::GridInFront, [this] { ToggleGridInFront(); });
    commands.Register(cmd::BarDisplay, [this] { ToggleBarDisplay(); });
    commands.Register(cmd::PhaseDisplay, [this] { CyclePhaseDisplay(); });
    commands.Register(cmd::RealImaginaryParts, [this] { ToggleRealImaginaryParts(); });
    commands.Register(cmd::KeyboardReference, [this] { ToggleKeyboardReference(); });
}

void DisplayToggles::ToggleGridInFront() {
    const AnalyzerMode mode = m_state.Mode();
    if (mode == AnalyzerMode::Oscilloscope) {
        m_state.scopeGridInFront = !m_state.scopeGridInFront;
    } else if (IsImpedanceView(mode)) {
        m_state.impedanceGridInFront = !m_state.impedanceGridInFront;
    }
    m_ui.RequestRepaint(true);
}

void DisplayToggles::ToggleBarDisplay() {
    m_state.barMode = !m_state.barMode;
    m_view.cursorSlot = ViewState::kNoCursorSlot;
    m_view.fullRedraw = true;
    if (!m_state.inputRunning.load()) {
        m_ui.RequestRepaint(true);
    }
}

void DisplayToggles::CyclePhaseDisplay() {
    if (m_state.procedureBusy.load()) {
        return;
    }
    m_state.phaseDisplayMode = (m_state.phaseDisplayMode + 1) % 3;
    m_ui.RequestRepaint(true);
}

void DisplayToggles::ToggleRealImaginaryParts() {
    m_state.realImaginaryShown = !m_state.realImaginaryShown;
    m_ui.RequestRepaint(true);
}

void DisplayToggles::ToggleKeyboardReference() {
    m_state.keyboardOverlayShown = !m_state.keyboardOverlayShown;
    m_ui.RequestRepaint(true);
}

} // namespace kivo
