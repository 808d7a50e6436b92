#pragma once

namespace kivo {

// The impedance transform: 2^17 points, the longest sweep of an impedance measurement (2.97 s at
// 44.1 kHz). A record's arrays have this length; its curve fills the first half.
inline constexpr int kFftLength = 131072;

// What a bin without a value holds: nothing to read, yet its logarithm stays finite.
inline constexpr double kEmptyBin = 1e-21;

} // namespace kivo
