// Clears a leftover scene object named "SceneIDMap" (a stale lookup table a scene may carry).
#pragma once

#include "engine/core/Component.h"

namespace engine {
class World;
}

class RemoveSceneIDMap : public engine::Component {
public:
    // Destroys the active scene object named "SceneIDMap" at once and logs "Cleared a
    // SceneIDMap instance"; without one nothing happens and nothing is logged. Returns whether
    // one was cleared.
    static bool KillSceneIdMap(engine::World& world);
};
