// The game UI manager: every state change with its time scale and its "GameState" message,
// the level messages it follows, the timed dialog on real time, the refused target Insert,
// paid and refused continues (one ledger change, checked against the configured price), the
// registry entry, and the listeners it leaves behind once the scene is left (none).
#include "game/core/GameUIManager.h"

#include "LevelTestSupport.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/ui/Text.h"
#include "game/content/ScreenBuilders.h"
#include "game/core/PopupViewModel.h"
#include "game/core/Store.h"
#include "game/core/ViewModel.h"
#include "game/level/LevelManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Core::GameState;
using engine::LogCapture;
using engine::LogLevel;
using Velmora::GameUIManager;
using VEZID::LevelMessage;
using State = GameState::State;
using SubState = GameState::SubState;

// One "GameState" message as heard, with the time scale it was sent under.
struct Heard {
    State old;
    State current;
    SubState sub;
    // Not part of the message: it is read from the world's clock inside the handler, so a match
    // shows the scale was already set when the message went out.
    float timeScale;
    // Compares all four fields, the float exactly. That works because the scales expected here are
    // plain 0 and 1, set rather than computed.
    bool operator==(const Heard&) const = default;
};

// Lets gtest print both sides of a failed comparison as state names instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << Core::ToString(h.old) << "->" << Core::ToString(h.current) << " (" << Core::ToString(h.sub)
              << ", time scale " << h.timeScale << ")";
}

// Records every "GameState" message of a world.
class GameStateLog {
public:
    explicit GameStateLog(engine::World& world) : m_world(world) {
        // The payload points at the sender's state object, which later changes may overwrite, so
        // the values are copied out at once. The ASSERT leaves the lambda alone, not the test that
        // caused the message.
        m_token = world.Hub().Subscribe(Core::ViewModel::kGameStateMessage, [this](const engine::HubMessage& m) {
            const GameState* s = m.payload.AsPtr<GameState>();
            ASSERT_NE(s, nullptr);
            heard.push_back({s->Old(), s->Current(), s->Sub(), m_world.GetTime().TimeScale()});
        });
    }
    // Declared before the token and so destroyed after it: the handler writes into this list for
    // as long as the subscription lasts.
    std::vector<Heard> heard;

private:
    engine::World& m_world;
    engine::EventToken m_token;
};

// Reaches the one target no button can ask for.
class ProbeUIManager : public GameUIManager {
public:
    using GameUIManager::SetState;
};

// A world with the manager and its popup, no level.
class GameUIManagerTest : public ::testing::Test {
protected:
    // The store is static and outlives a test, so it is emptied on both sides. Otherwise a manager
    // registered by an earlier test could be found in this one. The destructor's body runs while
    // the world member still exists.
    GameUIManagerTest() { Store::Clear(); }
    ~GameUIManagerTest() override { Store::Clear(); }

    // With popup false the manager stands without a dialog screen. The build scope closes on
    // return, when entity, manager and popup are all in place. No frame is stepped here, so a test
    // that needs the manager's first frame has to step the world itself.
    GameUIManager* MakeUI(bool popup = true) {
        engine::World::BuildScope build(world);
        engine::Entity* e = world.CreateEntity("GameUIManager");
        GameUIManager* ui = e->Add<GameUIManager>();
        if (popup) Screens::BuildPopup(world, e);
        return ui;
    }

    static constexpr float kDt = engine::TestWorld::kDefaultDt;
    // Has to come before the log, whose constructor subscribes to this world's hub and whose token
    // goes first at teardown.
    engine::TestWorld world;
    GameStateLog log{world};
};

// No manager is made, and no frame is stepped before the check: the action has to run inside the
// call, or a caller waiting for its dialog would never go on.
TEST_F(GameUIManagerTest, WithoutAManagerTheActionRunsAtOnce) {
    int ran = 0;
    GameUIManager::ShowDialog("Day 1", "Zombie is comming", [&] { ++ran; }, 2.0f);
    EXPECT_EQ(ran, 1);
}

// Here a manager exists but has nothing to show the dialog on. The action still runs inside the
// call, and one warning tells why no dialog appeared. The capture starts after the first frame, so
// it counts the call's own lines.
TEST_F(GameUIManagerTest, WithoutAPopupScreenTheActionRunsAtOnce) {
    MakeUI(false);
    world.Step(kDt);
    int ran = 0;
    LogCapture lines;
    GameUIManager::ShowDialog("Day 1", "Zombie is comming", [&] { ++ran; }, 2.0f);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(lines.Count(LogLevel::Warn, "no usable popup screen"), 1);
}

// The level's dialog waits in game time: a pause holds it (it ran on real time, so a pause
// during the intro ran out by itself and the level's start lifted it). A screen's dialog may
// still ask for real time and run out while the game is frozen.
TEST_F(GameUIManagerTest, TheDialogRunsItsActionAfterTheShowingTimeOfGameTime) {
    GameUIManager* ui = MakeUI();
    int ran = 0;
    // Asked for before the manager's first frame (the level manager may start first).
    GameUIManager::ShowDialog("Day 3", "Zombie is comming", [&] { ++ran; }, 2.0f);
    EXPECT_EQ(ui->DialogCount(), 1);
    EXPECT_EQ(ui->DialogTitle(), "Day 3");
    EXPECT_EQ(ui->DialogText(), "Zombie is comming");
    EXPECT_TRUE(ui->DialogShowing());
    world.Step(kDt);
    ui->OnPauseButton();
    // Five seconds is well past the 2 s asked for, so a dialog counting real time would have run
    // its action here.
    world.StepSeconds(5.0f);
    EXPECT_EQ(ran, 0) << "held by the pause";
    EXPECT_TRUE(ui->DialogShowing());
    ui->OnResumeButton();
    // The single step before the pause plus 1.9 s stays short of 2 s, and the 0.2 s that follow
    // pass it. The margins absorb the rounding to whole frames.
    world.StepSeconds(1.9f);
    EXPECT_EQ(ran, 0);
    world.StepSeconds(0.2f);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(ui->DialogShowing());

    GameUIManager::ShowDialog("Shop", "", [&] { ++ran; }, 1.0f, DialogClock::Real);
    // The scale is zeroed directly, without a pause, so the state machine has no part in this
    // half: 1.1 s of real time outlasts the 1 s showing time.
    world.GetTime().SetTimeScale(0.0f);
    world.StepSeconds(1.1f);
    EXPECT_EQ(ran, 2) << "on real time it runs out while frozen";
}

TEST_F(GameUIManagerTest, StartsInTheIntroAtFullSpeedAndAnnouncesIt) {
    // Starts from a frozen clock, as a scene left in a pause would leave it. The 1.0 read after
    // creation can then come from the manager alone.
    world.GetTime().SetTimeScale(0.0f);
    GameUIManager* ui = MakeUI();
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f) << "set at creation";
    world.Step(kDt);
    EXPECT_EQ(ui->stateMain(), State::Intro);
    EXPECT_EQ(ui->stateSub(), SubState::Complete);
    // The first announcement is not a change, so old and current are both Intro.
    EXPECT_THAT(log.heard, ::testing::ElementsAre(Heard{State::Intro, State::Intro, SubState::Complete, 1.0f}));
}

// The level messages and the calls, in one run: each change with its message and time scale.
TEST_F(GameUIManagerTest, EveryChangeSetsTheTimeScaleAndIsAnnouncedAtOnce) {
    GameUIManager* ui = MakeUI();
    world.Step(kDt);
    // Drops the Intro announcement of the first frame, so that the log holds what the steps below
    // cause.
    log.heard.clear();
    LogCapture lines;

    struct Step {
        const char* what;
        std::function<void()> act;
        State state;
        SubState sub;
        float timeScale;
        // False marks a level message the manager leaves alone; state, sub state and time scale in
        // such a row repeat those of the row before it.
        bool announced;
    };
    // Wraps a message in a call on the static listener, so the manager hears it although this
    // world has no level manager.
    auto level = [](LevelMessage m) { return [m] { VEZID::LevelManager::LevelMessageListener.Invoke(m); }; };
    // The rows form one sequence, not separate cases: each starts in the state the row before it
    // left. Unpause() gives Normal because Pause() was called from Normal, and Complete arrives
    // from Normal because the shop was closed first. Moving or adding a row changes what the later
    // ones expect.
    const std::vector<Step> steps = {
        {"Start", level(LevelMessage::Start), State::Normal, SubState::Complete, 1.0f, true},
        {"pause button", [&] { ui->OnPauseButton(); }, State::Paused, SubState::Pause, 0.0f, true},
        {"resume", [&] { ui->OnResumeButton(); }, State::Normal, SubState::Complete, 1.0f, true},
        {"Pause (the player lost)", level(LevelMessage::Pause), State::Normal, SubState::Complete, 1.0f, false},
        {"StopSpawn", level(LevelMessage::StopSpawn), State::Normal, SubState::Complete, 1.0f, false},
        {"End", level(LevelMessage::End), State::Normal, SubState::Complete, 1.0f, false},
        {"Failed", level(LevelMessage::Failed), State::GameOver, SubState::Fail, 0.0f, true},
        {"Continue", level(LevelMessage::Continue), State::Normal, SubState::Complete, 1.0f, true},
        {"Pause()", [&] { ui->Pause(); }, State::Paused, SubState::Pause, 0.0f, true},
        {"Unpause()", [&] { ui->Unpause(); }, State::Normal, SubState::Complete, 1.0f, true},
        {"coins", [&] { ui->OnCoinsClicked(); }, State::Paused, SubState::Shop, 0.0f, true},
        {"shop return", [&] { ui->OnShopReturnButton(); }, State::Normal, SubState::Complete, 1.0f, true},
        {"Complete", level(LevelMessage::Complete), State::GameOver, SubState::Complete, 0.0f, true},
        {"GameOver(Popup)", [&] { ui->GameOver(SubState::Popup); }, State::GameOver, SubState::Popup, 0.0f, true},
    };
    for (const Step& s : steps) {
        // Taken before the act because it is the old state the message has to carry.
        const State before = ui->stateMain();
        const size_t messages = log.heard.size();
        s.act();
        EXPECT_EQ(ui->stateMain(), s.state) << s.what;
        EXPECT_EQ(ui->stateSub(), s.sub) << s.what;
        EXPECT_EQ(world.GetTime().TimeScale(), s.timeScale) << s.what;
        // Nothing may be added for these rows. The last entry would belong to an earlier step, so
        // just the count is compared.
        if (!s.announced) {
            EXPECT_EQ(log.heard.size(), messages) << s.what;
            continue;
        }
        // Exactly one more message, with no frame stepped since the act: it is sent inside the
        // call and not queued for the next update.
        ASSERT_EQ(log.heard.size(), messages + 1) << s.what;
        EXPECT_EQ(log.heard.back(), (Heard{before, s.state, s.sub, s.timeScale})) << s.what;
    }
    // One line for each row that ends at scale 0: pause button, Failed, Pause(), coins, Complete
    // and GameOver(Popup). The last one counts although the game already stood still, so the scale
    // is set again even when it does not change.
    EXPECT_EQ(lines.Count("set timeScale: 0"), 6);
}

TEST_F(GameUIManagerTest, PauseThenResumeSendsTwoMessagesAndFreezesThenRuns) {
    GameUIManager* ui = MakeUI();
    world.Step(kDt);
    // Leaves the Intro first, so that the state to go back to after the pause is Normal.
    VEZID::LevelManager::LevelMessageListener.Invoke(LevelMessage::Start);
    log.heard.clear();
    ui->OnPauseButton();
    ui->OnResumeButton();
    EXPECT_THAT(log.heard, ::testing::ElementsAre(Heard{State::Normal, State::Paused, SubState::Pause, 0.0f},
                                                  Heard{State::Paused, State::Normal, SubState::Complete, 1.0f}));
}

// The manager keeps one earlier state, not a stack. Going Normal, Paused/Pause, Paused/Shop
// overwrites Normal with Paused/Pause, so the resume lands in the pause menu and the game stays
// frozen.
TEST_F(GameUIManagerTest, ResumeGoesBackOneStepOnly) {
    GameUIManager* ui = MakeUI();
    world.Step(kDt);
    VEZID::LevelManager::LevelMessageListener.Invoke(LevelMessage::Start);
    ui->OnPauseButton();
    ui->OnCoinsClicked();  // the shop from the pause menu
    ui->OnResumeButton();
    EXPECT_EQ(ui->stateMain(), State::Paused);
    EXPECT_EQ(ui->stateSub(), SubState::Pause);
    EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
}

TEST_F(GameUIManagerTest, ShopReturnReloadsTheInventoryAtTheHubsNextUpdate) {
    GameUIManager* ui = MakeUI();
    world.Step(kDt);
    int updates = 0;
    // The lambda writes to the local counter, so the token is declared after it and is released
    // first.
    auto token = world.Hub().Subscribe("OnUpdateInventory", [&](const engine::HubMessage& m) {
        EXPECT_TRUE(m.payload.IsNone());
        ++updates;
    });
    ui->OnCoinsClicked();
    ui->OnShopReturnButton();
    // Closing the shop has only queued the message; it is delivered during the next step, once and
    // with an empty payload.
    EXPECT_EQ(updates, 0);
    world.Step(kDt);
    EXPECT_EQ(updates, 1);
}

TEST_F(GameUIManagerTest, InsertIsRefusedAfterTheRememberedStateWasTaken) {
    ProbeUIManager* ui = nullptr;
    {
        engine::World::BuildScope build(world);
        // Uses the probe class because SetState cannot be called from outside on the plain
        // manager. The world owns the component, so the pointer stays usable after the scope has
        // closed.
        ui = world.CreateEntity("GameUIManager")->Add<ProbeUIManager>();
    }
    world.Step(kDt);
    ui->OnPauseButton();
    log.heard.clear();
    LogCapture lines;
    // The pause came from the Intro, so the remembered state was Intro until this call. The call
    // first copies the current state, Paused, into it and then refuses the target, leaving state,
    // sub state and time scale as they were and sending no message.
    ui->SetState(State::Insert, SubState::Complete);
    EXPECT_EQ(lines.Count(LogLevel::Error, "argument out of range (parameter 'newState'): Insert"), 1);
    EXPECT_EQ(ui->stateMain(), State::Paused);
    EXPECT_EQ(ui->stateSub(), SubState::Pause);
    EXPECT_EQ(ui->OldState(), State::Paused) << "the remembered state already took the current one";
    EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
    EXPECT_TRUE(log.heard.empty());
}

TEST_F(GameUIManagerTest, ExitAsksTheProgramToQuit) {
    GameUIManager* ui = MakeUI();
    world.Step(kDt);
    // The request is a static flag that outlives the world. It is cleared before the button so a
    // leftover cannot pass the check, between the two calls so each has to set it anew, and at the
    // end for later tests.
    GameUIManager::ClearQuitRequest();
    LogCapture lines;
    ui->OnExitButton();
    EXPECT_EQ(lines.Count("OnExitButton"), 1);
    EXPECT_TRUE(GameUIManager::QuitRequested());
    GameUIManager::ClearQuitRequest();
    ui->ExitGame();
    EXPECT_TRUE(GameUIManager::QuitRequested());
    GameUIManager::ClearQuitRequest();
}

// This fixture's world has no game manager. Home, restart, next and continue each log one warning,
// four in all, and leave the state alone.
TEST_F(GameUIManagerTest, ButtonsThatNeedTheGameManagerSayWhenThereIsNone) {
    GameUIManager* ui = MakeUI();
    world.Step(kDt);
    LogCapture lines;
    ui->OnHomeButton();
    ui->OnRestartButton();
    ui->OnNextButton();
    ui->OnContinueButton();
    EXPECT_EQ(lines.Count(LogLevel::Warn, "no game manager"), 4);
    EXPECT_EQ(ui->stateMain(), State::Intro);
}

TEST_F(GameUIManagerTest, ASecondManagerGoesAway) {
    GameUIManager* first = MakeUI();
    world.Step(kDt);
    // A raw pointer would dangle once the duplicate is destroyed; the Ref turns empty instead,
    // which is what the check after the step reads.
    engine::Ref<GameUIManager> second(world.CreateEntity("GameUIManager 2")->Add<GameUIManager>());
    EXPECT_TRUE(second->IsDuplicate());
    world.Step(kDt);
    EXPECT_EQ(GameUIManager::instance(), first);
    EXPECT_FALSE(second);  // its object was destroyed at the end of its first frame
    // The duplicate's end must not take the first manager's place in the store or its level
    // subscription with it.
    EXPECT_EQ(Store::Get<GameUIManager>(Store::GameUIManager), first);
    EXPECT_TRUE(first->ListeningToLevel());
}

// ---------------------------------------------------------------------------------------------
// In a level: the game manager, the level manager and the whole screen set.

class GameUIManagerLevelTest : public ::testing::Test {
protected:
    GameUIManagerLevelTest() {
        // The options have to be set before a test starts the game or plays a level.
        L.options.screens = true;
        L.options.screenOptions.shopButtons = true;
        // Both recorders write into one list, which shows how level messages and state changes
        // interleave. The expected order has a level message ahead of the state change it causes.
        // That needs this handler to be called before the manager's, so it subscribes here, before
        // a level brings the manager in.
        m_timeline = VEZID::LevelManager::LevelMessageListener.Subscribe(
            [this](LevelMessage m) { timeline.push_back(std::string("level ") + VEZID::ToString(m)); });
        m_states = L.world.Hub().Subscribe(Core::ViewModel::kGameStateMessage, [this](const engine::HubMessage& m) {
            const GameState* s = m.payload.AsPtr<GameState>();
            timeline.push_back(std::string("state ") + Core::ToString(s->Old()) + "->" + Core::ToString(s->Current()));
        });
    }

    // Story level 3, played until the player has lost.
    void LoseLevel() {
        // These ASSERTs return from this helper and not from the calling test. The helper has to
        // return void for them to compile.
        ASSERT_TRUE(L.Play(Velmora::GamePlayMode::Story, 3));
        L.PassIntro();
        L.SendSpawner("OnSpawnStarted");
        L.lm->OnPlayerDeath();
        ASSERT_EQ(L.lm->GetLevelState(), VEZID::LevelState::Lose);
        ASSERT_EQ(L.ui->stateMain(), State::GameOver);
        ASSERT_EQ(L.ui->stateSub(), SubState::Fail);
        // Last on purpose: the timeline then holds just what the test does after the loss.
        timeline.clear();
    }

    // Declared first and so destroyed last, after the tokens that subscribe to its hub and after
    // the timeline.
    level_test::LevelWorld L;
    std::vector<std::string> timeline;

private:
    engine::EventToken m_timeline;
    engine::EventToken m_states;
};

TEST_F(GameUIManagerLevelTest, ALostLevelIsAFailedGameOverAtAStandstill) {
    ASSERT_TRUE(L.Play(Velmora::GamePlayMode::Story, 3));
    L.PassIntro();
    L.lm->OnPlayerDeath();
    // The death sends two level messages. Pause changes no state, and Failed turns Normal into
    // GameOver, both within the call, as no frame is stepped after it.
    EXPECT_THAT(timeline, ::testing::ElementsAre("state Intro->Intro", "level Start", "state Intro->Normal",
                                                 "level Pause", "level Failed", "state Normal->GameOver"));
    EXPECT_EQ(L.ui->stateSub(), SubState::Fail);
    EXPECT_EQ(L.world.GetTime().TimeScale(), 0.0f);
}

struct ContinueCase {
    const char* name;
    int price;
    int coins;
    // Expected to hold exactly when coins is at least price. coinsAfter is then coins minus price,
    // as in 120 - 50 = 70, and otherwise the untouched coins.
    bool continues;
    int coinsAfter;
};

// gtest finds this by argument lookup and prints the case's name instead of its bytes.
void PrintTo(const ContinueCase& c, std::ostream* os) { *os << c.name; }

class GameUIManagerContinueTest : public GameUIManagerLevelTest,
                                  public ::testing::WithParamInterface<ContinueCase> {};

// Fixed fault: the button checked 50 coins but the level charged the configured price, so a
// higher price went through without the funds. Now the check and the debit are one payment of
// the configured price.
TEST_P(GameUIManagerContinueTest, TheContinueIsPaidInFullOrRefusedWithAPopup) {
    const ContinueCase c = GetParam();
    L.StartGame();
    Velmora::GameManager::GameConfig().ContinueFunds = c.price;
    LoseLevel();
    // Set after the loss, so nothing the level did to the balance can shift the amounts of the
    // case.
    ASSERT_TRUE(L.services.Ledger().SetFunds("coins", c.coins));
    const int updatesBefore = L.Heard(LevelMessage::Continue);
    L.ui->OnContinueButton();
    EXPECT_EQ(L.Coins(), c.coinsAfter);
    PopupViewModel* popup = L.screens.popup.Get();
    if (c.continues) {
        // The payment is followed by the level's Continue message, and the manager leaves GameOver
        // in answer to it rather than by itself.
        EXPECT_THAT(timeline, ::testing::ElementsAre("level Continue", "state GameOver->Normal"));
        EXPECT_EQ(L.ui->stateMain(), State::Normal);
        EXPECT_EQ(L.world.GetTime().TimeScale(), 1.0f);
        EXPECT_NE(L.lm->GetLevelState(), VEZID::LevelState::Lose);
        EXPECT_FALSE(popup->settings._popup->IsActive());
    } else {
        EXPECT_TRUE(timeline.empty()) << "no state change";
        // A refusal must not reach the level at all: no message, no state change and no debit,
        // just the popup naming the configured price.
        EXPECT_EQ(L.Heard(LevelMessage::Continue), updatesBefore);
        EXPECT_EQ(L.ui->stateMain(), State::GameOver);
        EXPECT_EQ(L.ui->stateSub(), SubState::Fail);
        EXPECT_EQ(L.lm->GetLevelState(), VEZID::LevelState::Lose);
        EXPECT_TRUE(popup->settings._popup->IsActive());
        EXPECT_EQ(popup->settings._content->GetText(), GameUIManager::NotEnoughCoinsText(c.price));
    }
}

// 49 and 50 coins lie on either side of a price of 50. The case of 60 coins against 80 tells a
// check on the configured price from one on a fixed 50, which 60 would pass. With price and coins
// both 0 the continue goes through, so equal amounts count as enough. The case names become test
// names and so must stay plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Prices, GameUIManagerContinueTest,
                         ::testing::Values(ContinueCase{"FortyNineOfFiftyIsRefused", 50, 49, false, 49},
                                           ContinueCase{"FiftyOfFiftyContinues", 50, 50, true, 0},
                                           ContinueCase{"MoreThanEnoughKeepsTheRest", 50, 120, true, 70},
                                           ContinueCase{"AHigherPriceNeedsTheHigherFunds", 80, 60, false, 60},
                                           ContinueCase{"AHigherPricePaidInFull", 80, 80, true, 0},
                                           ContinueCase{"AFreeContinue", 0, 0, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameUIManagerLevelTest, TheGameManagersContinueTakesTheSamePath) {
    L.StartGame();
    LoseLevel();
    // No price is set in this test, so the amounts rest on a configured price of 50: 49 is one
    // short, and 50 leaves nothing.
    ASSERT_TRUE(L.services.Ledger().SetFunds("coins", 49));
    EXPECT_EQ(L.gm->ContinueLevel(), Velmora::ContinueResult::NotEnoughFunds);
    EXPECT_EQ(L.Coins(), 49);
    EXPECT_EQ(L.lm->GetLevelState(), VEZID::LevelState::Lose);
    ASSERT_TRUE(L.services.Ledger().SetFunds("coins", 50));
    EXPECT_EQ(L.gm->ContinueLevel(), Velmora::ContinueResult::Continued);
    EXPECT_EQ(L.Coins(), 0);
    // A second press finds no lost level and charges nothing.
    ASSERT_TRUE(L.services.Ledger().SetFunds("coins", 50));
    // The lost level is checked for before any payment, so the refilled 50 coins stay although
    // they would cover the price.
    EXPECT_EQ(L.gm->ContinueLevel(), Velmora::ContinueResult::Unavailable);
    EXPECT_EQ(L.Coins(), 50);
}

TEST_F(GameUIManagerLevelTest, AfterTheSceneIsLeftLevelMessagesReachNoUIManager) {
    // The home button leads to this scene, and the change happens in the step that follows the
    // press, not in the button call.
    L.world.GetScenes().Register("MainMenu", [](engine::World& w) { w.CreateEntity("MainMenu"); });
    ASSERT_TRUE(L.Play(Velmora::GamePlayMode::Story, 2));
    L.PassIntro();
    engine::Ref<GameUIManager> ui = L.ui;
    const size_t listenersWithUI = VEZID::LevelManager::LevelMessageListener.ListenerCount();
    // More than this fixture's recorder has to listen at this point, or the later count of 1 would
    // prove nothing.
    EXPECT_GT(L.world.Hub().SubscriberCount(Core::ViewModel::kGameStateMessage), 1);
    ui->OnHomeButton();
    L.world.Step(level_test::kDt);
    ASSERT_EQ(L.world.GetScenes().ActiveScene(), "MainMenu");
    EXPECT_FALSE(ui);
    EXPECT_EQ(Store::Get<GameUIManager>(Store::GameUIManager), nullptr);
    EXPECT_LT(VEZID::LevelManager::LevelMessageListener.ListenerCount(), listenersWithUI);
    // Only this test's own recorder is left on "GameState".
    EXPECT_EQ(L.world.Hub().SubscriberCount(Core::ViewModel::kGameStateMessage), 1);
    timeline.clear();
    // The listener is static and outlives the scene. A handler left behind would show up as a
    // state entry, or as a time scale of 0 after Failed.
    VEZID::LevelManager::LevelMessageListener.Invoke(LevelMessage::Start);
    VEZID::LevelManager::LevelMessageListener.Invoke(LevelMessage::Failed);
    EXPECT_THAT(timeline, ::testing::ElementsAre("level Start", "level Failed")) << "and no state change";
    EXPECT_EQ(L.world.GetTime().TimeScale(), 1.0f);
}

TEST_F(GameUIManagerLevelTest, TheIntroDialogHoldsTheLevelManagerWeakly) {
    ASSERT_TRUE(L.Play(Velmora::GamePlayMode::Story, 2));
    // The level manager has to go while the dialog is still up, with its action waiting.
    ASSERT_TRUE(L.ui->DialogShowing());
    L.world.DestroyNow(&L.lm->GetEntity());
    // Outlasts the dialog. Its action refers to an object that is gone by now, so it must do
    // nothing: no crash and no Start message.
    L.world.StepSeconds(2.1f);
    EXPECT_FALSE(L.ui->DialogShowing()) << "the dialog closed and its action found nobody to start";
    EXPECT_EQ(L.Heard(LevelMessage::Start), 0);
}

}  // namespace
