// The pause menu and its confirmation steps.
#include "game/ui/PauseMenu.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace Velmora {

namespace {
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

void SetButtonShown(const engine::Ref<engine::Button>& b, bool shown) {
    if (engine::Button* button = b.Get()) button->GetEntity().Activate(shown);
}
void SetButtonInteractable(const engine::Ref<engine::Button>& b, bool interactable) {
    if (engine::Button* button = b.Get()) button->SetInteractable(interactable);
}
}  // namespace

const char* ToString(PauseMenu::State s) {
    switch (s) {
        case PauseMenu::State::Open: return "Open";
        case PauseMenu::State::LevelSelectPressed: return "LevelSelectPressed";
        case PauseMenu::State::RestartPressed: return "RestartPressed";
        case PauseMenu::State::Closed: return "Closed";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

// Only the canvas is switched off here; the buttons and top panel keep their initial look until
// ClosePauseMenu first runs.
void PauseMenu::OnCreate() {
    Core::ViewModel::OnCreate();
    if (engine::Canvas* c = settings.pauseMenuCanvas.Get()) c->SetEnabled(false);
    m_State = State::Closed;
}

void PauseMenu::SetPauseButton(bool shown) {
    if (engine::Entity* b = settings.pauseButton.Get()) b->Activate(shown);
}

void PauseMenu::SetTopPanel(const glm::vec4& color) {
    // Image has settings of its own that hide those of its base, so the qualifier is needed to
    // reach the colour.
    if (engine::Image* panel = settings.topPanel.Get()) panel->Graphic::settings.color = color;
}

void PauseMenu::OnGameStateChanged(const Core::GameState& message) {
    engine::Log::Info(std::string("OnGameStateChanged: ") + Core::ToString(message.Current()));
    switch (message.Current()) {
        case Core::GameState::State::Normal:
            SetPauseButton(true);
            ClosePauseMenu();
            break;
        case Core::GameState::State::Paused:
            SetPauseButton(false);
            OpenPauseMenu();
            break;
        case Core::GameState::State::GameOver:
            SetPauseButton(false);
            ClosePauseMenu();
            break;
        // Other states leave the menu and the pause button as they were.
        default:
            break;
    }
}

// Touches only the canvas and the state; it relies on ClosePauseMenu having put the buttons and
// top panel back.
void PauseMenu::OpenPauseMenu() {
    engine::Log::Info("OpenPauseMenu");
    if (engine::Canvas* c = settings.pauseMenuCanvas.Get()) c->SetEnabled(true);
    m_State = State::Open;
    engine::Log::Info(std::string("OpenPauseMenu: m_State") + ToString(m_State));
}

// Undoes both confirmations whichever was pending, so the menu can be closed from any state and
// next opens without a leftover confirm button.
void PauseMenu::ClosePauseMenu() {
    engine::Log::Info("ClosePauseMenu");
    if (engine::Canvas* c = settings.pauseMenuCanvas.Get()) c->SetEnabled(false);
    SetButtonShown(settings.levelSelectConfirmButton, false);
    SetButtonShown(settings.restartConfirmButton, false);
    SetButtonInteractable(settings.levelSelectButton, true);
    SetButtonInteractable(settings.restartButton, true);
    SetTopPanel(kBlack);
    m_State = State::Closed;
}

// Works as a toggle. From Open, the restart button is disabled, the panel takes its disabled
// colour and the confirm button appears; pressed again, the state is no longer Open, so each step
// is reversed and the state returns to Open.
void PauseMenu::LevelSelectPressed() {
    engine::Log::Info(std::string("[LevelSelectPressed]") + ToString(m_State));
    const bool open = m_State == State::Open;
    engine::Log::Info(std::string("open:") + (open ? "True" : "False"));
    // Blocking the other choice keeps the two confirmations from being pending together.
    SetButtonInteractable(settings.restartButton, !open);
    SetTopPanel(open ? settings.topPanelDisabledColor : kBlack);
    SetButtonShown(settings.levelSelectConfirmButton, open);
    m_State = open ? State::LevelSelectPressed : State::Open;
}

// The mirror of LevelSelectPressed: here the level select button is the one blocked while the
// restart confirmation waits.
void PauseMenu::RestartPressed() {
    // Taken before m_State changes, since every step below depends on the state at the moment of
    // the press.
    const bool open = m_State == State::Open;
    SetButtonInteractable(settings.levelSelectButton, !open);
    SetTopPanel(open ? settings.topPanelDisabledColor : kBlack);
    SetButtonShown(settings.restartConfirmButton, open);
    m_State = open ? State::RestartPressed : State::Open;
}

}  // namespace Velmora
