// The zombie template: its ragdoll bones (bodies, colliders, tags, layer, joints), the main
// capsule and the triggers, the agent, the animator on the "Zombie" controller with the names
// the zombie code binds, sound, health and handler; the visual variants; weapon rays reaching
// the tagged bones; and the ragdoll falling in one piece on real Bullet bodies.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DiagnosticLines.h"
#include "engine/core/Entity.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AIDamageTrigger.h"
#include "game/ai/AISensor.h"
#include "game/content/ZombieTemplate.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/DebugHitRay.h"
#include "game/damage/Health.h"
#include "game/damage/HitRouting.h"
#include "game/damage/SkinnedDecalSystem.h"
#include "game/enemies/ZombieHandler.h"

using VEZID::HitRouting;
using VEZID::ZombieTemplate;

namespace {

// The box is 1 high and centred at y -0.5, so its top face lies at y 0, the level the zombie
// stands on. The fall test's height limits are measured from that plane, so moving the box means
// changing them too.
engine::Entity* Ground(engine::World& world) {
    engine::Entity* g = world.CreateEntity("Ground");
    g->GetTransform().SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
    g->Add<engine::BoxShape>(glm::vec3(40.0f, 1.0f, 40.0f));
    return g;
}

// Collects the bodies by layer, not by name. The zombie's root carries a kinematic body of its own
// on kEntityLayer, and the layer test keeps that one out, so callers can count or release the
// bones without touching the root. The pointers are borrowed from the zombie's entities.
std::vector<engine::RigidBody*> BoneBodies(engine::Entity& zombie) {
    std::vector<engine::RigidBody*> all, bones;
    zombie.FindAllInChildren<engine::RigidBody>(all, true);
    for (engine::RigidBody* b : all)
        if (b->GetEntity().Layer() == PhysicsLayer::ENEMY) bones.push_back(b);
    return bones;
}

}  // namespace

TEST(ZombieTemplate, TheRagdollBonesAreKinematicTaggedBodiesOnTheEnemyLayerJoinedToTheirParents) {
    engine::TestWorld world;
    engine::Entity* zombie = ZombieTemplate::Build(world, "Zombie_A", 0);
    world.Step(0.02f);
    const std::vector<engine::RigidBody*> bodies = BoneBodies(*zombie);
    // Four in the trunk and head, 2 x 2 in the arms and 2 x 3 in the legs make 14. It is an ASSERT
    // because the checks below mean nothing for a wrong set of bodies.
    ASSERT_EQ(bodies.size(), 14u) << "hips, spine, chest, head, two arms of two segments, two legs of three";
    int joints = 0;
    std::set<std::string> tags;
    for (engine::RigidBody* b : bodies) {
        engine::Entity& bone = b->GetEntity();
        EXPECT_TRUE(b->IsKinematic()) << bone.Name();
        EXPECT_TRUE(bone.Tag() == "Head" || bone.Tag() == "Body" || bone.Tag() == "Leg") << bone.Name();
        EXPECT_NE(bone.Get<engine::Collider>(), nullptr) << bone.Name();
        tags.insert(bone.Tag());
        // A bone without a joint is not a failure here, since the hips are the root of the chain
        // and have none. The count after the loop is what catches a limb that lost its joint.
        if (engine::Joint* j = bone.Get<engine::Joint>()) {
            ++joints;
            EXPECT_TRUE(j->IsFormed()) << bone.Name();
        }
    }
    // A tree of 14 bodies needs 14 - 1 = 13 joints to hang together.
    EXPECT_EQ(joints, 13) << "every bone body but the hips hangs on its parent";
    // The loop has already refused other tags; comparing the sets adds that each of the three is
    // used by at least one bone.
    EXPECT_EQ(tags, (std::set<std::string>{"Head", "Body", "Leg"}));
    // The table is indexed by HumanBone, so these lines check that a tag sits on the right bone,
    // which the loop cannot tell. There is no tag for arms or feet: a foot counts as "Leg" and an
    // upper arm as "Body".
    const engine::BoneEntityTable bones = ZombieTemplate::Bones(*zombie);
    EXPECT_EQ(bones[static_cast<size_t>(engine::HumanBone::Head)]->Tag(), "Head");
    EXPECT_EQ(bones[static_cast<size_t>(engine::HumanBone::LeftLowerLeg)]->Tag(), "Leg");
    EXPECT_EQ(bones[static_cast<size_t>(engine::HumanBone::RightFoot)]->Tag(), "Leg");
    EXPECT_EQ(bones[static_cast<size_t>(engine::HumanBone::RightUpperArm)]->Tag(), "Body");
}

TEST(ZombieTemplate, TheRootCarriesTheCapsuleTriggersAgentAnimatorSoundHealthAndHandler) {
    engine::TestWorld world;
    engine::Entity* zombie = ZombieTemplate::Build(world, "Zombie_B", 1);
    // The target trigger leaves the zombie at start, so the world has to step once before the
    // hierarchy is looked at.
    world.Step(0.02f);
    EXPECT_EQ(zombie->Name(), "Zombie_B");
    EXPECT_EQ(zombie->Tag(), "AI Entity");
    EXPECT_EQ(zombie->Layer(), ZombieTemplate::kEntityLayer);
    // The layers are reached both by name and by number, and the two must agree: the ray tests
    // below build their mask from the number.
    EXPECT_EQ(engine::Physics::LayerFromName(world, "Enemy"), PhysicsLayer::ENEMY);
    EXPECT_EQ(engine::Physics::LayerFromName(world, "AI Entity"), ZombieTemplate::kEntityLayer);
    const engine::PhysicsWorld& physics = engine::Physics::Of(world);
    // The root's capsule surrounds the bones, so the two layers must ignore each other, or bones
    // let go as a ragdoll would collide with the capsule they start inside.
    EXPECT_FALSE(physics.GetLayerCollision(ZombieTemplate::kEntityLayer, PhysicsLayer::ENEMY));
    EXPECT_FALSE(physics.GetLayerCollision(ZombieTemplate::kTriggerLayer, PhysicsLayer::ENEMY));
    EXPECT_FALSE(physics.GetLayerCollision(ZombieTemplate::kTriggerLayer, ZombieTemplate::kTriggerLayer));
    EXPECT_TRUE(physics.GetLayerCollision(ZombieTemplate::kTriggerLayer, PhysicsLayer::PLAYER));
    EXPECT_TRUE(physics.GetLayerCollision(ZombieTemplate::kTriggerLayer, ZombieTemplate::kEntityLayer));
    // The sensor meets the player and its noises, not other zombies, their triggers or the yard.
    EXPECT_TRUE(physics.GetLayerCollision(ZombieTemplate::kSensorLayer, PhysicsLayer::PLAYER));
    EXPECT_TRUE(physics.GetLayerCollision(ZombieTemplate::kSensorLayer, PhysicsLayer::Default));
    // The casts give the braced list a single element type, int, which a range-for over it needs.
    for (int other : {static_cast<int>(PhysicsLayer::ENEMY), ZombieTemplate::kEntityLayer, ZombieTemplate::kTriggerLayer,
                      ZombieTemplate::kSensorLayer, static_cast<int>(PhysicsLayer::WALL)})
        EXPECT_FALSE(physics.GetLayerCollision(ZombieTemplate::kSensorLayer, other)) << other;

    auto* capsule = zombie->Get<engine::CapsuleShape>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->IsTrigger());
    ASSERT_NE(zombie->Get<engine::RigidBody>(), nullptr);
    EXPECT_TRUE(zombie->Get<engine::RigidBody>()->IsKinematic());

    engine::Entity* sensor = zombie->FindChild("Sensor");
    ASSERT_NE(sensor, nullptr);
    EXPECT_TRUE(sensor->Get<engine::SphereShape>()->IsTrigger());
    EXPECT_NE(sensor->Get<Morvane::AISensor>(), nullptr);
    EXPECT_EQ(zombie->FindChild("Target Trigger"), nullptr) << "it left the zombie at start";
    // Searched for in the whole world because it is no longer under the zombie. With one zombie
    // built here the name can only mean its own trigger.
    engine::Entity* target = world.Find("Target Trigger");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->ParentEntity(), nullptr);
    EXPECT_TRUE(target->Get<engine::SphereShape>()->IsTrigger());
    // The shape is what is switched off, not the entity.
    EXPECT_FALSE(target->Get<engine::SphereShape>()->Enabled()) << "off until there is a target";
    for (const char* hand : {"Left Hand Trigger", "Right Hand Trigger"}) {
        engine::Entity* t = zombie->FindChild(hand);
        ASSERT_NE(t, nullptr) << hand;
        EXPECT_TRUE(t->Get<engine::SphereShape>()->IsTrigger());
        auto* damage = t->Get<Morvane::AIDamageTrigger>();
        ASSERT_NE(damage, nullptr);
        // A reverse search limited to position 0 is a "starts with" test: "Left Hand Trigger"
        // gives 0 and expects "LeftHand", while "Right Hand Trigger" gives npos and expects
        // "RightHand". Both are parameters the controller test below requires, spelt without a
        // space.
        EXPECT_EQ(damage->settings._parameter, std::string(hand).rfind("Left", 0) == 0 ? "LeftHand" : "RightHand");
    }
    EXPECT_NE(zombie->Get<engine::NavAgent>(), nullptr);
    EXPECT_NE(zombie->Get<engine::AudioSource>(), nullptr);
    EXPECT_NE(zombie->Get<VEZID::SkinnedDecalSystem>(), nullptr);
    EXPECT_NE(zombie->Get<VEZID::ZombieHandler>(), nullptr);
    ASSERT_NE(zombie->Get<VEZID::Health>(), nullptr);
    // The debug ray test further down counts on this starting value when it works out the health
    // left.
    EXPECT_EQ(zombie->Get<VEZID::Health>()->Value(), 100);
}

TEST(ZombieTemplate, TheControllerHasTheLayersParametersAndStatesTheZombieCodeBinds) {
    const auto controller = ZombieTemplate::Controller();
    ASSERT_NE(controller, nullptr);
    std::vector<std::string> layers;
    for (const engine::AnimatorLayer& l : controller->layers) layers.push_back(l.name);
    // Compared as a vector because the order matters: the state checks below address layers by
    // index, 0 for "Base Layer" and 3 for "Cinematic".
    EXPECT_EQ(layers, (std::vector<std::string>{"Base Layer", "Lower Body", "Upper Body", "Cinematic"}));
    std::set<std::string> params;
    for (const engine::AnimatorParameter& p : controller->parameters) params.insert(p.name);
    for (const char* p : {"Speed", "Feeding", "Seeking", "Attack", "State", "Crawling", "Lower Body Damage",
                          "Upper Body Damage", "Lower Body Damaged", "HitType", "Screaming", "Hit", "Scream",
                          "Reanimate From Back", "Reanimate From Front", "RiseType", "RightHand", "LeftHand",
                          "AttackBlend"})
        EXPECT_EQ(params.count(p), 1u) << p;
    // States are looked up by the hash of their name, and FindState gives a negative index when
    // the layer has no such state.
    auto hasState = [&](int layer, const char* name) {
        return controller->layers[static_cast<size_t>(layer)].FindState(engine::Animator::HashName(name)) >= 0;
    };
    for (const char* s : {"Locomotion", "Crawl", "Attack Right", "Attack Left"}) EXPECT_TRUE(hasState(0, s)) << s;
    for (const char* s : {"Scream", "Hit Head Front", "Hit Body Left", "Reanimate From Front", "Reanimate From Back",
                          "Arise 2", "Arise 3", "Arise 4", "Feeding State", "Crawl Feeding State"})
        EXPECT_TRUE(hasState(3, s)) << s;
    const engine::AnimatorState& loco =
        controller->layers[0].states[static_cast<size_t>(controller->layers[0].FindState(
            engine::Animator::HashName("Locomotion")))];
    EXPECT_TRUE(loco.isBlendTree);
    // The blend parameter is stored as an index into the controller's parameter list, so it is
    // turned back into a name here. The check holds wherever "Speed" stands in that list.
    EXPECT_EQ(controller->parameters[static_cast<size_t>(loco.blendParameter)].name, "Speed");
    EXPECT_EQ(loco.motions.size(), 4u) << "idle, walk, jog, run";
}

// The x scale serves as the mark of a variant. A set drops equal values, so its size reaches
// kVariantCount only if no two variants share a scale; a new variant needs a scale of its own.
TEST(ZombieTemplate, VariantsDifferAndAnyIndexGivesOne) {
    engine::TestWorld world;
    std::set<float> scales;
    for (int v = 0; v < ZombieTemplate::kVariantCount; ++v)
        scales.insert(ZombieTemplate::Build(world, "Z", v)->GetTransform().LocalScale().x);
    EXPECT_EQ(scales.size(), static_cast<size_t>(ZombieTemplate::kVariantCount));
    // An index out of range wraps round. For -1 that means the last variant, which C++'s % alone
    // would not give, as -1 % n is -1 for n above 1.
    EXPECT_EQ(ZombieTemplate::Build(world, "Z", -1)->GetTransform().LocalScale().x,
              ZombieTemplate::Build(world, "Z", ZombieTemplate::kVariantCount - 1)->GetTransform().LocalScale().x);
    EXPECT_EQ(ZombieTemplate::Build(world, "Z", 7)->GetTransform().LocalScale().x,
              ZombieTemplate::Build(world, "Z", 7 % ZombieTemplate::kVariantCount)->GetTransform().LocalScale().x);
}

// Let go, the bones fall to the ground and stay joined: no limb drifts from its parent.
TEST(ZombieTemplate, ALooseRagdollFallsInOnePiece) {
    engine::TestWorld world;
    Ground(world);
    engine::Entity* zombie = ZombieTemplate::Build(world, "Zombie_A", 0);
    // A running animator would go on posing the bones and fight the bodies for them.
    zombie->Get<engine::Animator>()->SetEnabled(false);
    world.Step(0.02f);
    const engine::BoneEntityTable bones = ZombieTemplate::Bones(*zombie);
    // Reads the position anew at each call, so the same helper serves before and after the fall.
    auto at = [&](engine::HumanBone b) { return bones[static_cast<size_t>(b)]->GetTransform().Position(); };
    using B = engine::HumanBone;
    // Both lengths are taken from the standing pose before anything is let go, so the test follows
    // the template's proportions instead of fixed numbers.
    const float thigh = glm::distance(at(B::LeftUpperLeg), at(B::LeftLowerLeg));
    // Hips to chest passes over the spine bone and so over two joints. A bend there shortens it a
    // little even when nothing drifts, and the 0.05 below has to cover that too.
    const float spine = glm::distance(at(B::Hips), at(B::Chest));
    // Only the bones are released; the root's body is not in the list and stays kinematic.
    for (engine::RigidBody* b : BoneBodies(*zombie)) b->SetIsKinematic(false);
    // The push must follow the release, because a kinematic body does not respond to an impulse.
    // Given at the chest, it topples the body forward along z.
    bones[static_cast<size_t>(B::Chest)]->Get<engine::RigidBody>()->Push(
        glm::vec3(0.0f, 0.0f, 60.0f), engine::PushKind::Impulse);
    world.StepSeconds(3.0f);
    // The head stands at about 1.66 before the fall, so below 0.6 it can only have come down.
    EXPECT_LT(at(B::Head).y, 0.6f) << "it fell";
    EXPECT_GT(at(B::Hips).y, -0.05f) << "and lies on the ground, not under it";
    EXPECT_NEAR(glm::distance(at(B::LeftUpperLeg), at(B::LeftLowerLeg)), thigh, 0.05f);
    EXPECT_NEAR(glm::distance(at(B::Hips), at(B::Chest)), spine, 0.05f);
}

// A ray cast the way a weapon casts (the "Enemy" layer, triggers ignored) at a real zombie:
// it stops on the bone it meets, whose body carries the body-part tag, and the hit call's
// receiver is the zombie's handler on the root.
TEST(HitRouting, ARayAtARealZombieHitsItsTaggedBonesAndFindsItsHandler) {
    engine::TestWorld world;
    engine::Entity* zombie = VEZID::ZombieTemplate::Build(world, "Zombie_A", 0);
    world.Step(0.02f);
    // Only the bones' layer is in the mask, so the root's capsule cannot stop the ray before it
    // reaches a bone.
    const uint32_t mask = engine::LayerBit(PhysicsLayer::ENEMY);
    struct Aim {
        float height;
        const char* tag;
    };
    for (const Aim& a : {Aim{1.66f, "Head"}, Aim{1.2f, "Body"}, Aim{0.6f, "Leg"}}) {
        // The legs stand apart: aim at the left one.
        const float x = a.height < 0.9f ? -0.09f : 0.0f;
        // From z -5 a ray 20 long along +z ends at z 15, well past the zombie at the origin.
        std::optional<engine::CastHit> hit = engine::Physics::CastRay(
            world, glm::vec3(x, a.height, -5.0f), glm::vec3(0, 0, 1), 20.0f, mask, engine::QueryTriggers::Ignore);
        ASSERT_TRUE(hit.has_value()) << a.tag;
        ASSERT_NE(hit->rigidbody, nullptr) << a.tag;
        EXPECT_EQ(hit->rigidbody->GetEntity().Tag(), a.tag);
        // The cast returns the bone, yet the handler sits on the root, so the routing has to find
        // its way from the one to the other.
        EXPECT_EQ(HitRouting::FindHitReceiver(hit->entity), zombie->Get<VEZID::ZombieHandler>()) << a.tag;
    }
    // The main capsule and the triggers are not on the weapons' layer.
    std::optional<engine::CastHit> wide = engine::Physics::CastRay(
        world, glm::vec3(0.25f, 0.2f, -5.0f), glm::vec3(0, 0, 1), 20.0f, mask, engine::QueryTriggers::Ignore);
    // A hit here would mean that the capsule or a trigger had ended up on the bones' layer, and
    // shots passing beside the legs would count.
    EXPECT_FALSE(wide.has_value()) << "beside the legs, inside the capsule: " << (wide ? wide->entity->Name() : "");
}

// The debug key: a press deals one hit along the eye's forward ray through the hit routing,
// a press with the modifier pushes hard enough for a ragdoll, and the overlay line names it.
TEST(DebugHitRay, AKeyPressHitsTheZombieInFrontOfTheEyeAndSaysWhatItHit) {
    engine::TestWorld world;
    engine::Entity* zombie = ZombieTemplate::Build(world, "Zombie_A", 0);
    engine::Entity* eye = world.CreateEntity("Eye");
    eye->GetTransform().SetPosition(glm::vec3(0.0f, 1.66f, 5.0f));
    // Forward is +z without rotation, so a half turn about y makes the eye look along -z, from z 5
    // back to the zombie at the origin. Its height is the one at which the routing test meets the
    // head.
    eye->GetTransform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    auto* ray = world.CreateEntity("Debug")->Add<VEZID::DebugHitRay>();
    ray->settings.eye = eye;
    ray->settings.damage = 30.0f;
    auto& keys = world.Module<engine::Input>().AddSource<engine::ScriptedInputSource>();
    // A step with no key down must deal nothing, which the starting text confirms.
    world.Step(0.02f);
    EXPECT_EQ(ray->LastHit(), "no hit yet");

    keys.PressKey(engine::Key::H);
    world.Step(0.02f);
    // The release gets a step of its own, so the count below also shows that letting go deals no
    // second hit.
    keys.ReleaseKey(engine::Key::H);
    world.Step(0.02f);
    EXPECT_EQ(ray->HitCount(), 1) << "one hit per press";
    EXPECT_EQ(ray->LastHit(), "hit Zombie_A Head (Head) 30 dmg");
    // 100 - 30 = 70: the damage arrives as set, with nothing added for the head.
    EXPECT_EQ(zombie->Get<VEZID::Health>()->Value(), 70);
    EXPECT_EQ(world.Module<engine::DiagnosticLines>().Text(), "debug hit [H]: hit Zombie_A Head (Head) 30 dmg (hits 1)");

    // The eye keeps its direction, so its ray now runs parallel to the old one at x 5 and passes
    // the zombie by. No step follows the move, so Fire has to read the eye's place at the moment
    // of the call.
    eye->GetTransform().SetPosition(glm::vec3(5.0f, 1.66f, 5.0f));
    EXPECT_FALSE(ray->Fire(false));
    // A miss replaces the text of the earlier hit, so the overlay does not go on naming an old
    // target.
    EXPECT_EQ(ray->LastHit(), "missed");
}
