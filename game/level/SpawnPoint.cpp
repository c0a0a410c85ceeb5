// The fixed spawn place and its diagnostic line.
#include "game/level/SpawnPoint.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Entity.h"

namespace VEZID {

glm::vec3 SpawnPoint::GetPosition() {
    const glm::vec3 p = GetTransform().Position();
    const glm::vec3 position(p.x, p.y + settings.baseY, p.z);
    engine::Log::Info("[SpawnPoint] GetPosition ({:.2f}, {:.2f}, {:.2f})", position.x, position.y, position.z);
    return position;
}

}  // namespace VEZID
