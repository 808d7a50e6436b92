#pragma once

namespace kivo {

class CAppDoc;
class CommandTable;
class UiHost;
struct AppState;
struct ViewState;
struct CommandUi;

// The memory commands: save the Workbench to Memory 1 .. 20, show or hide a memory or the
// Workbench, clear one or all, hide all. Showing a memory also loads it into the Workbench, so
// that the parameter displays and exports read what was shown last. They act in the impedance
// modes 4 and 9; the update handlers give the items their check marks and texts. UI thread.
class MemoryCommands {
public:
    MemoryCommands(CAppDoc& document, AppState& state, ViewState& view, UiHost& ui)
        : m_document(document)
        , m_state(state)
        , m_view(view)
        , m_ui(ui) {}

    void Register(CommandTable& commands);

    void SaveToMemory(int memory);
    void ToggleMemory(int memory);
    void ToggleWorkbench();
    void ClearMemory(int memory);
    void ClearWorkbench();
    void HideAll();
    void ClearAll();

private:
    bool InImpedanceView() const;
    void UpdateShow(int memory, CommandUi& ui) const;
    void UpdateClear(int memory, CommandUi& ui) const;

    CAppDoc& m_document;
    AppState& m_state;
    ViewState& m_view;
    UiHost& m_ui;
};

} // namespace kivo
