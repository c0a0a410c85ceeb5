// What the game manager, the player and the level clock ask of the level manager. They reach
// it through the registry ("LevelManager") or an editor-set handle typed as this interface, so
// the floors below the level never include it. The calls are synchronous, as on the class.
#pragma once

#include "engine/core/Event.h"
#include "game/core/LevelState.h"

namespace VEZID {

class ILevelManager {
public:
    // The level's broadcast; listeners subscribe and keep the token for as long as they listen.
    static inline engine::Event<LevelMessage> LevelMessageListener;

    virtual ~ILevelManager() = default;

    virtual LevelState GetLevelState() const = 0;
    // The player controller's death sequence is over.
    virtual void OnPlayerDeath() = 0;
    // A kill credited to the player.
    virtual void HandlePlayerScore(int score) = 0;
    // The clock finished a day.
    virtual void OnDayPassed(int currentDay) = 0;
    virtual void OnMainMenu() = 0;
    virtual void OnRestartLevel() = 0;
    // Resumes after a paid continue.
    virtual void OnContinueLevel() = 0;
    // The game manager raised its level number.
    virtual void OnNextLevel() = 0;
};

}  // namespace VEZID
