// The game's scenes and templates, registered with a world by name: "Splash" (the persistent
// game manager), "MainMenu", "LevelAR" (the level that serves every Story day and Survival) and
// "SelectLevel". The builders read the data assets under the content directory and take the
// mixer from the installed game services.
#pragma once

class GameConfig;

namespace engine {
class World;
}

namespace SceneNames {
inline constexpr const char* Splash = "Splash";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* LevelAR = "LevelAR";
inline constexpr const char* SelectLevel = "SelectLevel";
}  // namespace SceneNames

struct SceneOptions {
    // The level's player plays itself (headless runs; the desktop controls come later).
    bool autoPlayer = true;
};

// Loads the content once (the splash hands it to the game manager), enters the item catalogue
// into the installed purchase ledger, and registers the four scenes and the templates.
void RegisterScenes(engine::World& world, const SceneOptions& options = {});

// The enemy templates: the test zombie, and every name in the game tables' zombie collection
// that has no template of its own yet is a walking test enemy (TestWalker) for now.
void RegisterTemplates(engine::World& world, const GameConfig& config);
