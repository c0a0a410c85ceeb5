// Removing a leftover "SceneIDMap".
#include "game/core/RemoveSceneIDMap.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

// Looks up one entity by name and destroys it on the spot; further ones would need further calls.
bool RemoveSceneIDMap::KillSceneIdMap(engine::World& world) {
    engine::Entity* map = world.Find("SceneIDMap");
    if (!map) return false;
    world.DestroyNow(map);
    engine::Log::Info("Cleared a SceneIDMap instance");
    return true;
}
