// One whole evening of play against the real zombies, driven only by the buttons a player
// presses (plus the test's own head shots and one scripted death): the menu, Story, pause and
// resume, a loss, a continue paid in coins, the win, the next day, and home; then the save
// record is checked.
#include "FlowTestSupport.h"
#include "LevelTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/content/ScreenBuilders.h"
#include "game/core/GameUIManager.h"
#include "game/damage/Health.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/player/PlayerHandler.h"
#include "game/ui/CustomIAPItem.h"
#include "game/ui/CustomShopManager.h"
#include "game/weapons/PlayerInventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Core::GameState;
using flow_test::kFrame;
using nlohmann::json;
using Velmora::GameManager;
using Velmora::GameUIManager;
using VEZID::LevelManager;
using VEZID::LevelState;

// Ten simulated minutes.
constexpr int kFrameCap = 60 * 60 * 10;
// Has to cover one continue, since the first scenario presses Continue and expects exactly that
// price to leave the ledger. At the built-in price of 50, a purse of 60 would be left with 10.
constexpr int kStartCoins = 60;

class FlowScenarioTest : public ::testing::Test {
protected:
    FlowScenarioTest() : f({}, 11) {}

    // Both managers are looked up on every call instead of being cached, because they belong to
    // the level scene: they are null before it loads and again after the return home.
    GameUIManager* UI() { return GameUIManager::instance(); }
    LevelManager* LM() { return LevelManager::instance(); }
    // Without a UI manager there is no state to read, so Insert is returned. A wait for Normal
    // then just keeps stepping through the load instead of following a null pointer.
    GameState::State Screen() { return UI() ? UI()->stateMain() : GameState::State::Insert; }

    // The level's screens fade in on real time: waits until the button can be pressed, then
    // presses it.
    bool PressWhenShown(const char* name) {
        // The button is looked up again on every check, so one that does not exist yet counts as
        // not ready. The cap of 120 frames is two simulated seconds at 60 frames a second.
        const bool shown = world.StepUntil(
            [&] {
                const engine::Button* b = f.Button(Screens::kGameUIManager, name);
                return b && b->IsInteractable();
            },
            120, kFrame);
        EXPECT_TRUE(shown) << name << " never became pressable";
        return shown && f.Press(Screens::kGameUIManager, name);
    }

    // Searches only below the end screen, so a label of the same name on another screen cannot be
    // picked up. Gives null when the canvas, the end screen or the label is absent.
    const engine::Text* EndScreenLabel(const char* name) {
        const engine::Entity* ui = world.Find(Screens::kGameUIManager);
        const engine::Entity* end = ui ? engine::UiTree::Find(*ui, Screens::kComplete) : nullptr;
        return end ? engine::UiTree::FindComponent<engine::Text>(*end, name) : nullptr;
    }
    // Asks only whether the button is active in the tree, not whether it takes a press yet;
    // PressWhenShown waits for that separately.
    bool EndScreenButtonShown(const char* name) {
        const engine::Button* b = f.Button(Screens::kGameUIManager, name);
        return b && b->GetEntity().IsActiveInTree();
    }

    // The test's gun: every zombie that has come is shot in the head where it stands, fired by
    // the player (the zombie credits the kill to it).
    void ShootEveryone() {
        // The tests call this from inside their wait conditions, so zombies are caught as they
        // arrive over the day. Only a shot that HeadShot reports as true is counted.
        for (VEZID::ZombieHandler* z : level_test::LivingZombies())
            if (level_test::HeadShot(world, *z, VEZID::PlayerHandler::Current())) ++shot;
    }

    // Must stay above the reference below: members are initialised in declaration order, and world
    // binds to a part of f.
    flow_test::FlowWorld f;
    engine::TestWorld& world = f.world;
    int shot = 0;
};

// The stages share one world and each builds on the state the last one left, coins and score
// included. What a later stage cannot do without is checked with ASSERT, so a broken stage ends
// the test there.
TEST_F(FlowScenarioTest, AStoryEveningPlayedWithTheButtons) {
    GameManager* gm = f.Boot();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(f.services.Ledger().SetFunds("coins", kStartCoins));

    // ---- Menu: Story ----
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    // The scene becomes active before the level is ready for play, so this second wait allows up
    // to 300 frames, five simulated seconds, for the Normal state.
    ASSERT_TRUE(world.StepUntil([&] { return Screen() == GameState::State::Normal; }, 60 * 5, kFrame));
    EXPECT_EQ(UI()->DialogTitle(), "Day 1");
    ASSERT_EQ(LM()->CurrentLevel(), 1);
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
    world.StepSeconds(1.0f, kFrame);

    // ---- Pause: the game stands still; resume: it goes on ----
    ASSERT_TRUE(PressWhenShown("PauseButton"));
    EXPECT_EQ(Screen(), GameState::State::Paused);
    EXPECT_EQ(UI()->stateSub(), GameState::SubState::Pause);
    EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
    // An exact comparison of doubles is right here: at time scale 0 the game clock must not move
    // at all, not even by a rounding error, during the two seconds stepped below.
    const double frozenAt = world.GetTime().GameTimeExact();
    // Compared with "at least" after the resume, because half a second of play may or may not
    // bring another zombie.
    const int spawnedBefore = LM()->settings.spawnManager->Spawned();
    world.StepSeconds(2.0f, kFrame);
    EXPECT_EQ(world.GetTime().GameTimeExact(), frozenAt);
    EXPECT_FALSE(f.Button(Screens::kGameUIManager, "PauseButton")->IsInteractable()) << "hidden while paused";
    ASSERT_TRUE(PressWhenShown("ResumeButton"));
    EXPECT_EQ(Screen(), GameState::State::Normal);
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
    world.StepSeconds(0.5f, kFrame);
    EXPECT_GT(world.GetTime().GameTimeExact(), frozenAt);
    EXPECT_GE(LM()->settings.spawnManager->Spawned(), spawnedBefore);

    // ---- A scripted death: the level is lost, the end screen says so ----
    VEZID::PlayerHandler* player = VEZID::PlayerHandler::Current();
    ASSERT_NE(player, nullptr);
    // A million points against the 100 health that a continue restores, so one call is enough. The
    // next check wants health to stop at 0 and not go negative.
    player->TakeDamage({}, 1.0e6f, true, true);
    EXPECT_EQ(player->GetHealth()->Value(), 0);
    ASSERT_TRUE(world.StepUntil([&] { return LM()->GetLevelState() == LevelState::Lose; }, 60 * 5, kFrame));
    EXPECT_EQ(Screen(), GameState::State::GameOver);
    EXPECT_EQ(UI()->stateSub(), GameState::SubState::Fail);
    EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
    ASSERT_TRUE(world.StepUntil([&] { return EndScreenButtonShown("ButtonContinue"); }, 120, kFrame));
    ASSERT_NE(EndScreenLabel("Title"), nullptr);
    EXPECT_EQ(EndScreenLabel("Title")->GetText(), "Defeat");
    // The two end screens mirror each other: a lost day offers Continue without Next, and a won
    // day, checked further down, offers Next without Continue.
    EXPECT_FALSE(EndScreenButtonShown("ButtonNext"));
    // The loss itself costs nothing; coins may leave only once Continue is pressed.
    EXPECT_EQ(f.services.Ledger().GetFunds("coins"), kStartCoins);

    // ---- Continue, paid in coins ----
    ASSERT_TRUE(PressWhenShown("ButtonContinue"));
    // The price is read from the loaded configuration, so retuning it does not break this sum as
    // long as it stays within kStartCoins.
    EXPECT_EQ(f.services.Ledger().GetFunds("coins"), kStartCoins - GameManager::GameConfig().ContinueFunds);
    EXPECT_EQ(Screen(), GameState::State::Normal);
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
    EXPECT_NE(LM()->GetLevelState(), LevelState::Lose);
    // This is the pointer taken before the death, so the continue has to revive the same player
    // object rather than replace it.
    EXPECT_TRUE(player->IsAlive());
    EXPECT_EQ(player->GetHealth()->Value(), 100);

    // ---- The win: every zombie of the day shot as it comes ----
    ASSERT_TRUE(world.StepUntil(
        [&] {
            // Shooting is part of the condition, so it repeats for as long as the wait runs. Lose
            // ends the wait too, so a lost day fails at the next check instead of running to the
            // ten-minute cap.
            ShootEveryone();
            return LM()->GetLevelState() == LevelState::Win || LM()->GetLevelState() == LevelState::Lose;
        },
        kFrameCap, kFrame));
    ASSERT_EQ(LM()->GetLevelState(), LevelState::Win);
    // Nothing was shot before the loss, so the total covers the whole day. The death and the
    // continue in the middle may neither add zombies nor drop any.
    EXPECT_EQ(shot, VEZID::SpawnManager::SpawnCountFor(1));
    // These are copied now because the level manager moves on to day 2 in the same scene, while
    // the save record is compared with day 1 at the end.
    const int score = LM()->LevelScore();
    const int killed = LM()->LevelKilled();
    const float played = LM()->LevelTime();
    EXPECT_EQ(killed, shot);
    EXPECT_GT(score, 0);
    EXPECT_EQ(Screen(), GameState::State::GameOver);
    EXPECT_EQ(UI()->stateSub(), GameState::SubState::Complete);
    ASSERT_TRUE(world.StepUntil([&] { return EndScreenButtonShown("ButtonNext"); }, 120, kFrame));
    ASSERT_NE(EndScreenLabel("Title"), nullptr);
    EXPECT_EQ(EndScreenLabel("Title")->GetText(), "Survived!");
    EXPECT_FALSE(EndScreenButtonShown("ButtonContinue"));
    // The continue is paid once and the day's earnings come on top. With a price of 50 and 12
    // coins earned, the ledger would hold 60 - 50 + 12 = 22.
    const int coinsAfterWin = kStartCoins - GameManager::GameConfig().ContinueFunds + LM()->LevelCoins();
    EXPECT_EQ(f.services.Ledger().GetFunds("coins"), coinsAfterWin);

    // ---- Next day, in the same scene ----
    ASSERT_TRUE(PressWhenShown("ButtonNext"));
    EXPECT_EQ(gm->CurrentLevel(), 2);
    EXPECT_EQ(LM()->CurrentLevel(), 2);
    EXPECT_EQ(f.Active(), SceneNames::LevelAR) << "the next day plays in the level scene it is in";
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
    ASSERT_TRUE(world.StepUntil([&] { return Screen() == GameState::State::Normal; }, 60 * 5, kFrame));
    EXPECT_EQ(UI()->DialogTitle(), "Day 2");

    // ---- Home, through the pause menu's confirmed main-menu button ----
    ASSERT_TRUE(PressWhenShown("PauseButton"));
    ASSERT_TRUE(PressWhenShown("LevelSelectButton"));
    // The first button only leads to a confirmation; it takes this second press to leave the
    // level.
    ASSERT_TRUE(PressWhenShown("LevelSelectConfirmButton"));
    // Checked before the next frame: the pause set the scale to 0, and leaving without restoring
    // it would carry a frozen clock into the menu.
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
    world.Step(kFrame);
    EXPECT_EQ(f.Active(), SceneNames::MainMenu);
    // One entry although two days were started, in line with day 2 having stayed in the scene that
    // was already loaded.
    EXPECT_EQ(Core::SceneLoader::LoadedLevels(), (std::vector<std::string>{SceneNames::LevelAR}));
    EXPECT_EQ(LM(), nullptr);
    EXPECT_EQ(UI(), nullptr);
    EXPECT_EQ(GameManager::instance(), gm);
    EXPECT_NE(f.Button(SceneNames::MainMenu, MenuNames::Story), nullptr);

    // ---- What was kept ----
    const json saved = f.SavedRecord();
    // Day 2 was started but never won, so the stored progress stays at day 1.
    EXPECT_EQ(saved["level"], 1);
    ASSERT_EQ(saved["completedLevels"].size(), 1u);
    const json& day1 = saved["completedLevels"][0];
    EXPECT_EQ(day1["index"], 1);
    EXPECT_EQ(day1["score"], score);
    EXPECT_EQ(day1["killed"], killed);
    EXPECT_FLOAT_EQ(day1["time"].get<float>(), played);
    const json& stats = saved["playerData"];
    EXPECT_EQ(stats["score"], score) << "the loss and the win of one run count its score once";
    EXPECT_EQ(stats["storyDay"], 1);
    EXPECT_EQ(stats["storyKilled"], killed);
    EXPECT_EQ(stats["survivalKilled"], 0);
    EXPECT_EQ(stats["primaryWeapon"], "pistol");
    EXPECT_EQ(f.services.Ledger().GetFunds("coins"), coinsAfterWin);
    EXPECT_EQ(gm->LevelList()[0].score, score);
}

// After a won day the end screen's Shop button opens the shop; Back returns to the end screen,
// whose Next still plays the next day with what was bought.
TEST_F(FlowScenarioTest, TheEndScreensShopSpendsTheDaysCoinsBeforeNext) {
    GameManager* gm = f.Boot();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    ASSERT_TRUE(world.StepUntil(
        [&] {
            ShootEveryone();
            return LM()->GetLevelState() == LevelState::Win || LM()->GetLevelState() == LevelState::Lose;
        },
        kFrameCap, kFrame));
    ASSERT_EQ(LM()->GetLevelState(), LevelState::Win);
    // Read after the win so that the day's pay is included; the purchase below is measured against
    // it.
    const int coins = f.services.Ledger().GetFunds("coins");
    ASSERT_GE(coins, 10) << "the day paid for a pack of rounds";

    ASSERT_TRUE(PressWhenShown("ButtonCoins"));
    // The shop uses the Paused state with its own sub-state, so Back has to bring back both
    // halves, GameOver and Complete.
    EXPECT_EQ(Screen(), GameState::State::Paused);
    EXPECT_EQ(UI()->stateSub(), GameState::SubState::Shop);
    EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
    ASSERT_TRUE(PressWhenShown("ItemsTab"));
    const VEZID::PlayerInventory* inventory = VEZID::PlayerHandler::Current()->Inventory();
    const int rounds = inventory->GetWeaponAmmo("ammo_pistol");
    CustomShopManager* shop = CustomShopManager::GetInstance();
    ASSERT_NE(shop, nullptr);
    // The count check comes first because the subscript of a standard map would insert an empty
    // entry for an unknown id.
    engine::Entity* entry = shop->IAPItems.count("ammo_pistol") ? &shop->IAPItems["ammo_pistol"]->GetEntity() : nullptr;
    ASSERT_NE(entry, nullptr);
    engine::Button* buy = entry->FindChild("BuyButton") ? entry->FindChild("BuyButton")->Get<engine::Button>() : nullptr;
    // A missing buy button keeps the condition false, so the test fails by running out of frames
    // instead of dereferencing null.
    ASSERT_TRUE(world.StepUntil([&] { return buy && buy->IsInteractable(); }, 120, kFrame));
    ASSERT_TRUE(buy->Click());
    EXPECT_EQ(f.services.Ledger().GetFunds("coins"), coins - 10);

    ASSERT_TRUE(PressWhenShown("ReturnButton"));
    EXPECT_EQ(Screen(), GameState::State::GameOver) << "back on the end screen";
    EXPECT_EQ(UI()->stateSub(), GameState::SubState::Complete);
    // The purchase gets two frames to reach the inventory. The count must then be the earlier one
    // plus 36, so 12 rounds would become 48.
    world.StepFrames(2, kFrame);
    EXPECT_EQ(inventory->GetWeaponAmmo("ammo_pistol"), rounds + 36) << "the rounds are in hand";
    ASSERT_TRUE(world.StepUntil([&] { return EndScreenButtonShown("ButtonNext"); }, 120, kFrame));
    ASSERT_TRUE(PressWhenShown("ButtonNext"));
    EXPECT_EQ(LM()->CurrentLevel(), 2);
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
}

}  // namespace
