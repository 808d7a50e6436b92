// What records are made of and how they travel: serial numbers, times, the record as JSON, the
// CSV export, the station-check rule and the curve a record keeps.
#include "production/CurveResampling.h"
#include "production/RecordsCsv.h"
#include "production/SerialNumber.h"
#include "production/StationCheckRule.h"
#include "production/UnitRecordJson.h"
#include "production/UtcTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kivo::production {
namespace {

TEST(RecordsTest, SerialNumbersArePrintableAndShort) {
    const std::pair<std::string, bool> cases[] = {
        {"SN-000123", true},
        {"A B/C;'\"$(rm -rf)", true}, // stored as given: never used in a command or path
        {std::string(64, 'x'), true},
        {std::string(65, 'x'), false},
        {"", false},
        {"SN\n1", false},
        {"SN\x7f", false},
        {"S\xc3\xa9rie", false},
    };
    for (const auto& [serial, taken] : cases) {
        EXPECT_EQ(!IdentifierRefusal(serial, "serial number"), taken) << serial;
    }
    EXPECT_EQ(*IdentifierRefusal("", "serial number"), "The serial number is empty.");
}

TEST(RecordsTest, TimesAreUtcAndSortAsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"2026-12-13T17:05:09.123Z", "2026-12-13T17:05:09.123Z"},
        {"2026-12-13T17:05:09Z", "2026-12-13T17:05:09.000Z"},
        {"2026-12-13", "2026-12-13T00:00:00.000Z"},
        {"2024-02-29", "2024-02-29T00:00:00.000Z"},
    };
    for (const auto& [text, normal] : cases) {
        const std::optional<UtcTime> time = ParseUtc(text);
        ASSERT_TRUE(time) << text;
        EXPECT_EQ(FormatUtc(*time), normal);
    }
    for (const char* bad : {"2026-13-01", "2025-02-29", "13.12.2026", "2026-12-13T25:00:00Z",
                            "2026-12-13T17:05:09.123", "2026-12-13x", ""}) {
        EXPECT_FALSE(ParseUtc(bad)) << bad;
    }
}

TEST(RecordsTest, ARecordTravelsAsJsonUnchanged) {
    UnitRecord r;
    r.uid = "0123456789abcdef";
    r.kind = RecordKind::StationCheck;
    r.serial = "SN \"1\"";
    r.retest = 2;
    r.testedUtc = "2026-12-13T17:05:09.123Z";
    r.station = "bench-2";
    r.operatorName = "A. Operator";
    r.lot = "L7";
    r.planName = "woofer";
    r.planVersion = 3;
    r.passed = false;
    r.marginal = false;
    r.reasons = {{"Fs", 52.1, 50, 2.1, 0}, {"curve", 6.6, 6.65, -0.05, 1000}};
    r.parameters["Fs"] = {52.1, 0.0125, Limit{41, 50}};
    r.parameters["Zmax"] = {48.25, NAN, std::nullopt};
    r.report = R"({"Fs": 52.1})";
    r.quality = R"({"warnings": []})";
    r.calibration = "{}";
    r.programVersion = "1.3.0";
    r.cycleSeconds = 0.25;
    r.curve = {{5, 5.61, 1.5}, {20000, 30.5, 70.25}};
    const UnitRecord back = ParseUnitRecord(UnitRecordJson(r));
    EXPECT_EQ(UnitRecordJson(back), UnitRecordJson(r));
    EXPECT_EQ(back.reasons, r.reasons);
    EXPECT_EQ(back.parameters.at("Fs").limit, (Limit{41, 50}));
    EXPECT_TRUE(std::isnan(back.parameters.at("Zmax").uncertainty));
    EXPECT_EQ(back.kind, RecordKind::StationCheck);
    EXPECT_THROW(ParseUnitRecord(R"({"uid": 1})"), RecordFormatError);
}

TEST(RecordsTest, TheCsvQuotesTextAndDisarmsFormulas) {
    UnitRecord a;
    a.serial = "=HYPERLINK(\"x\")";
    a.testedUtc = "2026-12-13T17:05:09.123Z";
    a.station = "line, 2";
    a.operatorName = "O";
    a.planName = "p";
    a.planVersion = 1;
    a.passed = true;
    a.parameters = {{"Qts", {0.38, NAN, std::nullopt}},
                    {"Fs", {45.25, NAN, std::nullopt}},
                    {"Other", {1, NAN, std::nullopt}}};
    UnitRecord b = a;
    b.serial = "-5";
    b.passed = false;
    b.parameters.erase("Qts");
    EXPECT_EQ(RecordsCsv({a, b}),
              "serial,time,station,operator,plan,version,verdict,Fs,Qts,Other\r\n"
              "\"'=HYPERLINK(\"\"x\"\")\",2026-12-13T17:05:09.123Z,\"line, 2\",O,p,1,pass,45.25,"
              "0.38,1\r\n"
              "'-5,2026-12-13T17:05:09.123Z,\"line, 2\",O,p,1,fail,45.25,,1\r\n");
}

TEST(RecordsTest, TheStationCheckGatesTheStation) {
    const UtcTime noon = *ParseUtc("2026-12-13T12:00:00Z");
    const StationCheck check{"REF-1", 8, 100};
    struct Case {
        std::optional<LastStationCheck> last;
        const char* refusal; // empty: the station may test
    };
    const Case cases[] = {
        {std::nullopt, "has not checked it yet"},
        {LastStationCheck{false, noon - std::chrono::hours(1), 0},
         "last check on this station failed"},
        {LastStationCheck{true, noon - std::chrono::hours(1), 99}, ""},
        {LastStationCheck{true, noon - std::chrono::hours(1), 100}, "100 units have been tested"},
        {LastStationCheck{true, noon - std::chrono::hours(8), 0}, "8.0 hours old"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> refusal = StationCheckRefusal(check, c.last, noon);
        if (std::string(c.refusal).empty()) {
            EXPECT_FALSE(refusal) << *refusal;
        } else {
            ASSERT_TRUE(refusal) << c.refusal;
            EXPECT_NE(refusal->find("Test the reference unit REF-1 first"), std::string::npos);
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
        }
    }
    // Without limits one passed check holds.
    EXPECT_FALSE(StationCheckRefusal(
        {"REF-1", 0, 0}, LastStationCheck{true, noon - std::chrono::hours(900), 9999}, noon));
}

TEST(RecordsTest, TheKeptCurveFollowsTheBinsOnALogGrid) {
    // |Z| = 1 + f / 100 and a phase of f / 1000 radians, per bin of 0.5 Hz.
    std::vector<double> magnitude(80000);
    std::vector<double> phase(80000);
    for (std::size_t k = 0; k < magnitude.size(); ++k) {
        magnitude[k] = 1 + 0.5 * static_cast<double>(k) / 100;
        phase[k] = 0.5 * static_cast<double>(k) / 1000;
    }
    const std::vector<CurvePoint> curve =
        ResampleLogSpaced(magnitude.data(), phase.data(), magnitude.size(), 0.5, 5, 20000, 300);
    ASSERT_EQ(curve.size(), 300u);
    EXPECT_DOUBLE_EQ(curve.front().frequencyHz, 5);
    EXPECT_NEAR(curve.back().frequencyHz, 20000, 1e-9);
    EXPECT_NEAR(curve[1].frequencyHz / curve[0].frequencyHz,
                curve[200].frequencyHz / curve[199].frequencyHz, 1e-12);
    for (const CurvePoint& p : curve) {
        EXPECT_NEAR(p.ohms, 1 + p.frequencyHz / 100, 1e-9);
        EXPECT_NEAR(p.phaseDegrees, p.frequencyHz / 1000 * 180 / std::numbers::pi, 1e-9);
    }
    EXPECT_NEAR(OhmsAt(curve, 1000), 11, 0.01);
    EXPECT_TRUE(std::isnan(OhmsAt(curve, 2)));
    EXPECT_TRUE(std::isnan(OhmsAt(curve, 30000)));
    // Frequencies past the last bin are left out.
    const std::vector<CurvePoint> cut =
        ResampleLogSpaced(magnitude.data(), phase.data(), 2000, 0.5, 5, 20000, 300);
    ASSERT_FALSE(cut.empty());
    EXPECT_LT(cut.back().frequencyHz, 999.5);
    EXPECT_GE(cut.back().frequencyHz * std::pow(4000.0, 1.0 / 299), 999.5);
}

} // namespace
} // namespace kivo::production
