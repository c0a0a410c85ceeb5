// The bot's shopping through the pause screen's shop: at the start of a day it pauses, buys
// rounds for its gun with the coins it has, and is back in play, the rounds in its inventory.
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include "engine/storage/PurchaseLedger.h"
#include "game/bot/BotShopper.h"
#include "game/core/GameState.h"
#include "game/core/GameUIManager.h"
#include "game/level/SpawnManager.h"
#include "game/weapons/PlayerInventory.h"

namespace {

using level_test::GameRun;
using Velmora::GamePlayMode;

constexpr float kFrame = GameRun::kFrame;

TEST(BotShopper, BuysTheDaysRoundsThroughThePauseShopAndPlaysOn) {
    GameRun run(1);
    VEZID::Bot* bot = run.AddBot();
    VEZID::BotShopper* shopper = bot->GetEntity().Add<VEZID::BotShopper>();
    ASSERT_TRUE(run.services.Ledger().SetFunds("coins", 35));
    ASSERT_TRUE(run.Play(GamePlayMode::Story, 4));
    VEZID::PlayerInventory* inventory = GameRun::Player()->Inventory();
    const int wanted = VEZID::SpawnManager::SpawnCountFor(4) * shopper->settings.roundsPerZombie;

    bool sawShop = false;
    const bool back = run.world.StepUntil(
        [&] {
            const Velmora::GameUIManager* ui = Velmora::GameUIManager::instance();
            if (ui && ui->stateSub() == Core::GameState::SubState::Shop) sawShop = true;
            return shopper->Trips() == 1 && !shopper->Shopping() && ui &&
                   ui->stateMain() == Core::GameState::State::Normal;
        },
        60 * 60, kFrame);
    ASSERT_TRUE(back) << "the trip never ended back in play";
    EXPECT_TRUE(sawShop) << "the rounds were bought in the shop screen";
    // 35 coins buy three packs of 36 rounds at 10 coins (fewer when enough rounds were had).
    const int packs = shopper->Purchases();
    EXPECT_GE(packs, 1);
    EXPECT_LE(packs, 3);
    EXPECT_EQ(run.services.Ledger().GetFunds("coins"), 35 - 10 * packs);
    const int rounds = inventory->GetWeaponAmmo("ammo_pistol");
    EXPECT_GE(rounds, 36 * packs) << "the rounds reached the inventory";
    EXPECT_EQ(run.services.Ledger().GetPlayerDataCount("ammo_pistol"), 0);
    EXPECT_TRUE(packs == 3 || rounds >= wanted) << "it stopped with " << rounds << " of " << wanted;
    EXPECT_LT(rounds - 36, wanted) << "no pack more than the day needs";

    // Once is enough for the day while the gun has rounds.
    run.world.StepSeconds(5.0f, kFrame);
    EXPECT_EQ(shopper->Trips(), 1);
}

// With nothing it can pay for, the bot makes no trip and plays on.
TEST(BotShopper, WithoutCoinsNoTripIsMade) {
    GameRun run(1);
    VEZID::Bot* bot = run.AddBot();
    VEZID::BotShopper* shopper = bot->GetEntity().Add<VEZID::BotShopper>();
    ASSERT_TRUE(run.Play(GamePlayMode::Story, 4));
    EXPECT_TRUE(shopper->NextPurchase().empty());
    run.world.StepSeconds(8.0f, kFrame);
    EXPECT_EQ(shopper->Trips(), 0);
}

}  // namespace
