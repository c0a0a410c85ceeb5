// Damage from particles that touch something.
#include "game/damage/ParticleDamage.h"

#include "engine/render/ParticleEmitter.h"
#include "game/damage/HitRouting.h"

// Sends one damage message for each collision the emitter lists, so an object listed twice is hurt
// twice; entities that no longer exist are skipped.
void ParticleDamage::OnAfterFrame() {
    const engine::ParticleEmitter* emitter = Get<engine::ParticleEmitter>();
    if (!emitter) return;
    for (const engine::ParticleEmitter::Collision& c : emitter->Collisions())
        if (engine::Entity* e = c.entity.Get()) VEZID::HitRouting::RouteParticleHit(e, settings.damage);
}
