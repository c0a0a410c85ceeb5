// The launcher's slug: a timed end, or an explosion at its first contact.
#include "game/weapons/grenadierSlug.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "game/weapons/explosionForce.h"

void grenadierSlug::OnStart() { GetWorld().Destroy(&GetEntity(), settings.waitTime); }

void grenadierSlug::OnContactBegin(const engine::Contact&) {
    if (m_exploded) return;
    m_exploded = true;
    explosionForce::Spawn(GetWorld(), settings.explosion, GetTransform().Position(), nullptr);
    GetWorld().Destroy(&GetEntity());
}
