#pragma once

#include "platform/CommandTable.h"

#include <functional>

namespace kivo {

struct AppState;

// The one place that decides which commands are enabled and checked, as a function of the
// instrument state. Update handlers of the command table call it; tests read it as a table.
class CommandUiRules {
public:
    explicit CommandUiRules(const AppState& state)
        : m_state(state) {}

    // The Workbench's measured resonance frequency, which enables the V(as) command.
    void SetWorkbenchFsSource(std::function<double()> source) { m_workbenchFs = std::move(source); }

    // Sets ui from the rule for id; false when no rule covers id (ui is then untouched).
    bool Apply(int id, CommandUi& ui) const;

private:
    bool ApplyWaveformRule(int id, CommandUi& ui) const;
    bool ApplyDisplayRule(int id, CommandUi& ui) const;
    bool ApplyScopeRule(int id, CommandUi& ui) const;

    const AppState& m_state;
    std::function<double()> m_workbenchFs;
};

} // namespace kivo
