#pragma once

#include "display/plot/PlotColumns.h"

#include <string>
#include <vector>

namespace kivo {

class CDocZ;

// The texts of the impedance exports: the points of the impedance plot (its pixel columns,
// without the last two) as "frequency magnitude phase-in-degrees" lines, after a header with
// the Workbench's parameters. Lines end in CR LF, as the other tools read them.
namespace exporting {

// The instrument's own format: header lines starting with "*" only when withHeader (a ".txt"
// file); ".zma" files get the data lines alone. Parameters are printed with displayDigits
// significant digits (3, 4 or 5; none for any other value).
std::string KivoText(const CDocZ& workbench, const std::vector<PlotColumn>& points,
                     int displayDigits, bool withHeader);

// The same data under the parameter labels of the CLIO system.
std::string ClioText(const CDocZ& workbench, const std::vector<PlotColumn>& points,
                     int displayDigits);

// A KIVO export gets the header when the file's extension is exactly "txt".
bool WantsHeader(const std::string& path);

} // namespace exporting
} // namespace kivo
