// Helpers for the physics tests: building static boxes and bodies in a TestWorld, and a probe
// component that writes every trigger and contact hook it receives into a shared log.
#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "tests/support/engine/TestWorld.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace physicstest {

using engine::BoxShape;
using engine::Collider;
using engine::Entity;
using engine::RigidBody;
using engine::SphereShape;
using engine::World;

inline Entity* StaticBox(World& w, const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                         int layer = 0) {
    Entity* e = w.CreateEntity(name);
    e->GetTransform().SetPosition(pos);
    e->SetLayer(layer);
    e->Add<BoxShape>(size);
    return e;
}

// The ground: a 40 x 1 x 40 box whose top face is at y = 0.
inline Entity* Ground(World& w, int layer = 0) { return StaticBox(w, "Ground", {0, -0.5f, 0}, {40, 1, 40}, layer); }

inline Entity* SphereBody(World& w, const std::string& name, const glm::vec3& pos, float radius = 0.5f,
                          float mass = 1.0f, int layer = 0) {
    Entity* e = w.CreateEntity(name);
    e->GetTransform().SetPosition(pos);
    e->SetLayer(layer);
    e->Add<RigidBody>()->SetMass(mass);
    e->Add<SphereShape>(radius);
    return e;
}

inline Entity* BoxBody(World& w, const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                       float mass = 1.0f, int layer = 0) {
    Entity* e = w.CreateEntity(name);
    e->GetTransform().SetPosition(pos);
    e->SetLayer(layer);
    e->Add<RigidBody>()->SetMass(mass);
    e->Add<BoxShape>(size);
    return e;
}

// Writes "<entity> <hook> <other entity>" for every trigger / contact hook.
struct Probe : engine::Component {
    std::vector<std::string>* log = nullptr;
    int stays = 0;
    float lastDeltaTime = -1.0f;
    engine::Contact lastContact;

    explicit Probe(std::vector<std::string>* l) : log(l) {}
    void Write(const char* what, const Collider& other) {
        lastDeltaTime = GetWorld().GetTime().DeltaTime();
        if (log) log->push_back(GetEntity().Name() + " " + what + " " + other.GetEntity().Name());
    }
    void OnTriggerBegin(Collider& other) override { Write("begin", other); }
    void OnTriggerStay(Collider&) override {
        ++stays;
        lastDeltaTime = GetWorld().GetTime().DeltaTime();
    }
    void OnTriggerEnd(Collider& other) override { Write("end", other); }
    void OnContactBegin(const engine::Contact& c) override {
        lastContact = c;
        Write("contact", *c.collider);
    }
};

}  // namespace physicstest
