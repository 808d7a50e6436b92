/*
 * Switches the analyzer among its four modes on the four mode commands. Each Enter method returns
 * at once while a procedure is busy, writes the new mode into the shared AppState flags, then
 * shows the matching dialog bars through ShowBarsFor and asks the UiHost for a new layout and a
 * repaint. Only the oscilloscope switch touches the instrument: it stops a running input before
 * the mode changes, recomputes the frames per buffer and the scope's ring, and starts the input
 * again at the end.
 */
#include "ModeCommands.h"

#include "CApp.h"
#include "state/CommandIds.h"

namespace kivo {

void ModeCommands::Register(CommandTable& commands) {
    commands.Register(cmd::ModeOscilloscope, [this] { EnterOscilloscope(); });
    commands.Register(cmd::ModeImpedance, [this] { EnterImpedanceAnalyzer(); });
    commands.Register(cmd::ModeSymmetry, [this] { EnterSymmetryTest(); });
    commands.Register(cmd::ModeLinearity, [this] { EnterLinearityTest(); });
}

void ModeCommands::ShowBarsFor(AnalyzerMode mode) {
    AppState& st = m_app.State();
    UiHost& ui = m_app.Ui();
    const bool oscilloscope = mode == AnalyzerMode::Oscilloscope;
    const bool symmetry = mode == AnalyzerMode::SymmetryTest;
    // Everything that is neither oscilloscope nor Symmetry counts here, so the Linearity test
    // shows the same bars as the impedance analyzer.
    const bool impedance = !oscilloscope && !symmetry;
    ui.SetBarVisible(DialogBar::Generator, oscilloscope && st.display.generatorBarShown);
    ui.SetBarVisible(DialogBar::Oscilloscope, oscilloscope && st.display.scopeBarShown);
    ui.SetBarVisible(DialogBar::Parameters, impedance);
    // Exactly one of the two impedance bars is shown, chosen by logImpedanceScale.
    ui.SetBarVisible(DialogBar::ZLin, impedance && !st.display.logImpedanceScale);
    ui.SetBarVisible(DialogBar::ZLog, impedance && st.display.logImpedanceScale);
    ui.SetBarVisible(DialogBar::Symmetry, symmetry);
    ui.SetBarVisible(DialogBar::SymmetryParameters, symmetry);
    // The Symmetry bars are also asked to redraw their contents, which merely showing them does
    // not do.
    if (symmetry) {
        ui.RequestBarRefresh(DialogBar::Symmetry);
        ui.RequestBarRefresh(DialogBar::SymmetryParameters);
    }
}

void ModeCommands::EnterOscilloscope() {
    AppState& st = m_app.State();
    if (st.flags.procedureBusy.load()) {
        return;
    }
    // The input's state is kept so that it can be restarted at the end; the buffer size is
    // recomputed while the stream is stopped.
    const bool inputWasRunning = st.flags.inputRunning.load();
    if (inputWasRunning) {
        m_app.Instrument().StopAndFreeze();
    }
    st.flags.mode = AnalyzerMode::Oscilloscope;
    const int waveform = st.generator.waveform.load();
    // Any waveform outside 1..8 is reset to 1 before the buffer size is derived from it.
    if (waveform < 1 || waveform > 8) {
        st.generator.waveform = 1;
    }
    m_app.Instrument().RecomputeFramesPerBuffer();
    m_app.Scope().EnterMode();
    ShowBarsFor(AnalyzerMode::Oscilloscope);
    m_app.Ui().RequestRepaint(false);
    m_app.Ui().RecalcLayout();
    // A stopped input stays stopped; only an input that ran before the switch is started again.
    if (inputWasRunning) {
        m_app.Instrument().StartStopInput();
    }
}

void ModeCommands::EnterImpedanceAnalyzer() {
    AppState& st = m_app.State();
    if (st.flags.procedureBusy.load()) {
        return;
    }
    st.flags.mode = AnalyzerMode::ImpedanceAnalyzer;
    ShowBarsFor(AnalyzerMode::ImpedanceAnalyzer);
    m_app.Ui().RecalcLayout();
    m_app.Ui().RequestRepaint(true);
}

void ModeCommands::EnterSymmetryTest() {
    AppState& st = m_app.State();
    if (st.flags.procedureBusy.load()) {
        return;
    }
    st.flags.mode = AnalyzerMode::SymmetryTest;
    ViewState& view = m_app.View();
    // A plot selection of 1 or less is replaced by the last Symmetry plot stored in the view.
    if (view.symmetryPlot <= 1) {
        view.symmetryPlot = view.lastSymmetryPlot;
    }
    ShowBarsFor(AnalyzerMode::SymmetryTest);
    m_app.Ui().RecalcLayout();
    m_app.Ui().RequestRepaint(true);
}

void ModeCommands::EnterLinearityTest() {
    AppState& st = m_app.State();
    if (st.flags.procedureBusy.load()) {
        return;
    }
    st.flags.mode = AnalyzerMode::LinearityTest;
    ViewState& view = m_app.View();
    // Same rule as the Symmetry test: a selection of 1 or less takes lastLinearityPlot.
    if (view.linearityPlot <= 1) {
        view.linearityPlot = view.lastLinearityPlot;
    }
    ShowBarsFor(AnalyzerMode::LinearityTest);
    m_app.Ui().RecalcLayout();
    m_app.Ui().RequestRepaint(true);
}

} // namespace kivo
