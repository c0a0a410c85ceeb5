// The clock a timed dialog waits on: the level's own dialogs wait in game time, so a pause holds
// them; a screen's dialog may wait in real time and run out while the game is frozen.
#pragma once

enum class DialogClock {
    Game,  // stands still while the game is paused or frozen
    Real,  // goes on while the game is frozen
};
