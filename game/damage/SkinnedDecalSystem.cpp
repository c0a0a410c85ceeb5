// Blood marks projected onto a character's bone colliders.
#include "game/damage/SkinnedDecalSystem.h"

#include <glm/geometric.hpp>

#include <cmath>

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Decal.h"

namespace VEZID {

// Casts a ray through the scene, puts a mark on the first listed hit that belongs to this
// character, and records it in a fixed ring of references. Hits on anything else are passed over,
// so a wall or another character in between does not stop the mark. Clear empties the same ring,
// and DecalCount counts the entries that still resolve.
engine::Entity* SkinnedDecalSystem::CreateDecal(const DecalKind& kind, const glm::vec3& origin,
                                                const glm::vec3& direction, const glm::vec3& up) {
    // A zero direction cannot be normalized for the cast below.
    if (glm::length(direction) < 1e-6f) return nullptr;
    engine::World& world = GetWorld();
    // Rays see the whole scene; the first hit on this character's own body takes the mark.
    static thread_local std::vector<engine::CastHit> hits;
    hits.clear();
    engine::Physics::CastRayAll(world, origin, glm::normalize(direction), settings.maxDistance, engine::kAllLayers,
                                engine::QueryTriggers::Ignore, hits);
    engine::Transform& self = GetTransform();
    for (const engine::CastHit& hit : hits) {
        if (!hit.entity || !hit.entity->GetTransform().IsChildOf(self)) continue;
        engine::Random& random = world.GetRandom();
        float spin = kind.randomRotation ? random.Range(0.0f, 360.0f) : 0.0f;
        if (!kind.randomRotation && glm::length(up) > 1e-6f) {
            // Without a random spin the mark's up follows the hit normal's direction on screen.
            spin = glm::degrees(std::atan2(up.x, up.y));
        }
        // Parented to the entity that was hit, so the mark follows that bone from then on.
        engine::Entity* mark = world.CreateEntity("Decal", hit.entity);
        mark->GetTransform().SetPosition(hit.point);
        mark->GetTransform().SetRotation(engine::Decal::OrientTo(hit.normal, spin));
        engine::Decal* decal = mark->Add<engine::Decal>();
        decal->settings.size = kind.size;
        if (kind.randomSizeRange.x > 0.0f && kind.randomSizeRange.y > 0.0f) {
            const float s = random.Range(kind.randomSizeRange.x, kind.randomSizeRange.y);
            decal->settings.size = glm::vec2(s, s);
        }
        decal->settings.color = kind.color;
        decal->settings.seed = random.Value();
        // Once the ring has wrapped, m_next points at the oldest mark: twelve marks fill slots 0
        // to 11, and the thirteenth replaces slot 0. The slot may also hold a mark that is already
        // gone, hence the test.
        if (engine::Entity* old = m_decals[static_cast<size_t>(m_next)].Get()) world.Destroy(old);
        m_decals[static_cast<size_t>(m_next)] = mark;
        m_next = (m_next + 1) % kMaxDecals;
        return mark;
    }
    return nullptr;
}

void SkinnedDecalSystem::Clear() {
    for (engine::Ref<engine::Entity>& d : m_decals) {
        if (engine::Entity* e = d.Get()) GetWorld().Destroy(e);
        d = engine::Ref<engine::Entity>();
    }
    m_next = 0;
}

int SkinnedDecalSystem::DecalCount() const {
    int n = 0;
    for (const engine::Ref<engine::Entity>& d : m_decals)
        if (d.Get()) ++n;
    return n;
}

}  // namespace VEZID
