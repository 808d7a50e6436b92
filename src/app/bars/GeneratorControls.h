#pragma once

namespace kivo {

class InstrumentControl;
class UiHost;
struct AppState;

// How a spin button was pressed: alone, with Shift (a big step) or with Ctrl (a fine one).
enum class SpinStep { Normal, Coarse, Fine };

// The generator frequency one spin step up (+1) or down (-1): a semitone, an octave with
// Shift, 1 Hz with Ctrl; within 0.1 Hz and half the output rate.
double SpunGeneratorFrequency(double hz, int direction, SpinStep step, double outputRate);
// A level in dBu one step up or down: 1 dB, 10 dB with Shift, 0.1 dB with Ctrl; -80 to 27 dBu.
double SpunLevelDbu(double dbu, int direction, SpinStep step);
// The DC offset in volts one step up or down: 0.01 V, 0.1 V with Shift, 0.001 V with Ctrl;
// -25 to 25 V.
double SpunDcOffset(double volts, int direction, SpinStep step);
// Where a frequency spin starts: the typed value when it differs from the stored one by more
// than half a hertz (the user typed and then spun), the stored one otherwise.
double FrequencySpinBase(double stored, double typed);

// What the generator bar sets: each value is limited to its range and a playing generator takes
// it at once. UI thread.
class GeneratorControls {
public:
    GeneratorControls(AppState& state, InstrumentControl& instrument, UiHost& ui)
        : m_state(state)
        , m_instrument(instrument)
        , m_ui(ui) {}

    void SetFrequency(double hz);
    void SetLevel(double dbu);
    // The impedance sweep's level, shared with the impedance bars.
    void SetSweepLevel(double dbu);
    void SetDcOffset(double volts);
    double DcOffsetVolts() const { return m_dcOffsetVolts; }

private:
    void UpdatePlaying();

    AppState& m_state;
    InstrumentControl& m_instrument;
    UiHost& m_ui;
    double m_dcOffsetVolts = 0.0;
};

} // namespace kivo
