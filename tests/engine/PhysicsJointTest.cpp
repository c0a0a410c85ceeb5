// Joints for ragdolls: hinge and cone-twist limits hold a swinging limb, the anchor stays put,
// a joint left without a connected body ties to the parent's body, and joints keep working
// while bodies switch between kinematic and simulated or leave and come back.
#include <gtest/gtest.h>

#include <glm/gtx/vector_angle.hpp>

#include <algorithm>
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/Joint.h"

using engine::ConeTwistJoint;
using engine::Entity;
using engine::PushKind;
using engine::HingeJoint;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::TestWorld;
using namespace physicstest;

namespace {

// A 1 m limb hanging with its top at (0, 5, 0).
Entity* Limb(TestWorld& w, const char* name = "Limb", Entity* parent = nullptr) {
    Entity* e = w.CreateEntity(name, parent);
    // Set after parenting and in world space, so the limb hangs in the same place with or without
    // a parent.
    e->GetTransform().SetPosition({0, 4.5f, 0});
    e->Add<RigidBody>()->SetMass(2.0f);
    e->Add<engine::BoxShape>(glm::vec3(0.2f, 1.0f, 0.2f));
    return e;
}

float AnchorDrift(const Entity& limb, const glm::vec3& localAnchor, const glm::vec3& fixedWorld) {
    // Distance between the limb's anchor, as it is now, and the point it should be held at; zero
    // for a perfect joint.
    return glm::length(limb.GetTransform().ToWorld(localAnchor) - fixedWorld);
}

// Limits are angles in radians; low and high have no effect when useLimits is false.
struct HingeCase {
    const char* name;
    bool useLimits;
    float low, high;
};

class HingeLimits : public testing::TestWithParam<HingeCase> {};

TEST_P(HingeLimits, ASwingingLimbStaysWithinItsLimits) {
    const HingeCase& c = GetParam();
    TestWorld w;
    Entity* limb = Limb(w);
    auto* hinge = limb->Add<HingeJoint>();
    // Half the limb's length above its centre: 4.5 + 0.5 = 5. The Joint:: prefix is needed because
    // HingeJoint has settings of its own that hide the base's.
    hinge->Joint::settings.anchor = {0, 0.5f, 0};
    hinge->Joint::settings.axis = {0, 0, 1};
    hinge->settings.useLimits = c.useLimits;
    hinge->settings.lowLimit = c.low;
    hinge->settings.highLimit = c.high;
    // The joint forms during a step, so everything it needs is set before this one.
    w.StepFrames(1);
    ASSERT_TRUE(hinge->IsFormed());
    EXPECT_EQ(w.Module<PhysicsWorld>().JointCount(), 1);
    // Pushes at the lower end, 1 m below the anchor and across the z axis, so the impulse turns
    // the limb about the hinge.
    limb->Get<RigidBody>()->PushAt({4, 0, 0}, {0, 4, 0}, PushKind::Impulse);
    float lowest = 0, highest = 0, drift = 0;
    for (int i = 0; i < 150; ++i) {
        w.StepFrames(1);
        // The extremes are gathered on every step, since a limb that broke its limit for a moment
        // could be back inside by the end.
        lowest = std::min(lowest, hinge->Angle());
        highest = std::max(highest, hinge->Angle());
        drift = std::max(drift, AnchorDrift(*limb, hinge->Joint::settings.anchor, {0, 5, 0}));
    }
    EXPECT_LT(drift, 0.05f);
    if (c.useLimits) {
        // The solver may overshoot a little, hence the slack: Knee may read from -0.2 to 1.3.
        EXPECT_GE(lowest, c.low - 0.1f);
        EXPECT_LE(highest, c.high + 0.1f);
        // A joint stuck at rest would pass the limit checks, so the swing must also cover half the
        // range, for Knee more than 0.65.
        EXPECT_GT(highest - lowest, 0.5f * (c.high - c.low));  // it did swing
    } else {
        // More than either limited case could cover, so limits left on by mistake would show.
        EXPECT_GT(highest - lowest, 2.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, HingeLimits,
                         testing::Values(HingeCase{"Knee", true, -0.1f, 1.2f}, HingeCase{"Narrow", true, -0.3f, 0.3f},
                                         HingeCase{"Free", false, 0, 0}),
                         [](const testing::TestParamInfo<HingeCase>& i) { return std::string(i.param.name); });

TEST(ConeTwist, TheSwingStaysInsideTheCone) {
    TestWorld w;
    Entity* limb = Limb(w);
    auto* joint = limb->Add<ConeTwistJoint>();
    joint->Joint::settings.anchor = {0, 0.5f, 0};
    joint->Joint::settings.axis = {0, -1, 0};  // the bone runs down
    // At right angles to the bone, which is the twist axis.
    joint->settings.swingAxis = {1, 0, 0};
    joint->settings.swingLimit1 = 0.4f;
    joint->settings.swingLimit2 = 0.4f;
    joint->settings.twistLimit = 0.2f;
    w.StepFrames(1);
    ASSERT_TRUE(joint->IsFormed());
    // Pushes along x and z together, so that the limb swings about both swing axes at once.
    limb->Get<RigidBody>()->PushAt({6, 0, 4}, {0, 4, 0}, PushKind::Impulse);
    float widest = 0, drift = 0;
    for (int i = 0; i < 150; ++i) {
        w.StepFrames(1);
        const glm::vec3 bone = limb->GetTransform().Rotation() * glm::vec3(0, -1, 0);
        // Measures how far the bone leans from straight down. Twist about the bone does not change
        // this angle, so only the swing is tested here.
        widest = std::max(widest, glm::angle(glm::normalize(bone), glm::vec3(0, -1, 0)));
        drift = std::max(drift, AnchorDrift(*limb, joint->Joint::settings.anchor, {0, 5, 0}));
    }
    // Shows that the push moved the limb at all; without it a rigid joint would pass.
    EXPECT_GT(widest, 0.2f);
    EXPECT_LT(widest, 0.4f + 0.1f);
    EXPECT_LT(drift, 0.05f);
}

TEST(RagdollJoints, KeepWorkingWhileBodiesSwitchBetweenKinematicAndSimulated) {
    TestWorld w;
    Ground(w);
    Entity* hips = w.CreateEntity("Hips");
    // The hips are 0.5 high, so their underside is at 5.25 - 0.25 = 5, where the thigh's anchor
    // is.
    hips->GetTransform().SetPosition({0, 5.25f, 0});
    auto* hipsBody = hips->Add<RigidBody>();
    hipsBody->SetIsKinematic(true);
    hipsBody->SetMass(5.0f);
    hips->Add<engine::BoxShape>(glm::vec3(0.6f, 0.5f, 0.3f));
    // A sibling, so moving the hips' Transform moves only the hips.
    Entity* thigh = Limb(w, "Thigh");
    auto* thighBody = thigh->Get<RigidBody>();
    thighBody->SetIsKinematic(true);
    auto* joint = thigh->Add<ConeTwistJoint>();
    joint->Joint::settings.connectedBody = hipsBody;
    joint->Joint::settings.anchor = {0, 0.5f, 0};
    joint->Joint::settings.axis = {0, -1, 0};
    w.StepFrames(1);
    ASSERT_TRUE(joint->IsFormed());
    // Remembers where the anchor sits on the hips while the joint is in its rest pose; drift()
    // later compares that spot with the thigh's anchor.
    const glm::vec3 onHips = hips->GetTransform().ToLocal(thigh->GetTransform().ToWorld(joint->Joint::settings.anchor));
    auto drift = [&] {
        const glm::vec3 anchor = joint->Joint::settings.anchor;
        return glm::length(hips->GetTransform().ToWorld(onHips) - thigh->GetTransform().ToWorld(anchor));
    };

    // Animated: both kinematic and both moved by their Transforms.
    for (int i = 0; i < 25; ++i) {
        // Both move by the same amount, so the anchors stay together and the small limit on the
        // drift can be kept.
        hips->GetTransform().Translate({0.02f, 0, 0});
        thigh->GetTransform().Translate({0.02f, 0, 0});
        w.StepFrames(1);
    }
    EXPECT_LT(drift(), 1e-3f);
    // The thigh goes limp: it hangs from the moving hips.
    thighBody->SetIsKinematic(false);
    float worst = 0;
    for (int i = 0; i < 50; ++i) {
        // Only the hips are moved now; the thigh has nothing but the joint to carry it along.
        hips->GetTransform().Translate({0.02f, 0, 0});
        w.StepFrames(1);
        worst = std::max(worst, drift());
    }
    EXPECT_LT(worst, 0.05f);
    // The hips have gone 75 * 0.02 = 1.5 m in all, so the thigh may trail by less than 0.5 m.
    EXPECT_GT(thigh->GetTransform().Position().x, 1.0f);  // dragged along
    EXPECT_TRUE(joint->IsFormed());
    // Animated again, then the whole ragdoll drops to the ground together.
    thighBody->SetIsKinematic(true);
    w.StepFrames(5);
    hipsBody->SetIsKinematic(false);
    thighBody->SetIsKinematic(false);
    // Starts a new measurement, so that the fall is judged apart from the dragging.
    worst = 0;
    for (int i = 0; i < 200; ++i) {
        w.StepFrames(1);
        worst = std::max(worst, drift());
    }
    EXPECT_TRUE(joint->IsFormed());
    // Switching back and forth must leave the one joint and not add another each time.
    EXPECT_EQ(w.Module<PhysicsWorld>().JointCount(), 1);
    EXPECT_LT(worst, 0.1f);
    EXPECT_LT(hips->GetTransform().Position().y, 1.0f);  // on the ground
}

TEST(RagdollJoints, WithoutAConnectedBodyAJointTiesToTheParentsBody) {
    TestWorld w;
    Entity* hips = w.CreateEntity("Hips");
    hips->GetTransform().SetPosition({0, 5.25f, 0});
    auto* hipsBody = hips->Add<RigidBody>();
    hipsBody->SetMass(5.0f);
    hipsBody->SetUseGravity(false);
    hips->Add<engine::BoxShape>(glm::vec3(0.6f, 0.5f, 0.3f));
    // The thigh is a child of the hips, and connectedBody is left unset below, so the joint has to
    // find the parent's body.
    Entity* thigh = Limb(w, "Thigh", hips);
    auto* joint = thigh->Add<HingeJoint>();
    joint->Joint::settings.anchor = {0, 0.5f, 0};
    joint->Joint::settings.axis = {1, 0, 0};
    w.StepFrames(1);
    ASSERT_TRUE(joint->IsFormed());
    // Pulled along by the hips; tied to the world it would stay behind.
    hipsBody->SetVelocity({0, 0, 2});
    w.StepSeconds(1.0f);
    // At 2 m/s the hips cover about 2 m in this second; half of that is enough to show that the
    // thigh follows.
    EXPECT_GT(thigh->GetTransform().Position().z, 1.0f);
    // The middle of the hips' underside, taken from their position alone. Any turn of the hips is
    // left out, and the limit below leaves some room for it.
    const glm::vec3 onHips = hips->GetTransform().Position() - glm::vec3(0, 0.25f, 0);
    EXPECT_LT(AnchorDrift(*thigh, joint->Joint::settings.anchor, onHips), 0.1f);
}

TEST(RagdollJoints, AJointLapsesWhileABodyIsOutAndFormsAgainWithTheSameRestPose) {
    TestWorld w;
    Entity* limb = Limb(w);
    auto* joint = limb->Add<HingeJoint>();
    joint->Joint::settings.anchor = {0, 0.5f, 0};
    joint->Joint::settings.axis = {0, 0, 1};
    joint->settings.useLimits = false;
    w.StepFrames(1);
    ASSERT_TRUE(joint->IsFormed());
    auto* body = limb->Get<RigidBody>();
    body->SetEnabled(false);
    // The joint lapses as soon as its body is disabled, without a step; forming again does take
    // one.
    EXPECT_FALSE(joint->IsFormed());
    EXPECT_EQ(w.Module<PhysicsWorld>().JointCount(), 0);
    // The top of the limb is now at 4.5, half a metre below the point it was tied to.
    limb->GetTransform().SetPosition({0, 4.0f, 0});  // moved while out
    body->SetEnabled(true);
    w.StepFrames(1);
    ASSERT_TRUE(joint->IsFormed());
    // Tied to the same world point as before, so it is pulled back up.
    w.StepSeconds(1.0f);
    // Had the joint taken a new rest pose when it formed again, the limb would hang at 4.5 and the
    // drift would be 0.5.
    EXPECT_LT(AnchorDrift(*limb, joint->Joint::settings.anchor, {0, 5, 0}), 0.05f);
    // Disabling the joint lets the limb fall.
    joint->SetEnabled(false);
    EXPECT_FALSE(joint->IsFormed());
    w.StepSeconds(1.0f);
    // This world has no ground, so the limb drops past zero once nothing holds it.
    EXPECT_LT(limb->GetTransform().Position().y, 0.0f);
}

TEST(RagdollJoints, AJointWaitsForItsConnectedBody) {
    TestWorld w;
    Entity* anchorBody = w.CreateEntity("Post");
    // Switched off before the body is added, so the body stays out of the simulation until the
    // entity is activated.
    anchorBody->Activate(false);
    anchorBody->GetTransform().SetPosition({0, 5.25f, 0});
    anchorBody->Add<RigidBody>()->SetIsKinematic(true);
    anchorBody->Add<engine::BoxShape>(glm::vec3(0.5f));
    Entity* limb = Limb(w);
    // Kinematic, so the limb does not fall away while its joint is waiting.
    limb->Get<RigidBody>()->SetIsKinematic(true);
    auto* joint = limb->Add<HingeJoint>();
    joint->Joint::settings.connectedBody = anchorBody->Get<RigidBody>();
    joint->Joint::settings.anchor = {0, 0.5f, 0};
    // One step is enough to form a joint when both bodies are there; the second shows that it is
    // really waiting.
    w.StepFrames(2);
    EXPECT_FALSE(joint->IsFormed());
    anchorBody->Activate(true);
    w.StepFrames(1);
    EXPECT_TRUE(joint->IsFormed());
}

}  // namespace
