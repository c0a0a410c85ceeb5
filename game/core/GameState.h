// The screen state record of a level: which state the in-level screens follow (intro,
// playing, paused, game over) and its detail. Sent with every change of the game UI state.
#pragma once

namespace Core {

class GameState {
public:
    enum class State : int { Intro = 0, Normal = 1, Paused = 2, GameOver = 3, Insert = 4 };
    // Complete is also the neutral detail of Intro and Normal.
    enum class SubState : int { Complete = 0, Fail = 1, Pause = 2, Popup = 3, Shop = 4 };

    GameState(State oldState, State newState) : old(oldState), current(newState) {}
    GameState(State oldState, State newState, SubState subState) : old(oldState), current(newState), sub(subState) {}

    State Old() const { return old; }
    State Current() const { return current; }
    SubState Sub() const { return sub; }

    State old = State::Intro;
    State current = State::Intro;
    SubState sub = SubState::Complete;
};

}  // namespace Core
