// Trigger and contact hooks: the order of begin / stay / end, and what happens when a collider,
// a body or an entity is disabled, destroyed or teleported in the middle of an overlap, also
// from inside the hooks themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/physics/Physics.h"

using engine::Collider;
using engine::Entity;
using engine::RigidBody;
using engine::SphereShape;
using engine::TestWorld;
using testing::ElementsAre;
using testing::IsEmpty;
using namespace physicstest;

namespace {

using Log = std::vector<std::string>;

// A static trigger box "Zone" at the origin and a kinematic sphere "Mover" outside it, both
// with probes.
struct ZoneScene {
    // Both probes hold a pointer to this log. Members are destroyed in reverse order, so it has to
    // stay declared before w to remain valid while the world is torn down.
    Log log;  // outlives the world
    TestWorld w;
    // The world owns all four objects. Once a test has destroyed one of them, its pointer here is
    // stale and must not be read again.
    Entity* zone;
    Entity* mover;
    Probe* zoneProbe;
    Probe* moverProbe;

    // The zone reaches x = 1 and the sphere, at x = 5 with radius 0.5, starts at x = 4.5. The
    // frame stepped at the end therefore reports nothing, and each test starts with an empty log.
    ZoneScene() {
        zone = StaticBox(w, "Zone", {0, 0, 0}, {2, 2, 2});
        zone->Get<Collider>()->SetIsTrigger(true);
        zoneProbe = zone->Add<Probe>(&log);
        mover = w.CreateEntity("Mover");
        mover->GetTransform().SetPosition({5, 0, 0});
        // The mover needs a body, because two colliders without one report no overlap. Kinematic
        // keeps it exactly where a test puts it.
        mover->Add<RigidBody>()->SetIsKinematic(true);
        mover->Add<SphereShape>(0.5f);
        moverProbe = mover->Add<Probe>(&log);
        w.StepFrames(1);
    }
    Collider* MoverCollider() { return mover->Get<Collider>(); }
    // Teleports the mover to the middle of the zone and runs one frame. That frame delivers the
    // begin hooks but no stay, so stay counts start at 0 when this returns.
    void Enter() {
        mover->GetTransform().SetPosition({0, 0, 0});
        w.StepFrames(1);
    }
};

// Walks one overlap through its whole life: begin on the first step inside, one stay for each
// later step, end on the first step outside. Zone is told before Mover both times.
TEST(TriggerOrder, EnterStayExitReachBothSidesInPairOrder) {
    ZoneScene s;
    EXPECT_THAT(s.log, IsEmpty());
    s.Enter();
    EXPECT_THAT(s.log, ElementsAre("Zone begin Mover", "Mover begin Zone"));
    EXPECT_EQ(s.zoneProbe->stays, 0);
    s.w.StepFrames(3);
    EXPECT_EQ(s.zoneProbe->stays, 3);
    EXPECT_EQ(s.moverProbe->stays, 3);
    // The last hook to write this value was a stay, which the probe counts without adding a line
    // to the log.
    EXPECT_FLOAT_EQ(s.zoneProbe->lastDeltaTime, engine::Time::kFixedStep);
    s.mover->GetTransform().SetPosition({5, 0, 0});
    s.w.StepFrames(1);
    EXPECT_THAT(s.log, ElementsAre("Zone begin Mover", "Mover begin Zone", "Zone end Mover", "Mover end Zone"));
    s.w.StepFrames(2);
    // Two more frames outside add neither a line nor a stay, so the end was final.
    EXPECT_EQ(s.log.size(), 4u);
    EXPECT_EQ(s.zoneProbe->stays, 3);
}

// The mover is placed by hand instead of through Enter(), so that the begin falls inside the long
// frame.
TEST(TriggerOrder, TriggerHooksReadTheFixedStepEvenInLongFrames) {
    ZoneScene s;
    s.mover->GetTransform().SetPosition({0, 0, 0});
    s.w.Step(0.1f);  // five fixed steps in one frame
    // The first of the five steps reports the begin and the other four a stay: 5 - 1 = 4.
    EXPECT_EQ(s.zoneProbe->stays, 4);
    // A hook that read the frame's own delta would see 0.1 here.
    EXPECT_FLOAT_EQ(s.zoneProbe->lastDeltaTime, engine::Time::kFixedStep);
}

// The two directions differ in timing: the end hooks run inside SetEnabled(false), before any
// step, while the begin hooks wait for the simulation to find the overlap again.
TEST(TriggerLifetime, DisablingTheColliderEndsAtOnceAndReenablingBeginsAtTheNextStep) {
    ZoneScene s;
    s.Enter();
    s.log.clear();
    s.MoverCollider()->SetEnabled(false);
    // The other side first, then the collider's own entity, which stays active.
    EXPECT_THAT(s.log, ElementsAre("Zone end Mover", "Mover end Zone"));
    s.w.StepFrames(3);
    EXPECT_EQ(s.log.size(), 2u);
    EXPECT_EQ(s.zoneProbe->stays, 0);
    s.MoverCollider()->SetEnabled(true);
    // Still two lines: enabling the collider calls no hook by itself.
    EXPECT_EQ(s.log.size(), 2u);
    s.w.StepFrames(1);
    EXPECT_THAT(s.log, ElementsAre("Zone end Mover", "Mover end Zone", "Zone begin Mover", "Mover begin Zone"));
}

// The collider is back before the next step, yet the overlap does not carry on as a stay. The ends
// were already sent from inside SetEnabled(false), so the step has to report a new begin.
TEST(TriggerLifetime, DisableAndReenableWithinOneFrameEndsThenBeginsAgain) {
    ZoneScene s;
    s.Enter();
    s.log.clear();
    s.MoverCollider()->SetEnabled(false);
    s.MoverCollider()->SetEnabled(true);
    s.w.StepFrames(1);
    EXPECT_THAT(s.log, ElementsAre("Zone end Mover", "Mover end Zone", "Zone begin Mover", "Mover begin Zone"));
}

// Destroy() is deferred, so the overlap lives through one more step and gives the zone one last
// stay. The end then goes to the zone alone, as the mover's probe goes away with its entity.
TEST(TriggerLifetime, DestroyingTheEntityEndsTheOtherSideOnceAndNeverCallsTheDeadOne) {
    ZoneScene s;
    s.Enter();
    s.log.clear();
    s.w.Destroy(s.mover);
    s.w.StepFrames(1);  // the frame still steps with it, then the destroy runs at its end
    EXPECT_THAT(s.log, ElementsAre("Zone end Mover"));
    EXPECT_EQ(s.zoneProbe->stays, 1);
    // Later frames must not repeat the end or count another stay for the destroyed mover.
    s.w.StepFrames(3);
    EXPECT_THAT(s.log, ElementsAre("Zone end Mover"));
    EXPECT_EQ(s.zoneProbe->stays, 1);
}

// Unlike the destruction of the whole entity, this leaves Mover and its probe alive, so both sides
// hear the end. DestroyNow sends it during the call, without a step.
TEST(TriggerLifetime, DestroyingOnlyTheColliderTellsBothSides) {
    ZoneScene s;
    s.Enter();
    s.log.clear();
    s.w.DestroyNow(s.MoverCollider());
    EXPECT_THAT(s.log, ElementsAre("Zone end Mover", "Mover end Zone"));
    s.w.StepFrames(2);
    EXPECT_EQ(s.log.size(), 2u);
}

TEST(TriggerLifetime, DestroyingTheBodyEndsItsCollidersOverlapsWhichBeginAgainAsStatic) {
    // The sphere stays, now static; a static sphere in a static trigger reports nothing.
    ZoneScene s;
    s.Enter();
    s.log.clear();
    // Without its body the sphere counts as static. The old overlap ends at once, and the
    // following steps find only a static pair, which is not reported.
    s.w.DestroyNow(s.mover->Get<RigidBody>());
    EXPECT_THAT(s.log, ElementsAre("Zone end Mover", "Mover end Zone"));
    s.w.StepFrames(2);
    EXPECT_EQ(s.log.size(), 2u);
    // The collider is still simulated, so the silence above comes from the static pair and not
    // from a sphere that has gone missing.
    EXPECT_TRUE(s.MoverCollider()->IsInSimulation());
    EXPECT_EQ(s.MoverCollider()->GetRigidBody(), nullptr);
}

// Deactivating the entity also silences its own probe, so only the zone hears the end. That is why
// the final log has one end line but two begin lines.
TEST(TriggerLifetime, DeactivatingTheEntityEndsOnlyTheOtherSideAndReactivatingBegins) {
    ZoneScene s;
    s.Enter();
    s.log.clear();
    s.mover->Activate(false);
    EXPECT_THAT(s.log, ElementsAre("Zone end Mover"));
    s.w.StepFrames(2);
    s.mover->Activate(true);
    s.w.StepFrames(1);
    EXPECT_THAT(s.log, ElementsAre("Zone end Mover", "Zone begin Mover", "Mover begin Zone"));
}

// The mover is moved to x = 8 while inactive, far from the zone's edge at x = 1. Reactivation has
// to use the new position; a leftover of the old one would show up as a begin.
TEST(TriggerLifetime, DeactivatedOutsideAndReactivatedOutsideReportsNothing) {
    ZoneScene s;
    s.Enter();
    s.mover->Activate(false);
    s.mover->GetTransform().SetPosition({8, 0, 0});
    s.mover->Activate(true);
    // Drops the begin lines and the end that the zone received on deactivation, so that only hooks
    // caused by reactivating are left to see.
    s.log.clear();
    s.w.StepFrames(2);
    EXPECT_THAT(s.log, IsEmpty());
}

// Setting the position sends nothing by itself. Overlaps are compared during a step, so the end
// arrives one frame later, unlike the immediate end from disabling a collider.
TEST(TriggerLifetime, TeleportingOutEndsAtTheNextStep) {
    ZoneScene s;
    s.Enter();
    s.log.clear();
    s.mover->GetTransform().SetPosition({10, 0, 0});
    EXPECT_THAT(s.log, IsEmpty());
    s.w.StepFrames(1);
    EXPECT_THAT(s.log, ElementsAre("Zone end Mover", "Mover end Zone"));
}

// The reverse of Enter(): the body stays at x = 5 and the static zone moves to cover x = 4 to 6. A
// moved static collider has to be noticed as well.
TEST(TriggerLifetime, TeleportingTheStaticTriggerOntoABodyBeginsAtTheNextStep) {
    ZoneScene s;
    s.zone->GetTransform().SetPosition({5, 0, 0});
    EXPECT_THAT(s.log, IsEmpty());
    s.w.StepFrames(1);
    EXPECT_THAT(s.log, ElementsAre("Zone begin Mover", "Mover begin Zone"));
}

TEST(TriggerLifetime, AStaticTriggerMovedOntoASleepingBodyWakesItAndBegins) {
    Log log;
    TestWorld w;
    Ground(w);
    // Centre height 0.5 with radius 0.5 puts the ball exactly on the ground, so it can come to
    // rest and fall asleep within the three seconds below.
    Entity* ball = SphereBody(w, "Ball", {4, 0.5f, 0});
    ball->Add<Probe>(&log);
    // Spans x = -5 to -3, well away from the ball. The zone has no probe, so just the ball's side
    // of the overlap is logged.
    Entity* zone = StaticBox(w, "Zone", {-4, 1, 0}, {2, 2, 2});
    zone->Get<Collider>()->SetIsTrigger(true);
    w.StepSeconds(3.0f);
    ASSERT_TRUE(ball->Get<RigidBody>()->IsSleeping());
    // Discards what the ball logged while it settled on the ground.
    log.clear();
    // The zone now spans x = 3 to 5, around the ball. Nothing but a static collider has moved, and
    // the sleeping body must still take part in the next step.
    zone->GetTransform().SetPosition({4, 1, 0});
    w.StepFrames(1);
    EXPECT_THAT(log, ElementsAre("Ball begin Zone"));
}

// Only the probe is disabled, not the collider. The overlap still exists and the zone hears of it,
// while the disabled component gets neither begin nor stay.
TEST(TriggerLifetime, DisabledComponentsReceiveNoHooks) {
    ZoneScene s;
    s.moverProbe->SetEnabled(false);
    s.Enter();
    s.w.StepFrames(2);
    EXPECT_THAT(s.log, ElementsAre("Zone begin Mover"));
    EXPECT_EQ(s.moverProbe->stays, 0);
}

// Runs `action` from inside the first matching hook it receives.
struct Actor : engine::Component {
    std::vector<std::string>* log;
    std::string onHook;
    // Runs at most once, since Run() empties it before making the call.
    std::function<void(Collider&)> action;
    Actor(std::vector<std::string>* l, std::string hook, std::function<void(Collider&)> a)
        : log(l), onHook(std::move(hook)), action(std::move(a)) {}
    // The line is logged before the action runs, so hooks that the action sets off appear after
    // the hook that caused them.
    void Run(const char* hook, Collider& other) {
        log->push_back(GetEntity().Name() + " " + hook + " " + other.GetEntity().Name());
        if (action && onHook == hook) {
            // The action is moved to a local and the member cleared before the call. The action
            // may destroy this very component or bring about the same hook again; the local keeps
            // the running function alive and the empty member prevents a second run.
            auto a = std::move(action);
            action = nullptr;
            a(other);
        }
    }
    void OnTriggerBegin(Collider& o) override { Run("begin", o); }
    void OnTriggerStay(Collider& o) override { Run("stay", o); }
    void OnTriggerEnd(Collider& o) override { Run("end", o); }
};

// Both movers enter the zone in the same step, and M2 is destroyed while the hooks for M1 are
// being delivered.
TEST(TriggerLifetime, AHookDestroyingAnotherBodyStopsItsPendingHooks) {
    Log log;
    TestWorld w;
    Entity* zone = StaticBox(w, "Zone", {0, 0, 0}, {4, 2, 4});
    zone->Get<Collider>()->SetIsTrigger(true);
    auto makeMover = [&](const char* name, float x) {
        Entity* m = w.CreateEntity(name);
        m->GetTransform().SetPosition({x, 0, 0});
        m->Add<RigidBody>()->SetIsKinematic(true);
        m->Add<SphereShape>(0.5f);
        m->Add<Probe>(&log);
        return m;
    };
    Entity* m1 = makeMover("M1", 0.5f);
    Entity* m2 = makeMover("M2", -0.5f);
    // The zone's first begin is the one for M1, so M2 dies before its own pair has been reported.
    zone->Add<Actor>(&log, "begin", [&](Collider&) { w.DestroyNow(m2); });
    w.StepFrames(1);
    // The begin lines for M2 are dropped on both sides. The zone gets no end for M2 either, as it
    // was never told of a begin.
    EXPECT_THAT(log, ElementsAre("Zone begin M1", "M1 begin Zone"));
    log.clear();
    w.StepFrames(1);
    // The line comes from the actor, which logs stays; M1's probe only counts them.
    EXPECT_THAT(log, ElementsAre("Zone stay M1"));
    (void)m1;
}

// The end hooks run inside SetEnabled(false), nested in the stay hook that is still being
// delivered. Each listener must hear them once, and the step must not send them again.
TEST(TriggerLifetime, AStayHookDisablingTheOtherColliderEndsEachSideOnce) {
    ZoneScene s;
    s.Enter();
    Collider* moverCollider = s.MoverCollider();
    s.zone->Add<Actor>(&s.log, "stay", [&](Collider& other) { other.SetEnabled(false); });
    s.log.clear();
    s.w.StepFrames(1);
    // Both of the zone's components hear the end (probe, then actor), the mover once.
    EXPECT_THAT(s.log, ElementsAre("Zone stay Mover", "Zone end Mover", "Zone end Mover", "Mover end Zone"));
    EXPECT_FALSE(moverCollider->IsInSimulation());
    s.w.StepFrames(2);
    EXPECT_EQ(s.log.size(), 4u);
}

// The mover disappears while its own begin hook is running. Its probe was added before the actor
// and so has already logged its line; no "Mover end Zone" may follow, as nobody is left to receive
// it.
TEST(TriggerLifetime, ABeginHookDestroyingItsOwnEntityEndsTheOtherSideOnce) {
    ZoneScene s;
    Entity* mover = s.mover;
    s.mover->Add<Actor>(&s.log, "begin", [&s, mover](Collider&) { s.w.DestroyNow(mover); });
    s.Enter();
    // Zone heard the begin, the mover's probe and actor heard it, then the mover died in its hook.
    EXPECT_THAT(s.log, ElementsAre("Zone begin Mover", "Mover begin Zone", "Mover begin Zone", "Zone end Mover"));
    s.w.StepFrames(2);
    EXPECT_EQ(s.log.size(), 4u);
    EXPECT_EQ(s.zoneProbe->stays, 0);
}

// The centres are 1.5 apart and the radii add up to 2, so the spheres overlap. Two triggers report
// each other here because the sensor has a body; the emitter has none.
TEST(TriggerKinds, TriggerAgainstTriggerReportsWhenOneIsCarriedByABody) {
    Log log;
    TestWorld w;
    Entity* emitter = w.CreateEntity("Emitter");
    emitter->Add<SphereShape>(1.0f)->SetIsTrigger(true);
    emitter->Add<Probe>(&log);
    Entity* sensor = w.CreateEntity("Sensor");
    sensor->GetTransform().SetPosition({1.5f, 0, 0});
    sensor->Add<RigidBody>()->SetIsKinematic(true);
    sensor->Add<SphereShape>(1.0f)->SetIsTrigger(true);
    sensor->Add<Probe>(&log);
    w.StepFrames(1);
    EXPECT_THAT(log, ElementsAre("Emitter begin Sensor", "Sensor begin Emitter"));
}

// The wall spans x = 0 to 1, inside the zone's -1 to 1. The pair overlaps but stays silent because
// neither side has a rigid body.
TEST(TriggerKinds, StaticAgainstStaticReportsNothing) {
    Log log;
    TestWorld w;
    Entity* zone = StaticBox(w, "Zone", {0, 0, 0}, {2, 2, 2});
    zone->Get<Collider>()->SetIsTrigger(true);
    zone->Add<Probe>(&log);
    Entity* wall = StaticBox(w, "Wall", {0.5f, 0, 0}, {1, 1, 1});
    wall->Add<Probe>(&log);
    w.StepFrames(3);
    EXPECT_THAT(log, IsEmpty());
}

// The sensor has no body of its own and uses the one of its parent. A hook for its collider goes
// to the sensor's entity and to the entity with the body.
TEST(TriggerKinds, ATriggerOnAChildOfABodyTellsTheChildAndTheBodyButNeverTouchesItsOwnBody) {
    Log log;
    TestWorld w;
    Entity* zombie = w.CreateEntity("Zombie");
    zombie->Add<RigidBody>()->SetIsKinematic(true);
    zombie->Add<engine::CapsuleShape>(0.3f, 1.8f);
    zombie->Add<Probe>(&log);
    Entity* sensor = w.CreateEntity("Sensor", zombie);
    sensor->Add<SphereShape>(2.0f)->SetIsTrigger(true);
    sensor->Add<Probe>(&log);
    // The box starts at x = 1.25, within the sensor's radius of 2.
    Entity* player = StaticBox(w, "Player", {1.5f, 0, 0}, {0.5f, 2, 0.5f});
    player->Add<Probe>(&log);
    w.StepFrames(1);
    // Player is told of Sensor, the entity that holds the collider, and not of Zombie. There is no
    // line for Sensor against the capsule either, although they overlap, because they share a
    // body.
    EXPECT_THAT(log, ElementsAre("Sensor begin Player", "Zombie begin Player", "Player begin Sensor"));
    EXPECT_EQ(sensor->Get<Collider>()->GetRigidBody(), zombie->Get<RigidBody>());
    // The sensor follows its body.
    log.clear();
    zombie->GetTransform().SetPosition({-10, 0, 0});
    w.StepFrames(1);
    EXPECT_THAT(log, ElementsAre("Sensor end Player", "Zombie end Player", "Player end Sensor"));
}

TEST(TriggerKinds, ASphereGrowingAndShrinkingEveryStepKeepsItsOverlapWithoutFlicker) {
    ZoneScene s;
    s.Enter();
    auto* sphere = s.mover->Get<SphereShape>();
    s.log.clear();
    for (int i = 0; i < 20; ++i) {
        // The radius runs through 0.30, 0.32, 0.34, 0.36 and 0.38, then drops back to 0.30. The
        // sphere stays well inside the zone throughout, so a resize must not look like an exit and
        // a new entry.
        sphere->SetRadius(0.3f + 0.02f * static_cast<float>(i % 5));
        s.w.StepFrames(1);
    }
    EXPECT_THAT(s.log, IsEmpty());
    // One stay for each of the 20 frames: no step lost the overlap.
    EXPECT_EQ(s.zoneProbe->stays, 20);
    // Growing to reach another trigger begins that overlap.
    Entity* far = StaticBox(s.w, "Far", {0, 0, 6}, {1, 1, 1});
    far->Get<Collider>()->SetIsTrigger(true);
    far->Add<Probe>(&s.log);
    // The near face of Far is at z = 5.5, so a radius of 6 reaches it. The overlap with Zone
    // simply goes on and adds no line.
    sphere->SetRadius(6.0f);
    s.w.StepFrames(1);
    EXPECT_THAT(s.log, ElementsAre("Mover begin Far", "Far begin Mover"));
}

// The drop of 2.5 m takes about 0.7 s, so the ball then rests on the ground for most of the three
// seconds. The resting contact must not be reported again.
TEST(Contacts, LandingReportsOneContactBeginToEachSideWithNormalAndImpactSpeed) {
    Log log;
    TestWorld w;
    Entity* ground = Ground(w);
    auto* groundProbe = ground->Add<Probe>(&log);
    Entity* ball = SphereBody(w, "Ball", {0, 3, 0});
    auto* ballProbe = ball->Add<Probe>(&log);
    w.StepSeconds(3.0f);
    EXPECT_THAT(log, ElementsAre("Ground contact Ball", "Ball contact Ground"));
    const engine::Contact& c = ballProbe->lastContact;
    // Each side gets the contact from its own point of view: thisCollider is the receiver's
    // collider, while collider, entity and rigidbody describe the other side. The ground has no
    // body, hence the null.
    EXPECT_EQ(c.thisCollider, ball->Get<Collider>());
    EXPECT_EQ(c.collider, ground->Get<Collider>());
    EXPECT_EQ(c.entity, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GE(c.pointCount, 1);
    // The normal points towards the receiver, so it is up for the ball and down for the ground.
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);
    // Midway between the surfaces, which overlap by up to one step of the fall (0.14 m).
    EXPECT_NEAR(c.points[0].point.y, 0.0f, 0.1f);
    // It fell 2.5 m: about 7 m/s downwards relative to the ground.
    EXPECT_NEAR(c.relativeVelocity.y, -7.0f, 0.3f);
    // The ground's copy is mirrored. The relative velocity is the receiver's minus the other's: -7
    // - 0 for the ball, 0 - (-7) = 7 for the ground.
    const engine::Contact& g = groundProbe->lastContact;
    EXPECT_EQ(g.rigidbody, ball->Get<RigidBody>());
    EXPECT_NEAR(g.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(g.relativeVelocity.y, 7.0f, 0.3f);
}

// Two child spheres share the root's body. The ground is told the name of each child, while the
// children's contacts are delivered to the root, whose probe logs "Dumbbell" twice.
TEST(Contacts, EachColliderOfACompoundReportsItsOwnContact) {
    Log log;
    TestWorld w;
    Ground(w)->Add<Probe>(&log);
    Entity* root = w.CreateEntity("Dumbbell");
    root->GetTransform().SetPosition({0, 2, 0});
    root->Add<RigidBody>();
    root->Add<Probe>(&log);
    for (auto [name, x] : {std::pair{"Left", -1.0f}, std::pair{"Right", 1.0f}}) {
        Entity* end = w.CreateEntity(name, root);
        end->GetTransform().SetLocalPosition({x, 0, 0});
        end->Add<SphereShape>(0.3f);
    }
    w.StepSeconds(2.0f);
    // Both ends land together, so the test does not depend on which of them is reported first.
    EXPECT_THAT(log, testing::UnorderedElementsAre("Ground contact Left", "Dumbbell contact Ground",
                                                   "Ground contact Right", "Dumbbell contact Ground"));
}

TEST(Contacts, TearingTheWorldDownCallsNoHooks) {
    // Lives outside the inner block so that it can be read after the world is gone.
    Log log;
    {
        TestWorld w;
        Entity* zone = StaticBox(w, "Zone", {0, 0, 0}, {2, 2, 2});
        zone->Get<Collider>()->SetIsTrigger(true);
        zone->Add<Probe>(&log);
        Entity* m = w.CreateEntity("Mover");
        m->Add<RigidBody>()->SetIsKinematic(true);
        m->Add<SphereShape>(0.5f);
        m->Add<Probe>(&log);
        // Makes sure the overlap is active when the world dies. With the begin lines cleared, an
        // end hook sent during teardown would be the only thing in the log.
        w.StepFrames(2);
        log.clear();
    }
    EXPECT_THAT(log, IsEmpty());
}

// The ground's top is at y = 0 and the sphere is left at its default position, so the two overlap.
// Even so, no contact hook is called, as neither side is a dynamic body.
TEST(Contacts, AKinematicBodyAgainstStaticGeometryReportsNoContact) {
    Log log;
    TestWorld w;
    Ground(w)->Add<Probe>(&log);
    Entity* k = w.CreateEntity("Kinematic");
    k->Add<RigidBody>()->SetIsKinematic(true);
    k->Add<SphereShape>(0.5f);
    k->Add<Probe>(&log);
    w.StepFrames(3);
    EXPECT_THAT(log, IsEmpty());
}

}  // namespace
