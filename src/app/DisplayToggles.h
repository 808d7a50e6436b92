#pragma once

namespace kivo {

class CommandTable;
class UiHost;
struct AppState;
struct ViewState;

// Grid in front (32943), bar display (32947), phase display (33206), real and imaginary parts
// (33453) and the keyboard reference (33437): display flags that the view draws by.
class DisplayToggles {
public:
    DisplayToggles(AppState& state, ViewState& view, UiHost& ui)
        : m_state(state)
        , m_view(view)
        , m_ui(ui) {}

    void Register(CommandTable& commands);

    void ToggleGridInFront();
    void ToggleBarDisplay();
    void CyclePhaseDisplay();
    void ToggleRealImaginaryParts();
    void ToggleKeyboardReference();

private:
    AppState& m_state;
    ViewState& m_view;
    UiHost& m_ui;
};

} // namespace kivo
