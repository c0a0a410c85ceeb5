// The game's zombie template on real Bullet bodies and a real navigation mesh: a leg hit drops
// it into a ragdoll, it stands up from its front or its back on the template's own controller,
// lands back on the mesh and resumes Alerted; a pooled copy that died as a ragdoll comes back
// from a reset with kinematic bones, its machine enabled and in Idle.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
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

// Each test gets a fresh world holding one template-built zombie. SetUp stores borrowed pointers
// to its root and state machine and looks up its bone table; the world keeps ownership, so they
// must not outlive it. Body() and Drop() then act on the zombie through those members.
class AIZombieTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        VEZID::ZombieTemplate::ConfigureLayers(w.world);
        {
            // The inner braces end the build scope before the bones are looked up and the world
            // takes its first step.
            engine::World::BuildScope build(w.world);
            root = VEZID::ZombieTemplate::Build(w.world, "Zombie", 0);
            root->GetTransform().SetPosition({2, 0, -1});
            m = root->Get<AIZombieStateMachine>();
        }
        bones = VEZID::ZombieTemplate::Bones(*root);
        w.world.StepFrames(3);
    }
    // Searches upwards from the bone, so a bone without a body of its own gives the nearest one
    // above it. A bone with no entity in the table gives null.
    engine::RigidBody* Body(HB b) {
        engine::Entity* e = bones[static_cast<size_t>(b)].Get();
        return e ? e->FindInParents<engine::RigidBody>() : nullptr;
    }
    // Takes the zombie into its ragdoll with a leg hit that carries no force, then tips it over.
    // The ragdoll check comes before the pushes because a kinematic body would not respond to
    // them. A velocity change ignores mass, so chest and head start at the same speed.
    void Drop(const glm::vec3& push) {
        m->TakeDamage(root->GetTransform().Position() + glm::vec3(0, 0.5f, 0), glm::vec3(0.0f), 10,
                      Body(HB::LeftUpperLeg), nullptr, 0);
        ASSERT_EQ(m->boneControlType(), AIBoneControlType::Ragdoll);
        Body(HB::Chest)->Push(push, engine::PushKind::VelocityChange);
        Body(HB::Head)->Push(push, engine::PushKind::VelocityChange);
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

TEST_F(AIZombieTemplate, TheTemplatesBonesAreItsBodyParts) {
    ASSERT_NE(m, nullptr);
    EXPECT_GE(m->bodyParts().size(), 10u);
    for (const auto& b : m->bodyParts()) EXPECT_TRUE(b->IsKinematic());
    EXPECT_EQ(m->boneControlType(), AIBoneControlType::Animated);
}

struct FallCase {
    const char* name;
    glm::vec3 push;
    const char* standUp;
};

TEST_F(AIZombieTemplate, RagdollThenStandUpThenAlerted) {
    // Opposite signs on z throw the upper body to opposite sides. Both cases run on the same
    // zombie, so the second starts where the first one stood up.
    const FallCase cases[] = {{"front", {0, 0, 3}, "Reanimate From Front"}, {"back", {0, 0, -3}, "Reanimate From Back"}};
    for (const FallCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drop(c.push);
        ASSERT_TRUE(w.world.StepUntil([&] { return m->boneControlType() == AIBoneControlType::RagdollToAnim; }, 400));
        // Read as soon as the ragdoll ends, as the reference for where the root should stand
        // later.
        const glm::vec3 hip = bones[0]->GetTransform().Position();
        w.world.Step(0.02f);
        EXPECT_EQ(CinematicState(), c.standUp);
        ASSERT_TRUE(w.world.StepUntil([&] { return m->boneControlType() == AIBoneControlType::Animated; }, 400));
        EXPECT_EQ(m->currentStateType(), AIStateType::Alerted);
        ASSERT_NE(m->currentState(), nullptr);
        EXPECT_EQ(m->currentState()->GetStateType(), AIStateType::Alerted) << "the template's own Alerted state";
        EXPECT_TRUE(m->navAgent()->Enabled());
        EXPECT_TRUE(m->navAgent()->IsOnNavMesh());
        const glm::vec3 at = root->GetTransform().Position();
        EXPECT_NEAR(at.y, 0.0f, 0.15f);
        // Compared on the ground plane only, since the hips sit above the root; the height has its
        // own check above.
        EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(hip.x, hip.z)), 0.6f);
        for (const auto& b : m->bodyParts()) EXPECT_TRUE(b->IsKinematic());
        w.world.StepSeconds(1.0f);
    }
}

TEST_F(AIZombieTemplate, ACopyThatDiedAsARagdollComesBackWhole) {
    m->TakeDamage(root->GetTransform().Position() + glm::vec3(0, 1.7f, 0), glm::vec3(0, 0, -20), 500, Body(HB::Head),
                  nullptr, 0);
    ASSERT_EQ(m->boneControlType(), AIBoneControlType::Ragdoll);
    // Gives the body time to fall, so the bones are well away from a standing pose before the
    // reset.
    w.world.StepSeconds(2.0f);
    EXPECT_EQ(root->Get<VEZID::Health>()->Value(), 0);
    root->Get<VEZID::Health>()->Fill(false);
    m->ResetState(AIStateType::Idle);
    w.world.StepFrames(5);
    EXPECT_TRUE(m->Enabled());
    EXPECT_EQ(m->boneControlType(), AIBoneControlType::Animated);
    for (const auto& b : m->bodyParts()) EXPECT_TRUE(b->IsKinematic());
    EXPECT_EQ(m->currentStateType(), AIStateType::Idle);
    // The flags alone could be right with the body still lying down; a head above 1.3 shows that
    // the bones are posed upright again.
    EXPECT_GT(bones[static_cast<size_t>(HB::Head)]->GetTransform().Position().y, 1.3f);
}

}  // namespace
