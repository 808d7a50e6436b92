#pragma once

namespace kivo {

class CommandTable;
class InputCapture;
class UiHost;
struct AppState;
struct ViewState;

// Grid in front (32943), bar display (32947), phase display (33206), real and imaginary parts
// (33453), the keyboard reference (33437), the logarithmic ohm axis (33455), the colour schemes
// (375 to 377) and the scope's pan (33198, 33199): display settings that the view and bars draw
// by.
class DisplayToggles {
public:
    DisplayToggles(AppState& state, ViewState& view, UiHost& ui, const InputCapture& capture)
        : m_state(state)
        , m_view(view)
        , m_ui(ui)
        , m_capture(capture) {}

    void Register(CommandTable& commands);

    void ToggleGridInFront();
    void ToggleBarDisplay();
    void CyclePhaseDisplay();
    void ToggleRealImaginaryParts();
    void ToggleKeyboardReference();
    // The ohm axis between linear and logarithmic; the Z_Lin and Z_Log bars swap with it.
    void ToggleLogImpedanceScale();
    void SelectColorScheme(int scheme);
    // Alt+Left and Alt+Right: the oscilloscope trace one step back or on.
    void PanScope(bool right);

private:
    AppState& m_state;
    ViewState& m_view;
    UiHost& m_ui;
    const InputCapture& m_capture;
};

} // namespace kivo
