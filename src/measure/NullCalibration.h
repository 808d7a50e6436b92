#pragma once

#include "MeasurementContext.h"
#include "SweepSetup.h"
#include "state/AnalyzerMode.h"

#include <array>
#include <vector>

namespace kivo {

class CommandTable;

// The null calibration (command 33456): a loud 4 kHz sine with nothing connected, the
// oscilloscope showing trim x A - B, and a search for the trim of channel A that makes the
// residual smallest: coarse steps of 0.0016 from 0.96 until the residual has risen three times
// in a row, then steps of 5e-5 from just below the coarse minimum. Each newly displayed input
// block is one step. Escape stops the search with the best trim found. UI thread.
class NullCalibration {
public:
    static constexpr int kTrialCount = 1000;
    static constexpr int kEndIndex = 100;
    static constexpr std::size_t kWorkLength = 50000;
    static constexpr double kCoarseStep = 0.0016;
    static constexpr double kFineStep = 5e-5;

    explicit NullCalibration(MeasurementContext context);

    void Register(CommandTable& commands);

    void Start();
    // Called once for each newly displayed input block in the oscilloscope mode while the
    // search runs.
    void Step();

    bool IsRunning() const;
    bool InFinePhase() const { return m_fine; }
    int Trials() const { return m_trial; }

private:
    // Adds the newest block to the residual; true with r when a residual is complete.
    bool AccumulateBlock(double& residual);
    void OnResidual(double residual);
    bool RoseThreeTimes() const;
    // Applies the best trim, switches the generator off, puts every saved setting back and
    // zeroes the start of the oscilloscope ring.
    void End(std::size_t ringEntriesToClear);
    void SwitchGeneratorOff();

    MeasurementContext m_context;
    std::array<double, kTrialCount> m_trials{};
    std::array<double, kTrialCount> m_residuals{};
    std::vector<double> m_decimated;
    std::vector<double> m_smoothed;
    int m_trial = 0;
    int m_best = 5;
    int m_end = kEndIndex;
    double m_sum = 0.0;
    std::size_t m_count = 0;
    std::size_t m_blockSize = 4096;
    double m_step = kCoarseStep;
    double m_smoothing = 0.25;
    bool m_fine = false;
    SweepSetup m_before; // the settings the search puts back
    AnalyzerMode m_modeBefore = AnalyzerMode::ImpedanceAnalyzer;
};

} // namespace kivo
