// One fixed spawn place: the field's own position, raised by baseY (a point set on the ground
// can lift its enemies clear of it).
#pragma once

#include "game/level/SpawnField.h"

namespace VEZID {

class SpawnPoint : public SpawnField {
public:
    struct Settings {
        float baseY = 0.0f;  // height offset
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    SpawnPoint() = default;

    // (x, y + baseY, z) of its world position; logs "[SpawnPoint] GetPosition (x, y, z)".
    glm::vec3 GetPosition() override;
};

}  // namespace VEZID
