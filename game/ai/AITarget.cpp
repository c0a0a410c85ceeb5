// Target records: accepted only near the navigation mesh.
#include "game/ai/AITarget.h"

#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"

namespace Morvane {

// The mesh test runs before any field is written, so the record ends up either holding the whole
// new stimulus or empty, never a mix.
void AITarget::Set(engine::World& world, AITargetType t, engine::Collider* c, const glm::vec3& p, float d) {
    engine::NavMesh* mesh = world.FindModule<engine::NavMesh>();
    if (!mesh || !mesh->IsBaked() || !mesh->NearestPoint(p, kNavMeshAcceptDistance)) {
        // Rejection also wipes the stimulus held before, so callers check IsEmpty() after Set.
        Clear();
        return;
    }
    _type = t;
    _collider = engine::Ref<engine::Collider>(c);
    _position = p;
    _distance = d;
    _time = world.GetTime().TimeSinceStart();
}

void AITarget::Clear() {
    _type = AITargetType::None;
    _collider.Reset();
    _position = glm::vec3(0.0f);
    // Infinity lets a plain "nearer than" comparison accept the first finite stimulus.
    _distance = std::numeric_limits<float>::infinity();
    _time = 0.0f;
}

}  // namespace Morvane
