#pragma once

namespace kivo {

// The digital full-scale amplitude of a level in dBu at the jig's output:
// 10^(level / 20) x 0.774597 V / outputCalibration (volts per unit of full scale).
double DbuToFullScale(double levelDbu, double outputCalibration);

struct AppState;

// The impedance sweep level in dBu and the amplitude that plays it.
void SetSweepLevel(AppState& state, double levelDbu);

} // namespace kivo
