// Ragdoll and standing up with real Bullet bodies and a real navigation mesh: a leg hit drops
// the zombie, it lies for 3 s (each further hit restarts the wait), stands up from its back or
// its front, is put back on the mesh under its hip, blends from the ragdoll pose into the
// animation and resumes Alerted. A pose it cannot stand from kills it; a reset revives it.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/game/AIZombieTestSupport.h"

namespace {

using Morvane::AIBoneControlType;
using Morvane::AIStateType;
using Morvane::AIZombieStateMachine;
using HB = engine::HumanBone;

// Steps a simulated world and follows one zombie's boneControlType from Ragdoll through
// RagdollToAnim to Animated. SetUp builds the zombie and runs two frames; Drop then starts the
// fall and picks its direction, and Stood waits for the rise to end. The recording states write
// into the shared log, so a test clears it before the stretch whose calls it checks.
class AIZombieRagdoll : public ::testing::Test {
protected:
    void SetUp() override {
        z = w.MakeZombie({1, 0, 2}, &log);
        m = z.zombie;
        w.world.StepFrames(2);
    }
    // A leg hit (always a ragdoll) and a push on the chest along `push`.
    void Drop(const glm::vec3& push) {
        // The hit carries no force, so the leg alone causes the ragdoll and the pushes below alone
        // decide which way it falls.
        m->TakeDamage({1, 0.5f, 2}, glm::vec3(0.0f), 10, z.Body(HB::LeftUpperLeg), nullptr, 0);
        // A failed ASSERT in a helper leaves only the helper: the pushes are skipped, but the
        // calling test runs on.
        ASSERT_EQ(m->boneControlType(), AIBoneControlType::Ragdoll);
        // Pushed after the hit because the bodies are kinematic until the ragdoll starts, and a
        // kinematic body does not answer to a push.
        z.Body(HB::Chest)->Push(push, engine::PushKind::VelocityChange);
        z.Body(HB::Head)->Push(push, engine::PushKind::VelocityChange);
    }
    std::string BaseState() {
        return std::string(z.animator->CurrentState(0).name);
    }
    bool Stood() {
        return w.world.StepUntil([&] { return m->boneControlType() == AIBoneControlType::Animated; }, 400);
    }

    ai_test::ZombieWorld w;
    std::vector<std::string> log;
    ai_test::ZombieParts z;
    AIZombieStateMachine* m = nullptr;
};

TEST_F(AIZombieRagdoll, FallsOnItsBackStandsUpFromTheBackAndResumesAlerted) {
    Drop({0, 0, -3});
    // 2.9 s is just short of the wait and the later 0.2 s makes 3.1 s, so the two checks bracket
    // the moment the rise begins.
    w.world.StepSeconds(2.9f);
    EXPECT_EQ(m->boneControlType(), AIBoneControlType::Ragdoll);
    const glm::vec3 hip = z.bones[0]->GetTransform().Position();
    EXPECT_LT(hip.y, 0.5f) << "lying on the floor";
    EXPECT_LT(z.bones[0]->GetTransform().Position().z, 2.0f) << "pushed backwards";
    w.world.StepSeconds(0.2f);
    ASSERT_EQ(m->boneControlType(), AIBoneControlType::RagdollToAnim);
    EXPECT_EQ(BaseState(), "StandUpBack");
    // The limbs go back to kinematic as soon as the blend starts, not when it ends.
    for (const auto& b : m->bodyParts()) EXPECT_TRUE(b->IsKinematic());

    // Cleared in mid-blend, so the front entry checked below also shows that no state is updated
    // before Alerted is entered.
    log.clear();
    ASSERT_TRUE(Stood());
    const float standTook = w.world.GetTime().TimeSinceStart() - m->ragdollEndTime();
    EXPECT_NEAR(standTook, 1.6f, 0.05f) << "0.1 s placing, then 1.5 s of blending";
    EXPECT_EQ(m->currentStateType(), AIStateType::Alerted);
    EXPECT_EQ(m->currentState(), z.alerted);
    EXPECT_EQ(log.front(), "enter Alerted");
    EXPECT_TRUE(z.agent->Enabled());
    EXPECT_TRUE(z.agent->IsOnNavMesh());
    EXPECT_TRUE(m->TriggerCollider()->Enabled());
    const glm::vec3 at = m->GetTransform().Position();
    EXPECT_NEAR(at.y, 0.0f, 0.1f) << "on the floor";
    // Height is left out of the distance: the hip lies above the floor while the root stands on
    // it.
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(hip.x, hip.z)), 0.3f) << "where its hip lay";
    // The pose has reached the animation: the hip is back at its bind place above the feet.
    const glm::vec3 local = z.bones[0]->GetTransform().LocalPosition();
    EXPECT_NEAR(local.y, engine::HumanoidSkeleton::Get().GetBone(0).localPosition.y, 0.02f);
}

TEST_F(AIZombieRagdoll, FallsOnItsFrontAndStandsUpFromTheFront) {
    Drop({0, 0, 3});
    w.world.StepSeconds(3.1f);
    ASSERT_EQ(m->boneControlType(), AIBoneControlType::RagdollToAnim);
    EXPECT_EQ(BaseState(), "StandUpFront");
    ASSERT_TRUE(Stood());
    EXPECT_EQ(m->currentStateType(), AIStateType::Alerted);
}

TEST_F(AIZombieRagdoll, AnotherHitRestartsTheWait) {
    Drop({0, 0, -3});
    w.world.StepSeconds(2.0f);
    const float second = w.world.GetTime().TimeSinceStart();
    // One second of the first wait is left here. Without a restart the rise would begin about 1 s
    // after this hit instead of 3 s.
    m->TakeDamage({1, 0.2f, 2}, glm::vec3(0.0f), 5, z.Body(HB::Chest), nullptr, 0);
    EXPECT_TRUE(w.world.StepUntil([&] { return m->boneControlType() == AIBoneControlType::RagdollToAnim; }, 400));
    EXPECT_NEAR(m->ragdollEndTime() - second, 3.0f, 0.03f);
}

TEST_F(AIZombieRagdoll, APoseItCannotStandFromKillsItAndAResetRevivesIt) {
    // The leg hit in Drop takes no hit points, so the death has to come from the failed pose check
    // after the wait.
    m->settings._headFeetHeightError = 0.0001f;  // no pose is flat enough
    int deaths = 0;
    engine::EventToken t = m->OnDeath->Subscribe([&](AIZombieStateMachine&) { ++deaths; });
    Drop({0, 0, -3});
    w.world.StepSeconds(3.2f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(z.health->Value(), 0);
    // The machine is switched off by this death, so the reset has to enable it again as well as
    // restore the pose.
    EXPECT_FALSE(m->Enabled());
    EXPECT_FALSE(z.agent->Enabled());

    z.health->SetValue(100);
    m->ResetState(AIStateType::Idle);
    EXPECT_TRUE(m->Enabled()) << "a reused copy runs again";
    EXPECT_EQ(m->boneControlType(), AIBoneControlType::Animated);
    for (const auto& b : m->bodyParts()) EXPECT_TRUE(b->IsKinematic()) << "no loose limbs";
    // Compared exactly, without the tolerance used after a blend: the reset sets the bind position
    // outright.
    EXPECT_EQ(z.bones[0]->GetTransform().LocalPosition(), engine::HumanoidSkeleton::Get().GetBone(0).localPosition);
    EXPECT_EQ(m->currentStateType(), AIStateType::Idle);
    EXPECT_TRUE(z.agent->Enabled());
    EXPECT_TRUE(z.animator->Enabled());
    EXPECT_EQ(m->lowerBodyDamage(), 0);
    log.clear();
    w.world.StepFrames(3);
    // Idle was entered inside ResetState, before the clear, so the first call afterwards is an
    // update and not a second enter.
    EXPECT_EQ(log.front(), "update Idle");
    const glm::vec3 head = z.bones[static_cast<size_t>(HB::Head)]->GetTransform().Position();
    EXPECT_GT(head.y, 1.4f) << "standing in its bind pose again";
}

TEST_F(AIZombieRagdoll, ADeadRagdollStaysDownAndAResetPutsItOnItsFeet) {
    m->TakeDamage({1, 1.7f, 2}, glm::vec3(0, 0, -5), 200, z.Body(HB::Head), nullptr, 0);
    ASSERT_EQ(m->boneControlType(), AIBoneControlType::Ragdoll);
    // 5 s outlasts the 3 s wait, so a rise wrongly left pending by the fatal hit would have begun
    // by now.
    w.world.StepSeconds(5.0f);
    EXPECT_EQ(m->boneControlType(), AIBoneControlType::Ragdoll);
    EXPECT_FALSE(m->isReanimating());
    z.health->SetValue(100);
    m->ResetState(AIStateType::Idle);
    // A second of simulation gives a loose limb time to sag or a leftover rise time to start,
    // which a check straight after the reset would miss.
    w.world.StepSeconds(1.0f);
    for (const auto& b : m->bodyParts()) EXPECT_TRUE(b->IsKinematic());
    EXPECT_GT(z.bones[static_cast<size_t>(HB::Head)]->GetTransform().Position().y, 1.4f);
}

TEST_F(AIZombieRagdoll, WithNoGroundBelowItKeepsItsHipHeight) {
    m->settings._geometryLayers = 0;  // nothing counts as ground
    // With the mesh cleared as well, neither source can supply a floor height. The floor collider
    // itself stays, so the bodies still have something to land on.
    w.world.Module<engine::NavMesh>().Clear();
    Drop({0, 0, -3});
    w.world.StepSeconds(3.1f);
    ASSERT_EQ(m->boneControlType(), AIBoneControlType::RagdollToAnim);
    w.world.StepFrames(3);
    const glm::vec3 at = m->GetTransform().Position();
    // Catches a NaN or infinite height from a failed lookup; the wide range below then rules out a
    // root thrown far from the hip.
    EXPECT_TRUE(std::isfinite(at.y));
    EXPECT_GT(at.y, -1.5f);
    EXPECT_LT(at.y, 1.0f);
}

}  // namespace
