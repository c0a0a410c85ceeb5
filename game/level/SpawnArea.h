// A flat rectangular spawn place centred on the field: width along world x, height along world
// z (the field's rotation is ignored, so an area is laid out in world axes). Each call draws a
// fresh place from the world's seeded random numbers.
#pragma once

#include "game/level/SpawnField.h"

namespace VEZID {

class SpawnArea : public SpawnField {
public:
    struct Settings {
        float width = 1.0f;   // extent along world x
        float height = 1.0f;  // extent along world z
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    SpawnArea() = default;

    // Its position moved by a uniform offset in [-width/2, width/2] along x, then one in
    // [-height/2, height/2] along z; the y of the result is the area's own.
    glm::vec3 GetPosition() override;
};

}  // namespace VEZID
