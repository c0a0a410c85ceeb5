// Timers and timed behaviours: periods, immediate and repeating timers, the running list of a
// timed behaviour (start twice, pause, stop, callbacks that change the list while it is being
// walked), game time standing still at time scale 0, and the single built-in countdown.
#include "game/level/RepeatingTimer.h"
#include "game/level/SimpleTimedBehaviour.h"
#include "game/level/TimedBehaviour.h"
#include "game/level/Timer.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using VEZID::RepeatingTimer;
using VEZID::SimpleTimedBehaviour;
using VEZID::Timer;

// A timed behaviour with nothing of its own, and public access to its running list.
struct Timed : VEZID::TimedBehaviour {
    bool Holds(const std::shared_ptr<Timer>& t) const { return IsRunning(t.get()); }
};

class TimerTest : public ::testing::Test {
protected:
    TimerTest() { timed = world.CreateEntity("timed")->Add<Timed>(); }

    // A plain timer that counts its calls in `fired[slot]`.
    std::shared_ptr<Timer> Counting(float time, int slot, bool immediately = false) {
        return std::make_shared<Timer>(time, [this, slot] { ++fired[slot]; }, immediately);
    }

    engine::TestWorld world;
    Timed* timed = nullptr;
    int fired[8] = {};
};

// ---------------------------------------------------------------------------------------------
// Timer and RepeatingTimer on their own

TEST(TimerPeriod, ZeroOrLessBecomesATenthOfASecond) {
    struct Case {
        float given;
        float period;
    };
    for (const Case& c : {Case{0.0f, 0.1f}, Case{-3.0f, 0.1f}, Case{0.05f, 0.05f}, Case{2.0f, 2.0f}}) {
        Timer t(c.given, {}, false);
        EXPECT_FLOAT_EQ(t.GetTime(), c.period) << c.given;
        EXPECT_EQ(t.GetCurrentTime(), 0.0f);
        t.AssessTime(0.04f);
        t.SetTime(c.given);  // the same rule; the counted time stays
        EXPECT_FLOAT_EQ(t.GetTime(), c.period);
        EXPECT_FLOAT_EQ(t.GetCurrentTime(), 0.04f);
    }
}

TEST(TimerPeriod, ZeroPeriodFiresOnTheTickThatReachesATenth) {
    int calls = 0;
    Timer t(0.0f, [&] { ++calls; }, false);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(t.Tick(0.02f)) << i;  // 0.08 s
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(t.Tick(0.02f));  // 5 x 0.02f reaches 0.1 despite float rounding
    EXPECT_EQ(calls, 1);
}

TEST(TimerPeriod, ImmediateTimerStartsFullAndFiresOnItsFirstTick) {
    int calls = 0;
    Timer t(2.0f, [&] { ++calls; }, true);
    EXPECT_EQ(t.normalizedProgress(), 1.0f);
    EXPECT_TRUE(t.Tick(0.0f));
    EXPECT_EQ(calls, 1);
    // Full means the period in use, also when the given time was replaced.
    Timer zero(0.0f, [&] { ++calls; }, true);
    EXPECT_TRUE(zero.Tick(0.0f));
    EXPECT_EQ(calls, 2);
}

TEST(TimerPeriod, ProgressIsCountedOverPeriodClampedToOne) {
    Timer t(4.0f, {}, false);
    EXPECT_EQ(t.normalizedProgress(), 0.0f);
    t.AssessTime(1.0f);
    EXPECT_FLOAT_EQ(t.normalizedProgress(), 0.25f);
    t.AssessTime(10.0f);
    EXPECT_EQ(t.normalizedProgress(), 1.0f);
    t.Reset();
    EXPECT_EQ(t.normalizedProgress(), 0.0f);
}

TEST(TimerFire, WritesFireEventWithTheTimersText) {
    engine::LogCapture log;
    Timer t(1.0f, {}, false);
    t.Tick(1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "FireEvent: VEZID.Timer"), 1);
    RepeatingTimer r(1.0f, {}, false);
    r.Tick(1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "FireEvent: VEZID.RepeatingTimer"), 1);
}

TEST(RepeatingTimerTick, FiresEveryPeriodDropsTheOvershootAndIsNeverFinished) {
    std::vector<int> firedAt;
    int frame = 0;
    RepeatingTimer t(1.0f, [&] { firedAt.push_back(frame); }, false);
    for (frame = 1; frame <= 7; ++frame) EXPECT_FALSE(t.Tick(0.4f));
    // 1.2 s at frame 3, then from 0 again: 1.2 s at frame 6.
    EXPECT_EQ(firedAt, (std::vector<int>{3, 6}));
    EXPECT_FLOAT_EQ(t.GetCurrentTime(), 0.4f);
}

// ---------------------------------------------------------------------------------------------
// TimedBehaviour

TEST_F(TimerTest, ImmediateTimerFiresOnTheFirstFrameAndLeavesTheListWithItsCountReset) {
    engine::LogCapture log;
    auto t = Counting(2.0f, 0, true);
    timed->StartTimer(t);
    world.Step(0.02f);
    EXPECT_EQ(fired[0], 1);
    EXPECT_FALSE(timed->Holds(t));
    EXPECT_EQ(t->GetCurrentTime(), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "PauseTimer m_ActiveTimers.Count: 0"), 1);
    world.StepFrames(200, 0.02f);
    EXPECT_EQ(fired[0], 1);  // once only
}

TEST_F(TimerTest, PlainTimerFiresInTheFrameItsTimeIsReached) {
    auto t = Counting(1.0f, 0);
    timed->StartTimer(t);
    world.StepFrames(49, 0.02f);  // 0.98 s
    EXPECT_EQ(fired[0], 0);
    EXPECT_TRUE(timed->Holds(t));
    world.Step(0.02f);  // 1.00 s
    EXPECT_EQ(fired[0], 1);
    EXPECT_FALSE(timed->Holds(t));
}

TEST_F(TimerTest, RepeatingTimerStaysInTheListAndFiresEveryPeriod) {
    auto r = std::make_shared<RepeatingTimer>(1.0f, [this] { ++fired[0]; }, false);
    timed->StartTimer(r);
    world.StepFrames(12, 0.25f);
    EXPECT_EQ(fired[0], 3);
    EXPECT_TRUE(timed->Holds(r));
    timed->StopTimer(r);
    world.StepFrames(12, 0.25f);
    EXPECT_EQ(fired[0], 3);
}

TEST_F(TimerTest, StartingARunningTimerWarnsOnceAndKeepsOneEntry) {
    engine::LogCapture log;
    auto t = Counting(1.0f, 0);
    timed->StartTimer(t);
    timed->StartTimer(t);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "Timer already exists!"), 1);
    EXPECT_EQ(timed->ActiveTimerCount(), 1);
    world.StepSeconds(1.0f, 0.25f);
    EXPECT_EQ(fired[0], 1);
}

TEST_F(TimerTest, PauseKeepsTheCountAndStopStartsItOver) {
    auto t = Counting(1.0f, 0);
    timed->StartTimer(t);
    world.StepFrames(2, 0.25f);  // 0.5 s counted
    timed->PauseTimer(t);
    EXPECT_FALSE(timed->Holds(t));
    world.StepFrames(8, 0.25f);
    EXPECT_FLOAT_EQ(t->GetCurrentTime(), 0.5f);
    timed->StartTimer(t);
    world.StepFrames(2, 0.25f);  // goes on from 0.5 s
    EXPECT_EQ(fired[0], 1);

    auto s = Counting(1.0f, 1);
    timed->StartTimer(s);
    world.StepFrames(2, 0.25f);
    timed->StopTimer(s);
    EXPECT_EQ(s->GetCurrentTime(), 0.0f);
    timed->StartTimer(s);
    world.StepFrames(3, 0.25f);  // counted from 0: 0.75 s, not yet
    EXPECT_EQ(fired[1], 0);
    world.Step(0.25f);
    EXPECT_EQ(fired[1], 1);
    // Pausing or stopping a timer that is not running changes nothing.
    engine::LogCapture log;
    timed->PauseTimer(s);
    timed->StopTimer(nullptr);
    EXPECT_EQ(log.Count("PauseTimer"), 0);
}

TEST_F(TimerTest, TimersStandStillWhileTheGameIsPaused) {
    auto t = Counting(1.0f, 0);
    auto r = std::make_shared<RepeatingTimer>(0.5f, [this] { ++fired[1]; }, false);
    timed->StartTimer(t);
    timed->StartTimer(r);
    world.StepFrames(2, 0.25f);
    world.GetTime().SetTimeScale(0.0f);
    world.StepFrames(100, 0.25f);
    EXPECT_EQ(fired[0], 0);
    EXPECT_EQ(fired[1], 1);  // the one it reached before the pause
    EXPECT_FLOAT_EQ(t->GetCurrentTime(), 0.5f);
    world.GetTime().SetTimeScale(1.0f);
    world.StepFrames(2, 0.25f);
    EXPECT_EQ(fired[0], 1);
    EXPECT_EQ(fired[1], 2);
}

// The walk goes from the last timer to the first. A callback that takes an earlier timer out
// shifts the list under the walk: the timer that fired must be the one stopped.
TEST_F(TimerTest, CallbackRemovingAnEarlierTimerStopsTheTimerThatFiredNotItsNeighbour) {
    auto a = Counting(10.0f, 0);                                        // index 0
    std::shared_ptr<Timer> b;                                           // index 1, fires first
    auto c = std::make_shared<RepeatingTimer>(5.0f, [this] { ++fired[2]; }, false);  // index 2
    b = std::make_shared<Timer>(0.25f, [this, &a] { ++fired[1]; timed->PauseTimer(a); }, false);
    timed->StartTimer(a);
    timed->StartTimer(b);
    timed->StartTimer(c);
    world.Step(0.25f);
    EXPECT_EQ(fired[1], 1);
    EXPECT_FALSE(timed->Holds(b));
    EXPECT_EQ(b->GetCurrentTime(), 0.0f);
    EXPECT_TRUE(timed->Holds(c));  // the neighbour that slid into b's place keeps running
    EXPECT_FLOAT_EQ(c->GetCurrentTime(), 0.25f);
    EXPECT_FALSE(timed->Holds(a));
    EXPECT_FLOAT_EQ(a->GetCurrentTime(), 0.0f);  // taken out before its tick this frame
    world.StepFrames(20, 0.25f);
    EXPECT_EQ(fired[1], 1);  // b fired once, it was not left in the list
    EXPECT_EQ(fired[2], 1);
}

TEST_F(TimerTest, CallbackThatEmptiesTheListOrRemovesTheLastEntryEndsTheWalkSafely) {
    auto a = Counting(0.25f, 0);
    auto b = Counting(0.25f, 1);
    std::shared_ptr<Timer> last;
    last = std::make_shared<Timer>(0.25f, [&] {
        ++fired[2];
        timed->PauseTimer(a);
        timed->PauseTimer(b);
        timed->PauseTimer(last);
    }, false);
    timed->StartTimer(a);
    timed->StartTimer(b);
    timed->StartTimer(last);
    world.Step(0.25f);
    EXPECT_EQ(fired[2], 1);
    EXPECT_EQ(fired[0], 0);  // taken out before their turn
    EXPECT_EQ(fired[1], 0);
    EXPECT_EQ(timed->ActiveTimerCount(), 0);
    EXPECT_EQ(last->GetCurrentTime(), 0.0f);  // still stopped, not only paused
}

TEST_F(TimerTest, TimerStartedByACallbackGetsItsFirstTickNextFrame) {
    std::shared_ptr<Timer> next = Counting(0.25f, 1);
    auto first = std::make_shared<Timer>(0.25f, [&] {
        ++fired[0];
        timed->StartTimer(next);
    }, false);
    timed->StartTimer(first);
    world.Step(0.25f);
    EXPECT_EQ(fired[0], 1);
    EXPECT_TRUE(timed->Holds(next));
    EXPECT_EQ(next->GetCurrentTime(), 0.0f);
    world.Step(0.25f);
    EXPECT_EQ(fired[1], 1);
    EXPECT_EQ(timed->ActiveTimerCount(), 0);
}

// One behaviour's callback starts a timer on another, which updates later (or earlier) in the
// same frame. Either way the new timer counts from the next frame, so it fires exactly its
// period after it was started.
TEST_F(TimerTest, TimerStartedOnAnotherBehaviourMidFrameCountsFromTheNextFrame) {
    Timed* later = world.CreateEntity("later")->Add<Timed>();
    float laterFiredAt = -1.0f;
    float earlierFiredAt = -1.0f;
    auto onLater = std::make_shared<Timer>(1.0f, [&] { laterFiredAt = world.GetTime().TimeSinceStart(); }, false);
    auto onEarlier = std::make_shared<Timer>(1.0f, [&] { earlierFiredAt = world.GetTime().TimeSinceStart(); }, false);
    timed->StartTimer(std::make_shared<Timer>(0.5f, [&] { later->StartTimer(onLater); }, false));
    later->StartTimer(std::make_shared<Timer>(0.5f, [&] { timed->StartTimer(onEarlier); }, false));
    world.StepFrames(12, 0.25f);
    EXPECT_EQ(laterFiredAt, 1.5f);
    EXPECT_EQ(earlierFiredAt, 1.5f);
}

TEST_F(TimerTest, CallbackThatRestartsItsOwnTimerByANewObjectKeepsTheNewOne) {
    // The way a wave sets up its next spawn: the firing timer's callback replaces the timer
    // the owner holds and starts the new one. The old one leaves the list, the new one runs.
    std::shared_ptr<Timer> held;
    std::function<void()> again = [&] {
        ++fired[0];
        held = std::make_shared<Timer>(0.25f, again, false);
        timed->StartTimer(held);
    };
    held = std::make_shared<Timer>(0.25f, again, false);
    std::weak_ptr<Timer> original = held;
    timed->StartTimer(held);
    world.Step(0.25f);
    EXPECT_EQ(fired[0], 1);
    EXPECT_TRUE(original.expired());  // nobody holds it any more, and its tick ended safely
    EXPECT_EQ(timed->ActiveTimerCount(), 1);
    world.StepFrames(3, 0.25f);
    EXPECT_EQ(fired[0], 4);
    EXPECT_EQ(timed->ActiveTimerCount(), 1);
}

TEST_F(TimerTest, CopyOfATimedBehaviourRunsNoneOfTheOriginalsTimers) {
    timed->StartTimer(Counting(0.25f, 0));
    engine::Entity* copy = world.Clone(timed->GetEntity(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Get<Timed>()->ActiveTimerCount(), 0);
    world.Step(0.25f);
    EXPECT_EQ(fired[0], 1);
}

// ---------------------------------------------------------------------------------------------
// SimpleTimedBehaviour

class SimpleTimerTest : public ::testing::Test {
protected:
    SimpleTimerTest() { simple = world.CreateEntity("simple")->Add<SimpleTimedBehaviour>(); }
    engine::TestWorld world;
    SimpleTimedBehaviour* simple = nullptr;
    int calls = 0;
};

TEST_F(SimpleTimerTest, NonRepeatingKeepsFiringEveryFrameAfterItsTimeUntilPaused) {
    EXPECT_FALSE(simple->active);
    simple->StartTimer(0.5f, [this] { ++calls; }, false, false);
    EXPECT_TRUE(simple->active);
    world.StepFrames(1, 0.25f);
    EXPECT_EQ(calls, 0);
    world.StepFrames(1, 0.25f);
    EXPECT_EQ(calls, 1);
    world.StepFrames(3, 0.25f);
    EXPECT_EQ(calls, 4);
    simple->PauseTimer();
    world.StepFrames(3, 0.25f);
    EXPECT_EQ(calls, 4);
    simple->ResumeTimer();
    world.Step(0.25f);
    EXPECT_EQ(calls, 5);
    simple->Reset();
    world.Step(0.25f);
    EXPECT_EQ(calls, 5);
}

TEST_F(SimpleTimerTest, RepeatingStartsOverAfterEachCall) {
    simple->StartTimer(0.5f, [this] { ++calls; }, true, false);
    world.StepFrames(6, 0.25f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(simple->GetCurrentTime(), 0.0f);
}

TEST_F(SimpleTimerTest, EachStartAddsOneMoreCallback) {
    simple->StartTimer(0.25f, [this] { ++calls; }, true, false);
    simple->StartTimer(0.25f, [this] { calls += 10; }, true, false);
    EXPECT_EQ(simple->CallbackCount(), 2);
    world.Step(0.25f);
    EXPECT_EQ(calls, 11);
}

TEST_F(SimpleTimerTest, CallbackThatStartsTheTimerAgainAddsItsCallbackForTheNextFiring) {
    simple->StartTimer(0.25f, [this] {
        ++calls;
        if (calls == 1) simple->StartTimer(0.25f, [this] { calls += 100; }, true, false);
    }, true, false);
    world.Step(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(simple->CallbackCount(), 2);
    world.Step(0.25f);
    EXPECT_EQ(calls, 102);
}

TEST_F(SimpleTimerTest, ImmediateFiresOnTheFirstFrameAndZeroTimeIsATenth) {
    simple->StartTimer(3.0f, [this] { ++calls; }, true, true);
    world.Step(0.02f);
    EXPECT_EQ(calls, 1);
    simple->StartTimer(0.0f, {}, true, false);
    EXPECT_FLOAT_EQ(simple->GetTime(), 0.1f);
    simple->SetTime(-1.0f);
    EXPECT_FLOAT_EQ(simple->GetTime(), 0.1f);
    world.StepFrames(4, 0.02f);
    EXPECT_EQ(calls, 1);
    world.Step(0.02f);
    EXPECT_EQ(calls, 2);
}

TEST_F(SimpleTimerTest, StandsStillWhileTheGameIsPaused) {
    simple->StartTimer(0.5f, [this] { ++calls; }, true, false);
    world.GetTime().SetTimeScale(0.0f);
    world.StepFrames(50, 0.25f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(simple->GetCurrentTime(), 0.0f);
}

}  // namespace
