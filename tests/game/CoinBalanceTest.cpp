// Coins have one balance, the ledger's: what the ledger charges for a continue or pays for a
// won day is never undone by a coin picked up later in the same scene.
#include "FlowTestSupport.h"
#include "LevelTestSupport.h"

#include "game/core/GameUIManager.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerHandler.h"
#include "game/weapons/PlayerInventory.h"

#include <gtest/gtest.h>

namespace {

using Core::GameState;
using flow_test::kFrame;
using Velmora::GameManager;
using Velmora::GameUIManager;
using VEZID::LevelManager;
using VEZID::LevelState;

// Both tests compare two figures, the ledger's balance and the amount the player's inventory
// settings give the HUD, so a charge or reward that reaches just one of them shows up as a
// mismatch.
class CoinBalanceTest : public ::testing::Test {
protected:
    CoinBalanceTest() : f({}, 5) {}

    LevelManager* LM() { return LevelManager::instance(); }
    int Coins() { return f.services.Ledger().GetFunds("coins"); }

    // Looks the button up again on each step, since it may not exist yet, and gives up at the step
    // limit. The failure recorded here is non-fatal, so callers wrap the call in ASSERT_TRUE to
    // stop.
    bool PressWhenShown(const char* name) {
        const bool shown = world.StepUntil(
            [&] {
                const engine::Button* b = f.Button(Screens::kGameUIManager, name);
                return b && b->IsInteractable();
            },
            120, kFrame);
        EXPECT_TRUE(shown) << name << " never became pressable";
        return shown && f.Press(Screens::kGameUIManager, name);
    }

    // Story day 1 from the menu, until play runs.
    VEZID::PlayerHandler* StartDayOne(int coins, int continuePrice = -1) {
        if (!f.Boot()) return nullptr;
        // A negative price, such as the default -1, leaves the loaded ContinueFunds alone; 0 would
        // still set a free continue.
        if (continuePrice >= 0) GameManager::GameConfig().ContinueFunds = continuePrice;
        EXPECT_TRUE(f.services.Ledger().SetFunds("coins", coins));
        EXPECT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
        EXPECT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
        EXPECT_TRUE(world.StepUntil(
            [&] { return GameUIManager::instance() && GameUIManager::instance()->stateMain() == GameState::State::Normal; },
            60 * 5, kFrame));
        return VEZID::PlayerHandler::Current();
    }

    // What the HUD's coin label is told.
    float ShownFunds(VEZID::PlayerHandler& player) {
        VEZID::PlayerInventory* inventory = player.Get<VEZID::PlayerInventory>();
        // -1 matches no balance these tests expect, so a missing inventory fails the comparison
        // instead of crashing.
        return inventory ? inventory->settings.Funds.Value() : -1.0f;
    }

    // Must stay declared before world, whose initialiser binds to a member of f.
    flow_test::FlowWorld f;
    engine::TestWorld& world = f.world;
};

TEST_F(CoinBalanceTest, APickUpAfterAPaidContinueKeepsTheCharge) {
    VEZID::PlayerHandler* player = StartDayOne(60, 10);
    ASSERT_NE(player, nullptr);
    player->TakeDamage({}, 1.0e6f, true, true);
    ASSERT_TRUE(world.StepUntil([&] { return LM()->GetLevelState() == LevelState::Lose; }, 60 * 5, kFrame));
    ASSERT_TRUE(PressWhenShown("ButtonContinue"));
    ASSERT_EQ(Coins(), 50);
    EXPECT_EQ(ShownFunds(*player), 50.0f) << "the HUD follows the ledger's charge";

    player->OnPickUp(ItemType::Gold, 5.0f, "");
    // 60 coins less the charge of 10 leaves 50, and the pick-up makes 55; adding to a stale 60
    // would give 65.
    EXPECT_EQ(Coins(), 55) << "the continue must not be refunded by the pick-up";
    EXPECT_EQ(ShownFunds(*player), 55.0f);
}

TEST_F(CoinBalanceTest, APickUpAfterAWinInTheSameSceneKeepsTheReward) {
    VEZID::PlayerHandler* player = StartDayOne(20);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(world.StepUntil(
        [&] {
            // The condition also plays the day: each step shoots whichever zombies are alive, so
            // later arrivals are hit too. Stopping on Lose as well lets the next assertion report
            // a defeat at once.
            for (VEZID::ZombieHandler* z : level_test::LivingZombies()) level_test::HeadShot(world, *z, player);
            return LM()->GetLevelState() == LevelState::Win || LM()->GetLevelState() == LevelState::Lose;
        },
        60 * 60 * 10, kFrame));
    ASSERT_EQ(LM()->GetLevelState(), LevelState::Win);
    const int afterWin = Coins();
    ASSERT_GT(LM()->LevelCoins(), 0);
    ASSERT_GE(afterWin, 20 + LM()->LevelCoins());

    ASSERT_TRUE(PressWhenShown("ButtonNext"));
    ASSERT_EQ(LM()->CurrentLevel(), 2);
    // Fetched again, because the pointer from day one may not be the current player on day two.
    player = VEZID::PlayerHandler::Current();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(ShownFunds(*player), static_cast<float>(afterWin));
    player->OnPickUp(ItemType::Gold, 5.0f, "");
    EXPECT_EQ(Coins(), afterWin + 5) << "the day's reward must survive the next pick-up";
}

}  // namespace
