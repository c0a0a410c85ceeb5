// bodypart: the two budgets (limp at 0, severed at 0 of the larger one), the hit reaction on
// the character's animator, the ragdoll step, severing with one or two copies, and the empty
// and childless setups that must not read out of range.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "game/damage/HitRouting.h"
#include "game/damage/bodypart.h"

namespace {

// The single state has no transitions, so nothing in the graph reacts to the two parameters: they
// keep what game code writes, and the tests read them back as the trace of a hit reaction.
constexpr const char* kController = R"({
  "name": "Limbs",
  "parameters": [ { "name": "randomhit", "type": "float" }, { "name": "hit", "type": "bool" } ],
  "layers": [ { "name": "Base Layer", "defaultState": "Idle", "states": [ { "name": "Idle" } ] } ]
})";

// Parsed on the first call and shared by every Character after it. The clip library is declared
// first, so it is destroyed after the parsed controller.
std::shared_ptr<const engine::AnimatorController> LimbController() {
    static engine::ClipLibrary clips;
    static auto loaded = engine::AnimatorController::Parse(kController, "Limbs.json", clips);
    return loaded.value;
}

// A character root with an animator, an agent and a body, an arm (body, joint, audio source,
// bodypart) with a forearm child, and the severed-limb templates kept inactive.
struct Character {
    // Members initialise in declaration order, so the world must stay above the entities it
    // creates, and each parent above its children.
    engine::TestWorld world;
    engine::Entity* root = world.CreateEntity("Character");
    engine::Entity* torso = world.CreateEntity("Torso", root);
    engine::Entity* arm = world.CreateEntity("Arm", torso);
    engine::Entity* forearm = world.CreateEntity("Forearm", arm);
    // A child of the torso rather than of the arm, so shrinking the arm to zero scale does not
    // shrink the stump with it.
    engine::Entity* stump = world.CreateEntity("Stump", torso);
    engine::Entity* armCopy = world.CreateEntity("SeveredArm");
    engine::Entity* forearmCopy = world.CreateEntity("SeveredForearm");
    engine::Animator* animator = root->Add<engine::Animator>();
    engine::RigidBody* torsoBody = torso->Add<engine::RigidBody>();
    engine::RigidBody* armBody = arm->Add<engine::RigidBody>();
    bodypart* part = nullptr;

    explicit Character(bool withForearm = true) {
        animator->controller = LimbController();
        root->Add<engine::NavAgent>();
        torso->Add<engine::BoxShape>(glm::vec3(0.4f, 0.6f, 0.3f));
        // Kinematic and without gravity, the torso stays put until the ragdoll step frees it,
        // which is what the budget test checks on this body.
        torsoBody->SetIsKinematic(true);
        torsoBody->SetUseGravity(false);
        arm->GetTransform().SetLocalPosition(glm::vec3(0.3f, 0.2f, 0.0f));
        arm->Add<engine::CapsuleShape>(0.05f, 0.3f, engine::CapsuleShape::X);
        armBody->SetIsKinematic(true);
        armBody->SetUseGravity(false);
        arm->Add<engine::HingeJoint>();
        arm->Add<engine::AudioSource>();
        if (withForearm) {
            forearm->GetTransform().SetLocalPosition(glm::vec3(0.3f, 0.0f, 0.0f));
        } else {
            // Removed before the bodypart is added and before the first step, so the part never
            // sees a child here.
            world.DestroyNow(forearm);
            forearm = nullptr;
        }
        stump->Activate(false);
        armCopy->Activate(false);
        forearmCopy->Activate(false);
        // Added after the joint, audio source and any forearm are in place, and given its
        // references before the world first steps.
        part = arm->Add<bodypart>();
        part->root = root;
        part->gibmesh = stump;
        part->limb = armCopy;
        part->limb2 = forearmCopy;
        part->dismember = true;
        world.Step(0.02f);
    }
    // Inactive entities must be counted too: a template alone gives 1, a template and its copy
    // give 2.
    int Count(const std::string& name) {
        int n = 0;
        std::vector<engine::Entity*> all;
        world.GetAllEntities(all);
        for (engine::Entity* e : all)
            if (e->Name() == name) ++n;
        return n;
    }
};

}  // namespace

// Damage over one or two hits, and whether the arm goes limp and is severed by the end.
struct BudgetCase {
    const char* name;
    bool dismember;
    std::vector<float> hits;
    bool limp;
    bool severed;
};

class BodyPartBudgets : public testing::TestWithParam<BudgetCase> {};

TEST_P(BodyPartBudgets, LimpAtTheFirstBudgetSeveredAtTheSecondWhenAllowed) {
    const BudgetCase& c = GetParam();
    Character ch;
    ch.part->dismember = c.dismember;
    for (float d : c.hits) {
        VEZID::HitRouting::SendDamage(ch.arm, d, false);
        // Frames run between hits, so a second hit lands on a limb that has already dealt with the
        // first.
        ch.world.StepFrames(2);
    }
    ch.world.StepFrames(2);
    EXPECT_EQ(ch.part->IsLimp(), c.limp) << c.name;
    EXPECT_EQ(ch.part->DidDestroy(), c.severed) << c.name;
    // Asked of the entity each time, because the pointer kept in Character would dangle once the
    // component is destroyed.
    EXPECT_EQ(ch.root->Get<engine::Animator>() == nullptr, c.limp) << "the animator goes with the ragdoll";
    EXPECT_EQ(ch.root->Get<engine::NavAgent>() == nullptr, c.limp);
    EXPECT_EQ(ch.arm->Get<engine::AudioSource>() == nullptr, c.limp);
    EXPECT_EQ(ch.torsoBody->IsKinematic(), !c.limp) << "every body under the root goes loose";
    EXPECT_EQ(ch.stump->IsActive(), c.severed);
    EXPECT_EQ(ch.arm->GetTransform().LocalScale() == glm::vec3(0.0f), c.severed);
    EXPECT_EQ(ch.arm->Get<engine::RigidBody>() == nullptr, c.severed);
}

// The budgets start at 100 and 400 and every hit lowers both. A hit of 100 leaves 0 and 300: limp,
// not severed. A further 299 leaves 1 in the larger one, and 300 leaves 0 and severs. Tests are
// named by index because the case texts hold spaces, which gtest names may not.
INSTANTIATE_TEST_SUITE_P(
    Damage, BodyPartBudgets,
    testing::Values(BudgetCase{"99 keeps it", true, {99.0f}, false, false},
                    BudgetCase{"100 goes limp without severing", true, {100.0f}, true, false},
                    BudgetCase{"100 then 300 severs", true, {100.0f, 300.0f}, true, true},
                    BudgetCase{"100 then 299 does not sever yet", true, {100.0f, 299.0f}, true, false},
                    BudgetCase{"one hit of 400 limps and severs at once", true, {400.0f}, true, true},
                    BudgetCase{"a limb that may not be severed never is", false, {400.0f, 5000.0f}, true, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(BodyPart, HitsStartTheHitReactionAndTheFirstToFinishClearsIt) {
    Character ch;
    // Both variants are the same, so whichever is picked the animator must read 3.
    ch.part->randomvalue = {3, 3};
    ch.part->Damage(10.0f);
    EXPECT_TRUE(ch.animator->GetBool("hit"));
    EXPECT_FLOAT_EQ(ch.animator->GetFloat("randomhit"), 3.0f);
    ch.world.StepSeconds(0.3f);
    ch.part->Damage(10.0f);  // a second reaction 0.3 s into the first
    // This brings the time to 0.52 s, past the first reaction's end at 0.5 s but well before the
    // second's at 0.8 s.
    ch.world.StepSeconds(0.22f);
    EXPECT_FALSE(ch.animator->GetBool("hit")) << "the first reaction ends at 0.5 s and clears the flag";
    ch.part->Damage(10.0f);
    EXPECT_TRUE(ch.animator->GetBool("hit"));
    // Three hits of 10 in all: 100 becomes 70 and 400 becomes 370.
    EXPECT_FLOAT_EQ(ch.part->hitpoints, 70.0f);
    EXPECT_FLOAT_EQ(ch.part->hitpointsbeforedismember, 370.0f);
}

TEST(BodyPart, AnEmptyVariantListStillReactsAndReadsNothing) {
    Character ch;
    ch.part->randomvalue.clear();
    // A marker value: reading 7 again afterwards shows that no variant was written.
    ch.animator->SetFloat("randomhit", 7.0f);
    ch.part->Damage(10.0f);
    EXPECT_TRUE(ch.animator->GetBool("hit"));
    EXPECT_FLOAT_EQ(ch.animator->GetFloat("randomhit"), 7.0f);
}

TEST(BodyPart, WithoutAnAnimatorDamageOnlyLowersTheBudgets) {
    Character ch;
    ch.world.DestroyNow(ch.animator);
    ch.part->Damage(30.0f);
    // Runs past the 0.5 s a reaction lasts, so a delayed clearing of the flag would also have to
    // cope with the missing animator.
    ch.world.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(ch.part->hitpoints, 70.0f);
}

TEST(BodyPart, SeveringATwoSegmentLimbLeavesBothCopiesAtTheirSegments) {
    Character ch;
    ch.part->Damage(400.0f);
    ch.world.StepFrames(3);
    ASSERT_TRUE(ch.part->DidDestroy());
    EXPECT_EQ(ch.Count("SeveredArm"), 2) << "the template and its copy";
    EXPECT_EQ(ch.Count("SeveredForearm"), 2);
    // After severing, limb2 refers to the new copy. Were it still the template, the position check
    // below would measure the wrong entity.
    ASSERT_NE(ch.part->limb2.Get(), ch.forearmCopy);
    // The arm sits at x 0.3 and the forearm 0.3 further along it, hence 0.6.
    EXPECT_NEAR(glm::distance(ch.part->limb2->GetTransform().Position(), glm::vec3(0.6f, 0.2f, 0.0f)), 0.0f, 1e-4f);
    EXPECT_EQ(ch.arm->Get<engine::Joint>(), nullptr);
}

TEST(BodyPart, ALimbWithoutChildrenIsSeveredAsOneCopy) {
    Character ch(false);
    ch.part->Damage(400.0f);
    ch.world.StepFrames(3);
    ASSERT_TRUE(ch.part->DidDestroy());
    EXPECT_EQ(ch.Count("SeveredArm"), 2);
    EXPECT_EQ(ch.Count("SeveredForearm"), 1) << "no second segment to copy";
}

TEST(BodyPart, SeveringWithDismemberParentShrinksTheParentAndPutsTheLimbBack) {
    Character ch;
    ch.part->dismemberparent = true;
    // With both templates empty, severing has nothing to copy and must still finish.
    ch.part->limb = engine::Ref<engine::Entity>();
    ch.part->limb2 = engine::Ref<engine::Entity>();
    // Moved 0.2 off the place the fixture gave it, so the last check needs the limb to be put
    // back, not merely left alone.
    ch.arm->GetTransform().SetLocalPosition(glm::vec3(0.5f, 0.2f, 0.0f));
    ch.part->Damage(400.0f);
    ch.world.StepFrames(3);
    EXPECT_EQ(ch.torso->GetTransform().LocalScale(), glm::vec3(0.0f));
    EXPECT_EQ(ch.arm->GetTransform().LocalPosition(), ch.part->StartPosition());
}
