// Rigid bodies stepped with the exact clock: falling and resting, kinematic motion and pushing,
// forces in each mode, explosion force, per-axis freezes, switching kinematic on and off,
// moves, teleports, drag and sleep.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/physics/Physics.h"

using engine::Entity;
using engine::PushKind;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::TestWorld;
using namespace physicstest;

namespace {

// The expected velocities, drag and moves below are worked out from this step, so it has to equal
// the world's fixed step. At 0.02 s, 50 steps make one second, and a StepSeconds(0.5f) is 25
// steps.
constexpr float kDt = 0.02f;

TEST(RigidBodyFall, FreeFallFollowsTheFixedStepExactly) {
    TestWorld w;
    Entity* e = SphereBody(w, "Ball", {0, 100, 0});
    const int n = 50;
    w.StepFrames(n);
    // Semi-implicit Euler at the fixed step: v += g dt, then x += v dt.
    const float g = 9.81f;
    const float expected = 100.0f - g * kDt * kDt * n * (n + 1) / 2.0f;
    EXPECT_NEAR(e->GetTransform().Position().y, expected, 1e-3f);
    EXPECT_NEAR(e->Get<RigidBody>()->Velocity().y, -g * kDt * n, 1e-3f);
    // The formula counts steps, not frames, so it only holds when each frame ran exactly one fixed
    // step.
    EXPECT_EQ(w.GetTime().FixedStepCount(), static_cast<uint64_t>(n));
}

// Both shapes rest with their centre half their height above y = 0: the ball of radius 0.5 at 0.5,
// the crate 2 m tall at 1.0. The 0.02 tolerance leaves room for a little contact overlap.
TEST(RigidBodyFall, LandsOnAStaticBoxAndComesToRestAtTheRightHeight) {
    TestWorld w;
    Ground(w);
    Entity* ball = SphereBody(w, "Ball", {0, 3, 0}, 0.5f);
    Entity* box = BoxBody(w, "Crate", {3, 2, 0}, {1, 2, 1});
    w.StepSeconds(4.0f);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->GetTransform().Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(ball->GetTransform().Position().x, 0.0f, 1e-3f);
    auto* rb = ball->Get<RigidBody>();
    EXPECT_LT(glm::length(rb->Velocity()), 0.05f);
    EXPECT_TRUE(rb->IsSleeping());
    // Rotation of the crate stays upright.
    EXPECT_NEAR(std::fabs(glm::dot(box->GetTransform().Up(), glm::vec3(0, 1, 0))), 1.0f, 1e-3f);
}

// The root has no shape of its own, so it can only stop at 0.3, the radius of the end spheres, if
// the children's colliders carry it. One body in the count and the child's collider naming the
// root's body show that the ends did not become bodies themselves.
TEST(RigidBodyFall, CollidersOnChildEntitiesFormOneCompoundBody) {
    TestWorld w;
    Ground(w);
    // A dumbbell: body on the root, two spheres on children 1 m either side.
    Entity* root = w.CreateEntity("Dumbbell");
    root->GetTransform().SetPosition({0, 3, 0});
    auto* rb = root->Add<RigidBody>();
    for (float x : {-1.0f, 1.0f}) {
        Entity* end = w.CreateEntity("End", root);
        end->GetTransform().SetLocalPosition({x, 0, 0});
        end->Add<engine::SphereShape>(0.3f);
    }
    w.StepSeconds(4.0f);
    EXPECT_NEAR(root->GetTransform().Position().y, 0.3f, 0.02f);
    EXPECT_EQ(w.Module<PhysicsWorld>().BodyCount(), 1);
    EXPECT_EQ(root->GetTransform().Child(0)->GetEntity().Get<engine::Collider>()->GetRigidBody(), rb);
}

// Colliders that were static first must be handed over when a body appears above them, including
// one on a child entity. The collider count of 3 is the ground, the crate and the lid, so the
// takeover neither drops nor doubles a shape.
TEST(RigidBodyFall, ABodyAddedAfterItsCollidersTakesThemOver) {
    TestWorld w;
    Ground(w);
    Entity* crate = StaticBox(w, "Crate", {0, 3, 0}, {1, 1, 1});
    Entity* lid = StaticBox(w, "Lid", {0, 3.6f, 0}, {1, 0.2f, 1});
    // The lid starts 0.6 above the crate's centre (half the crate, 0.5, plus half the lid, 0.1).
    // It ends at 0.5 + 0.6 = 1.1 only if the new parent leaves its world position as it was.
    lid->GetTransform().SetParent(&crate->GetTransform());
    w.StepFrames(5);
    EXPECT_NEAR(crate->GetTransform().Position().y, 3.0f, 1e-6f);  // static so far
    auto* rb = crate->Add<RigidBody>();
    EXPECT_EQ(lid->Get<engine::Collider>()->GetRigidBody(), rb);
    w.StepSeconds(3.0f);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(lid->GetTransform().Position().y, 1.1f, 0.02f);
    EXPECT_EQ(w.Module<PhysicsWorld>().BodyCount(), 1);
    EXPECT_EQ(w.Module<PhysicsWorld>().ColliderCount(), 3);
}

// The pusher covers 75 * 0.04 = 3 m. Its front face then stands at 3.5, so the centre of the 1 m
// crate must be at about 4.0 or beyond; 3.9 allows for some overlap in the contact.
TEST(RigidBodyKinematic, FollowsItsTransformAndPushesADynamicBody) {
    TestWorld w;
    Ground(w);
    Entity* crate = BoxBody(w, "Crate", {2, 0.5f, 0}, {1, 1, 1});
    Entity* pusher = w.CreateEntity("Pusher");
    pusher->GetTransform().SetPosition({0, 0.5f, 0});
    auto* k = pusher->Add<RigidBody>();
    k->SetIsKinematic(true);
    pusher->Add<engine::BoxShape>(glm::vec3(1, 1, 1));
    w.StepSeconds(1.0f);
    // The crate must still be where it was put, or the push measured below would start from the
    // wrong gap.
    ASSERT_NEAR(crate->GetTransform().Position().x, 2.0f, 1e-3f);
    // 2 m/s along +x for 1.5 s: the crate, 1 m of gap ahead, is pushed about 2 m.
    for (int i = 0; i < 75; ++i) {
        // The move comes before the step, which reads 0.04 m in 0.02 s as 2 m/s. That measured
        // velocity is what Velocity() is checked against after the loop.
        pusher->GetTransform().Translate({2.0f * kDt, 0, 0});
        w.StepFrames(1);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 3.0f, 1e-3f);  // unmoved by the crate
    EXPECT_NEAR(k->Velocity().x, 2.0f, 1e-3f);                      // measured from its motion
    EXPECT_GT(crate->GetTransform().Position().x, 3.9f);
    EXPECT_FALSE(k->IsSleeping());
}

// Each switch has to take hold at the body's current place: kinematic stops the fall where it is,
// and simulated starts it again from there.
TEST(RigidBodyKinematic, SwitchingBetweenKinematicAndSimulatedAtRunTime) {
    TestWorld w;
    Ground(w);
    Entity* limb = SphereBody(w, "Limb", {0, 3, 0});
    auto* rb = limb->Get<RigidBody>();
    rb->SetIsKinematic(true);
    w.StepSeconds(1.0f);
    EXPECT_NEAR(limb->GetTransform().Position().y, 3.0f, 1e-4f);  // held by its Transform
    rb->SetIsKinematic(false);
    // 25 steps of free fall drop it 0.003924 * 325 = 1.28 m, to about 1.72. That is below the
    // limit of 2.0 and still well above the ground, so the body is caught in mid-air.
    w.StepSeconds(0.5f);
    const float fallen = limb->GetTransform().Position().y;
    EXPECT_LT(fallen, 2.0f);
    rb->SetIsKinematic(true);
    w.StepSeconds(0.5f);
    EXPECT_NEAR(limb->GetTransform().Position().y, fallen, 1e-4f);
    // Moved 2.5 m in one step it measures a fast upward velocity, but let go it starts at rest.
    limb->GetTransform().SetPosition({0, 4, 0});
    w.StepFrames(1);
    EXPECT_NEAR(rb->Position().y, 4.0f, 1e-4f);
    // About 2.28 m in one step of 0.02 s measures as roughly 114 m/s. If that velocity survived
    // the switch below, the ball would be shot upwards and not be at rest on the ground 3 s later.
    EXPECT_GT(rb->Velocity().y, 100.0f);
    rb->SetIsKinematic(false);
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f));
    w.StepSeconds(3.0f);
    EXPECT_NEAR(limb->GetTransform().Position().y, 0.5f, 0.02f);
}

// MoveTo on a kinematic body sets a target: the body reports it at once, while the Transform stays
// put until the step has run. The step's velocity comes from the distance, 0.1 / 0.02 = 5 m/s, and
// TurnTo works alike with 0.5 / 0.02 = 25 rad/s.
TEST(RigidBodyKinematic, MovePositionMovesDuringTheNextStepAndThenTheTransform) {
    TestWorld w;
    Entity* e = w.CreateEntity("Door");
    auto* rb = e->Add<RigidBody>();
    rb->SetIsKinematic(true);
    e->Add<engine::BoxShape>(glm::vec3(1, 1, 1));
    w.StepFrames(1);
    rb->MoveTo({0.1f, 0, 0});
    EXPECT_NEAR(e->GetTransform().Position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(rb->Position().x, 0.1f, 1e-6f);
    w.StepFrames(1);
    EXPECT_NEAR(e->GetTransform().Position().x, 0.1f, 1e-6f);
    EXPECT_NEAR(rb->Velocity().x, 0.1f / kDt, 1e-3f);
    rb->TurnTo(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    w.StepFrames(1);
    EXPECT_NEAR(glm::angle(e->GetTransform().Rotation()), 0.5f, 1e-4f);
    EXPECT_NEAR(rb->AngularVelocity().y, 0.5f / kDt, 1e-2f);
}

// Ten steps at 1 m/s make 0.2 m. After the teleport one step adds 0.02 to x = 5, so the jump
// itself must not be turned into velocity, as it would be for a kinematic body.
TEST(RigidBodyDynamic, SettingTheTransformTeleportsAndKeepsTheVelocity) {
    TestWorld w;
    Entity* e = SphereBody(w, "Ball", {0, 10, 0});
    auto* rb = e->Get<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    w.StepFrames(10);
    EXPECT_NEAR(e->GetTransform().Position().x, 0.2f, 1e-4f);
    e->GetTransform().SetPosition({5, 10, 0});
    w.StepFrames(1);
    EXPECT_NEAR(e->GetTransform().Position().x, 5.02f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-4f);
    rb->MoveTo({-3, 10, 0});
    EXPECT_NEAR(e->GetTransform().Position().x, 5.02f, 1e-4f);  // picked up at the next sync
    // The order of these three checks matters. No step is taken between the two Transform reads;
    // asking the body for its position is the only thing that happens there, and the second read
    // already shows the new place.
    EXPECT_NEAR(rb->Position().x, -3.0f, 1e-4f);
    EXPECT_NEAR(e->GetTransform().Position().x, -3.0f, 1e-4f);
}

// One push of a given kind on a body of the given mass, with the velocity it must leave behind
// without gravity.
struct ForceCase {
    const char* name;
    PushKind mode;
    float mass;
    glm::vec3 push;
    glm::vec3 velocityAfterOneStep;
};

class PushKinds : public testing::TestWithParam<ForceCase> {};

TEST_P(PushKinds, VelocityAfterOneStep) {
    const ForceCase& c = GetParam();
    TestWorld w;
    Entity* e = SphereBody(w, "Ball", {0, 10, 0}, 0.5f, c.mass);
    auto* rb = e->Get<RigidBody>();
    rb->SetUseGravity(false);
    rb->Push(c.push, c.mode);
    w.StepFrames(1);
    EXPECT_NEAR(glm::length(rb->Velocity() - c.velocityAfterOneStep), 0.0f, 1e-4f);
    w.StepFrames(1);  // a force lasts one step; an impulse is not repeated either
    EXPECT_NEAR(glm::length(rb->Velocity() - c.velocityAfterOneStep), 0.0f, 1e-4f);
}

// With a mass of 2, a force of 10 gives 10 / 2 * 0.02 = 0.1 m/s and an acceleration of 10 gives
// 0.2 m/s, the mass playing no part. An impulse of 4 gives 4 / 2 = 2 m/s, and a velocity change of
// 3 is taken as it is, with neither mass nor time step.
INSTANTIATE_TEST_SUITE_P(
    Physics, PushKinds,
    testing::Values(ForceCase{"Force", PushKind::Force, 2, {10, 0, 0}, {10 / 2.0f * kDt, 0, 0}},
                    ForceCase{"Acceleration", PushKind::Acceleration, 2, {10, 0, 0}, {10 * kDt, 0, 0}},
                    ForceCase{"Impulse", PushKind::Impulse, 2, {0, 4, 0}, {0, 2, 0}},
                    ForceCase{"VelocityChange", PushKind::VelocityChange, 2, {0, 0, 3}, {0, 0, 3}}),
    [](const testing::TestParamInfo<ForceCase>& i) { return std::string(i.param.name); });

TEST(RigidBodyForces, KinematicBodiesIgnoreForcesAndForcesWakeSleepers) {
    TestWorld w;
    Ground(w);
    Entity* e = SphereBody(w, "Ball", {0, 0.5f, 0});
    auto* rb = e->Get<RigidBody>();
    w.StepSeconds(3.0f);
    // The wake-up check below means nothing unless the ball really fell asleep first.
    ASSERT_TRUE(rb->IsSleeping());
    rb->Push({0, 5, 0}, PushKind::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    w.StepFrames(1);
    // One step takes 0.196 m/s off the 5 m/s and then moves the ball about 0.096 m, to 0.596.
    EXPECT_GT(e->GetTransform().Position().y, 0.55f);
    rb->SetIsKinematic(true);
    const float y = e->GetTransform().Position().y;
    rb->Push({0, 100, 0}, PushKind::Impulse);
    w.StepFrames(5);
    EXPECT_NEAR(e->GetTransform().Position().y, y, 1e-5f);
}

TEST(RigidBodyForces, RelativeForceAndTorqueFollowTheBodysRotation) {
    TestWorld w;
    Entity* e = BoxBody(w, "Crate", {0, 10, 0}, {1, 1, 1});
    // No step runs between this turn and the local pushes, so they have to use the Transform's new
    // rotation and not one left from the last step.
    e->GetTransform().SetRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    auto* rb = e->Get<RigidBody>();
    rb->SetUseGravity(false);
    // Drag would take a share of the spin during the step, and the result would no longer be 1
    // rad/s within 1e-3.
    rb->SetAngularDrag(0.0f);
    rb->PushLocal({0, 0, 1}, PushKind::VelocityChange);  // local forward is world +x
    rb->TwistLocal({1, 0, 0}, PushKind::VelocityChange);  // local right is world -z
    w.StepFrames(1);
    EXPECT_NEAR(glm::length(rb->Velocity() - glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(rb->AngularVelocity() - glm::vec3(0, 0, -1)), 0.0f, 1e-3f);
}

struct ExplosionCase {
    const char* name;
    glm::vec3 bodyAt;
    float radius;
    float upwards;
    float expectedSpeed;  // force 10, mass 1, impulse
    glm::vec3 expectedDirection;
};

class Explosion : public testing::TestWithParam<ExplosionCase> {};

// The velocity is read without a step in between, so an impulse must show in it at once and
// neither gravity nor drag can blur the result.
TEST_P(Explosion, DirectionAndLinearFallOffFromTheCollider) {
    const ExplosionCase& c = GetParam();
    TestWorld w;
    Entity* e = SphereBody(w, "Ball", c.bodyAt, 0.5f, 1.0f);
    auto* rb = e->Get<RigidBody>();
    rb->SetUseGravity(false);
    rb->ApplyBlast(10.0f, {0, 0, 0}, c.radius, c.upwards, PushKind::Impulse);
    const glm::vec3 v = rb->Velocity();
    EXPECT_NEAR(glm::length(v), c.expectedSpeed, 0.05f);
    // A body out of reach has zero velocity, which cannot be normalized, so those cases leave the
    // direction empty.
    if (c.expectedSpeed > 0) {
        EXPECT_NEAR(glm::dot(glm::normalize(v), c.expectedDirection), 1.0f, 1e-3f);
    }
}

const float kInvSqrt2 = 0.70710678f;

// The speed is 10 * (1 - d / radius), with d measured to the nearest point of the bounds: a centre
// at 3 gives d = 2.5 and speed 5, one at 5 gives d = 4.5 and speed 1. A radius of 0 switches the
// fall-off off. The upwards value of 3 aims as if the blast came from 3 m below, hence 45 degrees,
// but the strength still follows the distance from the real centre.
INSTANTIATE_TEST_SUITE_P(
    Physics, Explosion,
    testing::Values(
        // The sphere's bounds start 0.5 m nearer than its centre.
        ExplosionCase{"FullForceAtTheSurface", {0.5f, 0, 0}, 5, 0, 10, {1, 0, 0}},
        ExplosionCase{"HalfWayOut", {3, 0, 0}, 5, 0, 5, {1, 0, 0}},
        ExplosionCase{"NearTheEdge", {0, 0, -5}, 5, 0, 1, {0, 0, -1}},
        ExplosionCase{"OutsideTheRadius", {6, 0, 0}, 5, 0, 0, {}},
        ExplosionCase{"NoRadiusNoFallOff", {50, 0, 0}, 0, 0, 10, {1, 0, 0}},
        ExplosionCase{"UpwardsModifierLiftsIt", {3, 0, 0}, 5, 3, 5, {kInvSqrt2, kInvSqrt2, 0}}),
    [](const testing::TestParamInfo<ExplosionCase>& i) { return std::string(i.param.name); });

// The flags are bits that can be combined; spins tells whether the twist about y may turn the
// body.
struct FreezeCase {
    const char* name;
    uint32_t flags;
    glm::vec3 expectedMove;  // after a push of (1, 1, 1) m/s for 10 steps without gravity
    bool spins;
};

class Freezes : public testing::TestWithParam<FreezeCase> {};

TEST_P(Freezes, FrozenAxesDoNotMove) {
    const FreezeCase& c = GetParam();
    TestWorld w;
    Entity* e = BoxBody(w, "Crate", {0, 10, 0}, {1, 1, 1});
    auto* rb = e->Get<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(c.flags);
    rb->Push({1, 1, 1}, PushKind::VelocityChange);
    rb->Twist({0, 3, 0}, PushKind::VelocityChange);
    w.StepFrames(10);
    const glm::vec3 moved = e->GetTransform().Position() - glm::vec3(0, 10, 0);
    EXPECT_NEAR(glm::length(moved - c.expectedMove), 0.0f, 1e-4f);
    // The twist of 3 rad/s would turn the crate up to 0.6 rad in 0.2 s. The limit of 0.1 only asks
    // whether it turned, so angular drag does not matter here.
    const float turned = glm::angle(e->GetTransform().Rotation());
    if (c.spins) {
        EXPECT_GT(turned, 0.1f);
    } else {
        EXPECT_NEAR(turned, 0.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Freezes,
    testing::Values(FreezeCase{"Nothing", engine::FreezeNone, {0.2f, 0.2f, 0.2f}, true},
                    FreezeCase{"PositionX", engine::FreezePositionX, {0, 0.2f, 0.2f}, true},
                    FreezeCase{"PositionXZ", engine::FreezePositionX | engine::FreezePositionZ, {0, 0.2f, 0}, true},
                    FreezeCase{"RotationY", engine::FreezeRotationY, {0.2f, 0.2f, 0.2f}, false},
                    FreezeCase{"All", engine::FreezeAll, {0, 0, 0}, false}),
    [](const testing::TestParamInfo<FreezeCase>& i) { return std::string(i.param.name); });

// Each step multiplies the velocity by 1 - 2 * 0.02 = 0.96, so 10 m/s becomes 6.648 after ten
// steps. Exponential decay would give 6.703 and fail, so the test fixes the per-step form.
TEST(RigidBodySettings, DragTakesItsShareOfTheVelocityEachStep) {
    TestWorld w;
    Entity* e = SphereBody(w, "Ball", {0, 10, 0});
    auto* rb = e->Get<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetDrag(2.0f);
    rb->SetVelocity({10, 0, 0});
    w.StepFrames(10);
    EXPECT_NEAR(rb->Velocity().x, 10.0f * std::pow(1.0f - 2.0f * kDt, 10.0f), 1e-3f);
}

// Ten steps without gravity leave the body still, and the new gravity must act on it all the same.
// Pointing upwards, it lifts the body 0.003924 * 55 = 0.216 m, past the limit of 10.1.
TEST(RigidBodySettings, GravityCanBeTurnedOffPerBodyAndChangedPerWorld) {
    TestWorld w;
    Entity* floating = SphereBody(w, "Floating", {0, 10, 0});
    floating->Get<RigidBody>()->SetUseGravity(false);
    Entity* falling = SphereBody(w, "Falling", {5, 10, 0});
    w.Module<PhysicsWorld>().SetGravity({0, 0, 0});
    w.StepFrames(10);
    EXPECT_NEAR(falling->GetTransform().Position().y, 10.0f, 1e-5f);
    w.Module<PhysicsWorld>().SetGravity({0, 9.81f, 0});
    w.StepFrames(10);
    EXPECT_GT(falling->GetTransform().Position().y, 10.1f);
    EXPECT_NEAR(floating->GetTransform().Position().y, 10.0f, 1e-5f);
}

// Put to sleep in mid-air, the body hangs there, gravity or not. Sleep also clears the speed
// gained so far, so after Wake it falls from rest, about 0.059 m in five steps.
TEST(RigidBodySettings, SleepAndWakeUp) {
    TestWorld w;
    Entity* e = SphereBody(w, "Ball", {0, 10, 0});
    auto* rb = e->Get<RigidBody>();
    w.StepFrames(5);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f));
    const float y = e->GetTransform().Position().y;
    w.StepFrames(5);
    EXPECT_NEAR(e->GetTransform().Position().y, y, 1e-6f);
    rb->Wake();
    EXPECT_FALSE(rb->IsSleeping());
    w.StepFrames(5);
    EXPECT_LT(e->GetTransform().Position().y, y - 0.01f);
}

// The entity is inactive while the body is set up, so gravity setting and velocity have to be kept
// until it joins the simulation. Five steps at 4 m/s then give 0.4 m.
TEST(RigidBodySettings, ABodySetUpBeforeItJoinsTakesItsVelocityAlong) {
    TestWorld w;
    Entity* e = w.CreateEntity("Shell");
    e->GetTransform().SetPosition({0, 10, 0});
    e->Activate(false);
    auto* rb = e->Add<RigidBody>();
    e->Add<engine::SphereShape>(0.05f);
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 4});
    EXPECT_FALSE(rb->IsInSimulation());
    e->Activate(true);
    EXPECT_TRUE(rb->IsInSimulation());
    w.StepFrames(5);
    EXPECT_NEAR(e->GetTransform().Position().z, 0.4f, 1e-4f);
}

TEST(RigidBodyLifetime, DisablingTheBodyLeavesItsCollidersAsStaticGeometry) {
    TestWorld w;
    Ground(w);
    Entity* crate = BoxBody(w, "Crate", {0, 3, 0}, {1, 1, 1});
    auto* rb = crate->Get<RigidBody>();
    w.StepFrames(10);
    rb->SetEnabled(false);
    const float y = crate->GetTransform().Position().y;
    w.StepSeconds(1.0f);
    EXPECT_NEAR(crate->GetTransform().Position().y, y, 1e-6f);
    EXPECT_EQ(crate->Get<engine::Collider>()->GetRigidBody(), nullptr);
    // The ray from above meets the crate, still held well over the ground, so the shape remains in
    // the world; the hit names the entity but no body.
    auto hit = engine::Physics::CastRay(w, {0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, crate);
    EXPECT_EQ(hit->rigidbody, nullptr);
    // Enabled again it falls on, with the velocity it had.
    rb->SetEnabled(true);
    w.StepSeconds(3.0f);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);
}

// The copy must bring the mass and drag along yet be simulated on its own, hence two bodies. It
// falls 4 m to the side, so neither crate lands on the other.
TEST(RigidBodyLifetime, ACloneIsABodyOfItsOwn) {
    TestWorld w;
    Ground(w);
    Entity* crate = BoxBody(w, "Crate", {0, 3, 0}, {1, 1, 1}, 2.0f);
    crate->Get<RigidBody>()->SetDrag(0.5f);
    Entity* copy = w.Clone(*crate, {4, 5, 0}, glm::quat(1, 0, 0, 0));
    auto* rb = copy->Get<RigidBody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->Mass(), 2.0f);
    EXPECT_FLOAT_EQ(rb->Drag(), 0.5f);
    EXPECT_TRUE(rb->IsInSimulation());
    EXPECT_EQ(w.Module<PhysicsWorld>().BodyCount(), 2);
    w.StepSeconds(3.0f);
    EXPECT_NEAR(copy->GetTransform().Position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(copy->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);
}

TEST(RigidBodyLifetime, DestroyingBodiesAndCollidersMidFlightIsClean) {
    TestWorld w;
    Ground(w);
    std::vector<Entity*> balls;
    for (int i = 0; i < 10; ++i) balls.push_back(SphereBody(w, "Ball", {float(i), 2.0f + 0.1f * i, 0}));
    // After 20 steps the balls have dropped 0.82 m and the lowest is still at about 1.18, so all
    // of them are removed or changed while falling.
    w.StepFrames(20);
    for (int i = 0; i < 10; i += 2) w.Destroy(balls[static_cast<size_t>(i)]);
    w.DestroyNow(balls[1]->Get<RigidBody>());
    w.DestroyNow(balls[3]->Get<engine::Collider>());
    w.StepSeconds(3.0f);
    // Of ten balls the five even ones are gone and ball 1 has lost its body, which leaves 3, 5, 7
    // and 9. Ball 3 still counts, as losing its collider does not remove its body.
    EXPECT_EQ(w.Module<PhysicsWorld>().BodyCount(), 4);
    EXPECT_NEAR(balls[5]->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_LT(balls[3]->GetTransform().Position().y, -5.0f);  // a body without colliders falls through
}

}  // namespace
