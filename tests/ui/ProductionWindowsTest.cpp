// The production line's windows on the simulated line in real time: production mode from a
// scanned serial to PASS, FAIL or no verdict (with the station check first), the plan dialog's
// refusals, golden sample and new version, and the statistics window with its batch report.
// KIVO_SCREENSHOTS=DIR keeps their pictures.
#include "ui/production/ProductionWindows.h"
#include "app/CApp.h"
#include "production/BatchStatistics.h"
#include "production/TestPlanReader.h"
#include "results/OpenResultsStore.h"
#include "results/ResultsLocation.h"
#include "sim/Population.h"
#include "state/CommandIds.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"
#include "ui/QtEventLoop.h"
#include "ui/QtUiHost.h"
#include "ui/production/PlanDialog.h"
#include "ui/production/ProductionWindow.h"
#include "ui/production/StatisticsWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace kivo {
namespace {

// Saves a picture only when KIVO_SCREENSHOTS is set and not empty, so the tests pass the same way
// with or without it; the name is joined to the folder with a slash.
void KeepScreenshot(QWidget& widget, const QString& name) {
    const QByteArray folder = qgetenv("KIVO_SCREENSHOTS");
    if (!folder.isEmpty()) {
        widget.grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + name);
    }
}

// Limits about four standard deviations of the simulated line's spread around its nominal driver.
constexpr const char* kLimits = R"("limits": {"Re": [5.26, 5.94], "Fs": [39.9, 50.9],
    "Qms": [3.28, 4.92], "Qes": [0.378, 0.482], "Qts": [0.34, 0.44], "Le1k": [0.52, 0.72]})";

// A real-time simulated instrument with its main window shown and a SQLite results store in the
// test's own temporary folder.
class ProductionWindowsTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir, loop and ui exist before app uses them here.
    // The host gets the window before the app initialises, and the results location is set after
    // InitInstance so the app's settings cannot replace it. Command states are refreshed once the
    // window is shown, so its actions start enabled as the state allows.
    ProductionWindowsTest()
        : app(ui, loop, dir / "kivo-la.ini", test::RealTimeSimulation())
        , window(app) {
        ui.SetWindow(&window);
        app.InitInstance();
        test::NullCalibrated(app.State());
        app.State().measurement.resultsLocation = Results();
        window.show();
        window.RefreshCommandStates();
    }
    // The window is destroyed before ui, because members go in reverse order, so the host's
    // pointer to it is cleared first.
    ~ProductionWindowsTest() override { ui.SetWindow(nullptr); }

    // The app and RecordPopulation both use this one string, so they read and write the same
    // database file.
    std::string Results() const { return "sqlite:" + (dir / "results.sqlite").string(); }
    // Wraps the fields in braces and writes them to <dir>/<name>.json; a second call with the same
    // name overwrites the first.
    std::filesystem::path Plan(const std::string& name, const std::string& fields) {
        const std::filesystem::path path = dir / (name + ".json");
        test::WriteText(path, "{" + fields + "}");
        return path;
    }
    // Units of the simulated line recorded as the database would hold them, with each unit's true
    // parameters as measured values: a population without the time of its sweeps.
    void RecordPopulation(const std::string& lot, int count, const std::string& plan) {
        const production::TestPlan parsed = production::ParseTestPlan(
            "{\"name\": \"" + plan + "\", \"version\": 1, " + kLimits + "}", "the test's plan");
        // The plan as version 1; every record appended below carries this same version.
        const results::PlanVersion version{plan, 1, production::TestPlanJson(parsed), "", ""};
        auto store = results::OpenResultsStore(results::ParseResultsLocation(Results()));
        // Serials are 1-based and padded to four digits. For example, lot "GOLDEN" with i = 7
        // gives "GOLDEN-0007", the form the golden-sample test rebuilds on its own.
        for (int i = 1; i <= count; ++i) {
            char serial[32];
            std::snprintf(serial, sizeof serial, "%s-%04d", lot.c_str(), i);
            // The population gives the same truth for the same serial, which lets the tests
            // recompute the expected values.
            const sim::PopulationUnit unit = line.UnitFor(serial);
            production::UnitRecord record;
            // For example, "LOT-7-0001" on plan "woofer" gives the uid "LOT-7-0001-woofer".
            record.uid = std::string(serial) + "-" + plan;
            record.serial = serial;
            record.lot = lot;
            record.station = "bench-1";
            record.planName = plan;
            record.planVersion = 1;
            record.passed = true;
            char time[40];
            // Minutes count from 08:00 and rise with i. For example, i = 75 gives 09:15 and i =
            // 120 gives 10:00.
            std::snprintf(time, sizeof time, "2026-12-13T%02d:%02d:00.000Z", 8 + i / 60, i % 60);
            record.testedUtc = time;
            // Only the plan's limits are recorded. A value outside its window fails the unit, and
            // the reason holds the bound it crossed and the signed excess. For example, Fs 52.0
            // against [39.9, 50.9] gives bound 50.9 and excess 1.1, while 38.0 gives bound 39.9
            // and excess -1.9.
            for (const auto& [name, limit] : parsed.limits) {
                const double value = unit.truth.at(name);
                record.parameters[name] = {value, NAN, limit};
                if (!limit.Holds(value)) {
                    record.passed = false;
                    record.reasons.push_back(
                        {name, value, value > limit.max ? limit.max : limit.min,
                         value - (value > limit.max ? limit.max : limit.min), 0});
                }
            }
            // The store is reopened for each call, and each unit is appended once.
            store->Append(record, version);
        }
    }

    test::TempDir dir;
    QtEventLoop loop;
    QtUiHost ui;
    CApp app;
    MainWindow window;
    // The same population is given to the production window and used to recompute the truth of
    // serials.
    sim::Population line = *sim::Population::Load(KIVO_PRESET_DIR "/line-6.5.json");
};

// Scans a serial as a barcode scanner does (its characters, then Enter) and waits for the
// verdict; counts the window's timer ticks while the unit is measured.
int Scan(ProductionWindow& production, const QString& serial) {
    // The characters are typed without Enter, so nothing starts until the key below.
    QTest::keyClicks(production.SerialField(), serial);
    int ticks = 0;
    // The timer starts before Enter, so only ticks that arrive while a unit is being measured are
    // counted. A count above zero shows the event loop kept running during the measurement.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks += production.Testing() ? 1 : 0; });
    timer.start(20);
    QTest::keyClick(production.SerialField(), Qt::Key_Return);
    // The measurement is still going when keyClick returns, so it started from the key press and
    // did not finish inside it.
    EXPECT_TRUE(production.Testing());
    EXPECT_FALSE(production.SerialField()->isEnabled());
    // A unit gets up to 60 seconds. After the verdict, the field must be enabled again and empty,
    // ready for the next scan.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !production.Testing(); }, 60000));
    EXPECT_TRUE(production.SerialField()->isEnabled());
    EXPECT_TRUE(production.SerialField()->text().isEmpty());
    return ticks;
}

TEST_F(ProductionWindowsTest, UnitsAfterTheStationCheckPassOrFailWithTheirReasons) {
    window.Production().SetSimulatedLine(line);
    window.ActionFor(cmd::ProductionMode)->trigger();
    // The menu's window, raised again.
    ProductionWindow* production = window.Production().OpenProductionMode();
    ASSERT_NE(production, nullptr);
    production->OperatorField()->setText(QStringLiteral("A. Operator"));
    production->StationField()->setText(QStringLiteral("bench-1"));
    production->OpenPlan(Plan("checked", std::string(R"("name": "woofer", "version": 1, )") +
                                             kLimits +
                                             R"(, "stationCheck": {"reference": "LINE-0"})"));
    // Before its reference unit LINE-0 has passed, the station is not allowed to test.
    EXPECT_FALSE(StationMayTest(production->Status()));

    // A unit other than the reference is refused with no verdict, not failed.
    Scan(*production, QStringLiteral("LINE-1"));
    EXPECT_EQ(production->Verdict().phase, UnitPhase::NoVerdict);
    EXPECT_NE(production->Verdict().message.find("Test the reference unit LINE-0 first"),
              std::string::npos)
        << production->Verdict().message;

    // The window keeps handling its events while the unit is measured.
    EXPECT_GT(Scan(*production, QStringLiteral("LINE-0")), 0);
    EXPECT_EQ(production->Verdict().phase, UnitPhase::Passed) << production->Verdict().message;
    EXPECT_TRUE(production->Verdict().stationCheck);
    EXPECT_TRUE(StationMayTest(production->Status()));

    Scan(*production, QStringLiteral("LINE-2"));
    EXPECT_EQ(production->Verdict().phase, UnitPhase::Passed) << production->Verdict().message;
    EXPECT_EQ(production->Status().waiting, 0);
    KeepScreenshot(*production, QStringLiteral("production-pass.png"));

    // A plan whose Fs window lies below the line's: the unit fails on Fs, and again as a retest.
    production->OpenPlan(Plan("low", std::string(R"("name": "low-fs", "version": 1, )") +
                                         R"("limits": {"Fs": [30, 40], "Re": [5.26, 5.94]})"));
    // LINE-2 already passed once under the first plan, yet its first failure here has retest 0 and
    // the second has 1.
    for (const int retest : {0, 1}) {
        Scan(*production, QStringLiteral("LINE-2"));
        const VerdictPanelInput& verdict = production->Verdict();
        EXPECT_EQ(verdict.phase, UnitPhase::Failed) << verdict.message;
        ASSERT_EQ(verdict.reasons.size(), 1u);
        EXPECT_EQ(verdict.reasons[0].parameter, "Fs");
        // 40 is the upper bound of Fs [30, 40]; the line's Fs lies above it, so the excess is
        // positive.
        EXPECT_EQ(verdict.reasons[0].limit, 40);
        EXPECT_GT(verdict.reasons[0].excess, 0);
        EXPECT_EQ(verdict.retest, retest);
    }
    KeepScreenshot(*production, QStringLiteral("production-fail.png"));
}

TEST_F(ProductionWindowsTest, APlanIsRefusedWithItsBadValuesThenSavedFromAGoldenSample) {
    RecordPopulation("GOLDEN", 12, "woofer");
    PlanDialog dialog(app, &window);
    dialog.show();
    ASSERT_TRUE(
        dialog.Load(Plan("woofer", std::string(R"("name": "woofer", "version": 1, )") + kLimits)));
    QTableWidget* limits = dialog.Limits();
    // Row 0 holds Fs even though kLimits lists Re first.
    limits->item(0, 2)->setText(QStringLiteral("5o")); // Fs maximum
    EXPECT_FALSE(dialog.Save());
    EXPECT_EQ(dialog.Message().toStdString(), "Fs maximum: \"5o\" is not a number.");
    KeepScreenshot(dialog, QStringLiteral("plan-dialog-refused.png"));

    dialog.GoldenLotField()->setText(QStringLiteral("GOLDEN"));
    // Reads the 12 GOLDEN units recorded above. Each limit becomes mean ± 3 standard deviations;
    // for example, a mean of 45 and a deviation of 1 give [42, 48]. The check below recomputes
    // this from the same serials, within 1e-3 because the table holds text.
    dialog.SetFromGoldenSample();
    EXPECT_NE(dialog.Message().indexOf(QStringLiteral("12 reference units")), -1)
        << dialog.Message().toStdString();
    std::vector<double> fs;
    for (int i = 1; i <= 12; ++i) {
        char serial[32];
        std::snprintf(serial, sizeof serial, "GOLDEN-%04d", i);
        fs.push_back(line.UnitFor(serial).truth.at("Fs"));
    }
    const production::Spread spread = production::SpreadOf(fs);
    EXPECT_NEAR(limits->item(0, 1)->text().toDouble(), spread.mean - 3 * spread.standardDeviation,
                1e-3);
    EXPECT_NEAR(limits->item(0, 2)->text().toDouble(), spread.mean + 3 * spread.standardDeviation,
                1e-3);
    KeepScreenshot(dialog, QStringLiteral("plan-dialog.png"));

    dialog.ChangedByField()->setText(QStringLiteral("Q. Engineer"));
    // The loaded plan is version 1, so the save makes version 2. It is checked by reloading the
    // file and by reading the store, which holds version 1 from RecordPopulation and the new one
    // with its changedBy.
    dialog.SetSavePath(dir / "woofer-2.json");
    ASSERT_TRUE(dialog.Save()) << dialog.Message().toStdString();
    EXPECT_EQ(dialog.Saved().version, 2);
    EXPECT_EQ(production::LoadTestPlan(dir / "woofer-2.json"), dialog.Saved());
    const auto versions =
        results::OpenResultsStore(results::ParseResultsLocation(Results()))->PlanVersions("woofer");
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[1].changedBy, "Q. Engineer");
}

TEST_F(ProductionWindowsTest, StatisticsOfAPlanAndItsBatchReport) {
    // Every record uses plan "woofer", so the plan list has exactly one entry.
    RecordPopulation("LOT-7", 120, "woofer");
    window.ActionFor(cmd::ProductionStatistics)->trigger();
    StatisticsWindow* statistics = window.Production().OpenStatistics();
    ASSERT_NE(statistics, nullptr);
    EXPECT_TRUE(statistics->Problem().isEmpty()) << statistics->Problem().toStdString();
    ASSERT_EQ(statistics->Plans()->count(), 1);
    statistics->ChooseParameter(QStringLiteral("Qts"));
    const StatisticsViewInput& shown = statistics->Shown();
    EXPECT_EQ(shown.series.name, "Qts");
    EXPECT_EQ(shown.series.values.size(), 120u);
    EXPECT_EQ(shown.statistics.count, 120);
    ASSERT_TRUE(shown.series.limit.has_value());
    // The limit shown is the Qts maximum from kLimits.
    EXPECT_EQ(shown.series.limit->max, 0.44);
    EXPECT_EQ(shown.yield.tests, 120);
    statistics->resize(1200, 640);
    KeepScreenshot(*statistics, QStringLiteral("statistics.png"));

    // Another station's tests: none of these.
    QTest::keyClicks(statistics->StationField(), QStringLiteral("bench-2"));
    QTest::keyClick(statistics->StationField(), Qt::Key_Return);
    EXPECT_TRUE(statistics->Shown().series.values.empty());
    statistics->StationField()->clear();
    QTest::keyClick(statistics->StationField(), Qt::Key_Return);
    EXPECT_EQ(statistics->Shown().series.values.size(), 120u);

    const std::filesystem::path report = dir / "batch.pdf";
    // No value back means success; the file is then checked by its first five bytes.
    EXPECT_EQ(statistics->ExportReport(report), std::nullopt);
    std::ifstream file(report, std::ios::binary);
    std::string start(5, '\0');
    file.read(start.data(), 5);
    EXPECT_EQ(start, "%PDF-");
    // The report is copied only when KIVO_SCREENSHOTS is set, and an earlier copy is overwritten.
    const QByteArray folder = qgetenv("KIVO_SCREENSHOTS");
    if (!folder.isEmpty()) {
        std::filesystem::copy_file(report, folder.toStdString() + "/batch-report.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace
} // namespace kivo
