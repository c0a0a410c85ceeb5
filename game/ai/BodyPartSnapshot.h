// One bone's pose at a moment: the pose a ragdoll ended in (world), or the bind pose a reset
// puts back (local to the bone's parent, so it holds wherever the zombie was spawned).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Entity.h"
#include "engine/core/Ref.h"

namespace Morvane {

struct BodyPartSnapshot {
    engine::Ref<engine::Entity> transform;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Morvane
