/*
 * Maps a scope menu command to changes in the scope settings plus a record of follow-up work for
 * the caller, and reports whether a command's menu item is checked. Time-base and volt-division
 * commands are looked up in the scale tables before the fixed command ids. ApplyScopeCommand and
 * ScopeCommandChecked read the same settings fields, so the check marks follow from the last
 * command applied. The channel selection is an atomic accessed with relaxed ordering; the other
 * fields are plain.
 */
#include "ScopeCommands.h"

#include "ScopeScales.h"
#include "state/CommandIds.h"
#include "state/ScopeSettings.h"

namespace kivo {

namespace {

// Switching to the fastest time base pauses the view before it draws again.
constexpr int kFastestTimeBaseWaitMs = 1000;
// Only this time-base command asks the caller to wait after restarting the input.
constexpr int kFastestTimeBaseCommand = 32780;

} // namespace

ScopeCommandEffect ApplyScopeCommand(int command, AnalyzerMode mode, ScopeSettings& settings) {
    // Starts as handled; only the switch's default case clears it.
    ScopeCommandEffect effect;
    effect.handled = true;
    const bool scope = mode == AnalyzerMode::Oscilloscope;
    if (const ScopeTimeBase* timeBase = ScopeTimeBaseOfCommand(command)) {
        settings.scopeTimePerDivision = timeBase->msPerDivision;
        // The input restarts because the ring length follows the time base; the function returns
        // before the fixed commands are checked.
        effect.restartInput = true;
        effect.repaintMainWindow = true;
        if (command == kFastestTimeBaseCommand) {
            effect.waitAfterRestartMs = kFastestTimeBaseWaitMs;
        }
        return effect;
    }
    // A vertical scale changes only the stored value: it asks for neither a restart nor a
    // whole-window repaint.
    if (const ScopeVoltDivision* division = ScopeVoltDivisionOfCommand(command)) {
        settings.scopeVoltsPerDivision = division->voltsPerDivision;
        return effect;
    }
    switch (command) {
    case cmd::ScopeTriggerLeft:
    case cmd::ScopeTriggerRight:
        // One assignment covers both commands: true for left, false for right.
        settings.scopeTriggerLeft = command == cmd::ScopeTriggerLeft;
        break;
    case cmd::ScopeLeft:
    case cmd::ScopeRight: {
        const bool left = command == cmd::ScopeLeft;
        // In oscilloscope mode the channel and trigger follow the choice; otherwise the settings
        // stay unchanged and the caller applies analyzerInput.
        if (scope) {
            // Relaxed order publishes only this value, with no ordering against the other settings
            // fields.
            settings.scopeChannel.store(left ? 1 : 2, std::memory_order_relaxed);
            settings.scopeTriggerLeft = left;
        } else {
            effect.analyzerInput = left ? 1 : 2;
        }
        break;
    }
    // Outside oscilloscope mode this changes nothing but still counts as handled.
    case cmd::ScopeBoth:
        if (scope) {
            settings.scopeChannel.store(3, std::memory_order_relaxed);
        }
        break;
    case cmd::ScopeShowScales:
        // A toggle, so applying it twice restores the readout state.
        settings.scopeShowScales = !settings.scopeShowScales;
        break;
    default:
        effect.handled = false;
        break;
    }
    return effect;
}

bool ScopeCommandChecked(int command, AnalyzerMode mode, const ScopeSettings& settings,
                         int analyzerInput) {
    if (const ScopeTimeBase* timeBase = ScopeTimeBaseOfCommand(command)) {
        // Exact comparison works because both values come from the same table entry.
        return settings.scopeTimePerDivision == timeBase->msPerDivision;
    }
    if (const ScopeVoltDivision* division = ScopeVoltDivisionOfCommand(command)) {
        return settings.scopeVoltsPerDivision == division->voltsPerDivision;
    }
    const bool scope = mode == AnalyzerMode::Oscilloscope;
    const int channel = settings.scopeChannel.load(std::memory_order_relaxed);
    switch (command) {
    case cmd::ScopeTriggerLeft:
        return settings.scopeTriggerLeft;
    case cmd::ScopeTriggerRight:
        return !settings.scopeTriggerLeft;
    case cmd::ScopeLeft:
        // Channel 3 (both) checks neither Left nor Right.
        return (scope ? channel : analyzerInput) == 1;
    case cmd::ScopeRight:
        return (scope ? channel : analyzerInput) == 2;
    case cmd::ScopeBoth:
        // Never checked outside oscilloscope mode.
        return scope && channel == 3;
    case cmd::ScopeShowScales:
        return settings.scopeShowScales;
    default:
        return false;
    }
}

} // namespace kivo
