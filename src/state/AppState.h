#pragma once

#include "AnalyzerCarryOver.h"
#include "CalibrationState.h"
#include "DisplaySettings.h"
#include "GeneratorSettings.h"
#include "HardwareState.h"
#include "InstrumentFlags.h"
#include "LargeSignalSettings.h"
#include "MeasurementSettings.h"
#include "PendingMeasurements.h"
#include "ScopeSettings.h"
#include "StreamState.h"
#include "UserInfo.h"

#include <string>

namespace kivo {

// The live instrument state, grouped by the part of the program that owns each group. Owned by
// CApp; one instance. A default-constructed AppState holds the first-start values: the defaults
// of the settings file and the values set before it is read.
//
// Threads: fields declared std::atomic are shared with the audio callbacks; the comment on each
// group says who writes it. Everything else belongs to the UI thread and is changed only while
// no stream reads it.
struct AppState {
    static constexpr const char* productIdentity = "KIVO LA";
    static constexpr double dbuReference = 0.774597; // volts at 0 dBu

    HardwareState hardware;
    InstrumentFlags flags;
    StreamState stream;
    GeneratorSettings generator;
    ScopeSettings scope;
    MeasurementSettings measurement;
    CalibrationState calibration;
    DisplaySettings display;
    PendingMeasurements pending;
    UserInfo user;
    LargeSignalSettings largeSignal;
    AnalyzerCarryOver carryOver;
    std::string lastImportPath;

    AnalyzerMode Mode() const { return flags.Mode(); }
};

} // namespace kivo
