// The level's screens as the screen builders make them, driven the way a player drives them:
// through their buttons (Click() on the UI model, which refuses while a screen is hidden).
// Pause, resume, the pause menu's confirmation steps, restart, next, continue, home and the
// shop from the end screen; fades on real time while the game is frozen; screen templates
// with missing parts; the shop's tab switchers and panel behaviours; the profile, time, score,
// image and compass pieces.
#include "LevelTestSupport.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiRect.h"
#include "game/content/ScreenBuilders.h"
#include "game/core/Config.h"
#include "game/core/GameUIManager.h"
#include "game/core/PopupViewModel.h"
#include "game/core/Util.h"
#include "game/core/ViewModel.h"
#include "game/ui/CompassMarker.h"
#include "game/ui/CompleteViewModel.h"
#include "game/ui/CustomShopManager.h"
#include "game/ui/HudCompass.h"
#include "game/ui/ImageClamp.h"
#include "game/ui/ImageCofing.h"
#include "game/ui/InputUIHandler.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/PauseViewModel.h"
#include "game/ui/ProfileViewModel.h"
#include "game/ui/SPInBehaviour.h"
#include "game/ui/SPOutBehaviour.h"
#include "game/ui/ShopPanelMessages.h"
#include "game/ui/TimeViewModel.h"
#include "game/ui/TopPanelHandler.h"
#include "game/ui/TopPanelManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Core::GameState;
using engine::LogCapture;
using engine::LogLevel;
using level_test::kDt;
using Velmora::GameUIManager;
using Velmora::GamePlayMode;
using VEZID::LevelMessage;
using VEZID::LevelState;
using State = GameState::State;
using SubState = GameState::SubState;

// The spare 0.05 s covers a few frames past the 0.3 s fade, since time here moves in whole frames
// of about 0.02 s. The shop's panel show takes 0.5 s, so tests that wait for it step longer than
// this.
constexpr float kSettle = 0.35f;  // every screen fade (0.3 s real time) is over

// A null screen and a missing child both give nullptr and record a non-fatal failure that carries
// the part's name, so the test runs on. Code that chains straight on the result relies on the part
// being there.
engine::Entity* Part(const engine::Component* screen, const char* name) {
    engine::Entity* e = screen ? screen->GetEntity().FindChild(name) : nullptr;
    EXPECT_NE(e, nullptr) << name;
    return e;
}

// Null comes back for a missing part and also for a part that has no Button; the first of these
// has already been recorded as a failure by Part().
engine::Button* ButtonOf(const engine::Component* screen, const char* name) {
    engine::Entity* e = Part(screen, name);
    return e ? e->Get<engine::Button>() : nullptr;
}

// A tap on the named button: false when it is missing or its screen does not take taps.
bool Click(const engine::Component* screen, const char* name) {
    // A false result on a part that is missing still fails the test through Part(), so an expected
    // refusal cannot be met by a wrong name.
    engine::Button* b = ButtonOf(screen, name);
    return b && b->Click();
}

// The fallback text matches none of the labels the tests expect, so a missing Text shows up as a
// readable mismatch instead of a null dereference.
std::string LabelOf(const engine::Component* screen, const char* name) {
    engine::Entity* e = Part(screen, name);
    const engine::Text* t = e ? e->Get<engine::Text>() : nullptr;
    return t ? t->GetText() : std::string("<no label>");
}

// The cast is unchecked: the caller must pass a non-null component that really derives from
// Core::ViewModel. The result is -1 for a screen without a canvas group, as the test with the bare
// pause screen shows.
float AlphaOf(const engine::Component* screen) { return static_cast<const Core::ViewModel*>(screen)->Alpha(); }

// ---------------------------------------------------------------------------------------------
// A level with the whole screen set.

class ScreensLevelTest : public ::testing::Test {
protected:
    // The options have to be set before Start() plays the level. The MainMenu scene is registered
    // so that the two ways home have somewhere to go, and the tests can check its name.
    ScreensLevelTest() {
        L.options.screens = true;
        L.options.screenOptions.shopButtons = true;
        L.world.GetScenes().Register("MainMenu", [](engine::World& w) { w.CreateEntity("MainMenu"); });
        // The message carries a pointer to the sender's GameState, so the handler turns it into
        // text on the spot and keeps nothing that could dangle once Send() returns.
        m_states = L.world.Hub().Subscribe(Core::ViewModel::kGameStateMessage, [this](const engine::HubMessage& m) {
            const GameState* s = m.payload.AsPtr<GameState>();
            // Each change becomes one line of old state, new state and sub state, for example
            // "Normal->Paused Pause", so a test can compare a whole sequence with ElementsAre.
            states.push_back(std::string(Core::ToString(s->Old())) + "->" + Core::ToString(s->Current()) + " " +
                             Core::ToString(s->Sub()));
        });
    }

    // Brings a story level to running play with the HUD fully faded in. An ASSERT in here leaves
    // this helper but not the calling test. The changes on the way are recorded in states too, so
    // tests clear that list before the step they look at.
    void Start(int level = 1) {
        ASSERT_TRUE(L.Play(GamePlayMode::Story, level));
        L.PassIntro();
        L.SendSpawner("OnSpawnStarted");  // as the spawners do when play begins
        L.world.StepSeconds(kSettle);
        ASSERT_EQ(L.ui->stateMain(), State::Normal);
    }
    void Lose() {
        // Repeated so the helper also works after a restart, where Start() has not run again for
        // the new attempt.
        L.SendSpawner("OnSpawnStarted");
        L.lm->OnPlayerDeath();
        L.world.StepSeconds(kSettle);
        ASSERT_EQ(L.ui->stateSub(), SubState::Fail);
    }
    // Ends the running level as won by reporting that spawning began and completed. The settle
    // step then lets the end screen finish its fade, so its buttons can be tapped straight
    // afterwards.
    void Win() {
        L.SendSpawner("OnSpawnStarted");
        L.SendSpawner("OnSpawnCompleted");
        L.world.StepSeconds(kSettle);
        ASSERT_EQ(L.lm->GetLevelState(), LevelState::Win);
    }

    // These accessors read the reference afresh on each call, so a test does not carry a raw
    // pointer across a scene change that destroys the screens.
    InputUIHandler* Hud() { return L.screens.hud.Get(); }
    PauseViewModel* Pause() { return L.screens.pause.Get(); }
    Velmora::PauseMenu* Menu() { return L.screens.pauseMenu.Get(); }
    CompleteViewModel* End() { return L.screens.complete.Get(); }
    PopupViewModel* Popup() { return L.screens.popup.Get(); }
    float TimeScale() { return L.world.GetTime().TimeScale(); }

    level_test::LevelWorld L;
    // Filled by the constructor's subscription for the whole test, in the order the changes
    // happen.
    std::vector<std::string> states;

private:
    // Members are destroyed in reverse order, so this token goes first, while the hub inside L and
    // the states list that its handler writes to still exist. Moving it above them would break
    // that.
    engine::EventToken m_states;
};

// Start() is not used because the intro itself has to be looked at: Play() alone leaves the level
// there. No spawner message is sent either, so the HUD's appearance follows from the intro ending.
TEST_F(ScreensLevelTest, TheHudShowsWhenPlayBeginsAndTheOtherScreensStayHidden) {
    ASSERT_TRUE(L.Play(GamePlayMode::Story, 1));
    EXPECT_EQ(AlphaOf(Hud()), 0.0f) << "hidden during the intro";
    EXPECT_FALSE(Click(Hud(), "PauseButton")) << "no pause during the intro";
    L.PassIntro();
    L.world.StepSeconds(kSettle);
    EXPECT_EQ(AlphaOf(Hud()), 1.0f);
    EXPECT_EQ(AlphaOf(Pause()), 0.0f);
    EXPECT_EQ(AlphaOf(End()), 0.0f);
    EXPECT_EQ(AlphaOf(Popup()), 0.0f);
    EXPECT_TRUE(Part(Hud(), "PauseButton")->IsActive());
}

TEST_F(ScreensLevelTest, PauseAndResumeThroughTheButtonsFadeOnRealTimeWhileFrozen) {
    Start();
    // Drops the changes recorded by Start(), so the lists below hold just the pause and the
    // resume.
    states.clear();
    ASSERT_TRUE(Click(Hud(), "PauseButton"));
    EXPECT_THAT(states, ::testing::ElementsAre("Normal->Paused Pause"));
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_FALSE(Part(Hud(), "PauseButton")->IsActive());
    EXPECT_EQ(Menu()->GetState(), Velmora::PauseMenu::State::Open);
    EXPECT_TRUE(Menu()->settings.pauseMenuCanvas->Enabled());

    // Taken after the pause, when the time scale is already 0. Later frames then add exactly
    // nothing to game time, which is why the check below can ask for equality and needs no
    // tolerance.
    const float gameTime = L.world.GetTime().TimeSinceStart();
    // A third of the 0.3 s fade, so both screens must be strictly between hidden and shown. The
    // exact values are left open, which keeps the test independent of the fade's curve.
    L.world.StepFrames(5);  // 0.1 s of real time
    EXPECT_GT(AlphaOf(Pause()), 0.0f);
    EXPECT_LT(AlphaOf(Pause()), 1.0f);
    EXPECT_LT(AlphaOf(Hud()), 1.0f);
    EXPECT_GT(AlphaOf(Hud()), 0.0f);
    L.world.StepSeconds(kSettle);
    EXPECT_EQ(AlphaOf(Pause()), 1.0f);
    EXPECT_EQ(AlphaOf(Hud()), 0.0f);
    EXPECT_EQ(L.world.GetTime().TimeSinceStart(), gameTime) << "the game stood still";

    ASSERT_TRUE(Click(Pause(), "ResumeButton"));
    // The sub state reads Complete on a plain resume as well, and on restart, continue and next
    // further down, so by itself it does not mean that the level was won.
    EXPECT_THAT(states, ::testing::ElementsAre("Normal->Paused Pause", "Paused->Normal Complete"));
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(Part(Hud(), "PauseButton")->IsActive());
    EXPECT_EQ(Menu()->GetState(), Velmora::PauseMenu::State::Closed);
    // The menu's canvas is switched off by the tap itself, whereas the alphas are checked after
    // the settle step because the screens still have to fade.
    EXPECT_FALSE(Menu()->settings.pauseMenuCanvas->Enabled());
    L.world.StepSeconds(kSettle);
    EXPECT_EQ(AlphaOf(Pause()), 0.0f);
    EXPECT_EQ(AlphaOf(Hud()), 1.0f);
    EXPECT_FALSE(Click(Pause(), "ResumeButton")) << "a hidden screen takes no taps";
}

// Walks the menu through Open, LevelSelectPressed, Open, RestartPressed and Open again. While one
// choice waits for its confirmation the other button is locked, so two confirmations cannot be
// open together.
TEST_F(ScreensLevelTest, PauseMenuAsksBeforeLeavingAndASecondPressWithdraws) {
    Start();
    ASSERT_TRUE(Click(Hud(), "PauseButton"));
    L.world.StepSeconds(kSettle);
    // Both confirm buttons are fetched once up front, so the later checks watch the same entities
    // while their active flags change.
    engine::Entity* levelConfirm = Part(Menu(), "LevelSelectConfirmButton");
    engine::Entity* restartConfirm = Part(Menu(), "RestartConfirmButton");
    engine::Image* top = Menu()->settings.topPanel.Get();
    using MenuState = Velmora::PauseMenu::State;

    LogCapture log;
    ASSERT_TRUE(Click(Menu(), "LevelSelectButton"));
    EXPECT_EQ(Menu()->GetState(), MenuState::LevelSelectPressed);
    EXPECT_TRUE(levelConfirm->IsActive());
    EXPECT_FALSE(Menu()->settings.restartButton->Interactable());
    // Image has a settings member of its own, with the sprite and the texture rectangle, which
    // hides the one in its base. The qualified name reaches the base's settings, where the colour
    // lives.
    EXPECT_EQ(top->Graphic::settings.color, Menu()->settings.topPanelDisabledColor);
    EXPECT_FALSE(Click(Menu(), "RestartButton")) << "restart waits while the level select asks";
    EXPECT_EQ(log.Count("[LevelSelectPressed]Open"), 1);
    EXPECT_EQ(log.Count("open:True"), 1);

    // The same button again, without a confirmation: the choice is withdrawn, the confirm button
    // goes, and the restart button and the panel's colour come back.
    ASSERT_TRUE(Click(Menu(), "LevelSelectButton"));
    EXPECT_EQ(Menu()->GetState(), MenuState::Open);
    EXPECT_FALSE(levelConfirm->IsActive());
    EXPECT_TRUE(Menu()->settings.restartButton->Interactable());
    EXPECT_EQ(top->Graphic::settings.color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(log.Count("open:False"), 1);

    // The same round in mirror image: now restart asks and the level select is locked until the
    // second press.
    ASSERT_TRUE(Click(Menu(), "RestartButton"));
    EXPECT_EQ(Menu()->GetState(), MenuState::RestartPressed);
    EXPECT_TRUE(restartConfirm->IsActive());
    EXPECT_FALSE(Menu()->settings.levelSelectButton->Interactable());
    ASSERT_TRUE(Click(Menu(), "RestartButton"));
    EXPECT_EQ(Menu()->GetState(), MenuState::Open);
    EXPECT_FALSE(restartConfirm->IsActive());
    EXPECT_TRUE(Menu()->settings.levelSelectButton->Interactable());
}

TEST_F(ScreensLevelTest, RestartConfirmStartsTheLevelAgainFromItsIntro) {
    // Day 4 instead of the default first day, so that the title "Day 4" after the restart proves
    // the level was kept and not reset to 1.
    Start(4);
    ASSERT_TRUE(Click(Hud(), "PauseButton"));
    L.world.StepSeconds(kSettle);
    ASSERT_TRUE(Click(Menu(), "RestartButton"));
    // Cleared after the first restart press, so the single change found below belongs to the
    // confirmation.
    states.clear();
    ASSERT_TRUE(Click(Menu(), "RestartConfirmButton"));
    EXPECT_THAT(states, ::testing::ElementsAre("Paused->Intro Complete"));
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    // The dialog count runs over the whole test: one for the intro that Start() passed and one for
    // the intro just begun again.
    EXPECT_EQ(L.ui->DialogCount(), 2);
    EXPECT_EQ(L.ui->DialogTitle(), "Day 4");
    L.world.StepSeconds(2.1f);
    // Also a running total: the first Start message came in the helper and the second arrives when
    // the repeated intro ends.
    EXPECT_EQ(L.Heard(LevelMessage::Start), 2);
    EXPECT_EQ(L.ui->stateMain(), State::Normal);
}

TEST_F(ScreensLevelTest, LevelSelectConfirmGoesHome) {
    Start();
    ASSERT_TRUE(Click(Hud(), "PauseButton"));
    L.world.StepSeconds(kSettle);
    ASSERT_TRUE(Click(Menu(), "LevelSelectButton"));
    ASSERT_TRUE(Click(Menu(), "LevelSelectConfirmButton"));
    EXPECT_EQ(TimeScale(), 1.0f);
    // The spawners are told to stop within the tap itself, while the level still exists; the scene
    // changes in the step that follows.
    EXPECT_EQ(L.Heard(LevelMessage::StopSpawn), 1);
    L.world.Step(kDt);
    EXPECT_EQ(L.world.GetScenes().ActiveScene(), "MainMenu");
    // L.ui is a reference that turns false once its entity is destroyed, which shows the level's
    // manager went away with its scene.
    EXPECT_FALSE(L.ui);
}

TEST_F(ScreensLevelTest, TheFailureScreenRefusesAContinueUnderThePriceAndPaysItAtThePrice) {
    Start(3);
    Lose();
    EXPECT_EQ(AlphaOf(End()), 1.0f);
    EXPECT_TRUE(End()->view->IsActive());
    EXPECT_EQ(LabelOf(End(), "Title"), "Defeat");
    EXPECT_EQ(LabelOf(End(), "Coins"), "0");
    EXPECT_EQ(LabelOf(End(), "ContinueFunds"), "50");
    EXPECT_TRUE(Part(End(), "ButtonContinue")->IsActive());
    EXPECT_FALSE(Part(End(), "ButtonNext")->IsActive());
    EXPECT_FALSE(Click(Hud(), "PauseButton")) << "no pause over the end screen";

    // One coin under the price of 50, the nearest balance that must be refused.
    ASSERT_TRUE(L.services.Ledger().SetFunds("coins", 49));
    EXPECT_EQ(LabelOf(End(), "Funds"), "49") << "the balance follows the ledger";
    states.clear();
    // The tap itself succeeds because the button is enabled. The refusal comes from the code
    // behind it, which leaves balance, level state and game state alone and opens the popup
    // instead.
    ASSERT_TRUE(Click(End(), "ButtonContinue"));
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(L.Coins(), 49);
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Lose);
    L.world.StepSeconds(kSettle);
    EXPECT_EQ(AlphaOf(Popup()), 1.0f);
    EXPECT_EQ(Popup()->settings._content->GetText(), GameUIManager::NotEnoughCoinsText(50));
    ASSERT_TRUE(Click(Popup(), "OK"));
    L.world.StepSeconds(kSettle);
    EXPECT_EQ(AlphaOf(Popup()), 0.0f);

    // Exactly the price, so the comparison has to accept equality, and the payment takes the
    // balance from 50 to 0.
    ASSERT_TRUE(L.services.Ledger().SetFunds("coins", 50));
    // The count before the tap makes sure that one level message is sent and that it is Continue,
    // with nothing before or after it.
    const size_t heard = L.heard.size();
    ASSERT_TRUE(Click(End(), "ButtonContinue"));
    ASSERT_EQ(L.heard.size(), heard + 1);
    EXPECT_EQ(L.heard.back(), LevelMessage::Continue);
    // The list was last cleared before the refused attempt, so this also shows that opening and
    // closing the popup caused no change of game state.
    EXPECT_THAT(states, ::testing::ElementsAre("GameOver->Normal Complete"));
    EXPECT_EQ(L.Coins(), 0);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(LabelOf(End(), "Funds"), "0");
    L.world.StepSeconds(kSettle);
    EXPECT_EQ(AlphaOf(End()), 0.0f);
    EXPECT_FALSE(End()->view->IsActive());
    EXPECT_EQ(AlphaOf(Hud()), 1.0f);
}

TEST_F(ScreensLevelTest, TheWinScreenShowsTheRunAndNextStartsTheFollowingDay) {
    Start(2);
    // Scored before the win so that the end screen has it when it opens. The expected labels are a
    // score of 40 and a reward of 20 coins, and the balance label shows the same 20.
    L.lm->HandlePlayerScore(40);
    Win();
    EXPECT_EQ(LabelOf(End(), "Title"), "Survived!");
    EXPECT_EQ(LabelOf(End(), "Coins"), "20");
    EXPECT_EQ(LabelOf(End(), "Score"), "40");
    EXPECT_EQ(LabelOf(End(), "Killed"), "1");
    EXPECT_EQ(LabelOf(End(), "Time"), L.lm->GetLevelDate());
    EXPECT_EQ(LabelOf(End(), "Funds"), "20") << "the reward reaches the balance label";
    EXPECT_TRUE(Part(End(), "ButtonNext")->IsActive());
    EXPECT_FALSE(Part(End(), "ButtonContinue")->IsActive());
    // The game stays frozen behind the end screen; tapping next sets the time scale back to 1.
    EXPECT_EQ(TimeScale(), 0.0f);

    states.clear();
    ASSERT_TRUE(Click(End(), "ButtonNext"));
    EXPECT_THAT(states, ::testing::ElementsAre("GameOver->Intro Complete"));
    EXPECT_EQ(TimeScale(), 1.0f);
    // The game manager and the level manager each hold the current level, and both have to move
    // from 2 to 3 together.
    EXPECT_EQ(L.gm->CurrentLevel(), 3);
    EXPECT_EQ(L.lm->CurrentLevel(), 3);
    EXPECT_EQ(L.ui->DialogTitle(), "Day 3");
    L.world.StepSeconds(kSettle);
    EXPECT_EQ(AlphaOf(End()), 0.0f);
}

TEST_F(ScreensLevelTest, RestartAndHomeFromTheEndScreen) {
    Start(2);
    Lose();
    states.clear();
    ASSERT_TRUE(Click(End(), "ButtonRestart"));
    EXPECT_THAT(states, ::testing::ElementsAre("GameOver->Intro Complete"));
    EXPECT_EQ(L.lm->GetLevelState(), LevelState::Intro);
    // The first part outlasts the repeated intro and the second lets the screens fade, so the
    // level is in normal play again before it is lost a second time.
    L.world.StepSeconds(2.1f + kSettle);
    // The restart closed the end screen, and a hidden screen refuses taps, so the level must be
    // lost again before the home button can be tried.
    Lose();
    ASSERT_TRUE(Click(End(), "ButtonHome"));
    EXPECT_EQ(TimeScale(), 1.0f);
    L.world.Step(kDt);
    EXPECT_EQ(L.world.GetScenes().ActiveScene(), "MainMenu");
}

TEST_F(ScreensLevelTest, TheShopFromTheEndScreenHidesItAndReturningShowsItAsItWas) {
    Start(2);
    Win();
    // Kept as text from before the shop visit, for comparison with the label after the return.
    const std::string score = LabelOf(End(), "Score");
    int inventoryUpdates = 0;
    auto token = L.world.Hub().Subscribe("OnUpdateInventory", [&](const engine::HubMessage&) { ++inventoryUpdates; });

    states.clear();
    ASSERT_TRUE(Click(End(), "ButtonCoins"));
    EXPECT_THAT(states, ::testing::ElementsAre("GameOver->Paused Shop"));
    EXPECT_EQ(AlphaOf(End()), 0.0f) << "out of the way at once";
    EXPECT_FALSE(End()->view->IsActive());
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(AlphaOf(Pause()), 0.0f) << "the pause screen does not open for the shop";

    // Changes the live score while the shop is open. If returning filled the labels again, the
    // score label would differ from the text saved above.
    L.lm->HandlePlayerScore(99);
    // The shop's own screen will carry the return button; until then the call stands for it.
    L.ui->OnShopReturnButton();
    EXPECT_THAT(states, ::testing::ElementsAre("GameOver->Paused Shop", "Paused->GameOver Complete"));
    EXPECT_EQ(AlphaOf(End()), 1.0f) << "back at once";
    EXPECT_TRUE(End()->view->IsActive());
    EXPECT_EQ(LabelOf(End(), "Score"), score) << "the labels are not recomputed";
    EXPECT_EQ(LabelOf(End(), "Title"), "Survived!");
    // The inventory message is not sent inside the return call but on the next frame, hence 0 here
    // and 1 after a single step.
    EXPECT_EQ(inventoryUpdates, 0);
    L.world.Step(kDt);
    EXPECT_EQ(inventoryUpdates, 1);
    EXPECT_TRUE(Click(End(), "ButtonNext"));
}

TEST_F(ScreensLevelTest, TheHudShowsTheLevelClockAndTheFunds) {
    Start(3);
    EXPECT_EQ(LabelOf(Hud(), "DayText"), "Day 3");
    L.tc->settings.currentTime = 0.3f;
    L.world.Step(kDt);
    // The expected text is made from the clock's value after the step, not from 0.3, because the
    // clock may have moved on during that frame.
    EXPECT_EQ(LabelOf(Hud(), "TimeText"), DayAndNightControl::TimeOfDay(L.tc->settings.currentTime));
    L.tc->settings.currentDay = 4;
    L.world.Step(kDt);
    EXPECT_EQ(LabelOf(Hud(), "DayText"), "Day 4");
    EXPECT_EQ(L.screens.time->CurrentDay(), 4);

    LogCapture log;
    // The amount travels as a float, and both the label and the log line show it without decimals:
    // 35.0 becomes "35".
    L.world.Hub().Send("PlayerFunds", {}, 35.0f);
    EXPECT_EQ(LabelOf(Hud(), "Funds"), "35");
    EXPECT_EQ(log.Count("OnScoreUpdated: 35"), 1);
}

// ---------------------------------------------------------------------------------------------
// The screens without a level.

class ScreensTest : public ::testing::Test {
protected:
    // Stored values outlive a single test, so the store is emptied before and after each one;
    // otherwise a result could depend on the order in which the tests run.
    ScreensTest() { Store::Clear(); }
    ~ScreensTest() override { Store::Clear(); }

    game_test::ServicesFixture services;
    engine::TestWorld world;
};

TEST_F(ScreensTest, TheLevelScreensHangUnderTheManagerWithTheirReferences) {
    Screens::LevelScreens s = Screens::BuildLevelScreens(world);
    // One frame lets the new components start before their references and subscriptions are
    // examined.
    world.Step(kDt);
    ASSERT_TRUE(s.manager && s.hud && s.pause && s.pausePanels && s.pauseMenu && s.shopTabs && s.shop && s.complete &&
                s.popup && s.time && s.compass);
    engine::Entity& root = s.manager->GetEntity();
    std::vector<std::string> children;
    for (int i = 0; i < root.GetTransform().ChildCount(); ++i)
        children.push_back(root.GetTransform().Child(i)->GetEntity().Name());
    // ElementsAre checks the order too, so adding a screen or building the screens in another
    // order changes this expectation.
    EXPECT_THAT(children, ::testing::ElementsAre("MobileInputUI", "PauseView", "CompleteView", "Popup"));
    EXPECT_EQ(s.manager->PopupManager(), s.popup.Get());
    EXPECT_EQ(s.manager->settings.MobileInputUI.Get(), &s.hud->GetEntity());
    EXPECT_EQ(s.manager->settings.CompleteView.Get(), &s.complete->GetEntity());
    // One end screen serves both results: the win field and the failure field point to the same
    // entity, and the title tells the player which it was.
    EXPECT_EQ(s.manager->settings.FaileView.Get(), &s.complete->GetEntity());
    EXPECT_EQ(s.manager->settings.menuCanvas.Get(), &s.pause->GetEntity());
    // The pause screen and the pause menu share the HUD's one pause button, so both references
    // must lead to the same entity.
    EXPECT_EQ(s.pause->settings.pauseButton.Get(), Part(s.hud.Get(), "PauseButton"));
    EXPECT_EQ(s.pauseMenu->settings.pauseButton.Get(), Part(s.hud.Get(), "PauseButton"));
    // The higher sort order draws the popup over the HUD.
    EXPECT_LT(s.hud->Get<engine::Canvas>()->SortOrder(), s.popup->Get<engine::Canvas>()->SortOrder());
    EXPECT_FALSE(Part(s.hud.Get(), "CoinsButton")->IsActive()) << "the pause screen is the way into the shop";
    EXPECT_TRUE(Part(s.complete.Get(), "ButtonCoins")->IsActive()) << "the shop between days";
    for (const Core::ViewModel* vm : std::vector<const Core::ViewModel*>{s.hud.Get(), s.pause.Get(), s.complete.Get(),
                                                                        s.popup.Get()})
        EXPECT_EQ(vm->Alpha(), 0.0f) << vm->GetEntity().Name();
    // A new screen that listens to the game state has to be counted here. The test for destroyed
    // screens expects the same count to fall to 0.
    EXPECT_EQ(world.Hub().SubscriberCount(Core::ViewModel::kGameStateMessage), 6) << "five screens and the shop";
}

// A hand-made end screen with only a title: every missing part is named, the steps that need
// them are skipped, and the screen still works.
TEST_F(ScreensTest, AnEndScreenTemplateMissingItsLabelsAndButtons) {
    engine::Entity* root = nullptr;
    {
        // The template is put together inside the scope, so its components wake when the scope
        // closes and find the finished hierarchy.
        engine::World::BuildScope build(world);
        root = world.CreateEntity("CompleteView");
        root->Add<engine::Canvas>();
        root->Add<engine::CanvasGroup>()->SetVisible(false);
        engine::Entity* view = world.CreateEntity("View", root);
        view->Add<engine::UiRect>();
        view->Activate(false);
        world.CreateEntity("Title", view)->Add<engine::Text>();
    }
    LogCapture log;
    CompleteViewModel* vm = Screens::WireCompleteScreen(*root, nullptr);
    // At least one warning for each part, since the number of times a part is looked up is left
    // open. The missing manager is expected exactly once.
    for (const char* part : {"Score", "Time", "Killed", "Coins", "ContinueFunds", "Funds", "ButtonContinue",
                             "ButtonNext", "ButtonRestart", "ButtonHome", "ButtonCoins"})
        EXPECT_GE(log.Count(LogLevel::Warn, std::string("[Screens] CompleteView: no '") + part + "'"), 1) << part;
    EXPECT_EQ(log.Count(LogLevel::Warn, "no game UI manager"), 1);
    world.Step(kDt);

    // Without a manager nobody sends state changes, so the test sends them itself. The payload is
    // a pointer, so the state has to be a local that lives until Send() has returned.
    const GameState lost(State::Normal, State::GameOver, SubState::Fail);
    world.Hub().Send(Core::ViewModel::kGameStateMessage, {}, engine::Value::Ptr(&lost));
    EXPECT_EQ(vm->settings.Title->GetText(), "Defeat");
    EXPECT_EQ(vm->Alpha(), 1.0f) << "without an animator it shows at once";
    EXPECT_TRUE(vm->view->IsActive());
    const GameState back(State::GameOver, State::Normal, SubState::Complete);
    world.Hub().Send(Core::ViewModel::kGameStateMessage, {}, engine::Value::Ptr(&back));
    EXPECT_EQ(vm->Alpha(), 0.0f);
}

TEST_F(ScreensTest, AHudAndAPauseScreenMissingTheirButtonsAndPanels) {
    GameUIManager* ui = nullptr;
    engine::Entity* hud = nullptr;
    engine::Entity* pause = nullptr;
    {
        engine::World::BuildScope build(world);
        ui = world.CreateEntity("GameUIManager")->Add<GameUIManager>();
        hud = world.CreateEntity("MobileInputUI");
        hud->Add<engine::Canvas>();
        hud->Add<engine::CanvasGroup>()->SetVisible(false);
        pause = world.CreateEntity("PauseView");
        pause->Add<engine::Canvas>();
    }
    LogCapture log;
    InputUIHandler* input = Screens::WireHud(*hud, ui);
    PauseViewModel* screen = Screens::WirePauseScreen(*pause, ui, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warn, "[Screens] MobileInputUI: no 'PauseButton'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "[Screens] PauseView: no 'Menu'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "[Screens] PauseView: no 'MenuTab'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "[Screens] PauseView: no canvas group"), 1);

    world.Step(kDt);  // the panel switcher's start finds no panel
    EXPECT_GE(log.Count(LogLevel::Error, "panel 0 is missing"), 1);
    // Takes the place of a level: the manager listens to this shared list and moves to normal
    // play, and the HUD follows. Having no animator, the HUD is fully shown without any step.
    VEZID::LevelManager::LevelMessageListener.Invoke(LevelMessage::Start);
    EXPECT_EQ(input->Alpha(), 1.0f) << "the HUD still follows the state";
    ui->OnPauseButton();
    // -1 is the alpha reported when there is no canvas group, which keeps it apart from a hidden
    // screen's 0.
    EXPECT_EQ(screen->Alpha(), -1.0f) << "nothing to fade, nothing broken";
    screen->Get<TopPanelHandler>()->PanelAnim(1);
    EXPECT_GE(log.Count(LogLevel::Error, "panel 1 is missing"), 1);
}

TEST_F(ScreensTest, APopupTemplateWithoutItsDialogStillStartsTheLevel) {
    GameUIManager* ui = nullptr;
    {
        engine::World::BuildScope build(world);
        engine::Entity* e = world.CreateEntity("GameUIManager");
        ui = e->Add<GameUIManager>();
        engine::Entity* popup = world.CreateEntity("Popup", e);
        popup->Add<engine::Canvas>();
        popup->Add<engine::CanvasGroup>();
    }
    LogCapture log;
    engine::Entity* popupRoot = ui->GetEntity().FindChild("Popup");
    Screens::WirePopup(*popupRoot);
    EXPECT_EQ(log.Count(LogLevel::Warn, "[Screens] Popup: no 'Dialog'"), 1);
    world.Step(kDt);
    int ran = 0;
    GameUIManager::ShowDialog("Day 1", "Zombie is comming", [&] { ++ran; }, 2.0f);
    // The callback runs within the call although 2 s were asked for. The level start hangs on this
    // callback, so waiting for a dialog that cannot be shown would leave the level stuck in its
    // intro.
    EXPECT_EQ(ran, 1);
}

// Screens, dialogs and popups take their listeners with them.
TEST_F(ScreensTest, DestroyedScreensLeaveNoListeners) {
    Screens::LevelScreens s = Screens::BuildLevelScreens(world);
    world.Step(kDt);
    ASSERT_TRUE(s.manager->ListeningToLevel());
    // The listener list is shared by the whole program and may hold others, so the test compares
    // with the count before. Destroying the screens must remove exactly one, the manager's.
    const size_t levelListeners = VEZID::LevelManager::LevelMessageListener.ListenerCount();
    // A dialog with 5 s still to run and an empty callback, so the screens are destroyed in the
    // middle of a countdown.
    s.popup->ShowDialog("t", "d", {}, 5.0f);
    services.Ledger().SetFunds("coins", 5);  // the end screen listens to the ledger while enabled
    world.DestroyNow(&s.manager->GetEntity());
    EXPECT_EQ(world.Hub().SubscriberCount(Core::ViewModel::kGameStateMessage), 0);
    EXPECT_EQ(VEZID::LevelManager::LevelMessageListener.ListenerCount(), levelListeners - 1);
    EXPECT_EQ(services.Ledger().DataUpdated.ListenerCount(), 0u);
    VEZID::LevelManager::LevelMessageListener.Invoke(LevelMessage::Failed);
    services.Ledger().SetFunds("coins", 6);
    // Longer than the 5 s the dialog had left. A timer that survived its popup would run out in
    // here, after the failure message and the ledger change have also been sent to nobody.
    world.StepSeconds(6.0f);
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
}

// ---- The shop's tab switchers ----

class ShopTabsTest : public ScreensTest {
protected:
    struct Message {
        std::string type;
        bool show;
        double at;  // real seconds since the click
    };

    // Defines one product for each shop list, listens to both show messages, and leaves the game
    // paused with the pause screen fully open. The products come before the screens so that the
    // catalogue is complete when the shop reads it.
    ShopTabsTest() {
        engine::Product weapon;
        weapon.id = "pistol";
        weapon.group = "Armory";
        weapon.prices = engine::Product::Coins(0);
        services.Ledger().DefineProduct(weapon);
        engine::Product ammo;
        ammo.id = "ammo9";
        ammo.group = "Items";
        ammo.prices = engine::Product::Coins(20);
        ammo.consumable = true;
        services.Ledger().DefineProduct(ammo);
        s = Screens::BuildLevelScreens(world);
        world.Step(kDt);
        for (const char* type : {ShopPanelMessages::kWeaponShop, ShopPanelMessages::kItemShop})
            m_tokens.push_back(world.Hub().Subscribe(
                type,
                [this, type](const engine::HubMessage& m) {
                    // The time is taken from the real clock, because game time stands still in
                    // these tests and would make every delay look like 0.
                    messages.push_back({type, m.payload.AsBool(), world.GetTime().RealTime() - m_clickedAt});
                },
                ShopPanelMessages::kFilter));
        // Open the pause screen, frozen, as a player would before switching tabs.
        VEZID::LevelManager::LevelMessageListener.Invoke(LevelMessage::Start);
        s.manager->OnPauseButton();
        world.StepSeconds(kSettle);
        // Drops whatever opening the pause screen may have sent, so a test begins with an empty
        // list.
        messages.clear();
    }

    void Tap(const engine::Component* screen, const char* button) {
        // Noted before the click because hide messages are sent from inside it; a later reading
        // would give them a negative time.
        m_clickedAt = world.GetTime().RealTime();
        ASSERT_TRUE(Click(screen, button)) << button;
    }
    // Gives the messages as text without their times, for example "WeaponShop true", for tests
    // that care about the order alone.
    std::vector<std::string> Heard() const {
        std::vector<std::string> out;
        for (const Message& m : messages) out.push_back(m.type + (m.show ? " true" : " false"));
        return out;
    }

    Screens::LevelScreens s;
    std::vector<Message> messages;

private:
    double m_clickedAt = 0.0;
    // The tokens are destroyed before the messages list that their handlers fill, and the world in
    // the base class outlives both.
    std::vector<engine::EventToken> m_tokens;
};

TEST_F(ShopTabsTest, TheShopPanelRebuildsTheShopAndShowsTheWeaponListAfterItsFade) {
    EXPECT_EQ(s.pausePanels->currentPanel.Get(), Part(s.pause.Get(), "Menu"));
    EXPECT_EQ(s.shop->InitCount(), 0);
    LogCapture log;
    Tap(s.pause.Get(), "ShopTab");
    // The count goes from 0 to 1 within the tap: the shop is rebuilt at once, and just the show
    // message waits.
    EXPECT_EQ(s.shop->InitCount(), 1);
    EXPECT_THAT(s.shop->ArmoryIds(), ::testing::ElementsAre("pistol"));
    EXPECT_THAT(s.shop->ItemIds(), ::testing::ElementsAre("ammo9"));
    EXPECT_EQ(log.Count("[Init]Shop"), 1);
    EXPECT_TRUE(messages.empty());
    // The two steps bracket the 0.5 s delay: at 0.48 s nothing may have come, and at 0.52 s the
    // show must be there.
    world.StepSeconds(0.48f);
    EXPECT_TRUE(messages.empty()) << "the show waits for the panel's fade-in";
    world.StepSeconds(0.04f);
    ASSERT_THAT(Heard(), ::testing::ElementsAre("WeaponShop true")) << "one show, though two parts asked for it";
    // The show goes out on the first frame at or after its due time, so it can be up to one frame
    // late. The small extra allows for rounding.
    EXPECT_NEAR(messages[0].at, 0.5, kDt + 1e-4);
    EXPECT_EQ(world.GetTime().TimeScale(), 0.0f) << "all of it while the game is frozen";

    messages.clear();
    Tap(s.pause.Get(), "MenuTab");
    ASSERT_FALSE(messages.empty());
    // Just the last message is checked, because the number of hides sent on leaving is not fixed
    // here.
    EXPECT_EQ(Heard().back(), "WeaponShop false") << "hidden at once on leaving the shop";
}

TEST_F(ShopTabsTest, SwitchingTabsHidesAtOnceAndShowsAfterTheDelayOrNotAtAllWhenLeftEarly) {
    Tap(s.pause.Get(), "ShopTab");
    // Lets the weapon show, due after 0.5 s, arrive before the list is cleared, so it cannot be
    // mistaken for an answer to the next tap.
    world.StepSeconds(0.6f);
    messages.clear();

    Tap(s.shopTabs.Get(), "ItemsTab");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(Heard().back(), "WeaponShop false");
    // The number of hides is noted and not assumed; what matters is that exactly one further
    // message, the item show, follows them.
    const size_t hides = messages.size();
    // Switching tabs has a shorter delay of 0.1 s, bracketed in the same way: nothing more at 0.08
    // s, the show by 0.12 s.
    world.StepSeconds(0.08f);
    EXPECT_EQ(messages.size(), hides);
    world.StepSeconds(0.04f);
    ASSERT_EQ(messages.size(), hides + 1);
    EXPECT_EQ(Heard().back(), "ItemShop true");
    EXPECT_NEAR(messages.back().at, 0.1, kDt + 1e-4);

    // Back to the weapons, and away again before the weapon list's show arrives.
    Tap(s.shopTabs.Get(), "WeaponsTab");
    EXPECT_EQ(Heard().back(), "ItemShop false");
    // About 0.04 s, well inside the 0.1 s delay, so the weapon show is still pending when the next
    // tap withdraws it.
    world.StepFrames(2);
    Tap(s.shopTabs.Get(), "ItemsTab");
    // The hides from the tap are dropped here. Within the following second a weapon show that was
    // not withdrawn would have to turn up.
    messages.clear();
    world.StepSeconds(1.0f);
    EXPECT_THAT(Heard(), ::testing::ElementsAre("ItemShop true")) << "the withdrawn weapon show never arrives";

    // And back within the delay: the item show is withdrawn.
    Tap(s.shopTabs.Get(), "WeaponsTab");
    Tap(s.shopTabs.Get(), "ItemsTab");
    Tap(s.shopTabs.Get(), "WeaponsTab");
    // Three taps without a frame between them leave up to three shows asked for. Just the last
    // choice may survive, so the weapon show is the one expected.
    messages.clear();
    world.StepSeconds(1.0f);
    EXPECT_THAT(Heard(), ::testing::ElementsAre("WeaponShop true"));
}

TEST_F(ShopTabsTest, TheCurrentIndexChangesNothingNotEvenTheFades) {
    Tap(s.pause.Get(), "ShopTab");
    world.StepSeconds(0.6f);
    messages.clear();
    // Counts state entries on the two lists, their two tabs and the two pause panels, so a fade
    // that restarts on any of them is noticed even if it ends at the same alpha.
    int entered = 0;
    std::vector<engine::EventToken> tokens;
    for (const char* name : {"Weapons", "Items", "WeaponsTab", "ItemsTab", "Menu", "Shop"})
        tokens.push_back(Part(s.pause.Get(), name)->Get<engine::UiAnimator>()->onStateEntered.Subscribe(
            [&](std::string_view, float) { ++entered; }));
    const int shopInits = s.shop->InitCount();
    // 0 is the weapon tab and 1 the shop panel, which are both current after the tap above. Asking
    // for them again must do nothing.
    s.shopTabs->PanelAnim(0);
    s.pausePanels->PanelAnim(1);
    // Longer than both the 0.5 s and the 0.1 s delay, so a show that had been scheduled after all
    // would arrive in this time.
    world.StepSeconds(1.0f);
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(s.shop->InitCount(), shopInits);
}

TEST(ShopTabTest, WhichPanelIsTheWeaponOrTheItemTab) {
    engine::TestWorld world;
    engine::Entity* shop = world.CreateEntity("Shop");
    // Carries the same name as the first shop but has no tab switcher, so it counts as neither
    // tab: the name "Shop" alone is not enough.
    engine::Entity* bareShop = world.CreateEntity("Shop");
    engine::Entity* weapons = world.CreateEntity("Weapons");
    engine::Entity* items = world.CreateEntity("Items");
    engine::Entity* menu = world.CreateEntity("Menu");
    // For a shop panel the answer depends on this switcher's index: 0 makes it the weapon tab and
    // 1 the item tab. The Weapons and Items panels are recognised without one.
    TopPanelManager* tabs = shop->Add<TopPanelManager>();
    struct Case {
        engine::Entity* panel;
        int shopTab;
        bool weapon;
        bool item;
    };
    for (const Case& c : {Case{shop, 0, true, false}, Case{shop, 1, false, true}, Case{bareShop, 0, false, false},
                          Case{weapons, 0, true, false}, Case{items, 0, false, true}, Case{menu, 0, false, false},
                          Case{nullptr, 0, false, false}}) {
        tabs->currentPanelIndex = c.shopTab;
        // The null case has no name to read, so it is written as "none", which keeps the failure
        // text usable for it.
        const std::string what = (c.panel ? c.panel->Name() : std::string("none")) + " on tab " + std::to_string(c.shopTab);
        EXPECT_EQ(TopPanelHandler::IsWeaponTab(c.panel), c.weapon) << what;
        EXPECT_EQ(TopPanelHandler::IsItemTab(c.panel), c.item) << what;
    }
}

// ---- The shop panel's state behaviours ----

struct PanelCase {
    const char* panel;
    bool inSends;   // SPInBehaviour asks for the weapon list
    bool outSends;  // SPOutBehaviour hides it
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of PanelCase. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.panel; }

// Empty because the world depends on the parameter: the test body builds it around an entity that
// bears the panel's name.
class PanelBehaviourTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelBehaviourTest, OnlyTheWeaponPanelShowsAndTheWeaponOrShopPanelHides) {
    const PanelCase c = GetParam();
    engine::TestWorld world;
    engine::UiAnimator* animator = nullptr;
    {
        engine::World::BuildScope build(world);
        engine::Entity* e = world.CreateEntity(c.panel);
        e->Add<engine::CanvasGroup>();
        animator = e->Add<engine::UiAnimator>();
        engine::UiAnimatorState in;
        in.name = "Panel In";
        in.duration = 0.25f;
        in.alpha = 1.0f;
        animator->AddState(in);
        // Copied from the first state, so it keeps the 0.25 s duration and differs in name and
        // target alpha.
        engine::UiAnimatorState out = in;
        out.name = "Panel Out";
        out.alpha = 0.0f;
        animator->AddState(out);
        e->Add<SPInBehaviour>();
        e->Add<SPOutBehaviour>();
    }
    std::vector<bool> heard;
    // The message name and filter are written out here instead of using the shop's constants, so a
    // change to the actual texts is noticed.
    auto token = world.Hub().Subscribe(
        "WeaponShop", [&](const engine::HubMessage& m) { heard.push_back(m.payload.AsBool()); }, "OnShow");
    LogCapture log;
    // With the game frozen, a delay counted in game time would never run out, so the show below
    // proves that it is counted in real time.
    world.GetTime().SetTimeScale(0.0f);
    animator->Play("Panel In");
    EXPECT_EQ(log.Count(std::string("SPInBehaviour name: ") + c.panel + ", length:0.25"), 1);
    // The state lasts 0.25 s and the show is due after twice that, 0.5 s. The steps end at 0.48 s
    // and 0.52 s, one on each side of it.
    world.StepSeconds(0.48f);
    EXPECT_TRUE(heard.empty()) << "twice the state's length";
    world.StepSeconds(0.04f);
    // The shop panel is expected to stay silent here although it does send the hide below; the two
    // behaviours accept different sets of panels.
    EXPECT_EQ(heard, c.inSends ? std::vector<bool>{true} : std::vector<bool>{});
    heard.clear();
    animator->Play("Panel Out");
    EXPECT_EQ(log.Count(std::string("SPOutBehaviour name: ") + c.panel), 1);
    // No frame is stepped between Play() and this check: the hide is sent as the state is entered,
    // unlike the delayed show.
    EXPECT_EQ(heard, c.outSends ? std::vector<bool>{false} : std::vector<bool>{});
}

// The panel names become the ends of the test names, so they must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Panels, PanelBehaviourTest,
                         ::testing::Values(PanelCase{"Weapons", true, true}, PanelCase{"Shop", false, true},
                                           PanelCase{"Items", false, false}),
                         [](const auto& info) { return std::string(info.param.panel); });

// ---- The shop manager without lists of its own ----

TEST_F(ScreensTest, TheShopManagerIsTheLastOneAndListsTheCatalogueByGroup) {
    engine::Product p;
    p.id = "smg";
    p.group = "Armory";
    services.Ledger().DefineProduct(p);
    p.id = "grenade";
    p.group = "Items";
    services.Ledger().DefineProduct(p);
    p.id = "gift";
    // This group belongs to neither list, so the product is left out of both and reported as a
    // catalogue error by its id.
    p.group = "Promotions";
    services.Ledger().DefineProduct(p);
    p.id = "rifle";
    p.group = "Armory";
    services.Ledger().DefineProduct(p);
    CustomShopManager* first = world.CreateEntity("ShopA")->Add<CustomShopManager>();
    CustomShopManager* second = world.CreateEntity("ShopB")->Add<CustomShopManager>();
    // The manager created last is the instance, even though the first one is still alive.
    EXPECT_EQ(CustomShopManager::GetInstance(), second);
    LogCapture log;
    second->Init();
    // The order of definition is kept within a group: smg comes before rifle although two products
    // of other groups were defined between them.
    EXPECT_THAT(second->ArmoryIds(), ::testing::ElementsAre("smg", "rifle"));
    EXPECT_THAT(second->ItemIds(), ::testing::ElementsAre("grenade"));
    EXPECT_EQ(log.Count(LogLevel::Error, "catalogue error: product 'gift'"), 1);
    world.DestroyNow(&second->GetEntity());
    // The first manager does not move up when the second is destroyed; the instance is simply
    // empty. The first one still works when called directly.
    EXPECT_EQ(CustomShopManager::GetInstance(), nullptr);
    // Replaces the services with an empty set for the rest of the test. It has to be a named
    // object, since a temporary would put the old set back at the end of this line.
    GameServicesScope none(GameServices{});
    first->Init();
    EXPECT_TRUE(first->ArmoryIds().empty());
    EXPECT_EQ(log.Count(LogLevel::Warn, "no purchase ledger"), 1);
}

// ---- Profile, image and compass ----

TEST_F(ScreensTest, TheProfileShowsTheLedgerAndThePlayerStatistics) {
    level_test::LevelWorld L;
    L.StartGame();
    // A reference to the game's own data, so the values set here are what the panel reads. They
    // are set before the panel is built, because it is not told about later changes here.
    Velmora::PlayerData& player = Velmora::GameManager::PlayerData();
    player.score = 1234;
    player.storyDay = 7;
    player.storyKilled = 88;
    // A fraction, unlike the whole campaign day, so the survival label is checked with the text
    // that DayString makes of 3.4.
    player.survivalDay = 3.4f;
    player.survivalKilled = 50;
    L.services.Ledger().SetFunds("coins", 120);
    ProfileViewModel* profile = Screens::BuildProfilePanel(L.world, nullptr);
    L.world.Step(kDt);
    EXPECT_EQ(LabelOf(profile, "Coins"), "120");
    EXPECT_EQ(LabelOf(profile, "Score"), "1234");
    EXPECT_EQ(LabelOf(profile, "CampaignDay"), Util::DayString(7));
    EXPECT_EQ(LabelOf(profile, "CampaignKilled"), "88");
    EXPECT_EQ(LabelOf(profile, "SurvivalDay"), Util::DayString(3.4f));
    EXPECT_EQ(LabelOf(profile, "SurvivalKilled"), "50");
    L.services.Ledger().SetFunds("coins", 10);
    EXPECT_EQ(LabelOf(profile, "Coins"), "10");
    profile->SetEnabled(false);
    L.services.Ledger().SetFunds("coins", 11);
    EXPECT_EQ(LabelOf(profile, "Coins"), "10") << "it listens only while enabled";
}

TEST_F(ScreensTest, AnImageTakesItsSpriteFromTheUIConfiguration) {
    // The configuration is shared by the whole program, so it is kept and put back, or later tests
    // would see this one with a single item.
    const UIConfig saved = Config::UIConfig();
    UIConfig config;
    UIItem coin;
    coin.sprite.name = "ui_coin";
    config.items.Add("coin", coin);
    Config::Set(config);
    LogCapture log;
    engine::Image* found = nullptr;
    engine::Image* unknown = nullptr;
    {
        engine::World::BuildScope build(world);
        engine::Entity* a = world.CreateEntity("Coin");
        found = a->Add<engine::Image>();
        // A starting value that differs from both results: it must become "ui_coin" for the known
        // name and empty for the unknown one.
        found->settings.sprite = "placeholder";
        a->Add<ImageCofing>()->settings._imageName = "coin";
        engine::Entity* b = world.CreateEntity("Gem");
        unknown = b->Add<engine::Image>();
        unknown->settings.sprite = "placeholder";
        b->Add<ImageCofing>()->settings._imageName = "gem";
        engine::Entity* c = world.CreateEntity("Plain");
        c->Add<ImageCofing>()->settings._imageName = "coin";
    }
    // Put back before the checks, which shows that the sprites were taken as the build scope
    // closed, with no step needed, and are not looked up again later.
    Config::Set(saved);
    EXPECT_EQ(found->settings.sprite, "ui_coin");
    EXPECT_EQ(unknown->settings.sprite, "") << "an unknown name shows nothing";
    EXPECT_EQ(log.Count(LogLevel::Error, "no sprite named 'gem'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "Plain has no image"), 1);
}

TEST_F(ScreensTest, TheCompassPlacesTheDirectionsByBearingAndForgetsDestroyedOnes) {
    // Has to come before the directions are built, because each marker is made from a registered
    // template; the next test shows the warnings when it is not.
    Screens::RegisterScreenTemplates(world);
    Screens::LevelScreens s = Screens::BuildLevelScreens(world);
    engine::Entity* player = world.CreateEntity("Player");
    player->SetTag("Player");
    Screens::BuildCompassDirections(world, 100.0f);
    world.Step(kDt);
    HudCompass* compass = s.compass.Get();
    ASSERT_EQ(compass->MarkerCount(), 4);
    auto marker = [&](const char* name) { return compass->MarkerOf(world.Find(name)); };
    auto x = [&](const char* name) { return marker(name)->Get<engine::UiRect>()->AnchoredPosition().x; };
    // Half the compass width stands for 90 degrees, so the strip covers 180 degrees in all. East,
    // at a bearing of 90, lands on the right edge and west, at -90, on the left.
    const float half = compass->Get<engine::UiRect>()->Size().x * 0.5f;
    EXPECT_EQ(marker("CompassNorth")->Direction(), "N");
    EXPECT_EQ(marker("CompassNorth")->settings.label->GetText(), "N");
    EXPECT_NEAR(x("CompassNorth"), 0.0f, 1e-3f);
    EXPECT_NEAR(x("CompassEast"), half, 1e-2f);
    EXPECT_NEAR(x("CompassWest"), -half, 1e-2f);
    // South is at 180 degrees, beyond the 90 that fit on either side, so its marker is switched
    // off instead of being placed outside the strip.
    EXPECT_FALSE(marker("CompassSouth")->GetEntity().IsActive()) << "behind the player";

    // A quarter turn to the east shifts the bearings by 90 degrees: east moves from 90 to 0, north
    // from 0 to -90, and south from 180 to 90, where it is visible again.
    player->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    world.Step(kDt);
    EXPECT_NEAR(x("CompassEast"), 0.0f, 1e-2f) << "facing east";
    EXPECT_NEAR(x("CompassNorth"), -half, 1e-2f);
    EXPECT_TRUE(marker("CompassSouth")->GetEntity().IsActive());

    engine::Entity* east = world.Find("CompassEast");
    // Held as a reference and not as a raw pointer, so it can still be asked after the marker is
    // gone.
    engine::Ref<CompassMarker> eastMarker = compass->MarkerOf(east);
    world.DestroyNow(east);
    // The compass drops the marker from its count as soon as the direction is destroyed; that the
    // marker itself is gone is checked after a further frame.
    EXPECT_EQ(compass->MarkerCount(), 3);
    world.Step(kDt);
    EXPECT_FALSE(eastMarker) << "its marker went with it";
}

TEST_F(ScreensTest, ACompassElementWithoutACompassOrTemplateSaysSo) {
    LogCapture log;
    Screens::BuildCompassDirections(world, 10.0f);
    // One warning for each of the four directions, since each looks for the compass on its own.
    EXPECT_EQ(log.Count(LogLevel::Warn, "no HUD compass"), 4);
    Screens::BuildLevelScreens(world);
    // Removes the warnings of the first part, so the next count covers the second failure alone:
    // the compass now exists but the marker template does not.
    log.Clear();
    Screens::BuildCompassDirections(world, 10.0f);  // the marker template was never registered
    EXPECT_EQ(log.Count(LogLevel::Warn, "no marker template 'CompassMarker'"), 4);
}

// ---- Scrolling image ----

struct ScrollCase {
    ImageClamp::Direction direction;
    glm::vec2 offset;  // after 0.2 s at 0.5 widths per second, wrapped into one texture unit
    const char* name;
};

// Makes GoogleTest print the direction's name for a failing case instead of the bytes of the
// struct.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ImageScrollTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ImageScrollTest, TheTextureMovesBySpeedTimesGameTime) {
    const ScrollCase c = GetParam();
    engine::TestWorld world;
    engine::Entity* e = world.CreateEntity("Background");
    engine::Image* image = e->Add<engine::Image>();
    // A width of 2 makes sure the size plays no part in the movement: the expected shift is the
    // same 0.1 in x and in y, although the rectangle is 2 wide and 1 high.
    image->settings.uvRect = engine::Rect2D{{0.0f, 0.0f}, {2.0f, 1.0f}};
    ImageClamp* scroll = e->Add<ImageClamp>();
    scroll->settings.m_Direction = c.direction;
    scroll->settings.Speed = 0.5f;
    // Ten frames make 0.2 s, and at a speed of 0.5 that is a shift of 0.1. In the negative
    // directions -0.1 is wrapped to 0.9.
    world.StepFrames(10);
    EXPECT_NEAR(image->settings.uvRect.min.x, c.offset.x, 1e-4f);
    EXPECT_NEAR(image->settings.uvRect.min.y, c.offset.y, 1e-4f);
    EXPECT_NEAR(image->settings.uvRect.Width(), 2.0f, 1e-4f) << "the shown part keeps its size";
    EXPECT_NEAR(image->settings.uvRect.Height(), 1.0f, 1e-4f);
    // Compared exactly below: with a time scale of 0 the shift per frame is 0, so not even a
    // rounding difference may appear.
    const engine::Rect2D frozen = image->settings.uvRect;
    world.GetTime().SetTimeScale(0.0f);
    world.StepFrames(10);
    EXPECT_EQ(image->settings.uvRect, frozen) << "it stands still while the game is frozen";
}

// Left raises the x offset and right lowers it, because moving the sampled window to the right
// makes the picture appear to slide to the left.
INSTANTIATE_TEST_SUITE_P(Directions, ImageScrollTest,
                         ::testing::Values(ScrollCase{ImageClamp::Direction::Left, {0.1f, 0.0f}, "Left"},
                                           ScrollCase{ImageClamp::Direction::Right, {0.9f, 0.0f}, "Right"},
                                           ScrollCase{ImageClamp::Direction::Up, {0.0f, 0.9f}, "Up"},
                                           ScrollCase{ImageClamp::Direction::Down, {0.0f, 0.1f}, "Down"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageScroll, WithoutAnImageItSaysSoAndDoesNothing) {
    engine::TestWorld world;
    LogCapture log;
    world.CreateEntity("Nothing")->Add<ImageClamp>()->settings.Speed = 1.0f;
    world.StepFrames(3);
    // Exactly one warning over three frames: the missing image is reported once and not again on
    // each update.
    EXPECT_EQ(log.Count(LogLevel::Warn, "Nothing has no image to scroll"), 1);
}

}  // namespace
