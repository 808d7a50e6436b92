/*
 * Carries out the display commands by flipping or setting fields in AppState and ViewState and
 * then asking the UI host to repaint. Register binds each command id to one member through a
 * lambda that captures this, so the object must outlive any use of those handlers. Most toggles
 * flip one boolean and repaint. Bar display and panning also mark ViewState for redraw or
 * recomputation, and the ohm-scale toggle swaps which of two dialog bars is visible.
 */
#include "DisplayToggles.h"

#include "audio/InputCapture.h"
#include "display/scope/ScopePan.h"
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
    commands.Register(cmd::LogImpedanceScale, [this] { ToggleLogImpedanceScale(); });
    // Each lambda captures its own scheme id by value, so one member serves all three commands.
    for (const int scheme : {cmd::SchemeLight, cmd::SchemeMedium, cmd::SchemeDark}) {
        commands.Register(scheme, [this, scheme] { SelectColorScheme(scheme); });
    }
    commands.Register(cmd::ScopePanLeft, [this] { PanScope(false); });
    commands.Register(cmd::ScopePanRight, [this] { PanScope(true); });
}

void DisplayToggles::ToggleGridInFront() {
    // In modes that are neither oscilloscope nor an impedance view no flag changes, but a repaint
    // is still requested.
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
    // The cursor slot is cleared and a full redraw is marked. While input runs, only these flags
    // are set and no repaint is requested here.
    m_view.cursorSlot = ViewState::kNoCursorSlot;
    m_view.fullRedraw = true;
    if (!m_state.flags.inputRunning.load()) {
        m_ui.RequestRepaint(true);
    }
}

void DisplayToggles::CyclePhaseDisplay() {
    // Ignored while a procedure is busy, so the phase display cannot change during one.
    if (m_state.flags.procedureBusy.load()) {
        return;
    }
    // Steps through three states: 0, 1, 2 and back to 0. For example, 2 + 1 = 3 and 3 % 3 = 0.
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

void DisplayToggles::ToggleLogImpedanceScale() {
    // The new value is computed once and used both to store the setting and to choose which bar to
    // show.
    const bool logarithmic = !m_state.display.logImpedanceScale;
    m_state.display.logImpedanceScale = logarithmic;
    const AnalyzerMode mode = m_state.Mode();
    // The bars are swapped only while the impedance bar is shown, in impedance views or the
    // Linearity test. Both bars are refreshed in every case.
    if (m_state.display.impedanceBarShown &&
        (IsImpedanceView(mode) || mode == AnalyzerMode::LinearityTest)) {
        m_ui.SetBarVisible(DialogBar::ZLin, !logarithmic);
        m_ui.SetBarVisible(DialogBar::ZLog, logarithmic);
    }
    m_ui.RequestBarRefresh(DialogBar::ZLin);
    m_ui.RequestBarRefresh(DialogBar::ZLog);
    m_ui.RequestRepaint(true);
}

void DisplayToggles::SelectColorScheme(int scheme) {
    m_state.display.colorScheme = scheme;
    m_ui.RequestRepaint(true);
}

void DisplayToggles::PanScope(bool right) {
    // Ignored outside oscilloscope mode; the enable rule for these commands uses the same test.
    if (m_state.Mode() != AnalyzerMode::Oscilloscope) {
        return;
    }
    ScopeSettings& scope = m_state.scope;
    // Both directions start from the current offset, the trace start held in ViewState and the
    // time per division. Only panning right also needs the count of samples written to the capture
    // ring.
    scope.panOffset =
        right ? ScopePanRight(scope.panOffset, m_view.scopeTraceStart, scope.scopeTimePerDivision,
                              m_capture.RingSamplesWritten())
              : ScopePanLeft(scope.panOffset, m_view.scopeTraceStart, scope.scopeTimePerDivision);
    // The recompute flag is set in addition to the repaint request.
    m_view.recomputeDisplay = true;
    m_ui.RequestRepaint(true);
}

} // namespace kivo
