// Rigid bodies stepped with the exact clock: falling and resting, kinematic motion and pushing,
// forces in each mode, explosion force, per-axis freezes, switching kinematic on and off,
// moves, teleports, drag and sleep.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/Physics.h"

using engine::Entity;
using engine::ForceMode;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::TestWorld;
using namespace physicstest;

namespace {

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
    EXPECT_NEAR(e->GetComponent<RigidBody>()->Velocity().y, -g * kDt * n, 1e-3f);
    EXPECT_EQ(w.GetTime().FixedStepCount(), static_cast<uint64_t>(n));
}

TEST(RigidBodyFall, LandsOnAStaticBoxAndComesToRestAtTheRightHeight) {
    TestWorld w;
    Ground(w);
    Entity* ball = SphereBody(w, "Ball", {0, 3, 0}, 0.5f);
    Entity* box = BoxBody(w, "Crate", {3, 2, 0}, {1, 2, 1});
    w.StepSeconds(4.0f);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->GetTransform().Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(ball->GetTransform().Position().x, 0.0f, 1e-3f);
    auto* rb = ball->GetComponent<RigidBody>();
    EXPECT_LT(glm::length(rb->Velocity()), 0.05f);
    EXPECT_TRUE(rb->IsSleeping());
    // Rotation of the crate stays upright.
    EXPECT_NEAR(std::fabs(glm::dot(box->GetTransform().Up(), glm::vec3(0, 1, 0))), 1.0f, 1e-3f);
}

}  // namespace
