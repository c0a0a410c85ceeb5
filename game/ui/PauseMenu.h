// The pause menu: opens with the game state Paused and closes otherwise, shows or hides the
// HUD's pause button, and asks for confirmation before leaving for the level select or
// restarting (a first press shows the confirm button and greys the top panel, a second press
// withdraws it). The confirm buttons are bound in the screens to the game UI manager's home
// and restart buttons.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "game/core/ViewModel.h"

namespace engine {
class Button;
class Canvas;
class Entity;
class Image;
class Text;
}  // namespace engine

namespace Velmora {

class PauseMenu : public Core::ViewModel {
public:
    enum class State : int { Open = 0, LevelSelectPressed = 1, RestartPressed = 2, Closed = 3 };

    struct Settings {
        // A missing one skips the steps that need it.
        engine::Ref<engine::Entity> pauseButton;
        engine::Ref<engine::Canvas> pauseMenuCanvas;
        engine::Ref<engine::Text> titleText;
        engine::Ref<engine::Text> descriptionText;
        engine::Ref<engine::Button> levelSelectConfirmButton;
        engine::Ref<engine::Button> restartConfirmButton;
        engine::Ref<engine::Button> levelSelectButton;
        engine::Ref<engine::Button> restartButton;
        engine::Ref<engine::Image> topPanel;
        glm::vec4 topPanelDisabledColor{0.0f, 0.0f, 0.0f, 1.0f};
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    // The view-model step, then the menu starts closed with its canvas off.
    void OnCreate() override;
    void OnGameStateChanged(const Core::GameState& message) override;

    void OpenPauseMenu();
    void ClosePauseMenu();
    void LevelSelectPressed();
    void RestartPressed();

    State GetState() const { return m_State; }

private:
    void SetPauseButton(bool shown);
    void SetTopPanel(const glm::vec4& color);

    State m_State = State::Closed;
};

const char* ToString(PauseMenu::State s);

}  // namespace Velmora
