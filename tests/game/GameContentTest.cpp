// The start-up content load and the shop catalogue it fills.
#include "game/content/GameContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/storage/PurchaseLedger.h"
#include "game/content/UIConfigLoader.h"
#include "game/core/Config.h"
#include "game/core/ContentDir.h"

namespace {

TEST(GameContent, ShippedContentLoadsCleanlyAndInstallsTheSprites) {
    // Both are global state that another test may have changed. The blank UI configuration makes
    // the coin check at the end prove that this load installed the sprites.
    ResetContentDir();
    Config::Set(UIConfig{});
    GameContent content = LoadGameContent();
    EXPECT_TRUE(content.errors.empty()) << content.errors.front();
    ASSERT_NE(content.config->FindItemById("pistol"), nullptr);
    EXPECT_GE(content.levels.size(), 10u);
    EXPECT_EQ(content.zombie->strikeDamage, 10.0f);
    EXPECT_EQ(content.zombie->health, 100.0f);
    EXPECT_FALSE(Config::UIConfig().coin().Empty());
}

TEST(GameContent, MissingDirectoryGivesDefaultsAndOneErrorPerFile) {
    const auto dir = std::filesystem::temp_directory_path() / "deadyard-content-missing";
    // A directory left by an earlier run could supply files, so it is removed and never created
    // again.
    std::filesystem::remove_all(dir);
    SetContentDir(dir.string());
    engine::LogCapture log;
    GameContent content = LoadGameContent();
    // Restored before the checks, so a failing one cannot leave later tests on the missing
    // directory or with the UI configuration of the failed load.
    ResetContentDir();
    ReloadUIConfig();
    EXPECT_EQ(content.errors.size(), 4u);
    EXPECT_EQ(content.config->ContinueFunds, 50);
    EXPECT_TRUE(content.levels.empty());
    EXPECT_EQ(content.zombie->strikeDamage, ZombieConfig{}.strikeDamage) << "the zombie keeps its default tuning";
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "4 problem(s)"), 1);
}

TEST(GameContent, CatalogueBecomesTheShopsProducts) {
    ResetContentDir();
    GameContent content = LoadGameContent();
    engine::PurchaseLedger ledger;
    DefineProducts(*content.config, ledger);

    const engine::Product* pistol = ledger.GetProduct("pistol");
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->group, "Armory");
    EXPECT_FALSE(pistol->consumable);

    const engine::Product* ammo = ledger.GetProduct("ammo_shotgun");
    ASSERT_NE(ammo, nullptr);
    EXPECT_EQ(ammo->group, "Items");
    EXPECT_TRUE(ammo->consumable);
    // Compared with the catalogue entry rather than a fixed number, so retuning the pack size does
    // not break the test.
    EXPECT_EQ(ammo->units, content.config->FindItemById("ammo_shotgun")->Usage());

    // Every priced weapon in the catalogue can be bought once with enough coins.
    ledger.SetFunds("coins", 10000);
    for (const VEZID::ItemID* weapon : content.config->GetItemsByType(ItemType::Weapon)) {
        ASSERT_NE(ledger.GetProduct(weapon->Id()), nullptr) << weapon->Id();
        EXPECT_TRUE(ledger.PurchaseWithCoins(weapon->Id()).Ok()) << weapon->Id();
        // The second purchase must be refused because a weapon is not consumable. The large purse
        // keeps a shortage of coins from being the reason.
        EXPECT_FALSE(ledger.PurchaseWithCoins(weapon->Id()).Ok()) << weapon->Id();
    }
    // Equal counts catch an ammo item that was dropped as well as a stray product in the group.
    EXPECT_EQ(ledger.GetProductsInGroup("Items").size(), content.config->GetItemsByType(ItemType::Ammo).size());
}

}  // namespace
