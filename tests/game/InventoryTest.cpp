// The player's inventory: first runs and saved records (also damaged ones), purchases taken
// from the ledger, ammunition and grenade counts, coins, the weapon order, the start-weapon
// choice and what goes back into the reserve when the level ends.
#include "WeaponTestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace weapon_test;
using VEZID::ItemInfo;
using VEZID::PlayerInventory;

nlohmann::json Entry(const std::string& id, const std::string& refId, int usage) {
    return nlohmann::json{{"id", id}, {"refId", refId}, {"usage", usage}};
}

int SavedUsage(engine::SaveStore& store, const std::string& id) {
    engine::SaveStore::Record r = store.Load(PlayerInventory::kSaveKey);
    if (!r.Ok() || !r.value.is_array()) return -999;
    for (const nlohmann::json& e : r.value)
        if (e.value("id", "") == id) return e.value("usage", -998);
    return -997;
}

// The saved record, read back the way the inventory reads it.
engine::LoadResult<std::vector<ItemInfo>> SavedEntries(engine::SaveStore& store) {
    return VEZID::ReadInventoryRecord(store.Load(PlayerInventory::kSaveKey).value);
}

class InventoryTest : public ::testing::Test {
protected:
    Rig R;
};

// An empty save on day 1: the default weapon and the day-1 grenades, saved at once. Any other
// day starts with no grenades.
TEST_F(InventoryTest, FirstRunHoldsTheDefaultWeaponAndGrenadesOnDayOneOnly) {
    for (int level : {1, 2}) {
        Rig rig;
        rig.StartGame(level);
        engine::LogCapture log;
        rig.Build();
        EXPECT_EQ(rig.OwnedIds(), std::vector<std::string>{"pistol"}) << "level " << level;
        const int expected = level == 1 ? 10 : 0;
        EXPECT_EQ(rig.inventory->grenade(), expected) << "level " << level;
        ASSERT_NE(rig.inventory->FindEntry("ammo_grenade"), nullptr);
        EXPECT_EQ(rig.inventory->FindEntry("ammo_grenade")->Usage(), expected);
        EXPECT_EQ(SavedUsage(rig.services.SaveStore(), "ammo_grenade"), expected);
        EXPECT_EQ(SavedUsage(rig.services.SaveStore(), "pistol"), 12);  // a weapon keeps its catalogue value
        EXPECT_GE(log.Count(engine::LogLevel::Info, "no saved inventory yet"), 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "no saved inventory yet"), 0) << "a first run is not an error";
    }
}

TEST_F(InventoryTest, SavedEntriesRoundTripAndRebuildTheLists) {
    R.StartGame(3);
    R.services.SaveStore().Save(PlayerInventory::kSaveKey,
                                nlohmann::json::array({Entry("rifle", "ammo_rifle", 30), Entry("ammo_rifle", "", 45),
                                                       Entry("ammo_grenade", "", 4), Entry("pistol", "ammo_pistol", 12)}));
    R.Build();
    EXPECT_EQ(R.OwnedIds(), (std::vector<std::string>{"rifle", "pistol"}));
    ASSERT_EQ(R.inventory->Ammos.size(), 2u);
    EXPECT_EQ(R.inventory->Ammos[0]->Id(), "ammo_rifle");
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_rifle"), 45);
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_shotgun"), 0);
    EXPECT_EQ(R.inventory->grenade(), 4);
    // The default weapon was owned already: no second entry.
    int pistols = 0;
    for (const ItemInfo& e : R.inventory->Compartments()) pistols += e.Id() == "pistol";
    EXPECT_EQ(pistols, 1);

    const auto saved = SavedEntries(R.services.SaveStore());
    ASSERT_TRUE(saved.Ok()) << testing::PrintToString(saved.errors);
    EXPECT_EQ(saved.value, R.inventory->Compartments());
}

// An unreadable record is kept under a backup key before the inventory saves over it, and the
// readable parts of a damaged list are kept.
TEST_F(InventoryTest, UnreadableRecordIsBackedUpBeforeItIsReplaced) {
    struct Case {
        const char* name;
        std::string raw;
        std::vector<std::string> owned;
        int rifleRounds;
    };
    const std::vector<Case> cases = {
        {"not json", "{{{ not json", {"pistol"}, 0},
        {"not a list", R"({"id": "rifle"})", {"pistol"}, 0},
        {"one damaged entry",
         R"([{"id": "rifle", "refId": "ammo_rifle", "usage": 30}, {"id": 5}, {"id": "ammo_rifle", "refId": "", "usage": 70}])",
         {"rifle", "pistol"},
         70},
        {"rounds beyond int",
         R"([{"id": "rifle", "refId": "ammo_rifle", "usage": 30}, {"id": "ammo_rifle", "refId": "", "usage": 2147483648}])",
         {"rifle", "pistol"},
         0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.StartGame(2);
        ASSERT_TRUE(rig.services.SaveStore().SaveRaw(PlayerInventory::kSaveKey, c.raw));
        engine::LogCapture log;
        rig.Build();
        EXPECT_EQ(rig.OwnedIds(), c.owned) << c.name;
        EXPECT_EQ(rig.inventory->GetWeaponAmmo("ammo_rifle"), c.rifleRounds) << c.name;
        engine::SaveStore::Record backup = rig.services.SaveStore().Load("PlayerInventory.backup.1");
        EXPECT_EQ(backup.raw, c.raw) << c.name;
        EXPECT_GE(log.Count(engine::LogLevel::Error, "PlayerInventory.backup.1"), 1) << c.name;
        // The replacement is a readable record.
        const auto saved = SavedEntries(rig.services.SaveStore());
        EXPECT_TRUE(saved.Ok()) << c.name;
        EXPECT_EQ(saved.value, rig.inventory->Compartments()) << c.name;
    }
}

// The record's own reading: every damaged entry is named and left out, the rest kept.
TEST(InventoryRecordTest, DamagedEntriesAreNamedAndLeftOut) {
    struct Case {
        const char* name;
        const char* record;
        std::vector<ItemInfo> entries;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"good", R"([{"id": "rifle", "refId": "ammo_rifle", "usage": 30}, {"id": "ammo_rifle", "refId": "", "usage": 45}])",
         {ItemInfo("rifle", "ammo_rifle", 30), ItemInfo("ammo_rifle", "", 45)},
         {}},
        {"whole float", R"([{"id": "ammo_rifle", "refId": "", "usage": 45.0}])", {ItemInfo("ammo_rifle", "", 45)}, {}},
        {"fraction", R"([{"id": "ammo_rifle", "refId": "", "usage": 4.5}])", {},
         {"PlayerInventory: [0].usage: expected an integer"}},
        {"missing and mistyped fields", R"([{"id": "rifle", "usage": 30}, {"id": 5, "refId": "", "usage": true}, 7])", {},
         {"PlayerInventory: [0].refId: required field missing", "PlayerInventory: [1].id: expected a string",
          "PlayerInventory: [1].usage: expected an integer", "PlayerInventory: [2]: expected an object"}},
        {"not a list", R"({"id": "rifle"})", {}, {"PlayerInventory: the record is not a list of entries"}},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        const auto r = VEZID::ReadInventoryRecord(nlohmann::json::parse(c.record));
        EXPECT_EQ(r.value, c.entries) << c.name;
        EXPECT_EQ(r.errors, c.errors) << c.name;
        for (const std::string& e : c.errors) EXPECT_EQ(log.Count(engine::LogLevel::Error, e), 1) << c.name;
    }
}

TEST_F(InventoryTest, SecondBackupDoesNotOverwriteTheFirst) {
    R.StartGame(2);
    R.services.SaveStore().SaveRaw("PlayerInventory.backup.1", "older");
    R.services.SaveStore().SaveRaw(PlayerInventory::kSaveKey, "broken");
    R.Build();
    EXPECT_EQ(R.services.SaveStore().Load("PlayerInventory.backup.1").raw, "older");
    EXPECT_EQ(R.services.SaveStore().Load("PlayerInventory.backup.2").raw, "broken");
}

// Weapons the catalogue no longer has are skipped with a log line; the rest of the inventory
// and the coins stay.
TEST_F(InventoryTest, EntriesNamingUnknownItemsAreSkippedAndTheRestKept) {
    R.StartGame(2);
    R.services.Ledger().SetFunds("coins", 345);
    R.services.SaveStore().Save(PlayerInventory::kSaveKey,
                                nlohmann::json::array({Entry("laser_cannon", "ammo_laser", 1), Entry("rifle", "ammo_rifle", 30),
                                                       Entry("ammo_rifle", "", 25)}));
    engine::LogCapture log;
    R.Build();
    EXPECT_GE(log.Count(engine::LogLevel::Warn, "'laser_cannon' is not in the catalogue"), 1);
    EXPECT_EQ(R.OwnedIds(), (std::vector<std::string>{"rifle", "pistol"}));
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_rifle"), 25);
    EXPECT_EQ(R.inventory->settings.Funds.Value(), 345.0f);
    EXPECT_EQ(R.services.Ledger().GetFunds("coins"), 345);
    // The unknown entry is still saved, should the catalogue bring it back.
    EXPECT_EQ(SavedUsage(R.services.SaveStore(), "laser_cannon"), 1);
}

TEST_F(InventoryTest, RunsWithoutASaveStore) {
    R.StartGame(1);
    GameServices none;
    none.purchaseLedger = &R.services.Ledger();
    GameServicesScope scope(none);
    engine::LogCapture log;
    R.Build();
    EXPECT_EQ(R.OwnedIds(), std::vector<std::string>{"pistol"});
    EXPECT_FALSE(R.inventory->Save());
    EXPECT_GE(log.Count(engine::LogLevel::Error, "no save store"), 1);
}

// Bought weapons and pending consumables come from the ledger: ammunition adds to its entry
// and its pending pair goes; pairs that are not ammunition stay pending.
TEST_F(InventoryTest, PurchasesAreMergedFromTheLedger) {
    R.StartGame(2);
    engine::PurchaseLedger& ledger = R.services.Ledger();
    for (const char* id : {"pistol", "rifle", "shotgun"}) {
        engine::Product p;
        p.id = id;
        p.group = "Armory";
        p.prices = engine::Product::Coins(0);
        ledger.DefineProduct(p);
    }
    ledger.PurchaseWithCoins("shotgun");
    R.services.SaveStore().Save(PlayerInventory::kSaveKey, nlohmann::json::array({Entry("ammo_rifle", "", 12)}));
    ledger.SetPlayerDataCount("ammo_rifle", 30);
    ledger.SetPlayerDataCount("hp", 2);
    ledger.SetPlayerDataCount("ammo_shotgun", 5);
    ledger.SetPlayerDataCount("ammo_grenade", 3);
    ledger.SetFunds("coins", 77);

    R.Build();
    EXPECT_EQ(R.OwnedIds(), (std::vector<std::string>{"pistol", "shotgun"}));
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_rifle"), 42);
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_shotgun"), 5);
    EXPECT_EQ(R.inventory->grenade(), 3);
    EXPECT_EQ(ledger.GetPlayerDataCount("ammo_rifle"), 0);
    EXPECT_EQ(ledger.GetPlayerDataCount("hp"), 2);  // not ammunition: left pending
    EXPECT_EQ(ledger.GetPlayerData().size(), 1u);
    EXPECT_EQ(R.inventory->settings.Funds.Value(), 77.0f);
    EXPECT_EQ(SavedUsage(R.services.SaveStore(), "ammo_rifle"), 42);
    EXPECT_EQ(SavedUsage(R.services.SaveStore(), "shotgun"), 8);

    // Back from the shop: the new rifle is sorted in and published, the rounds reach the
    // weapon in hand, the coins are published.
    R.world.Step(kDt);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    ledger.PurchaseWithCoins("rifle");
    ledger.SetPlayerDataCount("ammo_pistol", 24);
    ledger.SetFunds("coins", 50);
    R.heard.clear();
    R.world.Hub().SendNextUpdate("OnUpdateInventory");
    R.world.Step(kDt);
    EXPECT_EQ(R.OwnedIds(), (std::vector<std::string>{"pistol", "rifle", "shotgun"}));
    const HubRecord* weapon = R.Last("Weapon");
    ASSERT_NE(weapon, nullptr);
    EXPECT_TRUE(weapon->hasList);
    EXPECT_EQ(weapon->list, (std::vector<std::string>{"pistol", "rifle", "shotgun"}));
    const HubRecord* funds = R.Last("PlayerFunds");
    ASSERT_NE(funds, nullptr);
    EXPECT_EQ(funds->value, 50.0f);
    EXPECT_EQ(R.manager->CurrentWeapon()->settings.m_Ammo.Value(),
              static_cast<float>(R.inventory->GetWeaponAmmo("ammo_pistol")));
    EXPECT_EQ(SavedUsage(R.services.SaveStore(), "rifle"), 30);
}

TEST_F(InventoryTest, SetAmmoCreatesUpdatesOrRefuses) {
    R.StartGame(2);
    R.Build();
    PlayerInventory& inv = *R.inventory;
    // Add on a missing entry creates it with exactly the value.
    ItemInfo* e = inv.SetAmmo("ammo_shotgun", 7.9f, true);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Usage(), 7);
    EXPECT_EQ(inv.SetAmmo("ammo_shotgun", 5, true)->Usage(), 12);
    EXPECT_EQ(inv.SetAmmo("ammo_shotgun", 3, false)->Usage(), 3);
    EXPECT_EQ(inv.Ammos.back()->Id(), "ammo_shotgun");
    const size_t entries = inv.Compartments().size();
    EXPECT_EQ(inv.SetAmmo("hp", 5, true), nullptr);
    EXPECT_EQ(inv.SetAmmo("nothing", 5, true), nullptr);
    inv.SetWeaponAmmo("ammo_rifle", 9, true);  // no entry: nothing
    EXPECT_EQ(inv.Compartments().size(), entries);
    inv.UpdateAmmo("hp", 4);
    EXPECT_EQ(inv.Compartments().size(), entries);
    // Before any selection there is no current weapon to refill.
    inv.UpdateCurrentWeaponAmmo(100, true);
    EXPECT_EQ(inv.Compartments().size(), entries);
}

TEST_F(InventoryTest, GrenadesPublishAndFollowTheirEntry) {
    R.StartGame(1);
    R.Build();
    R.inventory->ModifyGrenade(-1);
    EXPECT_EQ(R.inventory->grenade(), 9);
    EXPECT_EQ(R.inventory->FindEntry("ammo_grenade")->Usage(), 9);
    ASSERT_NE(R.Last("Grenade"), nullptr);
    EXPECT_EQ(R.Last("Grenade")->value, 9.0f);
    R.inventory->settings._grenade.m_MaxValue = 12.0f;
    R.inventory->ModifyGrenade(5);  // capped
    EXPECT_EQ(R.inventory->grenade(), 12);
    EXPECT_EQ(R.inventory->FindEntry("ammo_grenade")->Usage(), 12);
}

TEST_F(InventoryTest, CoinsArePublishedAndMirroredToTheLedger) {
    R.StartGame(2);
    R.services.Ledger().SetFunds("coins", 40);
    R.Build();
    R.world.Step(kDt);  // start publishes the balance
    ASSERT_NE(R.Last("PlayerFunds"), nullptr);
    EXPECT_EQ(R.Last("PlayerFunds")->value, 40.0f);
    R.inventory->AddFunds(1000);
    EXPECT_EQ(R.services.Ledger().GetFunds("coins"), 1040);
    EXPECT_EQ(R.Last("PlayerFunds")->value, 1040.0f);
    R.inventory->SubFunds(2000);
    EXPECT_EQ(R.services.Ledger().GetFunds("coins"), 0);
}

TEST_F(InventoryTest, NextIndexWrapsAndSelectionChecksItsRange) {
    R.StartGame(2);
    for (const char* id : {"pistol", "rifle", "shotgun"}) {
        engine::Product p;
        p.id = id;
        p.group = "Armory";
        p.prices = engine::Product::Coins(0);
        R.services.Ledger().DefineProduct(p);
        R.services.Ledger().PurchaseWithCoins(id);
    }
    R.Build();
    PlayerInventory& inv = *R.inventory;
    ASSERT_EQ(inv.Weapons.size(), 3u);
    EXPECT_EQ(inv.GetActiveIndex(), -1);
    EXPECT_EQ(inv.GetActiveWeapon(), nullptr);
    EXPECT_EQ(inv.GetNextWeaponIndex(), 0);
    for (int bad : {-1, 3, 99}) {
        EXPECT_EQ(inv.SelectWeapon(bad), nullptr);
        EXPECT_EQ(inv.GetActiveIndex(), -1);
    }
    EXPECT_EQ(inv.SelectWeapon(2)->Id(), "shotgun");
    EXPECT_EQ(inv.GetNextWeaponIndex(), 0);
    inv.SelectWeapon(1);
    EXPECT_EQ(inv.GetNextWeaponIndex(), 2);
    EXPECT_EQ(inv.GetActiveWeapon()->Id(), "rifle");
}

// The owned weapons are ordered by their handlers' damage, lowest first; equal damage keeps
// the owned order.
TEST_F(InventoryTest, SortWeaponsIsStableByDamage) {
    struct Case {
        std::vector<std::pair<std::string, float>> weapons;  // in owned order
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{{"pistol", 80}, {"rifle", 50}}, {"rifle", "pistol"}},
        {{{"pistol", 50}, {"rifle", 50}}, {"pistol", "rifle"}},
        {{{"pistol", 50}, {"rifle", 50}, {"shotgun", 10}}, {"shotgun", "pistol", "rifle"}},
        {{{"pistol", 30}, {"rifle", 90}, {"shotgun", 60}}, {"pistol", "shotgun", "rifle"}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.StartGame(2);
        std::vector<nlohmann::json> entries;
        for (const auto& [id, damage] : c.weapons) entries.push_back(Entry(id, "", 1));
        rig.services.SaveStore().Save(PlayerInventory::kSaveKey, nlohmann::json(entries));
        rig.Build(c.weapons);
        rig.inventory->SortWeapons(rig.manager->settings.Weapons);
        EXPECT_EQ(rig.OwnedIds(), c.expected);
    }
}

// The start weapon: the primary one if owned (even without rounds), else the last owned one
// with rounds, else none; with no reserve anywhere the default rounds are granted first.
TEST_F(InventoryTest, AvailableWeaponIndex) {
    struct Case {
        const char* name;
        std::string primary;
        std::vector<nlohmann::json> saved;
        int expected;
        int pistolRounds;  // after the choice
    };
    const std::vector<Case> cases = {
        {"primary without rounds", "rifle",
         {Entry("pistol", "", 1), Entry("rifle", "", 1), Entry("ammo_pistol", "", 10)}, 1, 10},
        {"last with rounds", "none",
         {Entry("pistol", "", 1), Entry("rifle", "", 1), Entry("shotgun", "", 1), Entry("ammo_pistol", "", 5),
          Entry("ammo_rifle", "", 9)},
         1, 5},
        {"nothing anywhere: default rounds, no index", "none", {Entry("pistol", "", 1), Entry("rifle", "", 1)}, -1, 20},
        {"spent reserve: default rounds added", "none",
         {Entry("pistol", "", 1), Entry("ammo_pistol", "", 0)}, -1, 20},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.StartGame(2);
        Velmora::GameManager::PlayerData().primaryWeapon = c.primary;
        rig.services.SaveStore().Save(PlayerInventory::kSaveKey, nlohmann::json(c.saved));
        rig.Build();
        EXPECT_EQ(rig.inventory->GetAvailableWeaponIndex(rig.manager->settings.Weapons), c.expected) << c.name;
        EXPECT_EQ(rig.inventory->GetWeaponAmmo("ammo_pistol"), c.pistolRounds) << c.name;
    }
}

TEST_F(InventoryTest, AMagazineAloneMakesAWeaponAvailable) {
    R.StartGame(2);
    Velmora::GameManager::PlayerData().primaryWeapon = "none";
    R.services.SaveStore().Save(PlayerInventory::kSaveKey,
                                nlohmann::json::array({Entry("pistol", "", 1), Entry("rifle", "", 1), Entry("shotgun", "", 1)}));
    R.Build();
    R.Weapon("rifle")->settings.m_CurrentAmmo.m_Value = 4.0f;
    EXPECT_EQ(R.inventory->GetAvailableWeaponIndex(R.manager->settings.Weapons), 1);
}

// At the end of the level only rounds that came from the reserve go back to it: a weapon
// never drawn adds nothing, whatever its template magazine holds.
TEST_F(InventoryTest, LevelEndReturnsOnlyMagazinesFilledFromTheReserve) {
    {
        Rig rig;
        rig.StartGame(2);
        rig.services.SaveStore().Save(PlayerInventory::kSaveKey,
                                      nlohmann::json::array({Entry("pistol", "", 1), Entry("rifle", "", 1),
                                                             Entry("ammo_pistol", "", 50), Entry("ammo_rifle", "", 10)}));
        rig.Build();
        rig.Weapon("rifle")->settings.m_CurrentAmmo.m_Value = 30.0f;  // template magazine, never drawn
        rig.world.Step(kDt);
        Velmora::GameManager::PlayerData().primaryWeapon = "pistol";
        rig.manager->SelectAvailableWeapon();
        ASSERT_TRUE(rig.Settle());
        EXPECT_EQ(rig.Weapon("pistol")->settings.m_CurrentAmmo.Value(), 20.0f);
        EXPECT_EQ(rig.inventory->GetWeaponAmmo("ammo_pistol"), 30);
        rig.Weapon("pistol")->settings.m_CurrentAmmo.Set(13.0f);  // seven shots
        rig.world.DestroyNow(rig.player);
        EXPECT_EQ(SavedUsage(rig.services.SaveStore(), "ammo_pistol"), 43);
        EXPECT_EQ(SavedUsage(rig.services.SaveStore(), "ammo_rifle"), 10);
    }
}

}  // namespace
