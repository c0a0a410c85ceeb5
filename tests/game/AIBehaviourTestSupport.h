// Shared pieces of the zombie behaviour tests: a yard with a floor, a baked navmesh, named
// layers and the stand-in player, and a bare zombie laid out as the zombie template lays out
// its brain (state machine, navigation agent, kinematic capsule, a sensor sphere and a target
// trigger, each with its own kinematic body on the trigger layer) with a chosen set of behaviour states. No
// skeleton: without an animator the agent walks at its own speed, which is all the states
// need; with the "Zombie" controller the cinematic layer plays the rises, screams and meals.
#pragma once

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <initializer_list>
#include <string>
#include <utility>

#include "GameTestSupport.h"
#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AISensor.h"
#include "game/ai/AISoundEmitter.h"
#include "game/ai/AIWaypointNetwork.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/ai/AIZombieState_Alerted.h"
#include "game/ai/AIZombieState_Attack.h"
#include "game/ai/AIZombieState_Feeding1.h"
#include "game/ai/AIZombieState_Idle.h"
#include "game/ai/AIZombieState_Patrol.h"
#include "game/ai/AIZombieState_Pursuit.h"
#include "game/ai/AIZombieState_Rise.h"
#include "game/content/ZombieTemplate.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/Health.h"
#include "tests/support/game/TestPlayer.h"

namespace behaviour_test {

using Morvane::AIStateType;
using Morvane::AITargetType;
using Morvane::AIZombieStateMachine;

// Sets up a physics world that a behaviour test can step frame by frame, and fills it with
// hand-built actors. The YardWorld constructor prepares layers, floor and navmesh first, because
// the zombies made later walk on that mesh. MakeZombie turns a ZombieOptions into entities and
// hands back a Zombie, a bundle of plain pointers into the world, so it must not outlive its
// YardWorld. The other makers add what a zombie can react to: a player, waypoints, noises and
// food.
constexpr float kDt = engine::TestWorld::kDefaultDt;
constexpr float kSensorRadius = 10.0f;
constexpr float kSensorHeight = 1.5f;

// One bit per state, so a set is built with | and tested bit by bit in MakeZombie: kIdle |
// kPursuit is 2 + 64 = 66. A new state needs its bit here, a place in kAllStates and a line in
// MakeZombie.
enum StateSet : unsigned {
    kIdle = 1u << 1,
    kAlerted = 1u << 2,
    kPatrol = 1u << 3,
    kAttack = 1u << 4,
    kFeeding = 1u << 5,
    kPursuit = 1u << 6,
    kRise = 1u << 8,
    kAllStates = kIdle | kAlerted | kPatrol | kAttack | kFeeding | kPursuit | kRise,
};

// angleAxis takes radians, hence the conversion. Yaw(90) turns +Z to +X, and Yaw(180) turns it to
// -Z.
inline glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

struct Zombie {
    engine::Entity* root = nullptr;
    AIZombieStateMachine* brain = nullptr;
    engine::NavAgent* agent = nullptr;
    engine::SphereShape* sensor = nullptr;

    // This is the type the brain has recorded, which can differ from the state object that runs: a
    // request for a state left out of the set is still recorded while Idle takes over.
    AIStateType State() const { return brain->currentStateType(); }
    template <class S>
    S* Get() const {
        return root->Get<S>();
    }
};

struct ZombieOptions {
    unsigned states = kAllStates;
    AIStateType initial = AIStateType::Idle;
    float yaw = 0.0f;          // heading in degrees (0: +Z)
    bool animator = false;     // with the "Zombie" controller
    std::string screamPrefab;  // template of the scream's emitter

    // The setters return the object itself so that calls chain, as in
    // ZombieOptions().States(kIdle).Yaw(180). On a temporary, the chain has to be used within the
    // same full expression; a reference kept from it would dangle.
    ZombieOptions& States(unsigned s) { states = s; return *this; }
    ZombieOptions& Initial(AIStateType t) { initial = t; return *this; }
    ZombieOptions& Yaw(float degrees) { yaw = degrees; return *this; }
    ZombieOptions& WithAnimator() { animator = true; return *this; }
    ZombieOptions& Scream(std::string prefab) { screamPrefab = std::move(prefab); return *this; }
};

class YardWorld {
public:
    explicit YardWorld(uint64_t seed = 1) : world(seed) {
        VEZID::ZombieTemplate::ConfigureLayers(world);
        engine::Entity* floor = world.CreateEntity("Floor");
        floor->SetLayer(PhysicsLayer::FLOOR);
        // The box is 0.2 thick, so a centre at -0.1 puts its top face at y = 0, and actors placed
        // at y = 0 stand on it.
        floor->GetTransform().SetPosition({0, -0.1f, 0});
        engine::BoxShape* box = floor->Add<engine::BoxShape>(glm::vec3(40, 0.2f, 40));
        box->SetNavigationStatic(true);
        // The floor must exist and be marked navigation static before this call, since the bake
        // works from the geometry present. EXPECT is used because ASSERT returns from the function
        // and cannot stand in a constructor; a failed bake is therefore reported while the test
        // runs on.
        EXPECT_TRUE(world.Module<engine::NavMesh>().Bake(engine::NavBakeSettings{}));
        VEZID::TestPlayer::RegisterTemplate(world.GetTemplates());
    }

    VEZID::TestPlayer* MakePlayer(const glm::vec3& at, float yaw = 0.0f) {
        engine::Entity* e = world.GetTemplates().Make(VEZID::TestPlayer::kTemplateName, at, Yaw(yaw));
        // A second call overwrites this pointer but leaves the earlier player in the world.
        player = e->Get<VEZID::TestPlayer>();
        return player;
    }

    Zombie MakeZombie(const glm::vec3& at, const ZombieOptions& o = {}) {
        // The scope stays open until the function returns, so components, settings and links
        // between them are filled in while the zombie is still being built.
        engine::World::BuildScope build(world);
        Zombie z;
        z.root = world.CreateEntity("Zombie");
        z.root->SetTag("AI Entity");
        z.root->SetLayer(VEZID::ZombieTemplate::kEntityLayer);
        z.root->GetTransform().SetPositionAndRotation(at, Yaw(o.yaw));
        engine::RigidBody* body = z.root->Add<engine::RigidBody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        z.root->Add<engine::CapsuleShape>(0.3f, 1.8f, engine::CapsuleShape::Y, glm::vec3(0, 0.9f, 0));
        z.agent = z.root->Add<engine::NavAgent>();
        z.agent->settings.speed = 2.0f;
        z.agent->settings.radius = 0.35f;
        z.agent->settings.angularSpeed = 360.0f;
        z.agent->settings.stoppingDistance = 0.5f;
        if (o.animator) z.root->Add<engine::Animator>()->settings.controller = VEZID::ZombieTemplate::Controller();
        VEZID::Health* hp = z.root->Add<VEZID::Health>();
        hp->settings.m_HealthValue.m_Value = 100.0f;
        z.brain = z.root->Add<AIZombieStateMachine>();
        // The zombie machine has a settings member of its own that hides the base one, so base
        // fields need the qualified name; the scream prefab below belongs to the derived settings.
        z.brain->AIStateMachine::settings._currentStateType = o.initial;
        z.brain->settings._screamPrefab = o.screamPrefab;

        // A child of the root, so the sensor travels with the zombie.
        engine::Entity* sensor = world.CreateEntity("Sensor", z.root);
        sensor->SetLayer(VEZID::ZombieTemplate::kTriggerLayer);
        sensor->GetTransform().SetLocalPosition({0, kSensorHeight, 0});
        engine::RigidBody* sb = sensor->Add<engine::RigidBody>();
        sb->SetIsKinematic(true);
        sb->SetUseGravity(false);
        z.sensor = sensor->Add<engine::SphereShape>(kSensorRadius);
        z.sensor->SetIsTrigger(true);
        sensor->Add<Morvane::AISensor>();
        z.brain->AIStateMachine::settings._sensorTrigger = z.sensor;

        // Made without a parent, unlike the sensor, so it stays at the target's place while the
        // zombie walks towards it.
        engine::Entity* target = world.CreateEntity("Zombie Target");
        target->SetLayer(VEZID::ZombieTemplate::kTriggerLayer);
        engine::RigidBody* tb = target->Add<engine::RigidBody>();
        tb->SetIsKinematic(true);
        tb->SetUseGravity(false);
        engine::SphereShape* trig = target->Add<engine::SphereShape>(1.0f);
        trig->SetIsTrigger(true);
        // Starts switched off because there is no target yet; SetTarget on the machine enables it.
        trig->SetEnabled(false);
        z.brain->AIStateMachine::settings._targetTrigger = trig;

        if (o.states & kIdle) z.root->Add<Morvane::AIZombieState_Idle>();
        if (o.states & kAlerted) z.root->Add<Morvane::AIZombieState_Alerted>();
        if (o.states & kPatrol) z.root->Add<Morvane::AIZombieState_Patrol>();
        if (o.states & kAttack) z.root->Add<Morvane::AIZombieState_Attack>();
        if (o.states & kFeeding) z.root->Add<AIZombieState_Feeding1>();
        if (o.states & kPursuit) z.root->Add<Morvane::AIZombieState_Pursuit>();
        if (o.states & kRise) z.root->Add<Morvane::AIZombieState_Rise>();
        return z;
    }

    // A network of waypoints at the given points, handed to the zombie.
    AIWaypointNetwork* GiveWaypoints(Zombie& z, std::initializer_list<glm::vec3> points) {
        engine::Entity* e = world.CreateEntity("Waypoints");
        AIWaypointNetwork* net = e->Add<AIWaypointNetwork>();
        int i = 0;
        for (const glm::vec3& p : points) {
            engine::Entity* w = world.CreateEntity("Waypoint " + std::to_string(i++), e);
            w->GetTransform().SetPosition(p);
            // The order of the points is the order of an in-turn patrol.
            net->settings.Waypoints.emplace_back(w);
        }
        z.brain->AIStateMachine::settings._waypointNetwork = net;
        return net;
    }

    // A noise of `radius` at `at` (a trigger sphere tagged "AI Sound Emitter" on a kinematic body).
    engine::Entity* MakeNoise(const glm::vec3& at, float radius) {
        engine::World::BuildScope build(world);
        engine::Entity* e = world.CreateEntity("Noise");
        e->SetTag("AI Sound Emitter");
        e->GetTransform().SetPosition(at);
        e->Add<engine::RigidBody>()->SetIsKinematic(true);
        e->Add<engine::SphereShape>(radius)->SetIsTrigger(true);
        e->Add<AISoundEmitter>();
        return e;
    }

    // Food: a small static box tagged "AI Food" on the floor.
    engine::Entity* MakeFood(const glm::vec3& at) {
        engine::World::BuildScope build(world);
        engine::Entity* e = world.CreateEntity("Food");
        e->SetTag("AI Food");
        e->GetTransform().SetPosition(at);
        // No rigid body is added, which keeps the box static, whereas the noise has a kinematic
        // body.
        e->Add<engine::BoxShape>(glm::vec3(0.4f));
        return e;
    }

    // Members are built in declaration order and destroyed in reverse, so the services exist
    // before the world and outlast it. Keep this order.
    game_test::ServicesFixture services;
    engine::TestWorld world;
    VEZID::TestPlayer* player = nullptr;
};

}  // namespace behaviour_test
