// The game's scenes and templates, registered with a world by name: "Splash" (the persistent
// game manager and audio manager; it goes straight on to the menu), "MainMenu" (title, the
// Story and Survival play buttons, level select, audio settings, the player's figures, Quit on
// the desktop), "SelectLevel" (a button per level, the locked ones marked), "Loading" (the
// loading screen that enters the level) and "LevelAR" (the level that serves every Story day
// and Survival, with its screens). The builders read the
// data assets under the content directory and take the mixer from the installed services.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class GameConfig;

namespace VEZID {
struct ZombieContent;
}

namespace engine {
class Button;
class World;
}  // namespace engine

namespace SceneNames {
inline constexpr const char* Splash = "Splash";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* LevelAR = "LevelAR";
inline constexpr const char* SelectLevel = "SelectLevel";
inline constexpr const char* Loading = "Loading";
}  // namespace SceneNames

// Names of the menu screens' parts, for code that presses their buttons (headless runs, bots,
// tests). Each scene's canvas is a root entity named after the scene.
namespace MenuNames {
inline constexpr const char* Title = "Title";
inline constexpr const char* Story = "Story";        // plays Story (mode 0)
inline constexpr const char* Survival = "Survival";  // plays Survival (mode 1)
inline constexpr const char* Levels = "Levels";      // to the level select, after a fade
inline constexpr const char* Audio = "Audio";        // opens the settings (volumes, look)
inline constexpr const char* AudioSettings = "AudioSettings";
inline constexpr const char* Close = "Close";        // closes the settings
inline constexpr const char* LookSpeed = "LookSpeed";    // the settings' look speed slider
inline constexpr const char* InvertLook = "InvertLook";  // the settings' inverted look toggle
inline constexpr const char* Back = "Back";          // level select back to the menu
inline constexpr const char* Quit = "Quit";          // ends the program (desktop only)
inline constexpr const char* Shop = "ShopButton";    // opens the shop ("Shop") over the menu
// A level-select button: "Level" + the level number, with its name in "Label" and under it
// "State": "Won", "New" (playable, not won yet) or "Locked" (greyed out, takes no press).
inline constexpr const char* LevelButtonPrefix = "Level";
inline constexpr const char* LevelState = "State";
inline constexpr const char* LevelWon = "Won";
inline constexpr const char* LevelNew = "New";
inline constexpr const char* LevelLocked = "Locked";
}  // namespace MenuNames

struct SceneOptions {
    // The player plays with the on-screen controls (the phone's way; on the desktop the mouse
    // stands in for the finger) instead of mouse and keys.
    bool touchControls = false;
    // The run plays in the desktop's simulated AR room (--ar-sim) instead of plain 3D.
    bool arSim = false;
    // With arSim: a recorded device-pose track (JSON) drives the simulated device instead of
    // the mouse and keys; empty, missing or malformed falls back to them.
    std::string arPoseTrack;
    // The level's clock starts at morning instead of midnight (--morning: daylight pictures).
    bool startAtMorning = false;
    // The developer's switch (--debug): the level gets the debug hit keys (H deals a hit along
    // the crosshair ray, Shift+H a hard one) and their line on the diagnostics overlay. Off, a
    // player's H does nothing and the overlay shows only the frame times.
    bool debug = false;
    // The main menu has a Quit button that ends the program (the desktop's; a phone app is
    // left the phone's way).
    bool quitButton = false;
};

// Loads the content once (the splash hands it to the game manager), enters the item catalogue
// into the installed purchase ledger, names the loading scene for the loading screen, and
// registers the scenes and the templates.
void RegisterScenes(engine::World& world, const SceneOptions& options = {});

// The game's templates: the screens, the loot and the impacts, and the zombie template (body
// parts, ragdoll, pooled life, tuned and voiced from `zombie`; null: the default tuning and no
// sounds) under every name in the game tables' zombie collection that has no template of its own.
void RegisterTemplates(engine::World& world, const GameConfig& config,
                       std::shared_ptr<const VEZID::ZombieContent> zombie = nullptr);

// The button at `path` under the root entity named `canvas` (active or not), or null.
engine::Button* FindButton(const engine::World& world, std::string_view canvas, std::string_view path);
