// The resistor, inductor and capacitor meters: what they read from a curve, their texts, and
// their accuracy across their ranges on the simulated jig.
#include "audio/SimulatedAudioHost.h"
#include "measure/ComponentMeters.h"
#include "measure/MeasureTexts.h"
#include "measure/MeterReadings.h"
#include "sim/Preset.h"
#include "state/RoundSignificant.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>

namespace kivo {
namespace {

using std::chrono::milliseconds;

// A record holding the exact curve of z(f).
template <typename Impedance>
std::unique_ptr<CDocZ> Curve(Impedance z) {
    // Fills every bin k with z at k·binWidth, storing magnitude, phase and the real and imaginary
    // parts: the four curves the meters read.
    auto record = std::make_unique<CDocZ>();
    for (std::size_t k = 0; k < record->BinCount(); ++k) {
        const std::complex<double> value = z(static_cast<double>(k) * record->binWidth);
        record->magnitude[k] = std::abs(value);
        record->phase[k] = std::arg(value);
        record->resistance[k] = value.real();
        record->reactance[k] = value.imag();
    }
    return record;
}

// Returns R + jωL, with the inductance given in mH and divided by 1000 to get henries.
std::unique_ptr<CDocZ> Inductor(double millihenries, double ohms) {
    return Curve([=](double f) {
        return std::complex<double>(ohms, 2 * 3.141592653589793 * f * millihenries / 1000);
    });
}

// Returns ESR - j/(ωC), with C given in µF; the 1e6 factor turns microfarads into farads.
std::unique_ptr<CDocZ> Capacitor(double microfarads, double esr) {
    return Curve([=](double f) {
        return std::complex<double>(esr, -1e6 / (2 * 3.141592653589793 * f * microfarads));
    });
}

TEST(MeterReadingsTest, TheInductorIsReportedFromTheWindowThatResolvesIt) {
    struct Case {
        double millihenries;
        std::size_t window; // 3 = 1 kHz, 4 = 2 kHz, 5 = 5 kHz
    };
    // Each inductance is read from the window that suits it and must land within 0.1 % of the true
    // value: 1 mH and 50 mH from 1 kHz, 0.2 mH from 2 kHz and 0.08 mH from 5 kHz.
    for (const Case c : {Case{1.0, 3}, Case{0.2, 4}, Case{0.08, 5}, Case{50, 3}}) {
        const InductorReading reading = ReadInductor(*Inductor(c.millihenries, 0.5));
        EXPECT_EQ(reading.reported, reading.millihenries[c.window]) << c.millihenries;
        EXPECT_NEAR(reading.reported / c.millihenries, 1, 0.001) << c.millihenries;
    }
    // Outside .045 to 110 mH at 1 kHz there is nothing to report.
    EXPECT_EQ(ReadInductor(*Inductor(0.04, 0.5)).reported, 0.0);
    EXPECT_EQ(ReadInductor(*Inductor(120, 0.5)).reported, 0.0);
    // A capacitor's reactance is negative, so it gives no inductance either.
    EXPECT_EQ(ReadInductor(*Capacitor(100, 0.1)).reported, 0.0);
}

TEST(MeterReadingsTest, OnlyWindowsInsideTheirBandsCountForTheCapacitor) {
    // 1000 uF: 15.9, 7.96 and 3.18 ohm at 10, 20 and 50 Hz, 1.59 ohm at 100 Hz (below 2.5).
    const CapacitorReading big = ReadCapacitor(*Capacitor(1000, 0.0), 5);
    EXPECT_NEAR(big.meanMagnitude[0], 15.9, 0.4); // the mean over 8 to 12 Hz
    EXPECT_NEAR(big.meanMagnitude[3], 1.59, 0.01);
    // The reported C is the mean of the 10, 20 and 50 Hz windows only, rounded to five digits.
    const double expected = (big.microfarads[0] + big.microfarads[1] + big.microfarads[2]) / 3;
    EXPECT_NEAR(big.reported, RoundForDisplay(expected, 5), 1e-9);
    EXPECT_NEAR(big.reported / 1000, 1, 0.01);
    // Nothing in band: C is 0 and the texts say so.
    const CapacitorReading none = ReadCapacitor(*Capacitor(1e6, 0.0), 5);
    EXPECT_EQ(none.reported, 0.0);
    EXPECT_EQ(CapacitorField(none.reported), "< .001");
    EXPECT_EQ(CapacitorField(15000), "> 10,000");

    // Loss figures: ESR and DF = R / X at 1 kHz.
    const CapacitorReading lossy = ReadCapacitor(*Capacitor(10, 0.5), 5);
    const double x1k = 1e6 / (2 * 3.141592653589793 * 1000 * 10);
    EXPECT_NEAR(lossy.esr[1], 0.5, 1e-9);
    EXPECT_NEAR(lossy.dissipationPercent[1], 100 * 0.5 / x1k, 0.01);
    EXPECT_NEAR(lossy.q[1], x1k / 0.5, 0.5);
    EXPECT_NEAR(lossy.lossAngleDegrees[1], std::atan(0.5 / x1k) * 180 / 3.141592653589793, 0.01);
}

TEST(MeterReadingsTest, LimitTextsReplaceNumbersOutsideTheRanges) {
    struct Case {
        double value;
        std::string field;
        std::string description;
    };
    // The field and the description switch at different points. 105000 still shows as a number in
    // the field but as "R > 100,000" in the description, and 0.0015 shows "< 0.002" in the field
    // but its own value in the description.
    const Case resistors[] = {
        {105000, "105000", "\nThe resistor's value is:   R > 100,000 Ohms\r\n"},
        {200000, "> 100,000", "\nThe resistor's value is:   R > 100,000 Ohms\r\n"},
        {8.2, "  8.2", "\nThe resistor's value is:   R =   8.2 Ohms\r\n"},
        {0.0015, "< 0.002", "\nThe resistor's value is:   R = 0.0015 Ohms\r\n"},
        {0.0005, "< 0.002", "\nThe resistor's value is:   R < 0.002 Ohms\r\n"},
    };
    for (const Case& c : resistors) {
        EXPECT_EQ(ResistorField(c.value), c.field) << c.value;
        EXPECT_EQ(ResistorDescription(c.value), c.description) << c.value;
    }
    EXPECT_EQ(InductorField(120), "L is greater than 100 mH.");
    EXPECT_EQ(InductorField(0.04), "L is less than .05 mH.");
    EXPECT_EQ(InductorResistanceField(12000), " > 10,000");
    EXPECT_EQ(InductorDescription(1.5, 0.25),
              "\r\nThe inductor's value is:   L =   1.5 mH"
              "\r\nThe inductor's series resistance is:   Re =  0.25 Ohms");
    // With 0.0004 set against 0.001, the given text replaces the number.
    EXPECT_EQ(LossField(0.0004, 0.001, "< .001", 4), "< .001");
}

class MeterTest : public ::testing::Test {
protected:
    // gtest builds a fresh fixture for each test, so every test starts from a newly initialized
    // HeadlessApp.
    void SetUp() override {
        h.app->InitInstance();
        h.State().display.displayDigits = 5;
    }

    // Builds a preset JSON of the form {"name": "part", "device": ..., "jig": ...} and loads it
    // into the simulator; the jig defaults to an empty object.
    void Connect(const std::string& device, const std::string& jig = "{}") {
        h.app->Simulator().SetPreset(sim::ParsePreset(
            R"({"name": "part", "device": )" + device + R"(, "jig": )" + jig + "}", "test"));
    }
    // Opens the meter, presses Test and waits for the evaluation.
    DialogModel& Measure(int command) {
        // Right after Test the status must read the wait text. The loop then runs until the app is
        // no longer busy, for at most 20 s.
        EXPECT_TRUE(h.app->Commands().Invoke(command));
        DialogModel* dialog = h.ui.TopDialog();
        EXPECT_NE(dialog, nullptr);
        dialog->Press(dialog->ButtonId("test"));
        EXPECT_EQ(dialog->FieldValue("status"), text::MeterWait);
        EXPECT_TRUE(h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(20000)));
        return *dialog;
    }
    // std::stod throws on a non-numeric value field, so a limit text showing here ends the test
    // with an exception.
    double Value(DialogModel& dialog) { return std::stod(dialog.FieldValue("value")); }

    test::HeadlessApp h;
};

TEST_F(MeterTest, ResistorsFromATenthOfAnOhmToTenKilohms) {
    double worst = 0;
    // Each value must read within 0.5 %, and the worst error over all values is printed.
    for (const double ohms : {0.1, 0.47, 1.0, 8.2, 33.0, 100.0, 470.0, 1000.0, 4700.0, 10000.0}) {
        Connect(R"({"type": "resistor", "R": )" + std::to_string(ohms) + "}");
        DialogModel& dialog = Measure(cmd::ResistorMeter);
        const double error = Value(dialog) / ohms - 1;
        worst = std::max(worst, std::fabs(error));
        EXPECT_LT(std::fabs(error), 0.005) << ohms;
        EXPECT_EQ(dialog.FieldValue("status"), text::MeterComplete);
        EXPECT_NE(h.app->Document().Workbench().Description().find("The resistor's value is:"),
                  std::string::npos);
        dialog.Press(dialog.ButtonId("close"));
        EXPECT_FALSE(dialog.IsOpen());
    }
    std::printf("resistor meter, 0.1 to 10000 ohm: worst %.3f %%\n", 100 * worst);
}

TEST_F(MeterTest, InductorsFromATenthToAHundredMillihenries) {
    double worst = 0;
    for (const double mh : {0.1, 0.22, 0.47, 1.0, 3.3, 10.0, 33.0, 100.0}) {
        // The series resistance grows with L, for example 0.25 Ω at 10 mH and 2.05 Ω at 100 mH.
        const double ohms = 0.05 + 0.02 * mh;
        Connect(R"({"type": "inductor", "L": )" + std::to_string(mh) + R"(, "R": )" +
                std::to_string(ohms) + "}");
        DialogModel& dialog = Measure(cmd::InductorMeter);
        const double error = Value(dialog) / mh - 1;
        worst = std::max(worst, std::fabs(error));
        EXPECT_LT(std::fabs(error), 0.02) << mh;
        // The inductor meter reads the DC resistance as the mean |Z| at 2.7 to 3.7 Hz, where a
        // large inductance adds.
        double meanZ = 0;
        // Bins 8 to 11, at 44100/131072 ≈ 0.336 Hz per bin, lie at about 2.69 to 3.70 Hz. Each
        // adds a quarter of |R + jωL|.
        for (int k = 8; k <= 11; ++k) {
            const double x = 2 * 3.141592653589793 * k * 44100.0 / 131072 * mh / 1000;
            meanZ += std::hypot(ohms, x) / 4;
        }
        EXPECT_NEAR(std::stod(dialog.FieldValue("resistance")) / meanZ, 1, 0.1) << mh;
        dialog.Press(dialog.ButtonId("close"));
    }
    std::printf("inductor meter, 0.1 to 100 mH: worst %.3f %%\n", 100 * worst);

    // An 8.2 Ω resistor on the inductor meter gives a single not-an-inductor message. The records
    // are cleared first so earlier messages do not count, and the pending inductor flag ends
    // cleared.
    Connect(R"({"type": "resistor", "R": 8.2})");
    h.ui.ClearRecords();
    Measure(cmd::InductorMeter);
    ASSERT_EQ(h.ui.Messages().size(), 1u);
    EXPECT_EQ(h.ui.Messages()[0].text, text::NotAnInductor);
    EXPECT_FALSE(h.State().pending.inductor);
}

TEST_F(MeterTest, CapacitorsFromTenNanofaradsToTenThousandMicrofarads) {
    double worst = 0;
    for (const double uf : {0.01, 0.1, 1.0, 10.0, 100.0, 1000.0, 10000.0}) {
        // ESR is 0.2 Ω up to 100 µF and 20/C above that, for example 0.02 Ω at 1000 µF and 0.002 Ω
        // at 10000 µF.
        const double esr = std::min(0.2, 20 / uf);
        Connect(R"({"type": "capacitor", "C": )" + std::to_string(uf) + R"(, "ESR": )" +
                std::to_string(esr) + "}");
        DialogModel& dialog = Measure(cmd::CapacitorMeter);
        const double error = Value(dialog) / uf - 1;
        worst = std::max(worst, std::fabs(error));
        // 10000 uF is read in the 10 Hz window alone, whose means of f and |Z| over 8 to 12 Hz
        // put C 1.4 % low before any measurement error.
        EXPECT_LT(std::fabs(error), uf < 10000 ? 0.02 : 0.03) << uf;
        std::printf("  %g uF reads %+.2f %%\n", uf, 100 * error);
        EXPECT_EQ(dialog.FieldValue("status"), text::MeterComplete);
        dialog.Press(dialog.ButtonId("close"));
    }
    std::printf("capacitor meter, 0.01 to 10000 uF: worst %.3f %%\n", 100 * worst);
}

TEST_F(MeterTest, TestIsIgnoredWhileAProcedureRunsAndCloseWaitsForIt) {
    Connect(R"({"type": "resistor", "R": 8.2})");
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::ResistorMeter));
    DialogModel* dialog = h.ui.TopDialog();
    // An impedance sweep is started while the meter is open, so the app is busy when Test and
    // Close are pressed.
    ASSERT_TRUE(h.app->Commands().Invoke(cmd::ImpedanceSweep));
    dialog->Press(dialog->ButtonId("test"));
    // Test during the sweep sets no pending reading, and Close leaves the dialog open until the
    // sweep has finished.
    EXPECT_FALSE(h.State().pending.resistor);
    dialog->Press(dialog->ButtonId("close"));
    EXPECT_TRUE(dialog->IsOpen());
    ASSERT_TRUE(h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(20000)));
    dialog->Press(dialog->ButtonId("close"));
    EXPECT_FALSE(dialog->IsOpen());
}

} // namespace
} // namespace kivo
