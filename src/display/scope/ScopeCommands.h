#pragma once

#include "state/AnalyzerMode.h"

#include <optional>

namespace kivo {

struct ScopeSettings;

// What a command asks of its caller beyond the settings it changed.
struct ScopeCommandEffect {
    bool handled = false;
    // A time base: if the input runs, stop it and start it again (StartStopInput twice), so that
    // the ring follows the new time base (ScopeTraceLength); then wait waitAfterRestartMs.
    bool restartInput = false;
    int waitAfterRestartMs = 0;
    // A time base also repaints the whole main window, not only the view.
    bool repaintMainWindow = false;
    // 32799 and 32800 outside the oscilloscope mode set the analyzer input (1 or 2) instead.
    std::optional<int> analyzerInput;
};

// Applies one of the scope's commands (each repaints the view; the pan commands are in
// ScopePan.h) to the scope settings: a time base (kScopeTimeBases) or vertical scale
// (kScopeVoltDivisions) takes its value; 32798 and 32805 set the trigger channel; in the
// oscilloscope mode 32799 selects the left input and the left trigger, 32800 the right input
// and trigger, 32816 both inputs; 32815 toggles the scale readout. Any other command is not
// handled and changes nothing. UI thread.
ScopeCommandEffect ApplyScopeCommand(int command, AnalyzerMode mode, ScopeSettings& settings);

// Whether a command's menu item carries a check mark: its value is the current one (for 32799
// and 32800 outside the oscilloscope mode, the analyzer input's).
bool ScopeCommandChecked(int command, AnalyzerMode mode, const ScopeSettings& settings,
                         int analyzerInput);

} // namespace kivo
