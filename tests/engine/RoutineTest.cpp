// Timed routines: the waits under time scale, nesting, stopping, and cleanup of suspended bodies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/engine/TestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"

using engine::Component;
using engine::Routine;
using engine::TestWorld;
using testing::ElementsAre;

namespace {

// Steps coroutine bodies through a TestWorld frame by frame and checks the order in which they
// wrote to a log or moved a counter. StartRoutine runs a body up to its first wait inside the
// call, and the rest runs while the world is stepped, so what a test reads before its first step
// is the synchronous part. Host's bodies mostly leave a line on each side of a wait. RaiiHost and
// Guarded count live coroutine frames instead, since a stopped body writes nothing.
struct Host : Component {
    std::vector<std::string> log;
    int ticks = 0;

    Routine Game(float s) {
        log.push_back("game.begin");
        co_await engine::Seconds(s);
        log.push_back("game.end");
    }
    Routine Real(float s) {
        log.push_back("real.begin");
        co_await engine::RealSeconds(s);
        log.push_back("real.end");
    }
    Routine Ticker() {
        while (true) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
    Routine Child(std::string tag) {
        log.push_back(tag + ".child.begin");
        co_await engine::Seconds(0.1f);
        log.push_back(tag + ".child.end");
    }
    Routine Parent() {
        log.push_back("parent.begin");
        co_await Child("a");
        log.push_back("parent.middle");
        co_await Child("b");
        log.push_back("parent.end");
    }
    Routine Instant() {
        log.push_back("instant");
        co_return;
    }
    Routine ParentOfInstant() {
        co_await Instant();
        log.push_back("after.instant");
        co_await engine::NextFrame();
        log.push_back("after.frame");
    }
};

// Frame where the log first got `line`, stepping at 0.02 s (0 if never within max).
int FramesUntil(TestWorld& w, Host* h, const std::string& line, int max = 500) {
    // Steps before it looks, so a line already in the log still gives 1, which leaves 0 free to
    // mean not found. For Game(0.1f), 0.1 s at 0.02 s a frame gives 5.
    for (int f = 1; f <= max; ++f) {
        w.Step(0.02f);
        for (const auto& l : h->log)
            if (l == line) return f;
    }
    return 0;
}

TEST(Routine, BodyRunsSynchronouslyUpToItsFirstWait) {
    TestWorld w;
    auto* h = w.CreateEntity()->Add<Host>();
    auto handle = h->StartRoutine(h->Game(0.1f), "g");
    EXPECT_THAT(h->log, ElementsAre("game.begin"));
    EXPECT_TRUE(h->IsRoutineRunning("g"));
    EXPECT_TRUE(h->IsRoutineRunning(handle));
    EXPECT_EQ(FramesUntil(w, h, "game.end"), 5);
    EXPECT_FALSE(h->IsRoutineRunning("g"));
    EXPECT_FALSE(h->IsRoutineRunning(handle));
}

TEST(Routine, GameWaitsStopWhilePausedRealWaitsGoOn) {
    TestWorld w;
    auto* h = w.CreateEntity()->Add<Host>();
    // Set before either start, so no game time can run into the 0.1 s game wait. The real wait is
    // over within the first 5 frames; 100 more must add nothing to the log.
    w.GetTime().SetTimeScale(0.0f);
    h->StartRoutine(h->Game(0.1f), "g");
    h->StartRoutine(h->Real(0.1f), "r");
    w.StepFrames(5);
    EXPECT_THAT(h->log, ElementsAre("game.begin", "real.begin", "real.end"));
    w.StepFrames(100);
    EXPECT_EQ(h->log.size(), 3u);
    w.GetTime().SetTimeScale(1.0f);
    w.StepFrames(5);
    EXPECT_THAT(h->log, ElementsAre("game.begin", "real.begin", "real.end", "game.end"));
}

TEST(Routine, SecondsZeroAndNextFrameWaitOneFrame) {
    TestWorld w;
    auto* h = w.CreateEntity()->Add<Host>();
    h->StartRoutine(h->Ticker());
    EXPECT_EQ(h->ticks, 1);
    w.Step(0.02f);
    EXPECT_EQ(h->ticks, 2);
    w.StepFrames(3);
    EXPECT_EQ(h->ticks, 5);
    h->StartRoutine(h->Game(0.0f));
    w.Step(0.02f);
    EXPECT_EQ(h->log.back(), "game.end");
}

TEST(Routine, NestedRoutineRunsInsideItsParent) {
    TestWorld w;
    auto* h = w.CreateEntity()->Add<Host>();
    h->StartRoutine(h->Parent(), "p");
    EXPECT_THAT(h->log, ElementsAre("parent.begin", "a.child.begin"));
    w.StepFrames(5);
    // The handover costs no frame: when a's 0.1 s runs out, the parent resumes and Child("b") runs
    // up to its own wait, all within the same five frames. The next five then finish b and the
    // parent.
    EXPECT_THAT(h->log, ElementsAre("parent.begin", "a.child.begin", "a.child.end", "parent.middle", "b.child.begin"));
    w.StepFrames(5);
    EXPECT_EQ(h->log.back(), "parent.end");
    EXPECT_FALSE(h->IsRoutineRunning("p"));
    EXPECT_EQ(w.GetRoutines().RunningCount(), 0);

    h->log.clear();
    h->StartRoutine(h->ParentOfInstant());
    // A child that returns without waiting hands back at once, so the parent passes its co_await
    // inside StartRoutine and first suspends at NextFrame.
    EXPECT_THAT(h->log, ElementsAre("instant", "after.instant"));
    w.Step(0.02f);
    EXPECT_THAT(h->log, ElementsAre("instant", "after.instant", "after.frame"));
}

// Counts live guards, to show that stopping destroys the suspended frames (RAII runs).
struct Guarded {
    int* live;
    explicit Guarded(int* l) : live(l) { ++*live; }
    ~Guarded() { --*live; }
};

struct RaiiHost : Component {
    // Static: the count must stay readable after the component's memory is gone.
    static inline int live = 0;
    // The static count outlives each test's component, so a new host sets it back to 0. A second
    // host in the same test would wipe the first one's count.
    RaiiHost() { live = 0; }
    bool childEnded = false;
    Routine Inner() {
        Guarded g(&live);
        // Far longer than the tests step, so the frame is still suspended here when it is stopped.
        // childEnded would show a body that was resumed instead of destroyed.
        co_await engine::Seconds(10.0f);
        childEnded = true;
    }
    Routine Outer() {
        Guarded g(&live);
        // Inner runs up to its wait within this await, so both guards are alive when StartRoutine
        // returns and live is 2.
        co_await Inner();
    }
};

TEST(Routine, StoppingTheParentDestroysTheChild) {
    TestWorld w;
    auto* h = w.CreateEntity()->Add<RaiiHost>();
    h->StartRoutine(h->Outer(), "outer");
    EXPECT_EQ(h->live, 2);
    w.StepFrames(3);
    h->StopRoutine("outer");
    EXPECT_EQ(h->live, 0);
    EXPECT_FALSE(h->childEnded);
    EXPECT_EQ(w.GetRoutines().RunningCount(), 0);
}

TEST(Routine, StopByNameStopsOnlyThatName) {
    TestWorld w;
    auto* h = w.CreateEntity()->Add<Host>();
    h->StartRoutine(h->Game(1.0f), "a");
    // The same name twice: one StopRoutine("a") must leave neither running, so a stop that ended
    // at the first match would fail here.
    h->StartRoutine(h->Game(1.0f), "a");
    auto b = h->StartRoutine(h->Game(1.0f), "b");
    h->StopRoutine("a");
    EXPECT_FALSE(h->IsRoutineRunning("a"));
    EXPECT_TRUE(h->IsRoutineRunning("b"));
    h->StopRoutine(b);
    EXPECT_FALSE(h->IsRoutineRunning("b"));
    h->StopRoutine("missing");  // harmless
    h->StartRoutine(h->Game(1.0f), "c");
    h->StopAllRoutines();
    EXPECT_EQ(w.GetRoutines().RunningCount(), 0);
    w.StepSeconds(2.0f);
    EXPECT_EQ(std::count(h->log.begin(), h->log.end(), "game.end"), 0);
}

struct Case {
    const char* what;
    void (*act)(TestWorld&, RaiiHost*);
};

class RoutineStops : public testing::TestWithParam<Case> {};

TEST_P(RoutineStops, WhenTheOwnerGoesAway) {
    TestWorld w;
    engine::Entity* parent = w.CreateEntity("parent");
    engine::Entity* e = w.CreateEntity("e", parent);
    auto* h = e->Add<RaiiHost>();
    h->StartRoutine(h->Outer(), "outer");
    ASSERT_EQ(h->live, 2);
    GetParam().act(w, h);
    // Read through the class, not through h, which may dangle after the cases that destroy the
    // component.
    EXPECT_EQ(RaiiHost::live, 0) << GetParam().what;
    EXPECT_EQ(w.GetRoutines().RunningCount(), 0) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Owner, RoutineStops,
    testing::Values(Case{"disabled", [](TestWorld&, RaiiHost* h) { h->SetEnabled(false); }},
                    Case{"entity deactivated", [](TestWorld&, RaiiHost* h) { h->GetEntity().Activate(false); }},
                    Case{"parent deactivated",
                         [](TestWorld&, RaiiHost* h) { h->GetEntity().ParentEntity()->Activate(false); }},
                    Case{"component destroyed", [](TestWorld& w, RaiiHost* h) { w.DestroyNow(h); }},
                    Case{"entity destroyed at frame end",
                         [](TestWorld& w, RaiiHost* h) {
                             // Checked before the frame frees the component's memory.
                             w.Destroy(&h->GetEntity());
                             w.Step(0.02f);
                         }}));

TEST(Routine, WorldTeardownDestroysSuspendedRoutines) {
    // Declared outside the block so that the world's destructor, at the closing brace, can still
    // count down into it. Nothing is stopped by hand: teardown alone must bring 1 back to 0.
    int live = 0;
    {
        TestWorld w;
        struct H : Component {
            int* live;
            explicit H(int* l) : live(l) {}
            Routine Body() {
                Guarded g(live);
                co_await engine::Seconds(100.0f);
            }
        };
        auto* h = w.CreateEntity()->Add<H>(&live);
        h->StartRoutine(h->Body());
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0);
}

TEST(Routine, StartingOnAnInactiveComponentWarnsAndDoesNothing) {
    TestWorld w;
    engine::LogCapture log;
    auto* h = w.CreateEntity("idle")->Add<Host>();
    h->SetEnabled(false);
    // Game() is evaluated before StartRoutine can refuse it, so the empty log below also shows
    // that merely calling the coroutine runs none of its body.
    auto handle = h->StartRoutine(h->Game(0.1f), "g");
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(h->log.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "StartRoutine 'g' on 'idle'"), 1);
    h->SetEnabled(true);
    h->GetEntity().Activate(false);
    h->StartRoutine(h->Game(0.1f), "g");
    EXPECT_TRUE(h->log.empty());
    EXPECT_EQ(w.GetRoutines().RunningCount(), 0);
}

TEST(Routine, UntilIsCheckedEachFrameAndEndOfFrameAndFixedStepWaits) {
    TestWorld w;
    struct U : Component {
        bool flag = false;
        std::vector<std::string> log;
        Routine Body() {
            // The predicate is called again on later frames, so it captures this and reads the
            // flag afresh. Capturing the flag by value would keep it false for good.
            co_await engine::Until([this] { return flag; });
            log.push_back("until");
            co_await engine::Until([] { return true; });  // already true: no wait
            log.push_back("until.again");
            co_await engine::NextFixedStep();
            log.push_back("fixed");
            co_await engine::EndOfFrame();
            log.push_back("end");
        }
    };
    auto* u = w.CreateEntity()->Add<U>();
    u->StartRoutine(u->Body());
    w.StepFrames(3);
    EXPECT_TRUE(u->log.empty());
    u->flag = true;
    // The frame that sees the flag also passes the second Until, then suspends at NextFixedStep.
    // In the next frame the fixed step comes before the end of the frame, so both remaining waits
    // finish in that one step.
    w.Step(0.02f);
    EXPECT_THAT(u->log, ElementsAre("until", "until.again"));
    w.Step(0.02f);
    EXPECT_THAT(u->log, ElementsAre("until", "until.again", "fixed", "end"));
}

TEST(Routine, PausedFramesRunNoFixedStepWaits) {
    TestWorld w;
    struct F : Component {
        int steps = 0;
        Routine Body() {
            while (true) {
                // Waits again after each resume, so the counter rises once per fixed step even
                // when a frame holds several: 3 frames of 2 give 6.
                co_await engine::NextFixedStep();
                ++steps;
            }
        }
    };
    auto* f = w.CreateEntity()->Add<F>();
    f->StartRoutine(f->Body());
    w.StepFrames(3, 0.04f);  // two fixed steps per frame
    EXPECT_EQ(f->steps, 6);
    w.GetTime().SetTimeScale(0.0f);
    w.StepFrames(3, 0.04f);
    EXPECT_EQ(f->steps, 6);
}

TEST(Routine, StoppingItselfFromItsOwnBodyEndsItAtTheNextWait) {
    TestWorld w;
    struct S : Component {
        int after = 0;
        Routine Body() {
            // Runs inside StartRoutine, so the name must be known before the body is entered. C++
            // allows a coroutine to be destroyed only while it is suspended, so the stop has to
            // wait for the co_await below.
            StopRoutine("self");
            co_await engine::NextFrame();
            ++after;
        }
        // The first wait moves the stop out of StartRoutine and into a stepped frame. Both bodies
        // share the counter, so either one outliving its stop shows.
        Routine Disabler() {
            co_await engine::NextFrame();
            SetEnabled(false);  // stops this very routine
            co_await engine::NextFrame();
            ++after;
        }
    };
    auto* s = w.CreateEntity()->Add<S>();
    s->StartRoutine(s->Body(), "self");
    EXPECT_FALSE(s->IsRoutineRunning("self"));
    s->StartRoutine(s->Disabler(), "d");
    w.StepFrames(3);
    EXPECT_EQ(s->after, 0);
    EXPECT_EQ(w.GetRoutines().RunningCount(), 0);
}

TEST(Routine, ExceptionInABodyIsLoggedAndEndsIt) {
    TestWorld w;
    engine::LogCapture log;
    struct X : Component {
        Routine Body() {
            co_await engine::NextFrame();
            throw std::runtime_error("boom");
        }
    };
    auto* x = w.CreateEntity()->Add<X>();
    x->StartRoutine(x->Body(), "x");
    // The first frame throws; the second gives a body left behind the chance to run or log again,
    // and the count must still be 1.
    w.StepFrames(2);
    EXPECT_FALSE(x->IsRoutineRunning("x"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "boom"), 1);
}

}  // namespace
