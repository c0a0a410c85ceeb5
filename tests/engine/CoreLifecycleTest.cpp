// Lifecycle of components: which hooks are called, in which order, across build scopes,
// activation, enabling, deferred destruction and world teardown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

using engine::Component;
using engine::Entity;
using engine::Ref;
using engine::TestWorld;
using enginetest::Recorder;
using enginetest::StateRecorder;
using enginetest::Trace;
using testing::ElementsAre;

namespace {

// The counter goes up by one per OnFrame call, so a test can compare it with the number of frames
// stepped while the component was enabled.
struct FrameOnly : Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};
struct FixedOnly : Component {
    int steps = 0;
    void OnFixedStep() override { ++steps; }
};
struct Plain : Component {
    int value = 0;
};
// Overrides nothing itself, so a hook bit on this type can come only from its base.
struct DerivedFromFrameOnly : FrameOnly {};
// The override is private, so the hook must be detected even though outside code cannot name the
// member.
struct PrivateOverride : Component {
private:
    void OnAfterFrame() override {}
};

// The masks are compared for equality rather than tested bit by bit, so a bit set for a hook that
// the type does not override fails as well.
TEST(HookMask, OnlyOverriddenHooksAreMarked) {
    EXPECT_EQ(engine::ComponentTypeOf<FrameOnly>().hooks, engine::HookFrame);
    EXPECT_EQ(engine::ComponentTypeOf<FixedOnly>().hooks, engine::HookFixedStep);
    EXPECT_EQ(engine::ComponentTypeOf<Plain>().hooks, 0u);
    // A hook declared by a base between counts for the derived class.
    EXPECT_EQ(engine::ComponentTypeOf<DerivedFromFrameOnly>().hooks, engine::HookFrame);
    EXPECT_EQ(engine::ComponentTypeOf<PrivateOverride>().hooks, engine::HookAfterFrame);
    const uint32_t all = engine::HookCreate | engine::HookEnabled | engine::HookStart | engine::HookFixedStep |
                         engine::HookFrame | engine::HookAfterFrame | engine::HookDisabled | engine::HookDestroying;
    EXPECT_EQ(engine::ComponentTypeOf<Recorder>().hooks, all);
}

// Plain overrides no hook and so adds to none of the counts. The counts are read before the first
// step, which shows that a component is listed as soon as it is added.
TEST(HookSelection, WorldListsOnlyComponentsThatOverrideTheHook) {
    TestWorld w;
    Entity* e = w.CreateEntity("e");
    auto* f = e->Add<FrameOnly>();
    auto* x = e->Add<FixedOnly>();
    e->Add<Plain>();
    EXPECT_EQ(w.LiveHookCount(engine::HookFrame), 1);
    EXPECT_EQ(w.LiveHookCount(engine::HookFixedStep), 1);
    EXPECT_EQ(w.LiveHookCount(engine::HookAfterFrame), 0);
    w.StepFrames(3);
    EXPECT_EQ(f->frames, 3);
    EXPECT_EQ(x->steps, 3);
    // Disabling takes effect at once: the count falls to 0 without a step in between, and frames
    // stays at 3 through the two frames that follow.
    f->SetEnabled(false);
    EXPECT_EQ(w.LiveHookCount(engine::HookFrame), 0);
    w.StepFrames(2);
    EXPECT_EQ(f->frames, 3);
}

// Records the frame's phases: hooks, systems and routine wake-ups.
struct PhaseProbe : Recorder {
    using Recorder::Recorder;
    // Left false for the first step and set before the second, so the destroy request comes from
    // inside OnAfterFrame while later phases of that frame are still to run.
    bool destroyAfterFrame = false;
    // The base call comes first so that "Start" is recorded. The routine starts before the frame's
    // fixed steps, which is why its first wait already ends in the same frame.
    void OnStart() override {
        Recorder::OnStart();
        StartRoutine(Waits(), "waits");
    }
    void OnAfterFrame() override {
        Recorder::OnAfterFrame();
        if (destroyAfterFrame) GetWorld().Destroy(&GetEntity());
    }
    // Each wait ends in a different phase, and the trace line after it shows where the routine
    // woke. The three waits span two frames: the fixed step of the first, then OnFrame time and
    // the end of the second. NextFrame awaited during a fixed step does not resume in that same
    // frame.
    engine::Routine Waits() {
        co_await engine::NextFixedStep();
        m_trace->Add(m_id, "Routine.FixedStep");
        co_await engine::NextFrame();
        m_trace->Add(m_id, "Routine.NextFrame");
        co_await engine::EndOfFrame();
        m_trace->Add(m_id, "Routine.EndOfFrame");
    }
};

TEST(FrameOrder, HooksSystemsRoutinesAndDestroyRunInTheDocumentedOrder) {
    Trace t;  // outlives the world: its teardown writes into it
    TestWorld w;
    // The lambdas write to the same trace as the probe, so one list shows how systems interleave
    // with hooks and routine wake-ups.
    w.AddSystem(engine::SystemPhase::FixedStep, [&](engine::World&) { t.lines.push_back("System.FixedStep"); });
    w.AddSystem(engine::SystemPhase::Animation, [&](engine::World&) { t.lines.push_back("System.Animation"); });
    w.AddSystem(engine::SystemPhase::Render, [&](engine::World&) { t.lines.push_back("System.Render"); });
    Entity* e = w.CreateEntity("e");
    auto* p = e->Add<PhaseProbe>(&t, "p");
    EXPECT_THAT(t.lines, ElementsAre("p.Create", "p.Enabled"));
    t.Clear();

    // A step of 0.02 s is exactly one fixed step, so each fixed-step entry appears once. Within a
    // phase the component hook comes first, then the system, then the routine.
    w.Step(0.02f);
    EXPECT_THAT(t.lines, ElementsAre("p.Start", "p.Fixed", "System.FixedStep", "p.Routine.FixedStep", "p.Frame",
                                     "System.Animation", "p.AfterFrame", "System.Render"));
    t.Clear();

    // The destroy is requested at p.AfterFrame, yet System.Render and the routine's EndOfFrame
    // wake-up still run before p.Disabled and p.Destroying. The entity therefore stays usable
    // until the frame is finished.
    p->destroyAfterFrame = true;
    Ref<Entity> ref(e);
    w.Step(0.02f);
    EXPECT_THAT(t.lines, ElementsAre("p.Fixed", "System.FixedStep", "p.Frame", "p.Routine.NextFrame",
                                     "System.Animation", "p.AfterFrame", "System.Render", "p.Routine.EndOfFrame",
                                     "p.Disabled", "p.Destroying"));
    EXPECT_FALSE(ref);
    t.Clear();
    // One more frame shows that the systems, which belong to the world, go on while nothing of the
    // destroyed probe is called.
    w.Step(0.02f);
    EXPECT_THAT(t.lines, ElementsAre("System.FixedStep", "System.Animation", "System.Render"));
}

// OnCreate and OnEnabled run inside Add itself, even in the middle of a frame. The remaining hooks
// wait: the new component does not even get the OnAfterFrame of the frame it was added in.
TEST(FrameOrder, ComponentAddedDuringAFrameStartsInTheNextOne) {
    Trace t;  // outlives the world: its teardown writes into it
    TestWorld w;
    struct Adder : Component {
        Trace* t;
        explicit Adder(Trace* tr) : t(tr) {}
        // OnFrame runs again in the second step; without this flag another "late" recorder would
        // be added and spoil the expected trace.
        bool done = false;
        void OnFrame() override {
            if (done) return;
            done = true;
            GetEntity().Add<Recorder>(t, "late");
        }
    };
    Entity* e = w.CreateEntity();
    e->Add<Adder>(&t);
    w.Step(0.02f);
    EXPECT_THAT(t.lines, ElementsAre("late.Create", "late.Enabled"));
    t.Clear();
    w.Step(0.02f);
    EXPECT_THAT(t.lines, ElementsAre("late.Start", "late.Fixed", "late.Frame", "late.AfterFrame"));
}

struct FixedCase {
    // Real seconds handed to each frame, before the scale is applied.
    float dt;
    float scale;
    int frames;
    // Total over the whole run, not per frame.
    int expectedSteps;
};

class FixedStepCount : public testing::TestWithParam<FixedCase> {};

// Steps are counted twice, by the component's hook and by the clock itself, so a step that
// advances the clock without calling the hook would show up.
TEST_P(FixedStepCount, MatchesScaledTime) {
    const FixedCase c = GetParam();
    TestWorld w;
    w.GetTime().SetTimeScale(c.scale);
    auto* x = w.CreateEntity()->Add<FixedOnly>();
    w.StepFrames(c.frames, c.dt);
    EXPECT_EQ(x->steps, c.expectedSteps);
    EXPECT_EQ(w.GetTime().FixedStepCount(), static_cast<uint64_t>(c.expectedSteps));
}

// The fixed step is 0.02 s and time left over is carried to the next frame. Ten frames of 0.01 s
// make 0.1 s, hence 5 steps, although no single frame is long enough for one. At scale 2, a 0.02 s
// frame holds 0.04 s of game time, so it gives 2 steps and ten frames give 20. The two last capped
// rows give 8 per frame: 1 x 8 and 2 x 8.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedStepCount,
    testing::Values(FixedCase{0.02f, 1.0f, 10, 10},        // one step per frame
                    FixedCase{0.01f, 1.0f, 10, 5},         // every other frame
                    FixedCase{1.0f / 60.0f, 1.0f, 60, 50}, // one second of 60 Hz frames
                    FixedCase{0.1f, 1.0f, 3, 15},          // five per frame
                    FixedCase{0.02f, 0.0f, 10, 0},         // paused
                    FixedCase{0.02f, 0.5f, 10, 5},         // slow motion
                    FixedCase{0.02f, 2.0f, 10, 20},        // fast forward
                    FixedCase{0.5f, 1.0f, 1, 8},           // clamped to 0.25 s: 12 steps, capped at 8
                    FixedCase{0.25f, 2.0f, 2, 16},         // 25 steps worth per frame, capped each frame
                    FixedCase{-1.0f, 1.0f, 5, 0}));        // negative deltas read as 0

// DeltaTime depends on who asks. Inside OnFixedStep it is the fixed 0.02 s whatever the scale;
// inside OnFrame it is the scaled frame time, here 0.1 x 0.5 = 0.05 s.
TEST(Time, DeltaTimeReadsTheFixedStepInsideFixedSteps) {
    TestWorld w;
    struct Probe : Component {
        // The start value of -1 cannot be a real delta, so a hook that was never called is told
        // apart from one that read 0.
        float fixedDt = -1, frameDt = -1;
        void OnFixedStep() override { fixedDt = GetWorld().GetTime().DeltaTime(); }
        void OnFrame() override { frameDt = GetWorld().GetTime().DeltaTime(); }
    };
    auto* p = w.CreateEntity()->Add<Probe>();
    w.GetTime().SetTimeScale(0.5f);
    w.Step(0.1f);
    EXPECT_FLOAT_EQ(p->fixedDt, 0.02f);
    EXPECT_FLOAT_EQ(p->frameDt, 0.05f);
    // A reference to the live clock, so the checks after the second step read the new values
    // through it.
    const engine::Time& t = w.GetTime();
    EXPECT_FLOAT_EQ(t.RealDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(t.TimeSinceStart(), 0.05f);
    // The expected value goes through 0.1f because the step was passed as a float. The double 0.1
    // differs from it by about 1.5e-9, which is more than EXPECT_DOUBLE_EQ accepts.
    EXPECT_DOUBLE_EQ(t.RealTime(), static_cast<double>(0.1f));
    EXPECT_EQ(t.Frame(), 1u);
    // A negative scale is stored as 0, so the step below runs paused: TimeSinceStart keeps its
    // 0.05 s while RealTime grows by the full 2 s.
    w.GetTime().SetTimeScale(-3.0f);
    EXPECT_EQ(w.GetTime().TimeScale(), 0.0f);
    w.Step(2.0f);  // real time is not clamped, game time is (and paused here)
    EXPECT_DOUBLE_EQ(t.RealTime(), static_cast<double>(0.1f) + 2.0);
    EXPECT_FLOAT_EQ(t.TimeSinceStart(), 0.05f);
    EXPECT_FLOAT_EQ(t.DeltaTime(), 0.0f);
}

// While a scope is open, added components get no hooks. When the outermost one closes, the hooks
// run component by component, Create directly followed by Enabled, before the next component's
// turn.
TEST(BuildScope, HooksWaitForTheOutermostScopeAndRunInCreationOrder) {
    Trace t;  // outlives the world: its teardown writes into it
    TestWorld w;
    Entity* a = nullptr;
    {
        engine::World::BuildScope outer(w);
        a = w.CreateEntity("a");
        auto* ra = a->Add<StateRecorder>(&t, "a");
        {
            engine::World::BuildScope inner(w);
            Entity* b = w.CreateEntity("b", a);
            b->Add<StateRecorder>(&t, "b");
            auto* off = b->Add<StateRecorder>(&t, "off");
            // Disabled before its hooks have run, so on closing it still gets Create but no
            // Enabled.
            off->SetEnabled(false);
        }
        // The inner scope has already closed here; an empty trace shows that closing a nested
        // scope releases nothing.
        EXPECT_TRUE(t.lines.empty());
        // Editor values set before any hook runs.
        ra->m_id = "a2";
        Entity* hidden = w.CreateEntity("hidden");
        // An entity that is inactive when the scope closes gets no hooks at all, not even Create.
        // They come with its first activation below.
        hidden->Activate(false);
        hidden->Add<StateRecorder>(&t, "hidden");
    }
    // The name "a2" instead of "a" shows that a field changed inside the scope is what OnCreate
    // sees.
    EXPECT_THAT(t.lines, ElementsAre("a2.Create", "a2.Enabled", "b.Create", "b.Enabled", "off.Create"));
    t.Clear();
    w.Find("b");  // still reachable
    Entity* hidden = nullptr;
    std::vector<Entity*> all;
    // Find skips inactive entities, so the hidden one has to be picked out of the full list.
    w.GetAllEntities(all);
    for (Entity* e : all)
        if (e->Name() == "hidden") hidden = e;
    ASSERT_NE(hidden, nullptr);
    hidden->Activate(true);
    EXPECT_THAT(t.lines, ElementsAre("hidden.Create", "hidden.Enabled"));
}

// Hooks go from parent to child, and within one entity in the order its components were added.
// Whether an entity takes part depends on its own flag as well as on its ancestors.
TEST(Activation, DeactivatingAParentDisablesTheTreeInOrder) {
    Trace t;  // outlives the world: its teardown writes into it
    TestWorld w;
    Entity* root = w.CreateEntity("root");
    Entity* child = w.CreateEntity("child", root);
    Entity* grandchild = w.CreateEntity("grandchild", child);
    Entity* sleeper = w.CreateEntity("sleeper", root);
    root->Add<StateRecorder>(&t, "r1");
    root->Add<StateRecorder>(&t, "r2");
    child->Add<StateRecorder>(&t, "c");
    grandchild->Add<StateRecorder>(&t, "g");
    sleeper->Activate(false);
    // Added to an inactive entity, so nothing is called yet; Create is still owed when the entity
    // is activated further down.
    sleeper->Add<StateRecorder>(&t, "s");
    t.Clear();

    root->Activate(false);
    EXPECT_THAT(t.lines, ElementsAre("r1.Disabled", "r2.Disabled", "c.Disabled", "g.Disabled"));
    // IsActive is the entity's own flag and does not change when an ancestor is switched off.
    // IsActiveInTree takes the ancestors into account.
    EXPECT_FALSE(grandchild->IsActiveInTree());
    EXPECT_TRUE(grandchild->IsActive());
    t.Clear();

    root->Activate(true);
    EXPECT_THAT(t.lines, ElementsAre("r1.Enabled", "r2.Enabled", "c.Enabled", "g.Enabled"));
    // Activating the root does not override a child's own inactive flag, so "s" is missing from
    // the trace above.
    EXPECT_FALSE(sleeper->IsActiveInTree());
    t.Clear();

    // First activation of a never-active entity: its OnCreate comes then.
    sleeper->Activate(true);
    EXPECT_THAT(t.lines, ElementsAre("s.Create", "s.Enabled"));
    t.Clear();

    // Reparenting under an inactive parent deactivates.
    root->Activate(false);
    t.Clear();
    Entity* loose = w.CreateEntity("loose");
    // The entity is still an active root here, so Create and Enabled run in Add and are cleared
    // from the trace. The reparenting can then produce only the Disabled line.
    loose->Add<StateRecorder>(&t, "l");
    t.Clear();
    loose->GetTransform().SetParent(&root->GetTransform());
    EXPECT_THAT(t.lines, ElementsAre("l.Disabled"));
}

TEST(Enable, DisabledComponentGetsNoFrameHooksAndStartsWhenFirstEnabled) {
    Trace t;  // outlives the world: its teardown writes into it
    TestWorld w;
    Entity* e = w.CreateEntity();
    auto* r = e->Add<Recorder>(&t, "r");
    // Disabled before the first frame, so OnStart is still owed. The two frames below leave no
    // trace, and enabling again does not call OnStart directly; it comes in the next step.
    r->SetEnabled(false);
    w.StepFrames(2);
    EXPECT_THAT(t.lines, ElementsAre("r.Create", "r.Enabled", "r.Disabled"));
    t.Clear();
    r->SetEnabled(true);
    EXPECT_THAT(t.lines, ElementsAre("r.Enabled"));
    t.Clear();
    w.Step(0.02f);
    EXPECT_THAT(t.lines, ElementsAre("r.Start", "r.Fixed", "r.Frame", "r.AfterFrame"));
    t.Clear();
    // Each switch calls its hook at once, even when the two cancel out before the next frame.
    r->SetEnabled(false);
    r->SetEnabled(true);
    w.Step(0.02f);  // OnStart only once
    EXPECT_THAT(t.lines, ElementsAre("r.Disabled", "r.Enabled", "r.Fixed", "r.Frame", "r.AfterFrame"));
}

// Destroy marks the entity at once but keeps it alive until the frame ends. The child goes with
// its parent, and both are disabled before either gets its Destroying hook.
TEST(Destroy, IsDeferredToTheEndOfTheFrame) {
    Trace t;  // outlives the world: its teardown writes into it
    TestWorld w;
    struct Killer : Component {
        Entity* victim = nullptr;
        bool victimSeenAfter = false;
        void OnFrame() override {
            if (!victim) return;
            GetWorld().Destroy(victim);
            GetWorld().Destroy(victim);  // twice is harmless
            // Read straight after the request: the reference still holds and the entity already
            // reports that it is being destroyed.
            victimSeenAfter = Ref<Entity>(victim) && victim->IsDestroying();
            victim = nullptr;
        }
    };
    Entity* v = w.CreateEntity("victim");
    Entity* vc = w.CreateEntity("victimChild", v);
    v->Add<StateRecorder>(&t, "v");
    vc->Add<StateRecorder>(&t, "vc");
    auto* k = w.CreateEntity("killer")->Add<Killer>();
    k->victim = v;
    // The raw pointers dangle after the step, so only these references may be used to ask whether
    // the entities are gone.
    Ref<Entity> rv(v), rvc(vc);
    t.Clear();
    w.Step(0.02f);
    EXPECT_TRUE(k->victimSeenAfter);
    EXPECT_THAT(t.lines, ElementsAre("v.Disabled", "vc.Disabled", "v.Destroying", "vc.Destroying"));
    EXPECT_FALSE(rv);
    EXPECT_FALSE(rvc);
    EXPECT_EQ(w.Find("victim"), nullptr);
    EXPECT_EQ(w.Find("victimChild"), nullptr);
    // The killer's entity is the one left.
    EXPECT_EQ(w.EntityCount(), 1);
}

// The delay is counted in scaled time. Four frames of 0.02 s leave 0.02 s to go, fifty paused
// frames add nothing, and one more unpaused frame completes the 0.1 s.
TEST(Destroy, WithDelayWaitsForGameTime) {
    TestWorld w;
    Entity* e = w.CreateEntity("e");
    Ref<Entity> r(e);
    w.Destroy(e, 0.1f);
    w.StepFrames(4);  // 0.08 s
    EXPECT_TRUE(r);
    // The mark is set when the request is made, not when the delay runs out.
    EXPECT_TRUE(r->IsDestroying());
    w.GetTime().SetTimeScale(0.0f);
    w.StepFrames(50);  // paused: game time stands still
    EXPECT_TRUE(r);
    w.GetTime().SetTimeScale(1.0f);
    w.StepFrames(1);  // 0.10 s
    EXPECT_FALSE(r);
}

TEST(Destroy, ComponentAloneLeavesTheEntity) {
    Trace t;  // outlives the world: its teardown writes into it
    TestWorld w;
    Entity* e = w.CreateEntity("e");
    auto* a = e->Add<StateRecorder>(&t, "a");
    e->Add<FrameOnly>();
    Ref<StateRecorder> ra(a);
    // Destroying a component is deferred like destroying an entity, but the entity and its other
    // components stay.
    w.Destroy(a);
    EXPECT_EQ(e->Get<StateRecorder>(), a);  // until the frame ends
    w.Step(0.02f);
    EXPECT_FALSE(ra);
    EXPECT_EQ(e->Get<StateRecorder>(), nullptr);
    EXPECT_NE(e->Get<FrameOnly>(), nullptr);
    EXPECT_EQ(e->ComponentCount(), 1);
    EXPECT_THAT(t.Of("a"), ElementsAre("Create", "Enabled", "Disabled", "Destroying"));
}

// DestroyNow and Add change the frame list while it is being walked. Removed entries must be
// skipped, new ones must wait for the next frame, and the walk must survive the list being
// reallocated.
TEST(Destroy, HooksMayDestroyAndAddDuringAWalk) {
    TestWorld w;
    struct Wrecker : Component {
        std::vector<Entity*> victims;
        int frames = 0;
        void OnFrame() override {
            ++frames;
            for (Entity* v : victims) GetWorld().DestroyNow(v);
            victims.clear();
            // Grow the frame list well past its reserve while it is being walked.
            if (frames == 1)
                for (int i = 0; i < 600; ++i) GetWorld().CreateEntity("spawned")->Add<FrameOnly>();
            // And destroy itself: the rest of this call must stay safe.
            if (frames == 2) GetWorld().DestroyNow(&GetEntity());
        }
    };
    // Created first, so its OnFrame runs before that of the "later" entities and the victims are
    // removed ahead of their turn.
    auto* wr = w.CreateEntity("wrecker")->Add<Wrecker>();
    std::vector<FrameOnly*> later;
    for (int i = 0; i < 5; ++i) later.push_back(w.CreateEntity("later")->Add<FrameOnly>());
    wr->victims = {&later[1]->GetEntity(), &later[3]->GetEntity()};
    Ref<FrameOnly> r0(later[0]), r1(later[1]);
    w.Step(0.02f);
    EXPECT_EQ(later[0]->frames, 1);
    EXPECT_FALSE(r1);  // destroyed before its turn: never called
    w.Step(0.02f);
    // In this frame the wrecker destroyed itself immediately, and the walk still went on to the
    // components behind it.
    EXPECT_EQ(later[0]->frames, 2);
    EXPECT_EQ(w.Find("wrecker"), nullptr);
    std::vector<FrameOnly*> all;
    w.FindComponents<FrameOnly>(all);
    // Five "later" components less two victims, plus 600 spawned, makes 603. The spawned ones were
    // added during the first frame and so have one call, from the second.
    ASSERT_EQ(all.size(), 603u);
    for (FrameOnly* f : all) {
        if (f->GetEntity().Name() == "spawned") {
            EXPECT_EQ(f->frames, 1);
        }
    }
}

TEST(Destroy, ImmediateOnItsOwnEntityInsideOnCreate) {
    Trace t;  // outlives the world: its teardown writes into it
    TestWorld w;
    struct SelfDestruct : Component {
        void OnCreate() override { GetWorld().DestroyNow(&GetEntity()); }
    };
    Entity* e = w.CreateEntity("dup");
    {
        // The scope holds back OnCreate until both components are added. Without it, the first Add
        // would run OnCreate and destroy the entity, and the second Add would use a dangling
        // pointer.
        engine::World::BuildScope scope(w);
        e->Add<SelfDestruct>();
        e->Add<StateRecorder>(&t, "after");
    }
    EXPECT_TRUE(t.lines.empty());  // the rest of a destroyed entity never comes alive
    EXPECT_EQ(w.EntityCount(), 0);
    // A frame after the destruction checks that nothing of the entity is left in the world's
    // lists.
    w.Step(0.02f);
}

// The references are declared outside the inner block so that they outlive the world and can be
// seen to turn null.
TEST(Teardown, WorldDestructorRunsHooksAndNullsRefs) {
    Trace t;
    Ref<Entity> re;
    Ref<Component> rc;
    // Taken before the world exists; the count must return to this value, so an object leaked by
    // teardown fails the last check.
    const uint32_t before = engine::Object::LiveObjectCount();
    {
        TestWorld w;
        Entity* e = w.CreateEntity("e");
        Entity* c = w.CreateEntity("c", e);
        // The child's component is added before the parent's, yet the parent comes first in the
        // teardown trace: the order follows the tree, not the order of adding.
        rc = c->Add<StateRecorder>(&t, "c");
        e->Add<StateRecorder>(&t, "e");
        re = e;
        w.Step(0.02f);
        t.Clear();
        EXPECT_TRUE(re);
        EXPECT_TRUE(rc);
    }
    EXPECT_FALSE(re);
    EXPECT_FALSE(rc);
    EXPECT_THAT(t.lines, ElementsAre("e.Disabled", "c.Disabled", "e.Destroying", "c.Destroying"));
    EXPECT_EQ(engine::Object::LiveObjectCount(), before);
}

// With several matches the lookups return the entity created first. Deactivating "a" makes "b" the
// answer, and DestroyNow removes "b" without waiting for a frame to end.
TEST(Lookup, FindSkipsInactiveAndDestroyed) {
    TestWorld w;
    Entity* a = w.CreateEntity("a");
    Entity* b = w.CreateEntity("b");
    Entity* c = w.CreateEntity("c");
    a->SetTag("Player");
    b->SetTag("Player");
    c->SetTag("Enemy");
    a->Add<Plain>()->value = 1;
    b->Add<Plain>()->value = 2;
    EXPECT_EQ(w.FindTagged("Player"), a);
    EXPECT_EQ(w.FindComponent<Plain>()->value, 1);
    a->Activate(false);
    EXPECT_EQ(w.FindTagged("Player"), b);
    EXPECT_EQ(w.Find("a"), nullptr);
    EXPECT_EQ(w.FindComponent<Plain>()->value, 2);
    w.DestroyNow(b);
    EXPECT_EQ(w.FindTagged("Player"), nullptr);
    EXPECT_EQ(w.FindComponent<Plain>(), nullptr);
    std::vector<Entity*> out;
    w.FindAllTagged("Enemy", out);
    EXPECT_THAT(out, ElementsAre(c));
    EXPECT_TRUE(c->HasTag("Enemy"));
    // An inactive entity is hidden from the lookups but keeps its tag.
    EXPECT_EQ(a->Tag(), "Player");
    EXPECT_EQ(w.CreateEntity()->Tag(), "Untagged");
}

TEST(Lookup, ComponentsInChildrenAndParents) {
    TestWorld w;
    Entity* root = w.CreateEntity("root");
    Entity* arm = w.CreateEntity("arm", root);
    Entity* hand = w.CreateEntity("hand", arm);
    Entity* leg = w.CreateEntity("leg", root);
    auto* ph = hand->Add<Plain>();
    auto* pl = leg->Add<Plain>();
    auto* pr = root->Add<FrameOnly>();
    // The search goes depth first: hand, two levels down under arm, is found before leg, which is
    // a direct child of the root.
    EXPECT_EQ(root->FindInChildren<Plain>(), ph);
    std::vector<Plain*> all;
    root->FindAllInChildren(all);
    EXPECT_THAT(all, ElementsAre(ph, pl));
    // Get looks at its own entity alone, while FindInParents climbs from hand through arm to the
    // root.
    EXPECT_EQ(hand->FindInParents<FrameOnly>(), pr);
    EXPECT_EQ(hand->Get<FrameOnly>(), nullptr);
    EXPECT_EQ(ph->Get<Plain>(), ph);
    arm->Activate(false);
    // Switching off arm hides hand beneath it as well. Passing true includes inactive entities,
    // which brings back the first match.
    EXPECT_EQ(root->FindInChildren<Plain>(), pl);
    EXPECT_EQ(root->FindInChildren<Plain>(true), ph);
    // FindChild reaches below the direct children and also finds hand while its parent is
    // inactive.
    EXPECT_EQ(root->FindChild("hand"), hand);
    EXPECT_EQ(root->FindChild("nope"), nullptr);
    EXPECT_EQ(hand->Root(), root);
    EXPECT_EQ(ph->Name(), "hand");
}

TEST(Entity, LayerOutsideRangeIsRefused) {
    TestWorld w;
    engine::LogCapture log;
    Entity* e = w.CreateEntity();
    // The valid value is set first, so the check can show that a refused call keeps the previous
    // layer instead of clamping or resetting it.
    e->SetLayer(9);
    e->SetLayer(32);
    e->SetLayer(-1);
    EXPECT_EQ(e->Layer(), 9);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "outside 0..31"), 2);
}

// The inner call returns without advancing anything: the frame count is 1, and the single nested
// call logs a single error.
TEST(Step, ReentrantStepIsRefused) {
    TestWorld w;
    engine::LogCapture log;
    struct Nested : Component {
        void OnFrame() override { GetWorld().Step(0.02f); }
    };
    w.CreateEntity()->Add<Nested>();
    w.Step(0.02f);
    EXPECT_EQ(w.GetTime().Frame(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "World::Step called from inside a frame"), 1);
}

TEST(Systems, RunInPhaseAndCanBeRemoved) {
    TestWorld w;
    std::vector<std::string> calls;
    int a = w.AddSystem(engine::SystemPhase::Render, [&](engine::World&) { calls.push_back("a"); });
    // Declared before the system is added because the lambda captures it by reference and reads
    // the id when it runs, after the assignment.
    int b = 0;
    b = w.AddSystem(engine::SystemPhase::Render, [&](engine::World& world) {
        calls.push_back("b");
        world.RemoveSystem(b);  // removing itself while running
    });
    // The first frame calls a and b, the second only a, since b removed itself. After a is removed
    // as well, another frame leaves the size at 3.
    w.StepFrames(2);
    EXPECT_THAT(calls, ElementsAre("a", "b", "a"));
    w.RemoveSystem(a);
    w.StepFrames(1);
    EXPECT_EQ(calls.size(), 3u);
}

struct Weapon : Component {
    int ammo = 5;
    Ref<Entity> target;
    // Keeps the ammo as OnCreate saw it. In a clone, 12 instead of the default 5 shows that fields
    // are copied before the hook runs.
    int createdWithAmmo = -1;
    void OnCreate() override { createdWithAmmo = ammo; }
};
// With the copy constructor deleted, Clone leaves this component out of the copy and logs an
// error, but still copies the rest.
struct NotCopyable : Component {
    NotCopyable() = default;
    NotCopyable(const NotCopyable&) = delete;
};

TEST(Clone, CopiesTheTreeAndRunsHooksAfterPlacement) {
    TestWorld w;
    engine::LogCapture log;
    Entity* target = w.CreateEntity("target");
    Entity* src = w.CreateEntity("gun");
    src->SetTag("Weapon");
    src->SetLayer(5);
    Entity* barrel = w.CreateEntity("barrel", src);
    barrel->GetTransform().SetLocalPosition({0, 0, 1});
    auto* wp = barrel->Add<Weapon>();
    wp->ammo = 12;
    wp->target = target;
    src->Add<NotCopyable>();
    struct PosProbe : Component {
        // OnCreate overwrites this with the entity's position at that moment, so it shows whether
        // the clone was placed before its hooks ran.
        glm::vec3 seen{-1};
        void OnCreate() override { seen = GetTransform().Position(); }
    };
    src->Add<PosProbe>();

    // glm::quat takes w first, so this is the identity rotation and the position alone moves the
    // copy.
    Entity* copy = w.Clone(*src, {10, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, src);
    EXPECT_EQ(copy->Name(), "gun");
    EXPECT_EQ(copy->Tag(), "Weapon");
    EXPECT_EQ(copy->Layer(), 5);
    EXPECT_EQ(copy->Get<NotCopyable>(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot be copied"), 1);
    EXPECT_EQ(copy->Get<PosProbe>()->seen, glm::vec3(10, 0, 0));
    Entity* b2 = copy->FindChild("barrel");
    ASSERT_NE(b2, nullptr);
    EXPECT_NE(b2, barrel);
    auto* w2 = b2->Get<Weapon>();
    ASSERT_NE(w2, nullptr);
    EXPECT_NE(w2->Id(), wp->Id());
    EXPECT_EQ(w2->ammo, 12);
    EXPECT_EQ(w2->createdWithAmmo, 12);
    // The target is outside the cloned tree, so the copy refers to the same entity as the source.
    EXPECT_EQ(w2->target.Get(), target);
    // The barrel keeps its local offset: (10, 0, 0) plus (0, 0, 1) gives (10, 0, 1).
    EXPECT_EQ(b2->GetTransform().Position(), glm::vec3(10, 0, 1));

    // A parent inside the source's own tree is fine.
    Entity* nested = w.Clone(*src, {0, 5, 0}, glm::quat(1, 0, 0, 0), barrel);
    EXPECT_EQ(nested->ParentEntity(), barrel);
    // The source barrel gains exactly one child, the clone, and the clone holds just its own
    // barrel. The new entity is thus not copied into itself.
    EXPECT_EQ(barrel->GetTransform().ChildCount(), 1);
    EXPECT_EQ(nested->GetTransform().ChildCount(), 1);
}

}  // namespace
