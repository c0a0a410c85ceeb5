// Play buttons to the game manager.
#include "game/core/MainMenuManager.h"

#include "engine/core/Log.h"
#include "game/core/GameManager.h"

// Passes a button's mode on through two checks: it must equal one of the two enum values, and a
// game manager must exist. PlayGame is reached only when both hold.
void MainMenuManager::OnPlayGameClicked(int mode) {
    if (mode != static_cast<int>(Velmora::GamePlayMode::Story) &&
        mode != static_cast<int>(Velmora::GamePlayMode::Survival)) {
        engine::Log::Error("[MainMenuManager] play mode {} is neither Story (0) nor Survival (1)", mode);
        return;
    }
    Velmora::GameManager* gm = Velmora::GameManager::instance();
    if (!gm) {
        engine::Log::Error("[MainMenuManager] no game manager: the first scene makes it; nothing to play");
        return;
    }
    gm->PlayGame(mode);
}
