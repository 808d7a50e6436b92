#pragma once

#include <array>
#include <string>

namespace kivo {

// The display record of one Symmetry plot: its scale limits, list positions and whether it
// scales itself. Kept in the order the project file stores it.
struct SymmetryPlotSetting {
    std::array<std::string, 3> texts; // title and axis labels
    int int1 = 0;
    std::array<double, 2> limits1{};
    bool autoScale = true;
    std::array<int, 2> ints2{};
    std::array<double, 2> limits2{};
    std::array<int, 2> ints3{};
    std::array<double, 8> values{};
    std::array<int, 6> positions{};

    bool operator==(const SymmetryPlotSetting&) const = default;
};

} // namespace kivo
