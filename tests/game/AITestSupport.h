// Shared pieces of the AI framework and zombie tests: a world with a floor collider and a
// baked navigation mesh, a recording AI state, and a character built the way the zombie
// template lays it out (state machine, kinematic body, capsule, sensor sphere with its own
// kinematic body, a separate target trigger).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AISensor.h"
#include "game/ai/AIState.h"
#include "game/ai/AIStateMachine.h"
#include "game/core/PhysicsLayer.h"

namespace ai_test {

inline const char* TypeName(Morvane::AIStateType t) {
    static const char* names[] = {"None", "Idle", "Alerted", "Patrol", "Attack", "Feeding", "Pursuit", "Dead", "Rise"};
    const int i = static_cast<int>(t);
    return i >= 0 && i < 9 ? names[i] : "?";
}

// A state that records every call into a shared log ("enter Idle", "update Patrol", ...) and
// asks for `next` (itself by default).
class RecordingState : public Morvane::AIState {
public:
    RecordingState(Morvane::AIStateType type, std::vector<std::string>* log) : m_type(type), m_log(log), next(type) {}

    Morvane::AIStateType GetStateType() const override { return m_type; }
    Morvane::AIStateType OnUpdate() override {
        Write("update");
        if (onUpdate) onUpdate();
        return next;
    }
    void OnEnterState() override { Write("enter"); }
    void OnExitState() override { Write("exit"); }
    void OnDestinationReached(bool reached) override { Write(reached ? "reached" : "left"); }
    void OnTriggerEvent(Morvane::AITriggerEventType t, engine::Collider& other) override {
        static const char* kinds[] = {"Enter", "Stay", "Exit"};
        sensorLog.push_back(std::string(kinds[static_cast<int>(t)]) + " " + other.GetEntity().Name());
    }

    std::function<void()> onUpdate;
    std::vector<std::string> sensorLog;  // sensor contacts, kept apart from the call log

private:
    void Write(const std::string& what) {
        if (m_log) m_log->push_back(what + " " + TypeName(m_type));
    }
    Morvane::AIStateType m_type;
    std::vector<std::string>* m_log;

public:
    Morvane::AIStateType next;
};

class AIWorld {
public:
    AIWorld() {
        engine::PhysicsWorld& physics = engine::Physics::Of(world);
        physics.SetLayerName(PhysicsLayer::ENEMY, "Enemy");
        physics.SetLayerName(PhysicsLayer::PLAYER, "Player");
        physics.SetLayerName(PhysicsLayer::FLOOR, "Floor");
        engine::Entity* floor = world.CreateEntity("Floor");
        floor->SetLayer(PhysicsLayer::FLOOR);
        floor->GetTransform().SetPosition({0, -0.1f, 0});
        auto* box = floor->Add<engine::BoxShape>(glm::vec3(40, 0.2f, 40));
        box->navigationStatic = true;
        EXPECT_TRUE(world.Module<engine::NavMesh>().Bake(engine::NavBakeSettings{}));
    }

    // A root with a kinematic body and a capsule, the machine of type M, a sensor sphere child
    // with its own kinematic body, and a target trigger as a separate root object.
    template <class M = Morvane::AIStateMachine>
    M* MakeCharacter(const glm::vec3& at, const char* name = "Character") {
        engine::World::BuildScope build(world);
        engine::Entity* e = world.CreateEntity(name);
        e->SetLayer(PhysicsLayer::ENEMY);
        e->GetTransform().SetPosition(at);
        auto* rb = e->Add<engine::RigidBody>();
        rb->SetIsKinematic(true);
        e->Add<engine::CapsuleShape>(0.3f, 1.8f, engine::CapsuleShape::Y, glm::vec3(0, 0.9f, 0));
        M* m = e->Add<M>();

        engine::Entity* sensor = world.CreateEntity("Sensor", e);
        sensor->SetLayer(PhysicsLayer::ENEMY);
        sensor->GetTransform().SetLocalPosition({0, 1.0f, 0});
        sensor->Add<engine::RigidBody>()->SetIsKinematic(true);
        auto* sphere = sensor->Add<engine::SphereShape>(5.0f);
        sphere->SetIsTrigger(true);
        sensor->Add<Morvane::AISensor>();
        m->_sensorTrigger = sphere;

        engine::Entity* target = world.CreateEntity(std::string(name) + " Target");
        target->Add<engine::RigidBody>()->SetIsKinematic(true);
        auto* trig = target->Add<engine::SphereShape>(1.0f);
        trig->SetIsTrigger(true);
        trig->SetEnabled(false);
        m->_targetTrigger = trig;
        return m;
    }

    engine::TestWorld world;
};

}  // namespace ai_test
