// The game UI manager, interim version: the level scene's one UI manager. It shows the timed
// dialog the level manager uses for its intro (remembering what it showed, running the action
// when the showing time is over) and follows the level messages with the screen state it will
// switch to. The real screens, time-scale changes and "GameState" broadcasts replace this in a
// later issue; the operations keep these names.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/core/GameState.h"
#include "game/core/Singleton.h"
#include "game/level/LevelState.h"

namespace Velmora {

class GameUIManager : public VEZID::Singleton<GameUIManager> {
public:
    using Action = std::function<void()>;

    GameUIManager() = default;
    GameUIManager(const GameUIManager& o) : VEZID::Singleton<GameUIManager>(o) {}

    // With a live UI manager: shows title and text and runs `action` after `showTime` seconds
    // of game time. Without one: runs `action` at once, so the level still starts.
    static void ShowDialog(const std::string& title, const std::string& desc, Action action, float showTime);

    // Level-message listener: Start / Continue -> Normal, Complete -> GameOver (Complete),
    // Failed -> GameOver (Fail); others change nothing.
    void OnLevelStateChanged(VEZID::LevelMessage message);

    Core::GameState::State stateMain() const { return m_stateMain; }
    Core::GameState::SubState stateSub() const { return m_stateSub; }

    // The last dialog shown, and how many were asked for.
    const std::string& DialogTitle() const { return m_dialogTitle; }
    const std::string& DialogText() const { return m_dialogText; }
    int DialogCount() const { return m_dialogCount; }
    bool DialogShowing() const { return IsRoutineRunning("ShowDialog"); }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroying() override;

private:
    void SetState(Core::GameState::State newState, Core::GameState::SubState sub);
    engine::Routine DialogRoutine(Action action, float showTime);

    Core::GameState::State m_stateMain = Core::GameState::State::Intro;
    Core::GameState::SubState m_stateSub = Core::GameState::SubState::Complete;
    Core::GameState::State _oldState = Core::GameState::State::Intro;
    Core::GameState::SubState _oldSub = Core::GameState::SubState::Complete;
    std::string m_dialogTitle;
    std::string m_dialogText;
    int m_dialogCount = 0;
    engine::EventToken m_levelMessages;
};

}  // namespace Velmora
