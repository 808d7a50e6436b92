#pragma once

#include "state/ImpedanceTransform.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kivo {

struct GeneratorSettings;
struct InstrumentFlags;
struct StreamState;

// Waveform numbers of the generator.
namespace waveform {
inline constexpr int Sine = 1;
inline constexpr int Square = 2;
inline constexpr int PinkNoise = 3;
inline constexpr int WhiteNoise = 4;
inline constexpr int Sweep = 5; // repeating, or once during a procedure
inline constexpr int Triangle = 6;
inline constexpr int Sawtooth = 7;
inline constexpr int Impulse = 8;
inline constexpr int SweepOnce = 9;
} // namespace waveform

// Fills the output blocks: sine, square, triangle, sawtooth, impulse, pink and white noise and
// the logarithmic sweep, in digital full-scale units, plus the DC offset. Noise and the sweep
// are table look-ups, so nothing random or transcendental runs on the audio thread.
//
// FillOutput runs on the audio thread and reads, besides the atomics of the state, only what Arm
// and Start copied. Arm, Start, BuildSweepTable and the setters belong to the UI thread and are
// called with the output stopped, except BuildSweepTable (the next blocks read the new table,
// published with its length) and ResetTablePosition (the waveform commands change the waveform
// while the generator plays).
//
// Whatever the settings say, every sample leaving FillOutput is finite and within full scale.
class SignalGenerator {
public:
    static constexpr std::size_t kNoiseRows = 5;
    static constexpr std::size_t kNoiseRowLength = 262144;
    static constexpr std::size_t kMaxSweepLength = 262144;

    // The white table is drawn from a 0..32767 source seeded with seed; pink follows from it.
    SignalGenerator(const InstrumentFlags& flags, GeneratorSettings& settings,
                    const StreamState& stream, std::uint32_t seed);

    void FillOutput(float* buffer, std::size_t frames) noexcept;

    // Copies the levels and sweep lengths the callback plays with; before an output stream
    // opens.
    void Arm();
    // Prepares period and sine state for the current frequency, level and rate.
    void Start();
    // The sine state from the previous block, cleared when the generator stops.
    void ClearStagingBuffer();
    void ResetTablePosition() { m_tablePosition.store(0, std::memory_order_release); }
    std::size_t TablePosition() const { return m_tablePosition.load(); }

    // Designs the log sweep in the frequency domain and transforms it to sweepTable; copies its
    // first impedanceFftLength samples to the sweep reference.
    void BuildSweepTable();
    const double* SweepTable() const;
    const double* SweepReference() const { return m_sweepReference.data(); }
    // Replaces the sweep table with samples prepared elsewhere (the Symmetry test's DC buffer),
    // up to kMaxSweepLength of them, the rest of the table 0; the reference stays as it is.
    void LoadSweepTable(std::span<const double> samples);
    // What the sweep waveform plays from the table's start, as the output will have it, for the
    // levels Arm copied: the signal a sweep procedure expects to capture. UI thread.
    void RenderSweep(std::span<double> out) const;
    // Fills both sweep tables with value, as clearing the analysis buffers does.
    void FillSweepTables(double value);

    // Set to 6.04 by the sweep procedures; scales the designed sweep.
    void SetSweepDrive(double drive) { m_sweepDrive = drive; }

    bool SweepPlayed() const { return m_sweepPlayed.load(std::memory_order_acquire); }
    void ClearSweepPlayed() { m_sweepPlayed.store(false, std::memory_order_release); }

    // Makes the noise tables (21 MB) the first time noise is needed; UI thread, before a noise
    // waveform is selected or played.
    void PrepareNoise();
    const std::vector<double>& WhiteTable() const { return m_white; }
    const std::vector<double>& PinkTable() const { return m_pink; }
    double Period() const { return m_period; }

private:
    void FillSine(float* out, std::size_t n, bool emit) noexcept;
    void FillPeriodic(float* out, std::size_t n, int shape) noexcept;
    void FillNoise(float* out, std::size_t n, const std::vector<double>& table,
                   double gain) noexcept;
    // The sweep the output plays: its table, the samples of it played, amplitude and offset.
    struct SweepShape {
        const double* table = nullptr;
        std::size_t length = 0;
        double amplitude = 0.0;
        double dc = 0.0;
        float Sample(std::size_t position) const noexcept;
    };
    SweepShape CurrentSweepShape(bool once) const noexcept;
    void FillSweep(float* out, std::size_t n, bool once) noexcept;
    std::size_t SweepPlayLength(bool once, std::size_t tableLength) const noexcept;

    // What the callback may read besides atomics, copied by Arm.
    struct Snapshot {
        double generatorAmplitude = 0.0;
        double sweepAmplitude = 0.0;
        std::size_t impedanceSweepLength = kFftLength;
        std::size_t symmetrySweepLength = kFftLength;
        std::size_t linearitySweepLength = kFftLength;
    };

    const InstrumentFlags& m_flags;
    GeneratorSettings& m_settings;
    const StreamState& m_stream;
    Snapshot m_snapshot;
    std::uint32_t m_seed;
    std::vector<double> m_white;
    std::vector<double> m_pink;
    std::atomic<bool> m_noiseReady{false};

    // Two tables: BuildSweepTable writes the one the audio thread does not read, then swaps.
    std::array<std::vector<double>, 2> m_sweepTables;
    std::array<std::size_t, 2> m_sweepTableLengths{0, 0};
    std::atomic<int> m_activeSweepTable{0};
    std::vector<double> m_sweepReference;
    double m_sweepDrive = 6.04;

    // Generator state; the audio thread owns it while the output runs.
    double m_generatorRate = 44100.0;
    double m_omega = 0.0;
    double m_sineCoefficient = 0.0;
    double m_previousSine = 0.0;       // the last sample of the sine recursion
    double m_beforePreviousSine = 0.0; // the one before it
    double m_period = 1.0;
    double m_phaseCounter = 0.0;
    float m_amplitude = 0.0f;
    std::size_t m_noiseRow = 0;
    std::atomic<std::size_t> m_tablePosition{0};
    std::atomic<bool> m_sweepPlayed{false};
};

} // namespace kivo
