// The screen state record of a level: the state the in-level screens follow (intro, playing,
// paused, game over) and its detail. The game UI manager sends one with every change, as the
// payload of the hub message "GameState".
#pragma once

namespace Core {

class GameState {
public:
    // Insert is not a valid target of a change.
    enum class State : int { Intro = 0, Normal = 1, Paused = 2, GameOver = 3, Insert = 4 };
    // Complete is also the neutral detail of Intro and Normal.
    enum class SubState : int { Complete = 0, Fail = 1, Pause = 2, Popup = 3, Shop = 4 };

    GameState(State oldState, State newState) : old(oldState), current(newState) {}
    GameState(State oldState, State newState, SubState subState) : old(oldState), current(newState), sub(subState) {}

    State Old() const { return old; }
    State Current() const { return current; }
    SubState Sub() const { return sub; }

private:
    State old = State::Intro;
    State current = State::Intro;
    SubState sub = SubState::Complete;
};

// Names for log lines ("Normal", "Shop", ...); "?" for a value outside the enumeration.
const char* ToString(GameState::State s);
const char* ToString(GameState::SubState s);

}  // namespace Core
