#include "Levels.h"

#include "AppState.h"

#include <cmath>

namespace kivo {

double DbuToFullScale(double levelDbu, double outputCalibration) {
    // Negative levels are computed as 1 / 10^(-level/20), as the instrument always has.
    const double ratio =
        levelDbu < 0 ? 1.0 / std::pow(10.0, -levelDbu / 20.0) : std::pow(10.0, levelDbu / 20.0);
    return ratio * AppState::dbuReference / outputCalibration;
}

void SetSweepLevel(AppState& state, double levelDbu) {
    state.generator.sweepLevelDbu = levelDbu;
    state.generator.sweepAmplitude = DbuToFullScale(levelDbu, state.calibration.outputCalibration);
}

} // namespace kivo
