#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace kivo {

// The parameter snapshot of one sweep of a large-signal test: the Workbench's parameters at
// that sweep with the DC offset, the voice-coil voltage and current, the static excursion, the
// sweep level and the test's counters. The fields are kept in the order the project file
// stores them; the groups without names are the snapshot's copies of the Workbench's
// conditions and driver description, kept so that files read back exactly.
struct CDoc_LA_Sym {
    bool used = false;
    bool visible = false;

    double Vout = 0.0; // commanded DC offset, V
    std::array<int, 2> ints1{};
    std::array<double, 3> doubles1{};
    std::array<std::string, 2> texts1;
    int int2 = 0;
    std::array<double, 3> doubles2{};
    std::array<std::byte, 8> raw{};
    std::array<double, 2> doubles3{};
    std::array<int, 10> ints3{};
    std::array<double, 10> doubles4{};
    std::array<std::string, 10> texts2;
    std::array<double, 3> doubles5{};
    int int4 = 0;
    double double6 = 0.0;
    int int5 = 0;
    double double7 = 0.0;
    double specifiedSpl = 0.0;
    std::array<double, 2> doubles8{};
    std::string text3;
    int int6 = 0;
    std::array<std::string, 2> texts4; // manufacturer, model
    std::array<double, 4> doubles9{};
    std::array<std::string, 12> texts5;
    double Fs = 0.0;
    double Fsb = 0.0;
    double Re = 0.0;
    double Qts = 0.0;
    double Qes = 0.0;
    double Qms = 0.0;
    double Vas = 0.0;
    double VasCubicFeet = 0.0;
    double BL = 0.0;
    double Cms = 0.0;
    double Kms = 0.0;
    double Mms = 0.0;
    double MmsKg = 0.0;
    double Mmd = 0.0;
    double Rms = 0.0;
    double Zmax = 0.0;
    std::array<double, 9> doubles13{};
    double n0 = 0.0;
    double SPL = 0.0;
    double Le1k = 0.0;
    double Le10k = 0.0;
    std::array<double, 8> doubles14{};
    std::array<std::string, 5> texts6;
    std::array<double, 23> doubles15{};
    std::array<std::string, 12> texts7;
    std::array<double, 13> doubles16{};
    std::array<int, 3> counters{}; // sweeps each way, total sweeps, sweep number
    double excursion = 0.0;        // X-DC, mm
    std::array<double, 2> doubles17{};
    double maxDcOffset = 0.0;
    double sweepLevel = 0.0;
    double Ivc = 0.0;
    double Vvc = 0.0;
    std::array<std::string, 2> texts8; // acquisition date and time

    void Clear() { *this = CDoc_LA_Sym{}; }

    bool operator==(const CDoc_LA_Sym&) const = default;
};

} // namespace kivo
