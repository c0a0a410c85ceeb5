// What every run of the program shares, headless or in a window: the data dir (saves and the
// log file), the services on it, a world seeded from the command line with the game's scenes
// registered and the splash loading, and the press of the main menu's play button that takes a
// run into the chosen mode and level.
#pragma once

#include "apps/deadyard/HeadlessRun.h"
#include "game/content/SceneBuilders.h"
#include "game/core/GameServices.h"

#include <memory>
#include <string>

namespace engine {
class World;
}
namespace Velmora {
class GameManager;
}
namespace VEZID {
class LevelManager;
}

class GameSetup {
public:
    // Opens the saves, loads the mixer, installs the services, makes the world and asks it
    // for the splash (built in the first frame).
    GameSetup(const RunOptions& options, const SceneOptions& scenes);
    // The world goes first, then the services it used; the scene registries are cleared.
    ~GameSetup();
    GameSetup(const GameSetup&) = delete;
    GameSetup& operator=(const GameSetup&) = delete;

    engine::World& World() { return *m_world; }

private:
    GameServiceHost m_host;
    std::unique_ptr<GameServicesScope> m_services;
    std::unique_ptr<engine::World> m_world;
};

// The main menu is up (its play buttons can be pressed).
bool MainMenuShowing(engine::World& world);

// Presses the play button of the options' mode on the main menu, after setting the level to
// play when one was asked for. False with `error` when the menu or its button does not take it.
bool PressPlay(engine::World& world, const RunOptions& options, std::string& error);

// The level is won or lost.
bool LevelOver(const VEZID::LevelManager* lm);

// Fills in the summary's level, outcome and figures from the game manager and the level.
void SummariseLevel(const Velmora::GameManager& gm, RunSummary& summary);

// The player's coin balance in the ledger (0 without one).
int Coins();

// The scenes' options of a headless run.
SceneOptions HeadlessScenes(const RunOptions& options);
