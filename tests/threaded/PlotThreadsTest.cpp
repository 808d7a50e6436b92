// The worker pool and the plot code that shares its work out on it; the ThreadSanitizer build
// runs these too.
#include "display/PlotTestRecords.h"
#include "display/plot/ImpedancePlotScene.h"
#include "platform/WorkerPool.h"
#include "support/SceneQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kivo {
namespace {

TEST(WorkerPoolTest, EveryShareRunsOnceWhateverTheThreadsAndShares) {
    struct Case {
        int workers;
        int shares;
    };
    // The cases include zero workers, where only the caller runs the shares, more workers than
    // shares (7 for 3), and more shares than threads (17 over 4).
    for (const Case c : {Case{0, 5}, Case{1, 1}, Case{1, 2}, Case{3, 2}, Case{3, 17}, Case{7, 3}}) {
        WorkerPool pool(c.workers);
        // The calling thread is expected to count as one of the pool's threads, so 3 workers give
        // 4.
        EXPECT_EQ(pool.Threads(), c.workers + 1);
        for (int job = 0; job < 200; ++job) {
            // Each job gets fresh atomic counters, so concurrent shares can increment without a
            // data race. A share run twice or never shows up as a count other than 1.
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.shares));
            pool.Run(c.shares, [&](int share) { runs[static_cast<std::size_t>(share)]++; });
            for (int share = 0; share < c.shares; ++share) {
                ASSERT_EQ(runs[static_cast<std::size_t>(share)].load(), 1)
                    << c.workers << " workers, " << c.shares << " shares, job " << job;
            }
        }
    }
}

TEST(WorkerPoolTest, AJobSeesWhatTheCallerWroteAndTheCallerSeesWhatItWrote) {
    WorkerPool pool(3);
    std::vector<int> data(64, 0);
    for (int round = 1; round <= 100; ++round) {
        std::fill(data.begin(), data.end(), round);
        pool.Run(8, [&](int share) {
            // Share s owns elements 8s to 8s+7 of the 64, so no two shares write the same element.
            // For example, share 2 in round 3 turns 3 into 3*2+2 = 8.
            for (std::size_t i = static_cast<std::size_t>(share) * 8; i < (share + 1) * 8U; ++i) {
                data[i] = data[i] * 2 + share;
            }
        });
        for (std::size_t i = 0; i < data.size(); ++i) {
            // This check runs on the caller after Run returns. It proves that the fill before Run
            // reached the workers and that their writes reached the caller. Element 17 in round 5
            // must be 5*2+2 = 12.
            ASSERT_EQ(data[i], round * 2 + static_cast<int>(i / 8));
        }
    }
}

TEST(WorkerPoolTest, AShareThatThrowsLetsTheOthersFinishAndReachesTheCaller) {
    for (const int workers : {0, 3}) {
        WorkerPool pool(workers);
        std::atomic<int> ran{0};
        EXPECT_THROW(pool.Run(9,
                              [&](int share) {
                                  ++ran;
                                  if (share == 4) {
                                      throw std::runtime_error("share 4");
                                  }
                              }),
                     std::runtime_error)
            << workers << " workers";
        // All nine shares, including the one that threw, must have run before the exception
        // reaches the caller.
        EXPECT_EQ(ran.load(), 9);
        ran = 0;
        pool.Run(5, [&](int) { ++ran; }); // and the pool still works
        EXPECT_EQ(ran.load(), 5);
    }
}

// Twenty long memories and the Workbench, each of its own constant impedance: the columns are
// computed in shares on the shared pool, and each curve must lie where its own record puts it.
TEST(PlotThreadsTest, SharedColumnsKeepEachRecordsOwnCurve) {
    std::vector<std::unique_ptr<TestRecord>> records;
    ImpedancePlotInput input = ScreenPlotInput();
    input.phaseDisplayMode = 0;
    for (std::size_t slot = 0; slot < kImpedanceRecordCount; ++slot) {
        // The records sit at 2, 5, 8 and so on ohms, 3 apart, so each curve lies at a height of
        // its own.
        records.push_back(std::make_unique<TestRecord>(2.0 + 3.0 * static_cast<double>(slot), 0.0));
        input.records[slot] = records.back()->Input();
    }
    for (int repaint = 0; repaint < 5; ++repaint) {
        const ImpedancePlotScene built = BuildImpedancePlotScene(input);
        std::vector<double> expected;
        for (const auto& record : records) {
            expected.push_back(built.layout.ohm.Y(record->magnitude.front()));
        }
        std::vector<double> drawn;
        for (const PolylinePrimitive* line : test::All<PolylinePrimitive>(built.scene)) {
            // The middle point of each polyline gives that curve's height. Only the interior
            // points are compared with it; the two end points are left out of the check.
            const double y = built.scene.points[line->first + line->count / 2].y;
            for (std::uint32_t i = line->first + 1; i + 1 < line->first + line->count; ++i) {
                ASSERT_EQ(built.scene.points[i].y, y) << "a curve mixes records";
            }
            drawn.push_back(y);
        }
        // Sorting both lists makes the comparison independent of the order in which curves are
        // drawn. It still needs exactly one drawn curve per record.
        std::sort(expected.begin(), expected.end());
        std::sort(drawn.begin(), drawn.end());
        ASSERT_EQ(drawn, expected);
    }
}

} // namespace
} // namespace kivo
