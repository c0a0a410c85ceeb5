// Names of the level states and messages, for log lines and test output.
#include "game/core/LevelState.h"

namespace VEZID {

// Turns level states and messages into text spelled like their enumerators, with one switch per
// enum. The returned pointers are string literals, so a caller may keep them and must not free
// them.
const char* ToString(LevelState s) {
    switch (s) {
        case LevelState::None: return "None";
        case LevelState::Intro: return "Intro";
        case LevelState::Start: return "Start";
        case LevelState::SpawningEnemies: return "SpawningEnemies";
        case LevelState::AllEnemiesSpawned: return "AllEnemiesSpawned";
        case LevelState::Stop: return "Stop";
        case LevelState::Lose: return "Lose";
        case LevelState::Win: return "Win";
    }
    // Reached by a number cast to LevelState that matches no case, such as 8.
    return "?";
}

const char* ToString(LevelMessage m) {
    switch (m) {
        case LevelMessage::Start: return "Start";
        case LevelMessage::Pause: return "Pause";
        case LevelMessage::StopSpawn: return "StopSpawn";
        case LevelMessage::End: return "End";
        case LevelMessage::Continue: return "Continue";
        case LevelMessage::Complete: return "Complete";
        case LevelMessage::Failed: return "Failed";
    }
    // LevelMessage starts at 1, so a zero-initialised message ends up here and prints as "?".
    return "?";
}

}  // namespace VEZID
