// The shipped zombie template falling as a ragdoll on real Bullet bodies and a real navigation
// mesh: knocked over backwards by a hard hit from the front, or forwards by one from behind,
// it settles with its legs out flat (feet about level with its head), stands up from its back
// or its front and resumes Alerted; a ragdoll propped up with its head well above its feet
// still dies, as the stand-up rule wants. Stood up, it asks for root motion as before the fall.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/content/ZombieTemplate.h"
#include "game/damage/Health.h"
#include "game/enemies/ZombieHandler.h"
#include "tests/game/AITestSupport.h"

namespace {

using Morvane::AIBoneControlType;
using Morvane::AIStateType;
using Morvane::AIZombieStateMachine;
using HB = engine::HumanBone;

class ZombieRagdollFall : public ::testing::Test {
protected:
    void Make(int variant) {
        VEZID::ZombieTemplate::ConfigureLayers(w.world);
        {
            engine::World::BuildScope build(w.world);
            root = VEZID::ZombieTemplate::Build(w.world, "Zombie", variant);
            root->GetTransform().SetPosition({2, 0, -1});
            m = root->Get<AIZombieStateMachine>();
        }
        bones = VEZID::ZombieTemplate::Bones(*root);
        w.world.StepFrames(3);
    }
    engine::Entity* Bone(HB b) { return bones[static_cast<size_t>(b)].Get(); }
    engine::RigidBody* Body(HB b) { return Bone(b)->FindInParents<engine::RigidBody>(); }
    float Y(HB b) { return Bone(b)->GetTransform().Position().y; }
    float FeetAboveHead() { return (Y(HB::LeftFoot) + Y(HB::RightFoot)) * 0.5f - Y(HB::Head); }
    // A hard hit on the chest along +Z (the way the zombie faces) or -Z: above the ragdoll
    // threshold, so it drops whatever part it hits.
    void HitChest(float along) {
        const glm::vec3 at = root->GetTransform().Position() + glm::vec3(0, 1.3f, 0);
        m->TakeDamage(at, glm::vec3(0, 0, along), 10, Body(HB::Chest), nullptr, 0);
        ASSERT_EQ(m->boneControlType(), AIBoneControlType::Ragdoll);
    }
    std::string CinematicState() {
        engine::Animator* a = m->animator();
        return std::string(a->CurrentState(a->GetLayerIndex("Cinematic")).name);
    }

    ai_test::AIWorld w;
    engine::Entity* root = nullptr;
    AIZombieStateMachine* m = nullptr;
    engine::BoneEntityTable bones{};
};

struct FallCase {
    const char* name;
    int variant;
    float hit;  // impulse on the chest along Z
    bool onBack;
};

class ZombieRagdollFalls : public ZombieRagdollFall, public ::testing::WithParamInterface<FallCase> {};

TEST_P(ZombieRagdollFalls, SettlesFlatStandsUpAndResumesAlerted) {
    const FallCase& c = GetParam();
    Make(c.variant);
    const float z0 = root->GetTransform().Position().z;
    HitChest(c.hit);
    const float lowKnee = Bone(HB::LeftLowerLeg)->Get<engine::HingeJoint>()->settings.lowLimit;
    const float highKnee = Bone(HB::LeftLowerLeg)->Get<engine::HingeJoint>()->settings.highLimit;
    // Knees only ever bend the way a knee bends, all through the fall.
    float worstBelow = 0.0f, worstAbove = 0.0f;
    for (int i = 0; i < 400 && m->boneControlType() == AIBoneControlType::Ragdoll; ++i) {
        w.world.Step(0.02f);
        if (m->boneControlType() != AIBoneControlType::Ragdoll) break;
        for (HB knee : {HB::LeftLowerLeg, HB::RightLowerLeg}) {
            const float a = Bone(knee)->Get<engine::HingeJoint>()->Angle();
            worstBelow = std::max(worstBelow, lowKnee - a);
            worstAbove = std::max(worstAbove, a - highKnee);
        }
    }
    EXPECT_LT(worstBelow, 0.3f) << "a knee bent forwards";
    EXPECT_LT(worstAbove, 0.3f) << "a knee bent past its limit";
    ASSERT_EQ(m->boneControlType(), AIBoneControlType::RagdollToAnim) << "it died instead of standing up";
    // Judged on the pose it was left in: lying flat, the feet no higher than the rule allows.
    const glm::vec3 hip = Bone(HB::Hips)->GetTransform().Position();
    EXPECT_LT(hip.y, 0.3f) << "lying on the floor";
    EXPECT_LT(std::abs(FeetAboveHead()), m->settings._headFeetHeightError);
    if (c.onBack)
        EXPECT_LT(hip.z, z0) << "knocked over backwards";
    else
        EXPECT_GT(hip.z, z0) << "knocked over forwards";
    w.world.Step(0.02f);
    EXPECT_EQ(CinematicState(), c.onBack ? "Reanimate From Back" : "Reanimate From Front");
    ASSERT_TRUE(w.world.StepUntil([&] { return m->boneControlType() == AIBoneControlType::Animated; }, 400));
    EXPECT_GT(root->Get<VEZID::Health>()->Value(), 0);
    EXPECT_TRUE(m->Enabled());
    EXPECT_EQ(m->currentStateType(), AIStateType::Alerted);
    EXPECT_TRUE(m->navAgent()->IsOnNavMesh());
    for (const auto& b : m->bodyParts()) EXPECT_TRUE(b->IsKinematic());
}

INSTANTIATE_TEST_SUITE_P(Template, ZombieRagdollFalls,
                         ::testing::Values(FallCase{"BackHard", 0, -150.0f, true}, FallCase{"BackJustOver", 0, -110.0f, true},
                                           FallCase{"BackSmall", 1, -150.0f, true}, FallCase{"BackLarge", 2, -150.0f, true},
                                           FallCase{"FrontHard", 0, 150.0f, false}, FallCase{"FrontJustOver", 0, 110.0f, false},
                                           FallCase{"FrontSmall", 1, 150.0f, false}, FallCase{"FrontLarge", 2, 150.0f, false}),
                         [](const ::testing::TestParamInfo<FallCase>& i) { return std::string(i.param.name); });

// The fall switches the animator off in the middle of the walk; back on, it enters the walk
// again without having left it. The walk's root motion is still asked for once: a request left
// over from before the fall kept the zombie under root motion in its attacks, which carry
// none, so it stood frozen at arm's length from the player for good.
TEST_F(ZombieRagdollFall, StoodUpItAsksForTheWalksRootMotionOnceAsBeforeTheFall) {
    Make(0);
    ASSERT_EQ(m->animator()->CurrentState(0).name, "Locomotion");
    ASSERT_EQ(m->rootPositionRefCount(), 1);
    HitChest(-150.0f);
    ASSERT_TRUE(w.world.StepUntil([&] { return m->boneControlType() == AIBoneControlType::Animated; }, 600));
    w.world.StepFrames(3);
    EXPECT_EQ(m->animator()->CurrentState(0).name, "Locomotion");
    EXPECT_EQ(m->rootPositionRefCount(), 1);
    EXPECT_EQ(m->rootMotionRequestCount(), 1);
}

TEST_F(ZombieRagdollFall, ProppedUpWithItsHeadAboveItsFeetItDies) {
    Make(0);
    // A low crate behind it: knocked over backwards, its back lands on top, its feet on the floor.
    engine::Entity* crate = w.world.CreateEntity("Crate");
    crate->GetTransform().SetPosition({2, 0.25f, -2.8f});
    crate->Add<engine::BoxShape>(glm::vec3(3.0f, 0.5f, 2.6f));
    w.world.StepFrames(1);
    HitChest(-110.0f);
    w.world.StepSeconds(m->settings._reanimationWaitTime - 0.1f);
    ASSERT_EQ(m->boneControlType(), AIBoneControlType::Ragdoll);
    EXPECT_GT(-FeetAboveHead(), m->settings._headFeetHeightError) << "the head rests well above the feet";
    w.world.StepSeconds(0.2f);
    EXPECT_EQ(root->Get<VEZID::Health>()->Value(), 0);
    EXPECT_FALSE(m->Enabled());
    EXPECT_NE(m->boneControlType(), AIBoneControlType::Animated);
    // The machine hands the death to the zombie's handler, which sends the body back to the pool.
    const auto* handler = root->Get<VEZID::ZombieHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->_deathHandled);
    EXPECT_TRUE(handler->IsRoutineRunning(VEZID::EnemyHandler::kDespawnRoutine));
}

}  // namespace
