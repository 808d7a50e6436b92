// The V(as) methods: their arithmetic against the worked cases, the procedure's refusals, and
// the test box and added mass methods on simulated drivers against the models' values.
#include "audio/SimulatedAudioHost.h"
#include "measure/MeasureTexts.h"
#include "measure/ParameterInputs.h"
#include "measure/VasCalculations.h"
#include "sim/DriverModel.h"
#include "support/HeadlessApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace kivo {
namespace {

using std::chrono::milliseconds;

// Parameters as a free-air sweep would leave them, with a 130 mm piston. SetPistonArea runs last
// because it derives the area from the diameter just set.
DriverParameters FreeAir(double fs, double qes, double re = 6.0, double qms = 5.0) {
    DriverParameters p;
    p.Fs = fs;
    p.Qes = qes;
    p.Re = re;
    p.Qms = qms;
    p.pistonDiameter = 130;
    vas::SetPistonArea(p);
    return p;
}

TEST(VasCalculationsTest, TheWorkedCasesComeOut) {
    DriverParameters p = FreeAir(50, 0.5);
    DriverParameters box;
    box.Fs = 100;
    box.Qes = 1.0;
    // An empty result means accepted. With Vb = 0.5 ft^3, the shift gives 0.5 x (100 x 1.0 / (50 x
    // 0.5) - 1) = 1.5 ft^3, which is 42.475 litres.
    ASSERT_FALSE(vas::EvaluateTestBox(p, box, 0.5));
    EXPECT_DOUBLE_EQ(p.VasCubicFeet, 1.5);
    EXPECT_NEAR(p.Vas, 42.475, 0.0005);
    EXPECT_EQ(box.Vas, p.Vas);

    p = FreeAir(50, 0.5);
    DriverParameters loaded;
    loaded.Fs = 35;
    // Lowering Fs from 50 to 35 Hz with 10 g gives 10 / ((50 / 35)^2 - 1) = 9.608 g, kept both in
    // kilograms and in grams.
    ASSERT_FALSE(vas::EvaluateAddedMass(p, loaded, 10));
    EXPECT_NEAR(p.MmsKg, 0.009608, 5e-7);
    EXPECT_NEAR(p.Mms, 9.608, 5e-4);

    p = FreeAir(50, 0.5);
    p.SPL = 112.1;
    ASSERT_FALSE(vas::ComputeSpecifiedSpl(p, false));
    EXPECT_DOUBLE_EQ(p.n0, 100.0);
    // 2.83 V into Re = 6 ohms is 8 / 6 W, so the 2.83 V figure lies 10 log10(8/6), about 1.25 dB,
    // above SPL.
    EXPECT_NEAR(p.SPL2V83, 112.1 + 10 * std::log10(8.0 / 6.0), 1e-3);
}

TEST(VasCalculationsTest, ImplausibleShiftsAndMissingInputsAreRefused) {
    struct Case {
        const char* what;
        int method;
        double secondFs; // the box or mass resonance
        std::string_view message;
    };
    // Each limit lies between a refused and an accepted case: a 40 % rise in Fs is refused and 50
    // % accepted, a 20 % drop refused and 25 % accepted. A resonance under 7 Hz is refused on its
    // own.
    const Case cases[] = {
        {"box raising Fs by 40 %", 1, 70, text::BoxTooLarge},
        {"box raising Fs by 50 %", 1, 75, {}},
        {"mass lowering Fs by 20 %", 2, 40, text::MassTooSmall},
        {"mass lowering Fs by 25 %", 2, 37.5, {}},
        {"mass bringing Fs below 7 Hz", 2, 6.9, text::ResonanceTooLow},
    };
    for (const Case& c : cases) {
        DriverParameters p = FreeAir(50, 0.5);
        const DriverParameters before = p;
        DriverParameters second;
        second.Fs = c.secondFs;
        second.Qes = 0.75;
        // Method 1 is the 0.5 ft^3 test box; method 2 is the added mass of 10 g.
        const auto refused = c.method == 1 ? vas::EvaluateTestBox(p, second, 0.5)
                                           : vas::EvaluateAddedMass(p, second, 10);
        // An accepted case yields no message and so compares equal to the empty one in the table.
        EXPECT_EQ(refused.value_or(std::string_view()), c.message) << c.what;
        if (refused) {
            // A refusal must leave every parameter as it was.
            EXPECT_EQ(p, before) << c.what << ": nothing is stored";
        }
    }
    DriverParameters noSpl = FreeAir(50, 0.5);
    EXPECT_EQ(vas::ComputeSpecifiedSpl(noSpl, false), text::SplZero);
    DriverParameters noPiston = FreeAir(50, 0.5);
    noPiston.pistonDiameter = 0;
    // SetPistonArea runs again so that the area matches the zero diameter.
    vas::SetPistonArea(noPiston);
    noPiston.SPL = 90;
    EXPECT_EQ(vas::ComputeSpecifiedSpl(noPiston, false), text::PistonDiameterZero);
    EXPECT_EQ(vas::ComputeSpecifiedMmd(noPiston, 20), text::PistonDiameterZero);
}

TEST(VasCalculationsTest, SpecifiedMmdAndSplAgreeWithEachOther) {
    // M(md) of 20 g on a 130 mm piston gives a V(as); that V(as)'s sensitivity given as the
    // specified SPL gives the V(as) back.
    DriverParameters byMass = FreeAir(45, 0.45, 5.6, 4.0);
    ASSERT_FALSE(vas::ComputeSpecifiedMmd(byMass, 20));
    EXPECT_GT(byMass.Vas, 1);
    // The moving mass is M(md) plus the air load 3.94625 r^3 with r = 0.065 m, about 1.08 g, so
    // about 21.08 g in all.
    EXPECT_NEAR(byMass.Mms, 20 + 3.94625 * std::pow(0.065, 3) * 1000, 0.01);
    DriverParameters bySpl = FreeAir(45, 0.45, 5.6, 4.0);
    // The SPL that ComputeSpecifiedMmd left in byMass becomes the specified sensitivity of an
    // identical driver.
    bySpl.SPL = byMass.SPL;
    ASSERT_FALSE(vas::ComputeSpecifiedSpl(bySpl, false));
    EXPECT_NEAR(bySpl.Vas / byMass.Vas, 1, 0.001);
    EXPECT_NEAR(bySpl.BL / byMass.BL, 1, 0.001);
}

// A driver of the bench; the low-resonance woofers are counted apart, as the method with the
// box depends on Qes directly and so on Re below their resonance.
struct BenchDriver {
    const char* name;
    sim::DriverModelParameters model;
    // Diameter in millimetres that the test enters; Driver builds the model's area from the same
    // value.
    double pistonMm;
    // Set for the 22 and 28 Hz woofers, whose errors are tallied separately in worstLow.
    bool lowResonance = false;
};

sim::DriverModelParameters Driver(double re, double fs, double qms, double qes, double le,
                                  double mmsGrams, double pistonMm) {
    sim::DriverModelParameters p;
    p.re = re;
    p.fs = fs;
    p.qms = qms;
    p.qes = qes;
    p.leMilliHenry = le;
    p.mmsGrams = mmsGrams;
    // Radius in metres from a diameter in millimetres: 130 mm gives 0.065 m and an area of about
    // 0.0133 m^2.
    const double r = pistonMm / 2000;
    p.sd = std::numbers::pi * r * r;
    return p;
}

// Five drivers resonate between 35 and 80 Hz; the last two, marked lowResonance, resonate at 28
// and 22 Hz.
const BenchDriver kDrivers[] = {
    {"6.5-inch woofer", Driver(5.6, 45.4, 4.1, 0.43, 0.62, 14.2, 130), 130},
    {"8-inch woofer", Driver(6.2, 35, 3.5, 0.5, 0.8, 25, 165), 165},
    {"5-inch midrange", Driver(3.4, 65, 2.5, 0.6, 0.3, 7, 100), 100},
    {"4-inch full range", Driver(7.1, 80, 3.0, 0.7, 0.15, 4, 80), 80},
    {"6-inch woofer", Driver(3.3, 55, 5.0, 0.35, 0.5, 11, 120), 120},
    {"10-inch woofer", Driver(5.8, 28, 5.5, 0.38, 1.1, 45, 210), 210, true},
    {"12-inch woofer", Driver(6.8, 22, 7, 0.33, 1.5, 80, 250), 250, true},
};

class VasProcedureTest : public ::testing::Test {
protected:
    void SetUp() override { h.app->InitInstance(); }

    void Connect(const sim::DriverModelParameters& model) {
        // Each call hands the simulator a new model; the tests call it again with the box or mass
        // added to model mounting the driver between the two sweeps.
        h.app->Simulator().ConnectDevice(std::make_unique<sim::DriverModel>(model));
    }
    void Run(int command) {
        ASSERT_TRUE(h.app->Commands().Invoke(command)) << command;
        // Waits up to 20 s on the loop for the command to finish. A failed ASSERT here returns
        // only from this helper, as gtest's fatal assertions do.
        ASSERT_TRUE(h.loop.RunUntil([&] { return !h.app->IsBusy(); }, milliseconds(20000)));
    }
    CDocZ& Workbench() { return h.app->Document().Workbench(); }

    test::HeadlessApp h;
};

TEST_F(VasProcedureTest, TestBoxAndAddedMassFindTheModelsValues) {
    // Largest absolute relative error per method and quantity (Vas, Mms, BL), printed at the end
    // for information; the limits themselves are checked driver by driver.
    double worst[2][3] = {};
    double worstLow[2][3] = {};
    for (const BenchDriver& d : kDrivers) {
        const sim::DriverModel truth(d.model);
        const double vasLitres = truth.VasLitres();
        for (const int method : {1, 2}) {
            h.ui.ClearRecords();
            Connect(d.model);
            // Each method starts from a fresh free-air measurement, so the second sweep is
            // compared with that driver's own resonance.
            Run(cmd::FreeAirParameters);
            inputs::SetPistonDiameter(Workbench(), d.pistonMm);
            sim::DriverModelParameters mounted = d.model;
            if (method == 1) {
                // A box that lifts the resonance by about 1.8 times.
                const double boxLitres = vasLitres / (1.8 * 1.8 - 1);
                // Entered in cubic feet, at 28.316847 litres each.
                inputs::SetBoxVolumeCubicFeet(Workbench(), h.State(), boxLitres / 28.316847);
                mounted.boxVolumeLitres = boxLitres;
            } else {
                // A mass that lowers it to about 0.65 times.
                const double grams = d.model.mmsGrams * (1 / (0.65 * 0.65) - 1);
                inputs::SetAddedMass(Workbench(), h.State(), grams);
                mounted.addedMassGrams = grams;
            }
            Connect(mounted);
            Run(cmd::MeasureVas);
            // The only message is the prompt to mount the driver; a refusal would add a second
            // one.
            ASSERT_EQ(h.ui.Messages().size(), 1u) << d.name;
            EXPECT_EQ(h.ui.Messages()[0].text,
                      method == 1 ? text::PlaceOnTestBox : text::AddTheMass);

            const DriverParameters& p = Workbench().Parameters();
            // Errors relative to the model: Vas in litres, Mms in grams, BL in the model's own
            // units.
            const double errors[3] = {p.Vas / vasLitres - 1,
                                      p.Mms / (truth.MovingMassKg() * 1000) - 1,
                                      p.BL / truth.ForceFactor() - 1};
            for (int v = 0; v < 3; ++v) {
                double& record = (d.lowResonance ? worstLow : worst)[method - 1][v];
                record = std::max(record, std::fabs(errors[v]));
                EXPECT_LT(std::fabs(errors[v]), 0.01)
                    << d.name << (method == 1 ? " test box " : " added mass ")
                    << (v == 0   ? "Vas"
                        : v == 1 ? "Mms"
                                 : "BL");
            }
            // The Workbench shows the free-air curve again; the second sweep is kept aside.
            EXPECT_NEAR(p.Fs, d.model.fs, 0.005 * d.model.fs);
            const double secondFs =
                h.app->Document().Record(CAppDoc::kVasSecondSweep).Parameters().Fs;
            // The second sweep, kept aside, shows the shift the mounting was built for, within
            // 0.03 of the ratio.
            EXPECT_NEAR(secondFs / p.Fs, method == 1 ? 1.8 : 0.65, 0.03);
            EXPECT_NE(Workbench().Description().find(method == 1 ? text::NoteTestBox
                                                                 : text::NoteAddedMass),
                      std::string::npos);
            EXPECT_FALSE(h.app->IsBusy());
        }
    }
    for (int method = 0; method < 2; ++method) {
        std::printf("%s, worst of the 5 drivers of 35 to 80 Hz: Vas %.2f %%, Mms %.2f %%, BL "
                    "%.2f %%; of the 22 and 28 Hz woofers: %.2f %%, %.2f %%, %.2f %%\n",
                    method == 0 ? "test box" : "added mass", 100 * worst[method][0],
                    100 * worst[method][1], 100 * worst[method][2], 100 * worstLow[method][0],
                    100 * worstLow[method][1], 100 * worstLow[method][2]);
    }
}

TEST_F(VasProcedureTest, MissingInputsStopBeforeTheSecondSweep) {
    Connect(kDrivers[0].model);
    Run(cmd::FreeAirParameters);
    struct Case {
        int method;
        double pistonMm;
        std::string_view message;
    };
    // The last case, with neither box volume nor piston, shows that the missing box volume is
    // reported first; method 3 asks for the SPL.
    for (const Case& c : {Case{1, 130, text::BoxVolumeZero}, Case{2, 130, text::AddedMassZero},
                          Case{3, 130, text::SplZero}, Case{1, 0, text::BoxVolumeZero}}) {
        h.ui.ClearRecords();
        inputs::SetPistonDiameter(Workbench(), c.pistonMm);
        h.State().measurement.vasMethod = c.method;
        Run(cmd::MeasureVas);
        ASSERT_EQ(h.ui.Messages().size(), 1u);
        EXPECT_EQ(h.ui.Messages()[0].text, c.message);
        // No second sweep is left pending after a refusal.
        EXPECT_FALSE(h.State().pending.vas);
    }
    // With a box volume but no piston: the piston message.
    h.ui.ClearRecords();
    inputs::SetPistonDiameter(Workbench(), 0);
    // 0.5 ft^3 of box volume, with no piston.
    inputs::SetBoxVolumeCubicFeet(Workbench(), h.State(), 0.5);
    Run(cmd::MeasureVas);
    ASSERT_EQ(h.ui.Messages().size(), 1u);
    EXPECT_EQ(h.ui.Messages()[0].text, text::PistonDiameterZero);
}

TEST_F(VasProcedureTest, ARefusedShiftLeavesTheFreeAirValuesAndFreesTheInstrument) {
    Connect(kDrivers[0].model);
    Run(cmd::FreeAirParameters);
    inputs::SetPistonDiameter(Workbench(), 130);
    const DriverParameters freeAir = Workbench().Parameters();
    // A box far too large: the resonance hardly moves.
    sim::DriverModelParameters mounted = kDrivers[0].model;
    // A 200 litre box moves the resonance too little to be accepted.
    mounted.boxVolumeLitres = 200;
    inputs::SetBoxVolumeCubicFeet(Workbench(), h.State(), 200 / 28.316847);
    Connect(mounted);
    h.ui.ClearRecords();
    Run(cmd::MeasureVas);
    // Two messages: the prompt to place the driver on the box, then the refusal.
    ASSERT_EQ(h.ui.Messages().size(), 2u);
    EXPECT_EQ(h.ui.Messages()[1].text, text::BoxTooLarge);
    // Vas stays zero and Fs keeps the free-air value, and the instrument is free for another
    // measurement.
    EXPECT_EQ(Workbench().Parameters().Vas, 0.0);
    EXPECT_EQ(Workbench().Parameters().Fs, freeAir.Fs);
    EXPECT_FALSE(h.app->IsBusy());
    EXPECT_TRUE(h.app->Commands().State(cmd::MeasureVas).enabled);
}

TEST_F(VasProcedureTest, SpecifiedMethodsComputeAtOnceAndDeriveMmd) {
    Connect(kDrivers[0].model);
    Run(cmd::FreeAirParameters);
    inputs::SetPistonDiameter(Workbench(), 130);
    inputs::SetSpecifiedSpl(Workbench(), h.State(), 88.0); // at 2.83 V, the default mode
    Run(cmd::MeasureVas);
    const DriverParameters& p = Workbench().Parameters();
    EXPECT_GT(p.Vas, 0);
    // The stored SPL is 10 log10(8 / Re) below the given 2.83 V figure, about 1.55 dB for an Re
    // near 5.6 ohms.
    EXPECT_NEAR(p.SPL, 88.0 - 10 * std::log10(8 / p.Re), 0.01);
    // M(md) follows from M(ms) without the air load, and the method becomes M(md).
    EXPECT_NEAR(p.Mmd, p.Mms - 3.1506 * std::pow(0.065, 3) * 1000, 1e-9);
    // The method switches to 4 in both the state and the Workbench, so the next MeasureVas uses
    // the derived M(md).
    EXPECT_EQ(h.State().measurement.vasMethod, 4);
    EXPECT_EQ(Workbench().content.vasMethod, 4);
    // Snapshot 0 carries the same M(md) as the Workbench.
    EXPECT_EQ(h.app->Document().Snapshot(0).Mmd, p.Mmd);
    // Measuring with that M(md) gives the V(as) back, up to the difference of the two air-load
    // factors (3.1506 taken off, 3.94625 added: 0.2 g on this piston).
    const double vas = p.Vas;
    Run(cmd::MeasureVas);
    EXPECT_NEAR(Workbench().Parameters().Vas / vas, 1, 0.01);
    EXPECT_NE(Workbench().Description().find(text::NoteSpecifiedMmd), std::string::npos);
}

} // namespace
} // namespace kivo
