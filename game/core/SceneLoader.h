// The scene loader: a static back-stack of the scenes left through Load, so a "back" button can
// return to where the player came from, and thin calls for loading by name. The engine knows
// scenes by name (there are no build indices), so the stack keeps scene names.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scenes.h"

namespace engine {
class World;
}

namespace Core {

class SceneLoader : public engine::Component {
public:
    struct Settings {
        // Nothing here reads it.
        std::string sceneToLoadName = "LevelSelect";
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Pushes the active scene's name, then loads `sceneName` (at the end of the frame). An
    // unregistered name logs an error and changes nothing, the stack included; returns whether
    // the load was asked for. Before any scene is active there is nothing to push.
    static bool Load(engine::World& world, std::string_view sceneName,
                     engine::LoadMode mode = engine::LoadMode::Single);
    // Pops the last scene left and loads it (single). With an empty stack nothing happens and
    // false is returned.
    static bool LoadPrevious(engine::World& world);
    // Starts a background load of `level` (single) and hands back the pending operation; an
    // unregistered name comes back failed and done at once.
    static std::shared_ptr<engine::SceneLoad> LoadSceneAsync(engine::World& world, std::string_view level);

    // Loads the active scene again by its name.
    void RestartCurrentScene();

    // The back-stack, oldest first (the top is the back()).
    static const std::vector<std::string>& LoadedLevels() { return loadedLevels; }
    // Empties it: a program starts with none, and so does every test.
    static void ClearLoadedLevels() { loadedLevels.clear(); }

private:
    static inline std::vector<std::string> loadedLevels;
};

}  // namespace Core
