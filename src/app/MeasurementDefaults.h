#pragma once

namespace kivo {

struct AppState;

// Gives the jig's measurement constants, its calibration values and the large-signal test
// defaults their fixed values. Start-up runs it after the settings file has been read, so these
// values replace what the file held; Restore Default Settings runs it too.
// UI thread, with no stream open.
void InitializeMeasurementDefaults(AppState& state);

} // namespace kivo
