// Names of the screen states for log lines.
#include "game/core/GameState.h"

namespace Core {

// Turns state and sub-state values into fixed strings for logging. Neither switch has a default,
// so a compiler can warn about an unhandled enumerator, while a value cast from outside the
// enumeration falls through to "?", never null.
const char* ToString(GameState::State s) {
    switch (s) {
        case GameState::State::Intro: return "Intro";
        case GameState::State::Normal: return "Normal";
        case GameState::State::Paused: return "Paused";
        case GameState::State::GameOver: return "GameOver";
        case GameState::State::Insert: return "Insert";
    }
    return "?";
}

const char* ToString(GameState::SubState s) {
    switch (s) {
        case GameState::SubState::Complete: return "Complete";
        case GameState::SubState::Fail: return "Fail";
        case GameState::SubState::Pause: return "Pause";
        case GameState::SubState::Popup: return "Popup";
        case GameState::SubState::Shop: return "Shop";
    }
    return "?";
}

}  // namespace Core
