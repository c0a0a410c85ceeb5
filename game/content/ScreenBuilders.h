// The level's screens, built in code: each function makes one screen's entity tree with the
// engine's UI components (canvas, canvas group, UI animator states, images, labels, buttons),
// adds its view model, sets the view model's references and binds its buttons to the game UI
// manager. Scene builders call them; nothing here runs on its own.
//
// For a level scene one call is enough:
//
//     Screens::LevelScreens s = Screens::BuildLevelScreens(world);
//
// It makes the "GameUIManager" entity (the Velmora::GameUIManager) with the screens as its
// children, so the manager finds the popup among them:
//
//   GameUIManager
//   ├── MobileInputUI   HUD (InputUIHandler): PauseButton, CoinsButton, Time (day and time of the
//   │                   level clock), CoinIcon and Funds (the "PlayerFunds" coin balance),
//   │                   Compass (HudCompass); under Time, on a faint FiguresBackdrop, rows of
//   │                   a caption and its figure:
//   │                   Health (HealthBar: HealthFrame, HealthFill, HealthValue), Kills
//   │                   (KillCounter: KillsValue, and ZombiesLeftValue, ScoreValue of the rows
//   │                   ZombiesLeft and Score); the weapon read-out (WeaponHud.h: WeaponPanel
//   │                   with the counts, the strip or picture and the ReloadPrompt)
//   ├── PauseView       pause screen (PauseViewModel + TopPanelHandler) with the panels
//   │                   Menu (the PauseMenu: ResumeButton, LevelSelectButton and its confirm
//   │                   "LevelSelectConfirmButton" = home, RestartButton and its confirm
//   │                   "RestartConfirmButton" = restart) and Shop (TopPanelManager over the
//   │                   tabs Weapons (WeaponList, Detail) and Items (ItemList), ShopFunds,
//   │                   Message, the CustomShopManager, ReturnButton = shop return), switched
//   │                   by MenuTab / ShopTab; the ShopUIViewModel opens the shop with the game
//   │                   state (paused, sub-state shop)
//   ├── CompleteView    end screen (CompleteViewModel): Title, Score, Time, Killed, Coins,
//   │                   ContinueFunds, Funds; ButtonContinue, ButtonNext, ButtonRestart,
//   │                   ButtonHome, ButtonCoins
//   └── Popup           popup and timed dialog (PopupViewModel): Background, Message
//                       (Content, OK), Dialog (Title, Description)
//
// Every screen starts hidden (alpha 0) and follows the "GameState" messages from then on;
// fades run on real time, so they also play while the game is frozen. Buttons work only while
// their screen is shown (the canvas groups gate them), as a player's taps would.
//
// The Wire functions do the second half on a tree made elsewhere (by hand, or by a template):
// they add the view model, find the named parts and bind the buttons. A missing part is a
// warning naming the screen and the part; the step that needs it is skipped and play goes on.
//
// The main menu's profile panel (BuildProfilePanel) and the compass directions
// (BuildCompassDirections, which need RegisterScreenTemplates for the marker) are separate.
#pragma once

#include <string>

#include "engine/core/Ref.h"

class CompleteViewModel;
class CustomShopManager;
class HudCompass;
class InputUIHandler;
class KillCounter;
class PauseViewModel;
class PopupViewModel;
class ReloadPrompt;
class ProfileViewModel;
class TimeViewModel;
class TopPanelHandler;
class TopPanelManager;
class WeaponEventHandler;

namespace VEZID {
class HealthBar;
}

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace Velmora {
class GameUIManager;
class PauseMenu;
}  // namespace Velmora

namespace Screens {

// Root names of the screens (also the game UI manager's screen references).
inline constexpr const char* kGameUIManager = "GameUIManager";
inline constexpr const char* kHud = "MobileInputUI";
inline constexpr const char* kPause = "PauseView";
inline constexpr const char* kComplete = "CompleteView";
inline constexpr const char* kPopup = "Popup";
inline constexpr const char* kProfile = "Profile";
// The template of a compass marker (RegisterScreenTemplates).
inline constexpr const char* kCompassMarker = "CompassMarker";

// Sort orders: later screens draw (and take taps) on top.
inline constexpr int kHudOrder = 0;
inline constexpr int kPauseOrder = 10;
inline constexpr int kCompleteOrder = 20;
inline constexpr int kPopupOrder = 100;

struct LevelScreensOptions {
    // The HUD's coin button opens the shop, which its own view model shows on the pause
    // screen. The pause screen's Shop tab is the way in during play, so the HUD's button is
    // built inactive unless asked for; the end screen's Shop button is always there.
    bool shopButtons = false;
    // The hub message whose value the HUD's funds label shows.
    std::string fundsMessage = "PlayerFunds";
    // The weapon read-out shows the weapon in hand on the swipeable weapon strip, each page
    // with the weapon's name (off: the bare picture).
    bool weaponStrip = true;
    // The reload key's name for the reload prompt ("R: Reload").
    std::string reloadKey = "R";
};

// Everything BuildLevelScreens made.
struct LevelScreens {
    engine::Ref<Velmora::GameUIManager> manager;
    engine::Ref<InputUIHandler> hud;
    engine::Ref<PauseViewModel> pause;
    engine::Ref<TopPanelHandler> pausePanels;
    engine::Ref<Velmora::PauseMenu> pauseMenu;
    engine::Ref<TopPanelManager> shopTabs;
    engine::Ref<CustomShopManager> shop;
    engine::Ref<CompleteViewModel> complete;
    engine::Ref<PopupViewModel> popup;
    engine::Ref<TimeViewModel> time;
    engine::Ref<HudCompass> compass;
    engine::Ref<VEZID::HealthBar> health;
    engine::Ref<KillCounter> kills;
    engine::Ref<WeaponEventHandler> weapons;
    engine::Ref<ReloadPrompt> reloadPrompt;
};

// The game UI manager and all the level's screens (see the tree above).
LevelScreens BuildLevelScreens(engine::World& world, const LevelScreensOptions& options = {});

// One screen each, made under `parent` (null: a root). `ui` may be null: the buttons are then
// bound to nothing, with a warning.
PopupViewModel* BuildPopup(engine::World& world, engine::Entity* parent);
InputUIHandler* BuildHud(engine::World& world, engine::Entity* parent, Velmora::GameUIManager* ui,
                         const LevelScreensOptions& options = {});
// `pauseButton`: the HUD's pause button, which the pause screen hides while not playing.
PauseViewModel* BuildPauseScreen(engine::World& world, engine::Entity* parent, Velmora::GameUIManager* ui,
                                 engine::Entity* pauseButton);
CompleteViewModel* BuildCompleteScreen(engine::World& world, engine::Entity* parent, Velmora::GameUIManager* ui,
                                       const LevelScreensOptions& options = {});
// The main menu's profile panel under its "Heading": the figures Coins, Score, CampaignDay,
// CampaignKilled, SurvivalDay, SurvivalKilled, each beside its caption (the figure's name +
// "Caption": "Coins", "Score", "Story", "Story kills", "Survival", "Survival kills").
ProfileViewModel* BuildProfilePanel(engine::World& world, engine::Entity* parent);

// The main menu's shop: the pause screen's shop panel (tabs, lists, detail, Back) over the
// menu, hidden until OpenMenuShop shows it and rebuilds its lists; Back hides it again.
engine::Entity* BuildMenuShop(engine::World& world, engine::Entity* canvas);
void OpenMenuShop(engine::Entity& shop);

// Registers the compass marker template ("CompassMarker").
void RegisterScreenTemplates(engine::World& world);
// Four scene objects `distance` metres out on the compass points ("N" ahead along +Z, "E" on
// +X, "S", "W"), each a CompassElement; they show on the HUD compass that exists when they
// are created.
void BuildCompassDirections(engine::World& world, float distance = 1000.0f);

// Wiring of a screen tree made elsewhere. `root` carries the canvas; parts are found by name
// anywhere below it.
PopupViewModel* WirePopup(engine::Entity& root);
InputUIHandler* WireHud(engine::Entity& root, Velmora::GameUIManager* ui,
                        const std::string& fundsMessage = "PlayerFunds");
PauseViewModel* WirePauseScreen(engine::Entity& root, Velmora::GameUIManager* ui, engine::Entity* pauseButton);
CompleteViewModel* WireCompleteScreen(engine::Entity& root, Velmora::GameUIManager* ui);
ProfileViewModel* WireProfilePanel(engine::Entity& root);

}  // namespace Screens
