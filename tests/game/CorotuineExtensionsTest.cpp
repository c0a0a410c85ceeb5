// Real-time waits go on while the game is paused and end on the first frame at or after
// their moment.
#include "game/core/CorotuineExtensions.h"

#include "tests/support/engine/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Runs real-time waits as coroutines on a component, in a test world stepped by hand. The
// coroutine records the frame and the real time at which its wait ended, and the tests read both
// after stepping. The first step is frame 1, so a doneFrame of 0 means the wait has not ended.
class Waiter : public engine::Component {
public:
    uint64_t doneFrame = 0;
    double doneRealTime = -1.0;
    engine::Routine Wait(float delay) {
        co_await CorotuineExtensions::WaitForRealSeconds(GetWorld(), delay);
        doneFrame = GetWorld().GetTime().Frame();
        doneRealTime = GetWorld().GetTime().RealTime();
    }
};

struct RealWaitTest : ::testing::Test {
    engine::TestWorld world;
    Waiter* waiter = world.CreateEntity("Waiter")->Add<Waiter>();
};

TEST_F(RealWaitTest, EndsOnTheFrameThatReachesTheDelay) {
    waiter->StartRoutine(waiter->Wait(1.0f), "Wait");
    world.StepFrames(3, 0.25f);
    EXPECT_EQ(waiter->doneFrame, 0u);
    world.Step(0.25f);  // real time 1.0 exactly: at the moment counts
    EXPECT_EQ(waiter->doneFrame, 4u);
    EXPECT_DOUBLE_EQ(waiter->doneRealTime, 1.0);
}

TEST_F(RealWaitTest, GoesOnWhilePaused) {
    world.GetTime().SetTimeScale(0.0f);
    waiter->StartRoutine(waiter->Wait(0.5f), "Wait");
    world.StepFrames(2, 0.25f);
    EXPECT_EQ(waiter->doneFrame, 2u);
    EXPECT_EQ(world.GetTime().TimeSinceStart(), 0.0f);
}

TEST_F(RealWaitTest, IsCountedFromWhenItStarts) {
    // Four frames bring real time to 1.0 before the wait starts, so it ends at 1.5, on frame 6,
    // and not on the very next frame.
    world.StepFrames(4, 0.25f);
    waiter->StartRoutine(waiter->Wait(0.5f), "Wait");
    world.Step(0.25f);
    EXPECT_EQ(waiter->doneFrame, 0u);
    world.Step(0.25f);
    EXPECT_EQ(waiter->doneFrame, 6u);
}

TEST_F(RealWaitTest, StopsWithItsOwner) {
    waiter->StartRoutine(waiter->Wait(0.5f), "Wait");
    waiter->StopRoutine("Wait");
    world.StepFrames(4, 0.25f);
    EXPECT_EQ(waiter->doneFrame, 0u);
}

}  // namespace
