// The pause screen's shop as a player uses it, through SDL events in the window: Escape
// pauses, the Shop tab opens the weapon list, a weapon is looked at in the detail view and
// bought with coins, its rounds are bought on the Items tab with one tap, Back and Resume go
// back to play, and Q switches to the new weapon with the rounds that were bought.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/deadyard/DesktopRun.h"
#include "game/content/SceneBuilders.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/UiSystem.h"
#include "game/content/ScreenBuilders.h"
#include "game/core/GameServices.h"
#include "game/core/ItemID.h"
#include "game/player/PlayerHandler.h"
#include "game/weapons/PlayerInventory.h"
#include "tests/apps/GameReads.h"
#include "tests/apps/MenuSteps.h"
#include "tests/apps/WindowPlay.h"

namespace window_test {
namespace {

// Prefix for clicks inside the pause screen's shop, which give the path from the pause view down.
// The text reads below get by with shorter paths such as "Detail/Title".
const std::string kShop = std::string(Screens::kPause) + "/View/Panels/Shop";

// Gives an empty string when the player, the inventory or the active weapon is absent, so a wait
// can poll it at any moment.
std::string InHand() {
    const VEZID::PlayerHandler* p = VEZID::PlayerHandler::Current();
    const VEZID::PlayerInventory* inv = p ? p->GetEntity().Get<VEZID::PlayerInventory>() : nullptr;
    const VEZID::ItemID* w = inv ? inv->GetActiveWeapon() : nullptr;
    return w ? w->Id() : std::string();
}

class ShopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowPlay::Options options;
        options.width = 1280;
        options.height = 720;
        play = std::make_unique<WindowPlay>(folder.Path(), options);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use `play` without
        // checking it again.
        ASSERT_TRUE(play->Ok()) << play->Error();
    }
    void EnterStory() {
        std::string why;
        ASSERT_TRUE(EnterStoryFromTheMenu(*play, why)) << why;
    }
    // Looks the ledger up on each call and dereferences it unchecked, so the services must already
    // hold one; the story test asserts that before its first use.
    engine::PurchaseLedger& Ledger() { return *GameServices::Current().purchaseLedger; }
    // Steps two frames after the click so that its effect can reach the ledger and the screen
    // before the next read. The failure is reported here with the screen's contents, and the
    // returned flag lets the caller stop.
    bool Click(const std::string& path) {
        const bool ok = play->ClickButton(Screens::kGameUIManager, path);
        EXPECT_TRUE(ok) << path << ": " << play->Error() << "\n" << play->Describe();
        play->Step(2);
        return ok;
    }

    // Declared before `play` so that it is destroyed after it: the window goes first, then the
    // folder whose path it was given.
    ShotFolder folder;
    std::unique_ptr<WindowPlay> play;
};

// The balance runs through the whole test: 150 at the start, 30 after the rifle at 120, and 10
// after its rounds at 20. A changed price breaks the later checks too.
TEST_F(ShopWindowTest, ThePauseShopBuysAWeaponAndItsRoundsAndQSwitchesToIt) {
    EnterStory();
    ASSERT_NE(GameServices::Current().purchaseLedger, nullptr);
    // The coins of days won before (a save that holds them).
    ASSERT_TRUE(Ledger().SetFunds("coins", 150));
    ASSERT_TRUE(play->StepUntil([&] { return play->Text("MobileInputUI/View/Funds") == "150"; }, kSecond))
        << "the HUD shows the ledger's balance\n" << play->Describe();
    // The starting point for the end of the test, where a different weapon in hand shows that Q
    // did its work.
    ASSERT_EQ(InHand(), "pistol");

    play->TapKey(SDL_SCANCODE_ESCAPE);
    // The frame count is an upper limit, not a fixed wait: stepping stops once the text appears.
    ASSERT_TRUE(play->StepUntil([&] { return play->Text("PauseView/View/Panels/Menu/Title") == "Paused"; }, 3 * kSecond));
    ASSERT_TRUE(Click(std::string(Screens::kPause) + "/View/Tabs/ShopTab"));
    ASSERT_TRUE(play->StepUntil([&] { return play->Text("WeaponList/IAPItem 001/Title") == "Assault Rifle"; }, 3 * kSecond))
        << play->Describe();
    // The state before buying: the pistol is owned and the rifle still carries a price. The same
    // rifle row is read again after the purchase.
    EXPECT_EQ(play->Text("WeaponList/IAPItem 000/Title"), "Pistol");
    EXPECT_EQ(play->Text("WeaponList/IAPItem 000/Owned"), "Owned") << "the pistol every player has";
    EXPECT_EQ(play->Text("WeaponList/IAPItem 001/PriceTag/Price"), "120");
    EXPECT_EQ(play->Text("ShopFunds/Funds"), "150");
    play->Step(kSecond);  // the detail panel follows the weapon tab's fade-in
    EXPECT_EQ(play->Text("Detail/Title"), "Pistol") << "the first weapon is shown first";
    EXPECT_EQ(play->Text("Detail/PrimaryButton/PrimaryText"), "Primary Weapon");
    play->Shot("shop-weapons");

    ASSERT_TRUE(Click(kShop + "/Weapons/WeaponList/IAPItem 001"));
    EXPECT_EQ(play->Text("Detail/Title"), "Assault Rifle");
    EXPECT_EQ(play->Text("Detail/PriceRow/Price"), "120");
    play->Shot("shop-detail");
    ASSERT_TRUE(Click(kShop + "/Weapons/Detail/BuyButton"));
    // One purchase has to show in several places at once: the ledger's count and coins, the shop's
    // balance, the detail view and the row in the list.
    EXPECT_EQ(Ledger().GetPurchaseCount("assault_rifle"), 1);
    EXPECT_EQ(Ledger().GetFunds("coins"), 30);
    EXPECT_EQ(play->Text("ShopFunds/Funds"), "30");
    EXPECT_EQ(play->Text("Detail/Owned"), "Owned");
    EXPECT_EQ(play->Text("Detail/PrimaryButton/PrimaryText"), "Set Primary");
    EXPECT_EQ(play->Text("WeaponList/IAPItem 001/Owned"), "Owned");
    EXPECT_EQ(play->Text("WeaponList/IAPItem 001/PriceTag/Price"), "") << "Owned takes the price's place";
    play->Shot("shop-bought");
    // Buying it again is not offered; the minigun is beyond what is left.
    ASSERT_TRUE(Click(kShop + "/Weapons/WeaponList/IAPItem 004"));
    // The click itself must succeed even though 30 coins are too few. The refusal shows only in
    // the ledger, where the count stays 0 and the coins stay 30.
    ASSERT_TRUE(Click(kShop + "/Weapons/Detail/BuyButton"));
    EXPECT_EQ(Ledger().GetPurchaseCount("minigun"), 0);
    EXPECT_EQ(Ledger().GetFunds("coins"), 30);

    ASSERT_TRUE(Click(kShop + "/ShopTabs/ItemsTab"));
    ASSERT_TRUE(play->StepUntil([&] { return play->Text("ItemList/IAPItem 006/Title") == "Rifle Rounds"; }, 3 * kSecond))
        << play->Describe();
    EXPECT_EQ(play->Text("ItemList/IAPItem 006/Usage"), "x60");
    play->Step(kSecond);  // the weapon panel's fade-out is over
    play->Shot("shop-items");
    ASSERT_TRUE(Click(kShop + "/Items/ItemList/IAPItem 006/BuyButton"));
    EXPECT_EQ(Ledger().GetFunds("coins"), 10);
    // The rounds are held in the ledger at first. The count of 60 here and 0 after leaving the
    // shop together show that they were taken out, and the final ammunition check shows that the
    // rifle has some.
    EXPECT_EQ(Ledger().GetPlayerDataCount("ammo_assault_rifle"), 60) << "waiting for the inventory";

    ASSERT_TRUE(Click(kShop + "/ReturnButton"));
    ASSERT_TRUE(play->StepUntil([&] { return play->Text("PauseView/View/Panels/Menu/Title") == "Paused"; }, 3 * kSecond));
    EXPECT_EQ(Ledger().GetPlayerDataCount("ammo_assault_rifle"), 0) << "the rounds went into the inventory";
    ASSERT_TRUE(Click(std::string(Screens::kPause) + "/View/Panels/Menu/ResumeButton"));
    // Play must be running again with a living player before any key meant for the level is
    // tapped.
    ASSERT_TRUE(play->StepUntil([] { return LevelPlaying() && PlayerAlive(); }, 3 * kSecond));
    EXPECT_TRUE(play->StepUntil([&] { return play->Text("MobileInputUI/View/Funds") == "10"; }, kSecond));

    ASSERT_TRUE(play->StepUntil([] { return WeaponReady(); }, 3 * kSecond))
        << "in hand: " << InHand() << " magazine " << Magazine() << " reserve " << Reserve();
    play->TapKey(SDL_SCANCODE_Q);
    // Waits for the new weapon and for it to be ready, so the magazine and reserve read next
    // belong to the rifle.
    ASSERT_TRUE(play->StepUntil([] { return InHand() == "assault_rifle" && WeaponReady(); }, 5 * kSecond))
        << "Q switches to the bought weapon; in hand: " << InHand();
    // The sum is checked because it holds however the rounds are split between magazine and
    // reserve.
    EXPECT_GT(Magazine() + Reserve(), 0) << "with the rounds bought for it";
    play->Shot("rifle-in-hand");
}

// The main menu's Shop button opens the same shop over the menu; Back closes it.
TEST_F(ShopWindowTest, TheMainMenuShopOpensBuysAndCloses) {
    // No level is entered here, so clicks name the main menu's scene directly instead of going
    // through Click, which is tied to the in-game UI manager.
    std::string why;
    ASSERT_TRUE(ReachMainMenu(*play, why)) << why;
    // Enough for one pack of pistol rounds: 40 less its price of 10 leaves the 30 checked below.
    ASSERT_TRUE(Ledger().SetFunds("coins", 40));
    ASSERT_TRUE(play->ClickButton(SceneNames::MainMenu, MenuNames::Shop)) << play->Error();
    ASSERT_TRUE(play->StepUntil([&] { return play->Text("WeaponList/IAPItem 000/Title") == "Pistol"; }, 3 * kSecond))
        << play->Describe();
    play->Step(kSecond);
    EXPECT_EQ(play->Text("Shop/ShopFunds/Funds"), "40");
    play->Shot("menu-shop");
    ASSERT_TRUE(play->ClickButton(SceneNames::MainMenu, "Shop/ShopTabs/ItemsTab")) << play->Error();
    play->Step(kSecond);
    ASSERT_TRUE(play->ClickButton(SceneNames::MainMenu, "Shop/Items/ItemList/IAPItem 005/BuyButton")) << play->Error();
    play->Step(2);
    // Unlike in the pause test, the rounds are checked only in the ledger, as this test has no
    // player inventory to look into.
    EXPECT_EQ(Ledger().GetPlayerDataCount("ammo_pistol"), 36);
    EXPECT_EQ(play->Text("Shop/ShopFunds/Funds"), "30");
    ASSERT_TRUE(play->ClickButton(SceneNames::MainMenu, "Shop/ReturnButton")) << play->Error();
    // The same title read "Pistol" while the shop was open, so empty text is the sign that it has
    // gone.
    ASSERT_TRUE(play->StepUntil([&] { return play->Text("WeaponList/IAPItem 000/Title").empty(); }, kSecond))
        << "the shop closed";
    // A successful click on Story shows that the menu takes input again; the test ends without
    // waiting for the level.
    EXPECT_TRUE(play->ClickButton(SceneNames::MainMenu, MenuNames::Story)) << "the menu is there again";
}

}  // namespace
}  // namespace window_test
