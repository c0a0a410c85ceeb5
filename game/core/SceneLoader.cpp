// The scene back-stack and the plain scene loads.
#include "game/core/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Core {

// Loads scenes by name and keeps a static stack, shared by every world, of the scenes that Load
// left. Load pushes and LoadPrevious pops, while LoadSceneAsync and RestartCurrentScene leave the
// stack alone. Going from A to B to C through Load leaves A, B, so the first step back gives B.
bool SceneLoader::Load(engine::World& world, std::string_view sceneName, engine::LoadMode mode) {
    engine::Scenes& scenes = world.GetScenes();
    if (!scenes.Has(sceneName)) {
        engine::Log::Error("[SceneLoader] scene '{}' is not registered; staying in '{}'", sceneName,
                           scenes.ActiveScene());
        return false;
    }
    if (!scenes.ActiveScene().empty()) loadedLevels.push_back(scenes.ActiveScene());
    scenes.Load(sceneName, mode);
    return true;
}

bool SceneLoader::LoadPrevious(engine::World& world) {
    if (loadedLevels.empty()) return false;
    // Copied, since a reference to back() would dangle after pop_back.
    const std::string previous = loadedLevels.back();
    loadedLevels.pop_back();
    engine::Scenes& scenes = world.GetScenes();
    // The name is already popped here, so after a failure the next call tries the scene before it.
    if (!scenes.Has(previous)) {
        // Only registered names are ever pushed; a world that lost one says so.
        engine::Log::Error("[SceneLoader] previous scene '{}' is not registered; nothing loaded", previous);
        return false;
    }
    // Calls the engine directly: going through Load would push the scene being left, and repeated
    // steps back would swap between two scenes.
    scenes.Load(previous, engine::LoadMode::Single);
    return true;
}

std::shared_ptr<engine::SceneLoad> SceneLoader::LoadSceneAsync(engine::World& world, std::string_view level) {
    return world.GetScenes().LoadAsync(level, engine::LoadMode::Single);
}

void SceneLoader::RestartCurrentScene() {
    engine::Scenes& scenes = GetWorld().GetScenes();
    if (scenes.ActiveScene().empty()) {
        engine::Log::Warn("[SceneLoader] no scene is active; nothing to restart");
        return;
    }
    scenes.Load(scenes.ActiveScene(), engine::LoadMode::Single);
}

}  // namespace Core
