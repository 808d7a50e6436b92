#pragma once

namespace kivo {

// Rounds x to d significant digits (d = 2, 3, 4 or 5), half away from zero for positive x.
// The decade exponent e (10^e <= |x| < 10^(e+1)) is limited below to -3, so values under 0.01
// keep the quantum of the decade 0.001 .. 0.01, and above to 3 for d <= 4 (values of 1000 and
// more keep the quantum of 1000 .. 10000) or 6 for d = 5. The result is trunc((x + q/2) / q) * q
// with q = 10^(e + 1 - d). A non-number stays a non-number.
double RoundSignificant(double x, int d);

// What the displays and exports show: 0 for negative and non-finite values; otherwise
// RoundSignificant with the display digits (3, 4 or 5), then values below 0.1 again with
// 4 digits and values below 0.01 with 3.
double RoundForDisplay(double x, int displayDigits);

} // namespace kivo
