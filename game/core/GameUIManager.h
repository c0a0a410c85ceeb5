// The game UI manager: the level scene's one owner of the screen state. It turns the level's
// messages and the screen buttons into state changes, sets the time scale for each state
// (running in Intro and Normal, frozen while Paused and at GameOver) and announces every
// change at once on the message hub as "GameState" with a Core::GameState payload; the view
// models show and hide themselves from that. It forwards the buttons that leave, restart or
// continue the level to the game manager and shows the level's timed dialogs through the
// popup screen among its children.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/DialogClock.h"
#include "game/core/GameState.h"
#include "game/core/LevelState.h"
#include "game/core/Singleton.h"

class PopupViewModel;

namespace engine {
class Entity;
}

namespace Velmora {

class GameManager;

class GameUIManager : public VEZID::Singleton<GameUIManager> {
public:
    using State = Core::GameState::State;
    using SubState = Core::GameState::SubState;
    using Action = std::function<void()>;

    struct Settings {
        // References to the screens, for finding them; the operations below do not use
        // them (the view models show and hide the screens).
        engine::Ref<engine::Entity> menuCanvas;
        engine::Ref<engine::Entity> hudCanvas;
        engine::Ref<engine::Entity> gameOverCanvas;
        engine::Ref<engine::Entity> CompleteView;
        engine::Ref<engine::Entity> FaileView;
        engine::Ref<engine::Entity> MobileInputUI;
        bool pauseGame = false;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // Offered to listeners (old state, new state); no operation raises it.
    engine::Event<State, State> stateChanged;

    GameUIManager() = default;
    // The settings; the screen state and the listeners start afresh.
    GameUIManager(const GameUIManager& o);

    // With a live UI manager whose popup screen is usable, the popup's timed dialog shows the
    // title and text and runs `action` after `showTime` seconds on `clock`: game time for the
    // level's own dialogs, so a pause holds them (and the level's start) until it is lifted.
    // Otherwise `action` runs at once, so the level still starts.
    static void ShowDialog(const std::string& title, const std::string& desc, Action action, float showTime,
                           DialogClock clock = DialogClock::Game);

    // Level-message listener: Start / Continue -> Normal, Complete -> GameOver (Complete),
    // Failed -> GameOver (Fail); other messages change nothing.
    void OnLevelStateChanged(VEZID::LevelMessage message);

    // ---- Buttons and calls ----
    void OnPauseButton();  // Paused (Pause)
    void Pause();          // Paused (Pause)
    void OnResumeButton();  // back to the state before the last change
    void Unpause();         // Normal (Complete)
    void GameOver(SubState sub);
    void OnCoinsClicked();  // Paused (Shop)
    // Back to the state before, then "OnUpdateInventory" at the hub's next update.
    void OnShopReturnButton();
    // Time scale 1, then the game manager's LoadHome.
    void OnHomeButton();
    // Intro (Complete), then the game manager's RestartLevel / NextLevel.
    void OnRestartButton();
    void OnNextButton();
    // Asks the game manager for a paid continue; when the coins do not cover the price, the
    // popup tells the player so and nothing else changes.
    void OnContinueButton();
    // Logs "OnExitButton" and asks the program to quit.
    void OnExitButton();
    // Asks the program to quit; needs no manager, so the main menu's Quit button uses it too.
    static void ExitGame();

    // ---- State ----
    State stateMain() const { return m_stateMain; }
    SubState stateSub() const { return m_stateSub; }
    void SetStateSub(SubState sub) { m_stateSub = sub; }
    State OldState() const { return _oldState; }
    SubState OldSub() const { return _oldSub; }

    // The popup screen among its children (looked up on first need).
    PopupViewModel* PopupManager();
    // The text of the popup that answers a continue the coins do not cover.
    static std::string NotEnoughCoinsText(int price);

    // The last timed dialog the popup shows, and how many were handed to it.
    std::string DialogTitle() const;
    std::string DialogText() const;
    int DialogCount() const { return m_dialogCount; }
    bool DialogShowing() const;

    // Set by ExitGame: the program's main loop ends when it sees it.
    static bool QuitRequested() { return s_quitRequested; }
    static void ClearQuitRequest() { s_quitRequested = false; }

    // Still listening to the level messages (tests check that destruction removes it).
    bool ListeningToLevel() const { return m_levelMessages.Active(); }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroying() override;

protected:
    // Every change goes through here (protected so tests can reach the refused target Insert).
    void SetState(State newState, SubState sub);

private:

    State m_stateMain = State::Intro;
    SubState m_stateSub = SubState::Complete;
    State _oldState = State::Intro;
    SubState _oldSub = SubState::Complete;
    // Where the shop was opened from, and what that state would resume to: Back returns there,
    // so a shop opened from the pause menu leaves Resume going back to play.
    struct ShopReturn {
        State state, old;
        SubState sub, oldSub;
    };
    std::optional<ShopReturn> m_shopReturn;
    engine::Ref<GameManager> _gameManager;
    engine::Ref<PopupViewModel> _popupManager;
    int m_dialogCount = 0;
    engine::EventToken m_levelMessages;

    static inline bool s_quitRequested = false;
};

}  // namespace Velmora
