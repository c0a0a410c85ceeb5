// The shop inside a level, pressed through its buttons on the UI model: purchases and why they
// fail (with the message a player reads and nothing charged or granted), the entries' names,
// prices and locks, the primary-weapon choice kept in the save, and bought rounds and grenades
// reaching the inventory when the shop is left.
#include "FlowTestSupport.h"

#include "engine/storage/Database.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/content/ScreenBuilders.h"
#include "game/core/GameUIManager.h"
#include "game/player/PlayerHandler.h"
#include "game/ui/CustomIAPItem.h"
#include "game/ui/CustomIAPItemDetail.h"
#include "game/ui/CustomShopManager.h"
#include "game/weapons/PlayerInventory.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Core::GameState;
using flow_test::kFrame;
using Velmora::GameManager;
using Velmora::GameUIManager;

// Path of the shop inside the level's pause screen, below the Screens::kGameUIManager entity that
// Press and Label start from. The main menu's shop hangs under plain "Shop/", so the last test
// spells out its own paths.
const std::string kShop = std::string(Screens::kPause) + "/View/Panels/Shop";

// GoogleTest builds a new fixture object for each test, so each one boots its own FlowWorld and
// starts from the balance it asks for.
class ShopTest : public ::testing::Test {
protected:
    // Story day 1 with `coins`, the pause screen's shop open.
    void Open(int coins, const std::vector<engine::Product>& extra = {}) {
        // Open returns void because the ASSERT_ macros return from the function they stand in.
        // Each step relies on the one before it: boot, funds, the Story press, the level, the
        // pause screen, the shop tab.
        ASSERT_NE(f.Boot(), nullptr);
        for (const engine::Product& p : extra) f.services.Ledger().DefineProduct(p);
        ASSERT_TRUE(f.services.Ledger().SetFunds("coins", coins));
        ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story));
        ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
        // UI() reads null until the level's manager exists, so the condition tests the pointer
        // before it asks for the state.
        ASSERT_TRUE(world.StepUntil([&] { return UI() && UI()->stateMain() == GameState::State::Normal; }, 300, kFrame));
        for (const engine::Product& p : extra) f.services.Ledger().DefineProduct(p);  // the level defines its own
        ASSERT_TRUE(Press("PauseButton"));
        ASSERT_TRUE(Press(std::string(Screens::kPause) + "/View/Tabs/ShopTab"));
        EXPECT_EQ(UI()->stateMain(), GameState::State::Paused);
        EXPECT_EQ(UI()->stateSub(), GameState::SubState::Shop);
        world.StepSeconds(1.0f, kFrame);
        ASSERT_NE(Shop(), nullptr);
    }

    // Looked up on every call instead of being kept in a member, since the instance does not exist
    // before the level is up.
    GameUIManager* UI() { return GameUIManager::instance(); }
    CustomShopManager* Shop() { return CustomShopManager::GetInstance(); }
    engine::PurchaseLedger& Ledger() { return f.services.Ledger(); }

    // Waits until the button can be pressed (screens fade on real time), then presses it.
    bool Press(const std::string& path) {
        // All three parts are needed: the button exists, takes input, and no parent hides it. If
        // that never happens, the failure is recorded with the path and false is returned, so a
        // caller's ASSERT_TRUE ends the test there.
        const bool shown = world.StepUntil(
            [&] {
                const engine::Button* b = f.Button(Screens::kGameUIManager, path.c_str());
                return b && b->IsInteractable() && b->GetEntity().IsActiveInTree();
            },
            120, kFrame);
        EXPECT_TRUE(shown) << path << " never became pressable";
        const bool pressed = shown && f.Press(Screens::kGameUIManager, path.c_str());
        // One frame passes before returning, so that what the press set off can show in the checks
        // that follow.
        world.Step(kFrame);
        return pressed;
    }
    std::string Label(const std::string& path) {
        const engine::Entity* ui = world.Find(Screens::kGameUIManager);
        const engine::Text* t = ui ? engine::UiTree::FindComponent<engine::Text>(*ui, path) : nullptr;
        return t ? t->GetText() : "<none>";
    }
    // The entry of a product, by its place in the catalogue ("IAPItem 001").
    std::string Entry(const char* list, int n) {
        // The number runs through the whole catalogue and does not restart for the second list.
        // Entry("ItemList", 5) gives kShop + "/Items/ItemList/IAPItem 005". That name takes 12
        // bytes with its terminator, so 16 is enough.
        char name[16];
        std::snprintf(name, sizeof name, "IAPItem %03d", n);
        return kShop + (std::string(list) == "WeaponList" ? "/Weapons/" : "/Items/") + list + "/" + name;
    }
    // Shows the weapon entry's detail and presses Buy.
    void BuyWeapon(int n) {
        // The Buy button sits in the detail and is shared by all weapons, so the entry has to be
        // chosen first. No tab is pressed here: the weapon list must be showing, as it is after
        // Open. Whether the purchase went through is left for the caller to check.
        ASSERT_TRUE(Press(Entry("WeaponList", n)));
        ASSERT_TRUE(Press(kShop + "/Weapons/Detail/BuyButton"));
    }
    void BuyItem(int n) {
        // Items have a Buy button in their own entry and need no detail, but their list has to be
        // brought up first.
        ASSERT_TRUE(Press(kShop + "/ShopTabs/ItemsTab"));
        world.StepSeconds(1.0f, kFrame);
        ASSERT_TRUE(Press(Entry("ItemList", n) + "/BuyButton"));
    }

    // Must stay above `world`: members are initialised in the order they are declared, and the
    // reference below binds to a part of this object.
    flow_test::FlowWorld f{{}, 3};
    engine::TestWorld& world = f.world;
};

// The content's catalogue: Armory pistol 0, assault_rifle 1 (120), shotgun 2 (180), akimbo 3,
// minigun 4; Items ammo_pistol 5 (36 for 10), ammo_assault_rifle 6 (60 for 20), ...
TEST_F(ShopTest, TheListsFollowTheCatalogueWithTheirNamesPricesAndTheDetail) {
    // An extra Armory product with an explicit price of 0, which is not the same as having no
    // price. It takes place 5, after the minigun, and moves every item up by one.
    engine::Product flare;
    flare.id = "flare_gun";
    flare.group = "Armory";
    flare.title = "Flare Gun";
    flare.prices = engine::Product::Coins(0);
    Open(100, {flare});
    EXPECT_EQ(Shop()->ArmoryIds(),
              (std::vector<std::string>{"pistol", "assault_rifle", "shotgun", "akimbo", "minigun", "flare_gun"}));
    // One entry for each item id. This is an equality of sizes only; the names and prices are
    // sampled below.
    ASSERT_EQ(Shop()->Entries("Items").size(), Shop()->ItemIds().size());
    EXPECT_EQ(Label(Entry("WeaponList", 1) + "/Title"), "Assault Rifle");
    EXPECT_EQ(Label(Entry("WeaponList", 1) + "/PriceTag/Price"), "120");
    EXPECT_EQ(Label(kShop + "/Weapons/Detail/Title"), "Pistol") << "the detail shows the first weapon";
    EXPECT_TRUE(Shop()->Entries("Armory")[0]->IsPurchased()) << "the pistol every player has is shown owned";
    EXPECT_EQ(Label(kShop + "/Weapons/Detail/PrimaryButton/PrimaryText"), "Primary Weapon");
    // A weapon priced exactly 0 shows "0" in the list and "Free" in the detail.
    EXPECT_EQ(Label(Entry("WeaponList", 5) + "/PriceTag/Price"), "0");
    ASSERT_TRUE(Press(Entry("WeaponList", 5)));
    EXPECT_EQ(Label(kShop + "/Weapons/Detail/PriceRow/Price"), "Free");
    // Entry 7 is the rifle ammunition here: it is 6 in the plain catalogue, plus one for the flare
    // gun at 5.
    EXPECT_EQ(Label(Entry("ItemList", 7) + "/Usage"), "x60") << "the flare gun comes first: the armory is walked first";
    EXPECT_EQ(Label(kShop + "/ShopFunds/Funds"), "100");
    // Pressing an entry only changes what the detail shows. The shotgun costs 180 and the balance
    // is 100, yet the press is still accepted.
    ASSERT_TRUE(Press(Entry("WeaponList", 2)));
    EXPECT_EQ(Label(kShop + "/Weapons/Detail/Title"), "Shotgun");
    EXPECT_EQ(Label(kShop + "/Weapons/Detail/PriceRow/Price"), "180");
}

TEST_F(ShopTest, TheTwelfthProductIsNamedAfterItsPlaceAndALockedOneWaitsForItsRequirement) {
    engine::Product locked;
    locked.id = "ammo_minigun_crate";
    locked.group = "Items";
    locked.consumable = true;
    locked.units = 400;
    locked.title = "Minigun Crate";
    locked.prices = engine::Product::Coins(5);
    // Asks for one purchase of the minigun; the text is what the entry's lock shows until then.
    locked.requirement = {"minigun", 1, "Needs the minigun", ""};
    Open(1000, {locked});
    const std::vector<CustomIAPItem*> items = Shop()->Entries("Items");
    // Stops the test before back() and front(), which are undefined on an empty vector.
    ASSERT_FALSE(items.empty());
    // The added product comes last in the list. The pointer is used again after the purchase
    // below, so the shop has to refresh its entries in place; rebuilding them would leave it
    // dangling.
    CustomIAPItem* crate = items.back();
    EXPECT_EQ(crate->productId, "ammo_minigun_crate");
    // Places count from 0: the plain catalogue ends at 10 with the grenades, so the twelfth
    // product is number 011.
    EXPECT_EQ(crate->GetEntity().Name(), "IAPItem 011");
    EXPECT_FALSE(crate->Unlocked());
    EXPECT_EQ(Label(Entry("ItemList", 11) + "/LockText"), "Needs the minigun");
    EXPECT_TRUE(items.front()->Unlocked()) << "no requirement: unlocked on the first refresh";

    BuyWeapon(4);
    EXPECT_EQ(Ledger().GetPurchaseCount("minigun"), 1);
    EXPECT_TRUE(crate->Unlocked()) << "the requirement is met by the purchase";
}

// What a purchase through the shop's buttons does, and what the player reads when it fails.
struct BuyCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    // The balance at the moment of the tested press, after any earlier purchase has been paid for.
    int coins;
    bool weapon;  // the assault rifle (entry 1) or the rifle rounds (entry 6)
    bool ownedBefore;
    const char* block;  // storage trouble set up before the press: "", "trigger", "readonly"
    int coinsAfter;
    int countAfter;  // purchase count (weapon) or player-data count (rounds)
    // The exact text of the shop's message label. It is empty after a success, and also when the
    // player is merely short of coins.
    const char* message;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one ShopTest already has.
class ShopBuy : public ShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ShopBuy, ChargesAndGrantsTogetherOrNothing) {
    const BuyCase& c = GetParam();
    // The earlier purchase is paid for on top: 500 + 120 = 620 at the start, and 500 again once
    // the rifle is bought. The ASSERT on the funds confirms this before the real press.
    Open(c.ownedBefore ? c.coins + 120 : c.coins);
    if (c.ownedBefore) BuyWeapon(1);
    ASSERT_EQ(Ledger().GetFunds("coins"), c.coins);
    engine::Database& db = f.services.Database();
    // Set up only now, so that opening the level and the earlier purchase can still write. ABORT
    // undoes just the refused INSERT, not what ran before it in the same transaction, so the
    // unchanged 500 coins show that no debit outlives a failed grant.
    if (std::string(c.block) == "trigger")
        ASSERT_TRUE(db.Exec(c.weapon ? "CREATE TRIGGER refuse BEFORE INSERT ON ledger_purchases"
                                       " BEGIN SELECT RAISE(ABORT, 'disk full'); END"
                                     : "CREATE TRIGGER refuse BEFORE INSERT ON ledger_player_data"
                                       " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // Refuses every write on this connection, whichever table it goes to, while reads keep
    // working.
    if (std::string(c.block) == "readonly") ASSERT_TRUE(db.Exec("PRAGMA query_only = ON"));

    if (c.weapon && c.ownedBefore) {
        const engine::Button* buy = f.Button(Screens::kGameUIManager, (kShop + "/Weapons/Detail/BuyButton").c_str());
        ASSERT_NE(buy, nullptr);
        EXPECT_FALSE(buy->GetEntity().IsActiveInTree()) << "an owned weapon offers no Buy";
        // BuyWeapon would wait in vain for the hidden button, so the shop is called directly. The
        // count must stay 1 and the coins 500.
        Shop()->Buy("assault_rifle");  // a press that got there anyway
    } else if (c.weapon) {
        BuyWeapon(1);
    } else
        BuyItem(6);
    db.Exec("PRAGMA query_only = OFF");
    EXPECT_EQ(Ledger().GetFunds("coins"), c.coinsAfter);
    // The two counts differ in kind: a weapon counts purchases, so 1, while rounds count units, so
    // one pack gives 60.
    EXPECT_EQ(c.weapon ? Ledger().GetPurchaseCount("assault_rifle") : Ledger().GetPlayerDataCount("ammo_assault_rifle"),
              c.countAfter);
    EXPECT_EQ(Label(kShop + "/Message"), c.message);
    // The label must agree with the ledger after a refusal too, so a display that was lowered too
    // early would be caught.
    EXPECT_EQ(Label(kShop + "/ShopFunds/Funds"), std::to_string(c.coinsAfter));
    if (c.weapon) {
        EXPECT_EQ(Shop()->Entries("Armory")[1]->IsPurchased(), c.countAfter > 0);
        // Expected in the failed purchases as well: Label reads the text without asking whether it
        // is shown, so this line does not tell who owns the weapon.
        EXPECT_EQ(Label(kShop + "/Weapons/Detail/Owned"), "Owned");
    }
}

// The prices are tried at their edges: 120 - 120 = 0 passes and 119 fails for the rifle; 25 - 20 =
// 5 passes and 19 fails for the rounds. The storage cases hold 500 coins, so only the write can
// stop them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopBuy,
    ::testing::Values(
        BuyCase{"WeaponWithExactlyItsPrice", 120, true, false, "", 0, 1, ""},
        BuyCase{"WeaponOneCoinShort", 119, true, false, "", 119, 0, ""},
        BuyCase{"WeaponOwnedAlready", 500, true, true, "", 500, 1, ""},
        BuyCase{"RoundsBought", 25, false, false, "", 5, 60, ""},
        BuyCase{"RoundsShort", 19, false, false, "", 19, 0, ""},
        BuyCase{"WriteFailsBetweenDebitAndGrant", 500, true, false, "trigger", 500, 0,
                "Storage failure. (disk full) Nothing was charged."},
        BuyCase{"RoundsWithAReadOnlySave", 500, false, false, "readonly", 500, 0,
                "Storage failure. (attempt to write a readonly database) Nothing was charged."}),
    [](const auto& info) { return std::string(info.param.name); });

// Products that cannot be bought: the message says why, nothing moves.
TEST_F(ShopTest, BadProductsAreRefusedWithAMessageAndNothingCharged) {
    // The prices are left empty here, which is refused, unlike the explicit 0 of the flare gun,
    // which is shown as free.
    engine::Product noPrice;
    noPrice.id = "ammo_mystery";
    noPrice.group = "Items";
    noPrice.consumable = true;
    noPrice.title = "Mystery Box";
    engine::Product gems = noPrice;
    gems.id = "ammo_gems";
    gems.title = "Gem Box";
    gems.prices = {{"gems", 3}};
    Open(300, {noPrice, gems});
    struct Bad {
        const char* id;
        const char* message;
    };
    // The third id is in no catalogue, so it covers the lookup itself failing.
    for (const Bad& b : {Bad{"ammo_mystery", "No price. Nothing was charged."},
                         Bad{"ammo_gems", "Unknown currency. ('gems') Nothing was charged."},
                         Bad{"rocket_launcher", "Unknown product. Nothing was charged."}}) {
        SCOPED_TRACE(b.id);
        // A new capture for each product, so the count of one warning cannot include those of the
        // product before.
        engine::LogCapture log;
        // Called directly because an id outside the catalogue has no entry to press.
        Shop()->OnItemClicked(b.id);
        EXPECT_EQ(Label(kShop + "/Message"), b.message);
        EXPECT_EQ(log.Count(engine::LogLevel::Warn, std::string("'") + b.id + "' could not be bought"), 1);
        EXPECT_EQ(Ledger().GetFunds("coins"), 300);
        EXPECT_EQ(Ledger().GetPlayerDataCount(b.id), 0);
    }
}

TEST_F(ShopTest, ThePrimaryWeaponChoiceIsSaved) {
    Open(200);
    BuyWeapon(1);
    // Buying alone does not change the choice: the detail offers to set the new weapon as primary.
    EXPECT_EQ(Label(kShop + "/Weapons/Detail/PrimaryButton/PrimaryText"), "Set Primary");
    ASSERT_TRUE(Press(kShop + "/Weapons/Detail/PrimaryButton"));
    EXPECT_EQ(Label(kShop + "/Weapons/Detail/PrimaryButton/PrimaryText"), "Primary Weapon");
    EXPECT_EQ(GameManager::PlayerData().primaryWeapon, "assault_rifle");
    // The saved record already holds the choice while the shop is still open, so saving does not
    // wait for it to be left.
    EXPECT_EQ(f.SavedRecord()["playerData"]["primaryWeapon"], "assault_rifle");
    // Showing another weapon and coming back makes the detail work out its button text again from
    // the stored choice.
    ASSERT_TRUE(Press(Entry("WeaponList", 0)));
    EXPECT_EQ(Label(kShop + "/Weapons/Detail/Title"), "Pistol");
    ASSERT_TRUE(Press(Entry("WeaponList", 1)));
    EXPECT_EQ(Label(kShop + "/Weapons/Detail/PrimaryButton/PrimaryText"), "Primary Weapon") << "kept when shown again";
}

TEST_F(ShopTest, BoughtRoundsAndGrenadesReachTheInventoryWhenTheShopIsLeft) {
    Open(200);
    VEZID::PlayerHandler* player = VEZID::PlayerHandler::Current();
    ASSERT_NE(player, nullptr);
    VEZID::PlayerInventory* inventory = player->GetEntity().Get<VEZID::PlayerInventory>();
    ASSERT_NE(inventory, nullptr);
    // The starting counts are read, not assumed, so only the differences of 36 and 10 matter
    // below.
    const int rounds = inventory->GetWeaponAmmo("ammo_pistol");
    const int grenades = inventory->grenade();
    BuyItem(5);   // 36 pistol rounds
    // The item list is still showing after BuyItem, so the entry's button can be pressed without
    // the tab.
    ASSERT_TRUE(Press(Entry("ItemList", 10) + "/BuyButton"));  // 10 grenades
    // 200 - 10 for the pistol rounds - 60 for the grenades = 130.
    EXPECT_EQ(Ledger().GetFunds("coins"), 130);
    EXPECT_EQ(inventory->GetWeaponAmmo("ammo_pistol"), rounds) << "not before the shop is left";
    ASSERT_TRUE(Press(kShop + "/ReturnButton"));
    world.StepSeconds(0.2f, kFrame);
    EXPECT_EQ(UI()->stateSub(), GameState::SubState::Pause) << "back on the pause menu it was opened from";
    EXPECT_EQ(inventory->GetWeaponAmmo("ammo_pistol"), rounds + 36);
    EXPECT_EQ(inventory->grenade(), grenades + 10);
    // The ledger's player data is only a waiting place: it must be empty after the handover, or
    // the same rounds could be handed over again.
    EXPECT_TRUE(Ledger().GetPlayerData().empty());
    ASSERT_TRUE(Press(std::string(Screens::kPause) + "/View/Panels/Menu/ResumeButton"));
    EXPECT_EQ(UI()->stateMain(), GameState::State::Normal) << "Resume goes back to play, not to the shop";
}

// The same shop from the main menu: what is bought there is in the inventory when a day starts.
TEST_F(ShopTest, TheMainMenuShopSellsWhatTheNextDayHolds) {
    // Open is not used, since it would go on into the level; here the shop is visited before any
    // day starts.
    ASSERT_NE(f.Boot(), nullptr);
    ASSERT_TRUE(Ledger().SetFunds("coins", 200));
    // Does the same as the fixture's Press, but looks for the button under the main menu instead
    // of the level's UI.
    auto press = [&](const std::string& path) {
        const bool shown = world.StepUntil(
            [&] {
                const engine::Button* b = f.Button(SceneNames::MainMenu, path.c_str());
                return b && b->IsInteractable() && b->GetEntity().IsActiveInTree();
            },
            120, kFrame);
        EXPECT_TRUE(shown) << path;
        const bool pressed = shown && f.Press(SceneNames::MainMenu, path.c_str());
        world.Step(kFrame);
        return pressed;
    };
    ASSERT_TRUE(press(MenuNames::Shop));
    world.StepSeconds(1.0f, kFrame);
    ASSERT_TRUE(press("Shop/Weapons/WeaponList/IAPItem 002"));
    ASSERT_TRUE(press("Shop/Weapons/Detail/BuyButton"));
    EXPECT_EQ(Ledger().GetPurchaseCount("shotgun"), 1);
    ASSERT_TRUE(press("Shop/ShopTabs/ItemsTab"));
    world.StepSeconds(1.0f, kFrame);
    ASSERT_TRUE(press("Shop/Items/ItemList/IAPItem 007/BuyButton"));  // 16 shotgun shells
    // 180 for the shotgun and 20 for the shells use up the 200 coins exactly.
    EXPECT_EQ(Ledger().GetFunds("coins"), 0);
    ASSERT_TRUE(press("Shop/ReturnButton"));
    world.StepSeconds(1.0f, kFrame);
    EXPECT_FALSE(f.Button(SceneNames::MainMenu, MenuNames::Shop) == nullptr);
    ASSERT_TRUE(f.Press(SceneNames::MainMenu, MenuNames::Story)) << "the menu takes presses again";

    ASSERT_TRUE(f.StepUntilActive(SceneNames::LevelAR));
    ASSERT_TRUE(world.StepUntil([&] { return UI() && UI()->stateMain() == GameState::State::Normal; }, 300, kFrame));
    VEZID::PlayerHandler* player = VEZID::PlayerHandler::Current();
    ASSERT_NE(player, nullptr);
    const VEZID::PlayerInventory* inventory = player->GetEntity().Get<VEZID::PlayerInventory>();
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(inventory->FindEntry("shotgun"), nullptr) << "the bought shotgun is owned";
    // At least 16, because a weapon may come with rounds of its own and the test does not fix how
    // many.
    EXPECT_GE(inventory->GetWeaponAmmo("ammo_shotgun"), 16);
    EXPECT_TRUE(Ledger().GetPlayerData().empty());
}

}  // namespace
