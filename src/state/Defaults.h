#pragma once

namespace kivo {

struct AppState;

// The state's defaults, one table per occasion:
//  - first start: a default-constructed AppState holds the values a new settings file is written
//    with and those set before the file is read;
//  - ApplyRestoreDefaults: what "Restore Default Settings..." gives the state, after which
//    InitializeMeasurementDefaults runs and the primary calibration takes its default;
//  - InitializeMeasurementDefaults: the jig's measurement constants, its calibration values and
//    the large-signal test defaults, given at every start after the settings file has been read
//    (so they replace what the file held) and by Restore Default Settings.
// UI thread, with no stream open.
const AppState& FirstStartState();
void ApplyRestoreDefaults(AppState& state);
void InitializeMeasurementDefaults(AppState& state);

} // namespace kivo
