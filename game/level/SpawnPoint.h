// One fixed spawn place: the field's own position, raised by baseY (a point set on the ground
// can lift its enemies clear of it).
#pragma once

#include "game/level/SpawnField.h"

namespace VEZID {

class SpawnPoint : public SpawnField {
public:
    float baseY = 0.0f;  // editor-set height offset

    SpawnPoint() = default;
    SpawnPoint(const SpawnPoint& o) : SpawnField(o), baseY(o.baseY) {}

    // (x, y + baseY, z) of its world position; logs "[SpawnPoint] GetPosition (x, y, z)".
    glm::vec3 GetPosition() override;
};

}  // namespace VEZID
