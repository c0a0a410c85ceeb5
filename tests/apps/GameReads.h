// What the window tests compare the screen with: the game's own state, read (never written)
// through the level manager and the player.
#pragma once

#include <string>

#include "game/core/LevelState.h"

namespace window_test {

// The level's state; LevelState::None when no level runs.
VEZID::LevelState LevelStateNow();
bool LevelPlaying();  // spawning, or all spawned and not over
bool LevelOver();     // won or lost
// Zombies alive in the level (active and not dead).
int ZombiesAlive();
// The player's health; -1 without a player.
int PlayerHealth();
bool PlayerAlive();
// The weapon in hand's magazine and reserve; -1 without one.
int Magazine();
int Reserve();
// What a full magazine of the weapon in hand holds; -1 without one.
int MagazineSize();
// Whether a weapon switch or a reload is under way (the figures are in motion).
bool WeaponBusy();
// The weapon in hand is up and still, as a player sees it: not being switched, drawn, fired
// or reloaded (no clip of its own plays), so a click now is a shot.
bool WeaponReady();
// Zombies the level counts as killed.
int LevelKills();

}  // namespace window_test
