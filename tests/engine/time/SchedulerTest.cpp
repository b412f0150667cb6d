// Delayed calls and routines owned by behaviours, driven through the engine's frame loop.
#include <gtest/gtest.h>

#include "tests/engine/EngineOptions.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"

namespace sl {
namespace {

// Steps a headless engine through 0.02 s frames and counts which delayed calls and routines have
// run. Each test gets a behaviour from owner(), schedules work on it, advances with frames() and
// checks counters or logs that the callbacks change. Those locals are captured by reference, so
// they must outlive the work that writes to them. Frame counts stop short of a due time or pass
// it, so rounding in the summed time cannot decide a result.
struct SchedulerTest : ::testing::Test {
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the frame runs, so the first frame already ends at 0.02.
            t += 0.02;
            engine.frame(0.02f, t);
        }
    }
    Behaviour& owner() { return engine.scene().createObject("Owner").addComponent<Behaviour>(); }
    EngineOptions options = headlessOptions();
    // Must stay declared after options: members are built in declaration order and this
    // initialiser reads options.
    Engine engine{options};
    double t = 0;
};

TEST_F(SchedulerTest, NamedCallsFireOnceAtTheirTimeAndCancel) {
    Behaviour& b = owner();
    std::vector<std::string> fired;
    b.invoke("a", 0.1f, [&] { fired.push_back("a"); });
    b.invoke("b", 0.1f, [&] { fired.push_back("b"); });
    b.invoke("c", 0.05f, [&] { fired.push_back("c"); });
    b.cancelInvoke("b");
    EXPECT_TRUE(b.isInvoking("a"));
    EXPECT_FALSE(b.isInvoking("b"));
    // Two frames reach 0.04 s, short of c's 0.05; the third reaches 0.06 and fires it.
    frames(2);
    EXPECT_EQ(fired, (std::vector<std::string>{}));
    frames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"c"}));
    frames(10);
    EXPECT_EQ(fired, (std::vector<std::string>{"c", "a"}));
}

TEST_F(SchedulerTest, CancelAllDropsEveryPendingCallOfThatBehaviourOnly) {
    Behaviour& b = owner();
    Behaviour& other = owner();
    int mine = 0, theirs = 0;
    b.invoke("x", 0.1f, [&] { ++mine; });
    // With a zero delay the first call still waits for a frame; running inside invokeRepeating
    // would leave mine at 1.
    b.invokeRepeating("y", 0.0f, 0.02f, [&] { ++mine; });
    other.invoke("x", 0.1f, [&] { ++theirs; });
    b.cancelInvoke();
    frames(20);
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(theirs, 1);
}

TEST_F(SchedulerTest, RepeatingCallRecursUntilCancelled) {
    Behaviour& b = owner();
    int n = 0;
    b.invokeRepeating("tick", 0.1f, 0.1f, [&] { ++n; });
    frames(26);  // 0.52 s: ticks at 0.1 .. 0.5
    EXPECT_EQ(n, 5);
    b.cancelInvoke("tick");
    frames(20);
    EXPECT_EQ(n, 5);
}

TEST_F(SchedulerTest, CallsSurviveDisableButNotDestroy) {
    Behaviour& b = owner();
    int n = 0;
    b.invoke("x", 0.05f, [&] { ++n; });
    b.gameObject().setActive(false);
    frames(5);
    EXPECT_EQ(n, 1) << "delayed calls run on inactive objects";
    b.gameObject().setActive(true);
    b.invoke("x", 0.05f, [&] { ++n; });
    engine.scene().destroy(b.gameObject());
    frames(5);
    EXPECT_EQ(n, 1);
}

Routine waitGame(double seconds, bool& done) {
    co_await waitSeconds(seconds);
    done = true;
}
Routine waitReal(double seconds, bool& done) {
    co_await waitRealSeconds(seconds);
    done = true;
}

TEST_F(SchedulerTest, GameTimeWaitStopsAtTimeScaleZeroRealTimeWaitDoesNot) {
    Behaviour& b = owner();
    bool game = false, real = false;
    b.startRoutine(waitGame(3, game));
    b.startRoutine(waitReal(3, real));
    engine.time().setTimeScale(0);
    frames(200);  // 4 s of frames
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    engine.time().setTimeScale(1);
    // 149 frames give 2.98 s of game time, just under 3; two more give 3.02. The 4 s spent at
    // scale 0 count for nothing.
    frames(149);
    EXPECT_FALSE(game);
    frames(2);
    EXPECT_TRUE(game);
}

Routine counter(int& n) {
    for (;;) {
        // Counts before waiting, so starting adds one at once and each resumed frame adds one
        // more.
        ++n;
        co_await nextFrame();
    }
}

TEST_F(SchedulerTest, RoutinesRunPerFrameAndEndWithTheirObject) {
    Behaviour& b = owner();
    int n = 0;
    b.startRoutine(counter(n));
    EXPECT_EQ(n, 1) << "a routine runs at once up to its first wait";
    frames(3);
    EXPECT_EQ(n, 4);
    b.setEnabled(false);
    frames(2);
    EXPECT_EQ(n, 6) << "disabling the behaviour alone keeps its routines";
    b.setEnabled(true);
    b.gameObject().setActive(false);
    frames(2);
    EXPECT_EQ(n, 6) << "deactivating the object stops them";
    b.gameObject().setActive(true);
    // Starting gives 7 and the frame gives 8; had the earlier routine come back with the object,
    // this would read 9.
    RoutineId id = b.startRoutine(counter(n));
    frames(1);
    EXPECT_EQ(n, 8);
    b.stopRoutine(id);
    frames(1);
    EXPECT_EQ(n, 8);
    b.startRoutine(counter(n));
    engine.scene().destroy(b.gameObject());
    frames(3);
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

Routine inner(std::vector<int>& log) {
    log.push_back(1);
    co_await waitSeconds(0.1);
    log.push_back(2);
}
Routine outer(std::vector<int>& log) {
    log.push_back(0);
    co_await inner(log);
    log.push_back(3);
}

TEST_F(SchedulerTest, RoutineAwaitsAnotherRoutine) {
    Behaviour& b = owner();
    std::vector<int> log;
    b.startRoutine(outer(log));
    // The inner routine starts within the same startRoutine call, up to its own wait.
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    frames(8);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace sl
