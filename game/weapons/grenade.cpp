// The thrown grenade: fuse, sticking, and the explosion it leaves.
#include "game/weapons/grenade.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "game/core/Dispatcher.h"
#include "game/weapons/explosionForce.h"

void grenade::OnStart() { StartRoutine(Fuse(), "fuse"); }

engine::Routine grenade::Fuse() {
    engine::Log::Debug("[hit] waitanddestroy");
    co_await engine::Seconds(settings.waitTime);
    Explode();
}

void grenade::OnContactBegin(const engine::Contact& c) {
    if (m_stuck || m_exploded || !c.entity) return;
    // It rides along rather than hanging under the object, so the object's pool or scene
    // never takes the grenade with it (see OnAfterFrame).
    m_stuck = true;
    m_stuckTo = c.entity->RefThis();
    const engine::Transform& target = c.entity->GetTransform();
    m_localPosition = target.ToLocal(GetTransform().Position());
    m_localRotation = glm::inverse(target.Rotation()) * GetTransform().Rotation();
    if (engine::RigidBody* body = Get<engine::RigidBody>()) body->SetIsKinematic(true);
}

// After animation, so it follows a posed bone this very frame.
void grenade::OnAfterFrame() {
    if (!m_stuck || m_exploded) return;
    engine::Entity* target = m_stuckTo.Get();
    if (!target || target->IsDying() || !target->IsActiveInTree()) {
        Explode();
        return;
    }
    const engine::Transform& t = target->GetTransform();
    GetTransform().SetPosition(t.ToWorld(m_localPosition));
    GetTransform().SetRotation(t.Rotation() * m_localRotation);
}

void grenade::Explode() {
    if (m_exploded) return;
    m_exploded = true;
    engine::Log::Debug("[hit] explode");
    explosionForce::Spawn(GetWorld(), settings.explosion, GetTransform().Position(), Owner.Get());
    GetWorld().Destroy(&GetEntity());
}
