#include "DisplayToggles.h"

#include "platform/CommandTable.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/CommandIds.h"
#include "state/ViewState.h"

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
        m_state.scope.scopeGridInFront = !m_state.scope.scopeGridInFront;
    } else if (IsImpedanceView(mode)) {
        m_state.display.impedanceGridInFront = !m_state.display.impedanceGridInFront;
    }
    m_ui.RequestRepaint(true);
}

void DisplayToggles::ToggleBarDisplay() {
    m_state.display.barMode = !m_state.display.barMode;
    m_view.cursorSlot = ViewState::kNoCursorSlot;
    m_view.fullRedraw = true;
    if (!m_state.flags.inputRunning.load()) {
        m_ui.RequestRepaint(true);
    }
}

void DisplayToggles::CyclePhaseDisplay() {
    if (m_state.flags.procedureBusy.load()) {
        return;
    }
    m_state.display.phaseDisplayMode = (m_state.display.phaseDisplayMode + 1) % 3;
    m_ui.RequestRepaint(true);
}

void DisplayToggles::ToggleRealImaginaryParts() {
    m_state.display.realImaginaryShown = !m_state.display.realImaginaryShown;
    m_ui.RequestRepaint(true);
}

void DisplayToggles::ToggleKeyboardReference() {
    m_state.display.keyboardOverlayShown = !m_state.display.keyboardOverlayShown;
    m_ui.RequestRepaint(true);
}

} // namespace kivo
