// Random places inside a spawn area.
#include "game/level/SpawnArea.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace VEZID {

// Offsets the area's world position by half extents either way: width 4 at x 10 gives x from 8 to
// 12.
glm::vec3 SpawnArea::GetPosition() {
    engine::Random& random = GetWorld().GetRandom();
    const float dx = random.Range(-settings.width * 0.5f, settings.width * 0.5f);
    const float dz = random.Range(-settings.height * 0.5f, settings.height * 0.5f);
    return GetTransform().Position() + glm::vec3(dx, 0.0f, dz);
}

}  // namespace VEZID
