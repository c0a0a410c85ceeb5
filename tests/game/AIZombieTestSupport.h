// A minimal zombie for the zombie state machine tests: the humanoid skeleton with kinematic
// bodies on the "Enemy" layer (tagged "Head", "Body", "Leg") tied by cone joints, a capsule on
// a kinematic root body, a navigation agent, Health, an animator whose controller has every
// parameter and layer the zombie sets (stand-up states reached by their triggers from any
// state), recording Idle and Alerted states, the sensor and the target trigger. The world has a
// floor collider, a baked navigation mesh and the "Floor" layer as ground.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/animation/Skeleton.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Joint.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/damage/Health.h"
#include "tests/engine/AnimTestSupport.h"
#include "tests/game/AITestSupport.h"

namespace ai_test {

// The three base states share the clip "pose", which has to be in the clip library when this text
// is turned into a controller. Both stand-up transitions have duration 0, so there is no blend to
// wait for, and no transition leads back to Idle. The other layers hold a single state without a
// clip, so they exist by name but add no pose of their own.
constexpr const char* kZombieController = R"({
  "name": "TestZombie",
  "parameters": [
    { "name": "Speed", "type": "float" }, { "name": "Seeking", "type": "int" }, { "name": "Feeding", "type": "bool" },
    { "name": "Attack", "type": "int" }, { "name": "Crawling", "type": "bool" }, { "name": "Screaming", "type": "float" },
    { "name": "Scream", "type": "trigger" }, { "name": "Hit", "type": "trigger" }, { "name": "HitType", "type": "int" },
    { "name": "Lower Body Damage", "type": "int" }, { "name": "Upper Body Damage", "type": "int" },
    { "name": "Lower Body Damaged", "type": "bool" }, { "name": "Reanimate From Back", "type": "trigger" },
    { "name": "Reanimate From Front", "type": "trigger" }, { "name": "State", "type": "int" } ],
  "layers": [
    { "name": "Base Layer", "defaultState": "Idle",
      "states": [ { "name": "Idle", "clip": "pose" }, { "name": "StandUpBack", "clip": "pose" },
                  { "name": "StandUpFront", "clip": "pose" } ],
      "transitions": [
        { "anyState": true, "to": "StandUpBack", "conditions": [ { "parameter": "Reanimate From Back", "mode": "If" } ], "duration": 0 },
        { "anyState": true, "to": "StandUpFront", "conditions": [ { "parameter": "Reanimate From Front", "mode": "If" } ], "duration": 0 } ] },
    { "name": "Lower Body", "weight": 0, "defaultState": "Empty", "states": [ { "name": "Empty" } ] },
    { "name": "Upper Body", "weight": 0, "defaultState": "Empty", "states": [ { "name": "Empty" } ] },
    { "name": "Cinematic", "weight": 1, "defaultState": "Empty", "states": [ { "name": "Empty" } ] }
  ]
})";

// Borrowed pointers to one zombie's components, for tests to read and drive. The world owns the
// entities, so the pointers are good only while the zombie exists.
struct ZombieParts {
    Morvane::AIZombieStateMachine* zombie = nullptr;
    engine::Animator* animator = nullptr;
    engine::NavAgent* agent = nullptr;
    VEZID::Health* health = nullptr;
    RecordingState* idle = nullptr;
    RecordingState* alerted = nullptr;
    engine::BoneEntityTable bones{};

    // Looks only at the bone's own entity. Bones outside the list of pieces in MakeZombie give
    // null, and so do the feet, which have a shape but no body.
    engine::RigidBody* Body(engine::HumanBone b) const {
        engine::Entity* e = bones[static_cast<size_t>(b)].Get();
        return e ? e->Get<engine::RigidBody>() : nullptr;
    }
};

class ZombieWorld : public AIWorld {
public:
    // The clip is added before the controller is built, because the controller's states refer to
    // it by name.
    ZombieWorld() {
        // One still pose keying every bone, so the animator poses the whole skeleton each frame.
        std::string bones;
        // The comma goes in front of each entry except the first (i = 0), so the joined text is a
        // valid JSON object body.
        for (int i = 0; i < engine::kHumanBoneCount; ++i)
            bones += std::string(i ? ", " : "") + "\"" +
                     std::string(engine::HumanoidSkeleton::BoneName(static_cast<engine::HumanBone>(i))) +
                     "\": {\"rotation\": [[0, 0, 0, 0]]}";
        m_clips.Add(animtest::Clip("{\"name\": \"pose\", \"length\": 1, \"loop\": true, \"bones\": {" + bones + "}}"));
        m_controller = animtest::Controller(kZombieController, m_clips);
    }

    // `json` replaces the controller (bad-input tests).
    ZombieParts MakeZombie(const glm::vec3& at, std::vector<std::string>* log = nullptr, int hitPoints = 100,
                           const char* json = nullptr) {
        using HB = engine::HumanBone;
        ZombieParts z;
        // The scope lasts until the function returns, so the settings written after each Add are
        // still made inside it.
        engine::World::BuildScope build(world);
        Morvane::AIZombieStateMachine* m = MakeCharacter<Morvane::AIZombieStateMachine>(at, "Zombie");
        engine::Entity& root = m->GetEntity();
        z.zombie = m;
        z.bones = engine::BuildSkeletonEntities(world, &root);
        // One row for each bone that gets a rigid body. The tag does more than label the bone:
        // "Leg" also turns the shape and the joint axis downwards.
        struct Piece {
            HB bone;
            const char* tag;
            float mass;
            float radius;
            float height;  // 0: a sphere
        };
        // The masses add up to 48.5: 12 + 10 + 4.5 for hips, chest and head, 14 for the upper legs
        // and 8 for the lower ones.
        const Piece pieces[] = {
            {HB::Hips, "Body", 12, 0.15f, 0.3f},        {HB::Chest, "Body", 10, 0.15f, 0.35f},
            {HB::Head, "Head", 4.5f, 0.11f, 0},         {HB::LeftUpperLeg, "Leg", 7, 0.07f, 0.44f},
            {HB::RightUpperLeg, "Leg", 7, 0.07f, 0.44f}, {HB::LeftLowerLeg, "Leg", 4, 0.055f, 0.4f},
            {HB::RightLowerLeg, "Leg", 4, 0.055f, 0.4f},
        };
        // Gives the whole skeleton its layer and a default tag. This has to run before the loops
        // below, which replace the tag on some bones; run afterwards, it would turn "Head" and
        // "Leg" back into "Body".
        for (const engine::Ref<engine::Entity>& b : z.bones)
            if (engine::Entity* e = b.Get()) {
                e->SetLayer(PhysicsLayer::ENEMY);
                e->SetTag("Body");
            }
        for (const Piece& p : pieces) {
            // Used without a null check, so the skeleton must have an entity for each bone listed
            // in the pieces.
            engine::Entity* e = z.bones[static_cast<size_t>(p.bone)].Get();
            e->SetTag(p.tag);
            auto* rb = e->Add<engine::RigidBody>();
            rb->SetMass(p.mass);
            // Kinematic, so the animation moves the bones until the zombie goes into its ragdoll.
            rb->SetIsKinematic(true);
            const bool leg = std::string(p.tag) == "Leg";
            // A leg's shape hangs below its joint: an upper leg of height 0.44 is centred at y =
            // -0.22. The others sit above theirs by one radius, so the head's sphere, centred at
            // 0.11, just touches the bone's origin.
            const glm::vec3 centre = leg ? glm::vec3(0, -p.height * 0.5f, 0) : glm::vec3(0, p.radius, 0);
            if (p.height == 0)
                e->Add<engine::SphereShape>(p.radius, centre);
            else
                e->Add<engine::CapsuleShape>(p.radius, p.height, engine::CapsuleShape::Y, centre);
            // The hips are the root of the ragdoll and need no joint, so seven bodies get six
            // joints.
            if (p.bone != HB::Hips) {
                auto* j = e->Add<engine::ConeTwistJoint>();
                // The joint class has a settings member of its own that hides the one in Joint, so
                // the base has to be named to reach the axis. The axis points down for legs and up
                // for the rest, the same way as their shapes.
                j->Joint::settings.axis = glm::vec3(0, leg ? -1.0f : 1.0f, 0);
                j->settings.swingAxis = glm::vec3(0, 0, 1);
                j->settings.swingLimit1 = 0.4f;
                j->settings.swingLimit2 = 0.4f;
                j->settings.twistLimit = 0.2f;
            }
        }
        // The feet get a box for hits but no rigid body or joint, and their tag changes from the
        // default to "Leg".
        for (HB foot : {HB::LeftFoot, HB::RightFoot}) {
            engine::Entity* e = z.bones[static_cast<size_t>(foot)].Get();
            e->SetTag("Leg");
            e->Add<engine::BoxShape>(glm::vec3(0.1f, 0.06f, 0.2f), glm::vec3(0, -0.03f, 0.05f));
        }
        // Two settings members again: the root bone belongs to the base state machine's, the
        // geometry layers to the zombie's own.
        m->AIStateMachine::settings._rootBone = z.bones[static_cast<size_t>(HB::Hips)];
        m->settings._geometryLayers = engine::LayerBit(PhysicsLayer::FLOOR);
        z.agent = root.Add<engine::NavAgent>();
        z.animator = root.Add<engine::Animator>();
        // A replacement controller is built on the same clip library, so its states can use "pose"
        // too.
        z.animator->settings.controller = json ? animtest::Controller(json, m_clips) : m_controller;
        z.health = root.Add<VEZID::Health>();
        // Maximum and current value are set together, so the zombie starts with full health
        // whatever number the test asks for.
        z.health->settings.m_HealthValue.m_MaxValue = static_cast<float>(hitPoints);
        z.health->settings.m_HealthValue.m_Value = static_cast<float>(hitPoints);
        // Both states get the same log, so their entries end up in one sequence and a test can
        // check the order across states.
        z.idle = root.Add<RecordingState>(Morvane::AIStateType::Idle, log);
        z.alerted = root.Add<RecordingState>(Morvane::AIStateType::Alerted, log);
        return z;
    }

private:
    // Declared before the controller that is built from it, so this class lets go of its
    // controller first when it is destroyed.
    engine::ClipLibrary m_clips;
    // Shared by the zombies made without their own json; it is const, so one zombie cannot change
    // it for another.
    std::shared_ptr<const engine::AnimatorController> m_controller;
};

}  // namespace ai_test
