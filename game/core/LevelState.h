// The level's states and the broadcast that tells the rest of the level what happens.
#pragma once

namespace VEZID {

// Start and Stop exist for completeness; no transition enters them.
enum class LevelState : int {
    None = 0,
    Intro = 1,
    Start = 2,
    SpawningEnemies = 3,
    AllEnemiesSpawned = 4,
    Stop = 5,
    Lose = 6,
    Win = 7,
};

// There is no value 0. End is handled by listeners; the level manager never sends it.
enum class LevelMessage : int {
    Start = 1,      // play begins, spawning may start
    Pause = 2,      // the player lost; spawners pause
    StopSpawn = 3,  // stop all spawning
    End = 4,        // stop and end all spawners
    Continue = 5,   // play resumes after a paid continue
    Complete = 6,   // the level was won
    Failed = 7,     // the level was lost
};

const char* ToString(LevelState s);
const char* ToString(LevelMessage m);

}  // namespace VEZID
