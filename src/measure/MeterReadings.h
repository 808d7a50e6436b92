#pragma once

#include <array>
#include <string>

// What the resistor, inductor and capacitor meters read from the Workbench curve, and the
// texts they show and write into the description.
namespace kivo {

class CDocZ;

// Mean |Z| over bins 461 to 521 (about 155 to 175 Hz), rounded to the display digits.
double ReadResistor(const CDocZ& curve, int displayDigits);
std::string ResistorField(double ohms);
std::string ResistorDescription(double ohms);

struct InductorReading {
    static constexpr std::size_t kWindows = 8; // 100 Hz to 20 kHz
    std::array<double, kWindows> millihenries{};
    double reported = 0.0; // 0 when the curve is not an inductor's
};
// The inductance in each window from the mean reactance; the reported value from the window
// that resolves it best.
InductorReading ReadInductor(const CDocZ& curve);
std::string InductorField(double millihenries);
std::string InductorResistanceField(double ohms);
std::string InductorDescription(double millihenries, double ohms);

struct CapacitorReading {
    static constexpr std::size_t kWindows = 10;        // 10 Hz to 10 kHz
    static constexpr std::size_t kLossFrequencies = 3; // 120 Hz, 1 kHz, 10 kHz
    std::array<double, kWindows> microfarads{};
    std::array<double, kWindows> meanMagnitude{};
    double reported = 0.0; // mean of the windows whose |Z| the jig resolves; 0 for none
    std::array<double, kLossFrequencies> esr{};
    std::array<double, kLossFrequencies> dissipationPercent{};
    std::array<double, kLossFrequencies> q{};
    std::array<double, kLossFrequencies> lossAngleDegrees{};
};
CapacitorReading ReadCapacitor(const CDocZ& curve, int displayDigits);
std::string CapacitorField(double microfarads);
// A loss figure rounded to the display digits, or the limit text below its smallest value.
std::string LossField(double value, double smallest, const char* limitText, int displayDigits);
std::string CapacitorDescription(const CapacitorReading& reading);

} // namespace kivo
