// Interim game UI manager: the timed dialog and the screen state that follows the level.
#include "game/core/GameUIManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/Store.h"
#include "game/level/LevelManager.h"

namespace Velmora {

using State = Core::GameState::State;
using SubState = Core::GameState::SubState;

void GameUIManager::OnCreate() {
    VEZID::Singleton<GameUIManager>::OnCreate();
    if (IsInstance()) Store::Set(Store::GameUIManager, RefThis());
}

void GameUIManager::OnStart() {
    if (IsInstance())
        m_levelMessages = VEZID::LevelManager::LevelMessageListener.Subscribe(
            [this](VEZID::LevelMessage m) { OnLevelStateChanged(m); });
    SetState(State::Intro, SubState::Complete);
}

void GameUIManager::OnDestroying() {
    if (IsInstance()) {
        Store::Set(Store::GameUIManager, nullptr);
        m_levelMessages.Reset();
    }
    VEZID::Singleton<GameUIManager>::OnDestroying();
}

void GameUIManager::ShowDialog(const std::string& title, const std::string& desc, Action action, float showTime) {
    GameUIManager* ui = instance();
    if (!ui || !ui->IsActiveAndEnabled()) {
        if (action) action();
        return;
    }
    engine::Log::Info("[GameUIManager] ShowDialog \"{}\": {}", title, desc);
    ui->m_dialogTitle = title;
    ui->m_dialogText = desc;
    ui->m_dialogCount += 1;
    ui->StartRoutine(ui->DialogRoutine(std::move(action), showTime), "ShowDialog");
}

engine::Routine GameUIManager::DialogRoutine(Action action, float showTime) {
    co_await engine::Seconds(showTime);
    if (action) action();
}

void GameUIManager::OnLevelStateChanged(VEZID::LevelMessage message) {
    switch (message) {
        case VEZID::LevelMessage::Start:
        case VEZID::LevelMessage::Continue:
            SetState(State::Normal, SubState::Complete);
            break;
        case VEZID::LevelMessage::Complete:
            SetState(State::GameOver, SubState::Complete);
            break;
        case VEZID::LevelMessage::Failed:
            SetState(State::GameOver, SubState::Fail);
            break;
        default:
            break;
    }
}

// Interim: only records the state the screens will follow.
void GameUIManager::SetState(State newState, SubState sub) {
    _oldState = m_stateMain;
    _oldSub = m_stateSub;
    m_stateMain = newState;
    m_stateSub = sub;
}

}  // namespace Velmora
