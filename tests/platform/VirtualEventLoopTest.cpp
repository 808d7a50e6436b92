/*
 * Checks VirtualEventLoop, whose clock moves only when RunFor, RunUntil or Pause advance it.
 * Timers started with StartTimer fire through the one handler from SetTimerHandler and repeat
 * every interval until KillTimer; starting an id again moves its due time. Posted work runs before
 * scheduled events. Pause moves Now without running what fell due.
 */
#include "platform/VirtualEventLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivo {
namespace {

using std::chrono::milliseconds;

TEST(VirtualEventLoopTest, ATimerFiresOnlyWhenItsIntervalHasPassed) {
    VirtualEventLoop loop;
    std::vector<int> fired;
    // Killing the timer on its first firing makes it one-shot here, so the long run adds nothing
    // and the timer is no longer active.
    loop.SetTimerHandler([&](int id) {
        fired.push_back(id);
        loop.KillTimer(id);
    });
    loop.StartTimer(1, milliseconds(7000));
    // 6999 is one short of the interval; the next 1 ms reaches 7000 exactly, and the timer fires
    // at that due time.
    loop.RunFor(milliseconds(6999));
    EXPECT_TRUE(fired.empty());
    loop.RunFor(milliseconds(1));
    EXPECT_EQ(fired, std::vector<int>{1});
    loop.RunFor(milliseconds(60000));
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_FALSE(loop.IsTimerActive(1));
}

TEST(VirtualEventLoopTest, RestartingOrKillingATimerCancelsItsPendingFiring) {
    VirtualEventLoop loop;
    int fired = 0;
    loop.SetTimerHandler([&](int) { ++fired; });
    loop.StartTimer(1, milliseconds(100));
    loop.RunFor(milliseconds(60));
    loop.StartTimer(1, milliseconds(100)); // due at 160 now
    loop.RunFor(milliseconds(60));
    EXPECT_EQ(fired, 0);
    // 120 + 40 reaches the restarted due time of 160.
    loop.RunFor(milliseconds(40));
    EXPECT_EQ(fired, 1);
    loop.RunFor(milliseconds(250)); // periodic: 260, 360
    EXPECT_EQ(fired, 3);
    loop.KillTimer(1);
    loop.RunFor(milliseconds(1000));
    EXPECT_EQ(fired, 3);
}

// Posted work runs before the block at 5, and two raises produce a single wake, which runs before
// the event at 10. RunUntil stops once four entries exist, so Now is 10, not the 20 allowed.
TEST(VirtualEventLoopTest, PostedWorkAndWakeUpsRunBeforeLaterEvents) {
    VirtualEventLoop loop;
    std::vector<std::string> order;
    loop.SetWakeHandler([&] { order.push_back("wake"); });
    loop.ScheduleAt(milliseconds(5), [&] {
        order.push_back("block");
        loop.Wake().Raise();
        loop.Wake().Raise(); // two raises before the loop runs make one wake-up
    });
    loop.ScheduleAt(milliseconds(10), [&] { order.push_back("later"); });
    loop.Post([&] { order.push_back("posted"); });
    EXPECT_TRUE(loop.RunUntil([&] { return order.size() == 4; }, milliseconds(20)));
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "block", "wake", "later"}));
    EXPECT_EQ(loop.Now(), milliseconds(10));
}

TEST(VirtualEventLoopTest, PauseMovesTheClockWithoutRunningEvents) {
    VirtualEventLoop loop;
    bool ran = false;
    loop.ScheduleAt(milliseconds(50), [&] { ran = true; });
    // The clock passes 50 without running the event; RunFor(0) then runs what is already due.
    loop.Pause(milliseconds(120));
    EXPECT_FALSE(ran);
    EXPECT_EQ(loop.Now(), milliseconds(120));
    loop.RunFor(milliseconds(0));
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace kivo
