#pragma once

#include <cstddef>

namespace kivo {

// The real FFT pair of the instrument: in place on n doubles, n a power of two of at least 4.
// The caller guarantees the length; nothing is checked or allocated.
//
// Half-complex layout (output of RealFft, input of InverseRealFft):
//
//   x[0]       Re X[0]
//   x[k]       Re X[k]      k = 1 .. n/2
//   x[n - k]   Im X[k]      k = 1 .. n/2 - 1
//
// Bin k stands for the frequency k * sampleRate / n; bins 0 and n/2 have no imaginary part.
//
// RealFft divides by n: on return x holds X[k] / n with X[k] = sum x[m] e^(-j 2 pi m k / n).
// InverseRealFft applies no scaling: x[m] = Re0 + Re(n/2) (-1)^m
//     + 2 sum_{k=1}^{n/2-1} (Re_k cos(2 pi k m / n) - Im_k sin(2 pi k m / n)),
// so InverseRealFft(RealFft(x)) returns x to within rounding.
//
// Both are the split-radix real-valued algorithm in Sorensen's ordering, with the twiddle step
// 2 pi / L. Twiddles for lengths up to 262144 come from a table built once on first use, holding
// the same values the loops would compute. Thread-safe.
void RealFft(double* x, std::size_t n);
void InverseRealFft(double* x, std::size_t n);

} // namespace kivo
