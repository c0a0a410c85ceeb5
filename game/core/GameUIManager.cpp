// The game UI manager: screen state, time scale, "GameState" broadcasts and the screen buttons.
#include "game/core/GameUIManager.h"

#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/ILevelManager.h"
#include "game/core/PopupViewModel.h"
#include "game/core/Store.h"
#include "game/core/ViewModel.h"

namespace Velmora {

namespace {
// Turns level messages and button presses into one screen state, and makes the time scale and the
// other screens follow it. Level messages and most buttons end in SetState, which remembers the
// state being left, sets the time scale and broadcasts the change over the hub. Resume and the
// shop's return button depend on that one-step memory. Going home, restarting, moving on and
// continuing are passed to the game manager fetched in OnStart, so those buttons only log a
// warning before then.
constexpr const char* kUpdateInventoryMessage = "OnUpdateInventory";
}  // namespace

GameUIManager::GameUIManager(const GameUIManager& o)
    : VEZID::Singleton<GameUIManager>(o), settings(o.settings) {}

// ---- Lifecycle ----

void GameUIManager::OnCreate() {
    VEZID::Singleton<GameUIManager>::OnCreate();
    // A duplicate does not register, so it cannot take over the live instance's registry entry.
    if (IsInstance()) Store::Set(Store::GameUIManager, RefThis());
    // The time scale belongs to the world, so a freeze left by an earlier pause or game over would
    // otherwise carry into this screen.
    GetWorld().GetTime().SetTimeScale(1.0f);
}

void GameUIManager::OnStart() {
    if (IsInstance()) {
        _gameManager = Store::Get<GameManager>(Store::GameManager);
        // Called for its side effect: the dialog getters read the cached reference without
        // searching, so it has to be filled here.
        PopupManager();
        m_levelMessages = VEZID::ILevelManager::LevelMessageListener.Subscribe(
            [this](VEZID::LevelMessage m) { OnLevelStateChanged(m); });
    }
    SetState(State::Intro, SubState::Complete);
}

void GameUIManager::OnDestroying() {
    // The same guard as at creation: a departing duplicate must leave the live instance's registry
    // entry in place.
    if (IsInstance()) {
        Store::Set(Store::GameUIManager, nullptr);
        m_levelMessages.Reset();
    }
    VEZID::Singleton<GameUIManager>::OnDestroying();
}

PopupViewModel* GameUIManager::PopupManager() {
    if (!_popupManager) _popupManager = GetEntity().FindInChildren<PopupViewModel>(true);
    return _popupManager.Get();
}

// ---- The timed dialog ----

void GameUIManager::ShowDialog(const std::string& title, const std::string& desc, Action action, float showTime,
                               DialogClock clock) {
    GameUIManager* ui = instance();
    PopupViewModel* popup = ui && ui->IsEnabledInTree() ? ui->PopupManager() : nullptr;
    // The action runs at once when no popup can show the dialog, so a caller that continues its
    // flow in the action is not left waiting.
    if (!popup || !popup->IsEnabledInTree()) {
        if (ui) engine::Log::Warn("[GameUIManager] no usable popup screen for the dialog \"{}\"; its action runs now", title);
        if (action) action();
        return;
    }
    ui->m_dialogCount += 1;
    popup->ShowDialog(title, desc, std::move(action), showTime, clock);
}

std::string GameUIManager::DialogTitle() const {
    const PopupViewModel* p = _popupManager.Get();
    const engine::Text* t = p ? p->settings._title.Get() : nullptr;
    return t ? t->GetText() : std::string();
}

std::string GameUIManager::DialogText() const {
    const PopupViewModel* p = _popupManager.Get();
    const engine::Text* t = p ? p->settings._desc.Get() : nullptr;
    return t ? t->GetText() : std::string();
}

bool GameUIManager::DialogShowing() const {
    const PopupViewModel* p = _popupManager.Get();
    return p && p->DialogShowing();
}

// ---- State ----

void GameUIManager::OnLevelStateChanged(VEZID::LevelMessage message) {
    // A won and a lost level both end in GameOver, which freezes time; only the detail tells them
    // apart. Other messages leave the state alone.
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

// Remembers the state for a resume, freezes or runs the game for the new state and tells the
// screens. Insert is no target: it is refused after the remembered state has been taken, as
// callers of a resume would expect from the old code.
void GameUIManager::SetState(State newState, SubState sub) {
    _oldState = m_stateMain;
    _oldSub = m_stateSub;
    float scale = 1.0f;
    switch (newState) {
        case State::Intro:
        case State::Normal:
            scale = 1.0f;
            GetWorld().GetTime().SetTimeScale(scale);
            break;
        case State::Paused:
        case State::GameOver:
            scale = 0.0f;
            GetWorld().GetTime().SetTimeScale(scale);
            engine::Log::Info("set timeScale: {}", scale);
            break;
        default:
            engine::Log::Error("[GameUIManager] SetState: argument out of range (parameter 'newState'): {}",
                               Core::ToString(newState));
            // Leaves before the current state, the time scale or the listeners are touched.
            return;
    }
    // Stored before the broadcast, so a listener that asks for the state gets the new one.
    m_stateMain = newState;
    m_stateSub = sub;
    const Core::GameState message(_oldState, newState, sub);
    // The payload points at a local, so a receiver must copy what it needs and not keep the
    // pointer.
    GetWorld().Hub().Send(Core::ViewModel::kGameStateMessage, {}, engine::Value::Ptr(&message), RefThis());
}

// ---- Buttons and calls ----

void GameUIManager::OnPauseButton() { SetState(State::Paused, SubState::Pause); }
void GameUIManager::Pause() { SetState(State::Paused, SubState::Pause); }
// SetState takes its arguments by value, so overwriting the remembered pair inside it does not
// change the target.
void GameUIManager::OnResumeButton() { SetState(_oldState, _oldSub); }
// Ignores the remembered state: after a pause during Intro, resume returns to Intro while this
// goes to Normal.
void GameUIManager::Unpause() { SetState(State::Normal, SubState::Complete); }
void GameUIManager::GameOver(SubState sub) { SetState(State::GameOver, sub); }
void GameUIManager::OnCoinsClicked() {
    // Entering the shop overwrites the one-step memory, so both steps are kept apart. Pressing
    // coins again inside the shop must not replace them with the shop itself.
    if (m_stateMain != State::Paused || m_stateSub != SubState::Shop)
        m_shopReturn = ShopReturn{m_stateMain, _oldState, m_stateSub, _oldSub};
    SetState(State::Paused, SubState::Shop);
}

void GameUIManager::OnShopReturnButton() {
    if (m_shopReturn) {
        const ShopReturn back = *m_shopReturn;
        m_shopReturn.reset();
        SetState(back.state, back.sub);
        // Restored after SetState, which has just remembered the shop. Paused from Normal, then
        // shop, then back: the state is Paused again and the old state is Normal, so resume still
        // leads to the game.
        _oldState = back.old;
        _oldSub = back.oldSub;
    } else {
        SetState(_oldState, _oldSub);
    }
    GetWorld().Hub().SendNextUpdate(kUpdateInventoryMessage);
}

void GameUIManager::OnHomeButton() {
    // Set directly, without a state change or broadcast, because a paused or finished level has
    // the scale at 0.
    GetWorld().GetTime().SetTimeScale(1.0f);
    if (GameManager* gm = _gameManager.Get())
        gm->LoadHome();
    else
        engine::Log::Warn("[GameUIManager] OnHomeButton: no game manager to go home with");
}

void GameUIManager::OnRestartButton() {
    // Comes first so the clock runs again before the level is told to restart.
    SetState(State::Intro, SubState::Complete);
    if (GameManager* gm = _gameManager.Get())
        gm->RestartLevel();
    else
        engine::Log::Warn("[GameUIManager] OnRestartButton: no game manager to restart the level");
}

void GameUIManager::OnNextButton() {
    SetState(State::Intro, SubState::Complete);
    if (GameManager* gm = _gameManager.Get())
        gm->NextLevel();
    else
        engine::Log::Warn("[GameUIManager] OnNextButton: no game manager to start the next level");
}

std::string GameUIManager::NotEnoughCoinsText(int price) {
    return "Not enough coins! A continue costs " + std::to_string(price) + " coins.";
}

void GameUIManager::OnContinueButton() {
    GameManager* gm = _gameManager.Get();
    if (!gm) {
        engine::Log::Warn("[GameUIManager] OnContinueButton: no game manager to continue the level");
        return;
    }
    // Success needs no state change here, as the level's Continue message brings Normal back;
    // Unavailable has already been logged by ContinueLevel.
    if (gm->ContinueLevel() != ContinueResult::NotEnoughFunds) return;
    const std::string text = NotEnoughCoinsText(GameManager::GameConfig().ContinueFunds);
    if (PopupViewModel* popup = PopupManager())
        popup->Show(text);
    else
        engine::Log::Warn("[GameUIManager] no popup screen to say: {}", text);
}

void GameUIManager::OnExitButton() {
    engine::Log::Info("OnExitButton");
    ExitGame();
}

// Only raises a static flag, so it works without an instance and closes nothing by itself.
void GameUIManager::ExitGame() { s_quitRequested = true; }

}  // namespace Velmora
