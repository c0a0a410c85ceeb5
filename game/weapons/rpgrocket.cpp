// The rocket: thrust, fuse and the explosion at its first contact.
#include "game/weapons/rpgrocket.h"

#include <glm/vec3.hpp>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "game/weapons/explosionForce.h"

// Flies the rocket until its fuse or a contact, whichever comes first, leads to Explode.
void rpgrocket::OnStart() { StartRoutine(Fuse(), "fuse"); }

engine::Routine rpgrocket::Fuse() {
    co_await engine::Seconds(settings.waitTime);
    Explode();
}

void rpgrocket::OnFixedStep() {
    if (m_exploded) return;
    if (engine::RigidBody* body = Get<engine::RigidBody>()) body->PushLocal(glm::vec3(0.0f, 0.0f, settings.speed));
}

void rpgrocket::OnContactBegin(const engine::Contact&) { Explode(); }

void rpgrocket::Explode() {
    // Another contact or the fuse can still arrive after the first explosion; the flag, set before
    // the spawn, lets only one through.
    if (m_exploded) return;
    m_exploded = true;
    explosionForce::Spawn(GetWorld(), settings.explosion, GetTransform().Position(), nullptr);
    // Comes last, because the spawn above still reads the rocket's position.
    GetWorld().Destroy(&GetEntity());
}
