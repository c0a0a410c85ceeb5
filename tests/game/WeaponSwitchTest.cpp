// Weapon switching: the magazine handed between the weapon and the inventory, one weapon
// object active, the latest request deciding, the "Weapon" message, bad indices, and putting
// the weapon away and back for the player's death and restart.
#include "WeaponTestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace weapon_test;
using VEZID::PlayerInventory;

nlohmann::json Entry(const std::string& id, int usage) { return nlohmann::json{{"id", id}, {"refId", ""}, {"usage", usage}}; }

class WeaponSwitchTest : public ::testing::Test {
protected:
    // Owns pistol, rifle and shotgun (in damage order) with the given reserves; pistol is the
    // primary weapon.
    void Start(int pistolRounds, int rifleRounds, int shotgunRounds = 0) {
        R.StartGame(2);
        Velmora::GameManager::PlayerData().primaryWeapon = "pistol";
        R.services.SaveStore().Save(PlayerInventory::kSaveKey,
                                    nlohmann::json::array({Entry("pistol", 12), Entry("rifle", 30), Entry("shotgun", 8),
                                                           Entry("ammo_pistol", pistolRounds), Entry("ammo_rifle", rifleRounds),
                                                           Entry("ammo_shotgun", shotgunRounds)}));
        R.Build();
        R.world.Step(kDt);
    }
    void Switch(int index) {
        R.manager->SelectWeapon(index, false);
        ASSERT_TRUE(R.Settle());
    }

    Rig R;
};

TEST_F(WeaponSwitchTest, FirstSelectionDrawsThePrimaryWeaponAndPublishesTheList) {
    Start(50, 0);
    EXPECT_EQ(R.ActiveWeapons().size(), 0u);  // all put away until the level starts
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    EXPECT_EQ(R.manager->CurrentWeapon(), R.Weapon("pistol"));
    EXPECT_EQ(R.manager->CurrentWeapon()->Owner(), R.handler);
    EXPECT_EQ(R.ActiveWeapons(), std::vector<TestWeapon*>{R.Weapon("pistol")});
    ASSERT_EQ(R.Count("Weapon"), 1);
    const HubRecord* w = R.Last("Weapon");
    EXPECT_TRUE(w->hasList);
    EXPECT_EQ(w->list, (std::vector<std::string>{"pistol", "rifle", "shotgun"}));
    EXPECT_EQ(w->index, 0);
    // Made ready: a full clip from the reserve, both published.
    EXPECT_EQ(R.Weapon("pistol")->settings.m_CurrentAmmo.Value(), 20.0f);
    EXPECT_EQ(R.Weapon("pistol")->settings.m_Ammo.Value(), 30.0f);
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_pistol"), 30);
    EXPECT_EQ(R.Last("CurrentAmmo")->value, 20.0f);
    EXPECT_EQ(R.Last("Ammo")->value, 30.0f);
}

// 7 rounds left in a 20-round magazine and 30 in reserve: 37 go back; drawn again with 37
// available it holds 7 and 30 again.
TEST_F(WeaponSwitchTest, MagazineAndReserveAreHandedOverBothWays) {
    Start(50, 0);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    TestWeapon* pistol = R.Weapon("pistol");
    pistol->settings.m_CurrentAmmo.Set(7.0f);
    Switch(1);
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_pistol"), 37);
    EXPECT_EQ(pistol->Bullets(), 7);
    EXPECT_EQ(pistol->settings.m_CurrentAmmo.Value(), 0.0f);
    EXPECT_FALSE(pistol->GetEntity().IsActive());
    Switch(0);
    EXPECT_EQ(pistol->settings.m_CurrentAmmo.Value(), 7.0f);
    EXPECT_EQ(pistol->settings.m_Ammo.Value(), 30.0f);
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_pistol"), 30);
}

// An empty magazine and no remembered count, 5 rounds available: 5 in the magazine, none left.
TEST_F(WeaponSwitchTest, EmptyWeaponTakesWhatTheReserveHas) {
    Start(50, 5);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    Switch(1);
    TestWeapon* rifle = R.Weapon("rifle");
    EXPECT_EQ(rifle->settings.m_CurrentAmmo.Value(), 5.0f);
    EXPECT_EQ(rifle->settings.m_Ammo.Value(), 0.0f);
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_rifle"), 0);
    EXPECT_TRUE(rifle->MagazineFromReserve());
}

TEST_F(WeaponSwitchTest, NextWeaponWrapsAndTheSameIndexSendsNothing) {
    Start(50, 50, 50);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    for (int expected : {1, 2, 0, 1}) {
        R.manager->SelectNextWeapon();
        ASSERT_TRUE(R.Settle());
        EXPECT_EQ(R.inventory->GetActiveIndex(), expected);
        EXPECT_EQ(R.manager->CurrentWeapon(), R.Weapon(R.OwnedIds()[static_cast<size_t>(expected)]));
        EXPECT_FALSE(R.Last("Weapon")->hasList);
        EXPECT_EQ(R.Last("Weapon")->index, expected);
    }
    const int sent = R.Count("Weapon");
    R.manager->SelectWeapon(1, true);
    R.world.StepFrames(20);
    EXPECT_EQ(R.Count("Weapon"), sent);
}

TEST_F(WeaponSwitchTest, NoWeaponWithRoundsAndNoPrimarySelectsTheFirst) {
    R.StartGame(2);
    Velmora::GameManager::PlayerData().primaryWeapon = "none";
    R.services.SaveStore().Save(PlayerInventory::kSaveKey,
                                nlohmann::json::array({Entry("rifle", 30), Entry("shotgun", 8), Entry("ammo_pistol", 0)}));
    R.Build({{"rifle", 40.0f}, {"shotgun", 80.0f}, {"pistol", 90.0f}});
    R.world.Step(kDt);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    EXPECT_EQ(R.OwnedIds(), (std::vector<std::string>{"rifle", "shotgun", "pistol"}));
    EXPECT_EQ(R.inventory->GetActiveIndex(), 0);
    EXPECT_EQ(R.manager->CurrentWeapon(), R.Weapon("rifle"));
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_pistol"), 20);  // the default rounds
}

// Requests during a switch: every frame exactly one weapon object is active, and the last
// request decides the weapon in hand.
TEST_F(WeaponSwitchTest, LatestRequestWinsAndOneWeaponIsActive) {
    Start(50, 50, 50);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    struct Case {
        std::vector<int> requests;
        int frames;  // between requests
        int expected;
    };
    const std::vector<Case> cases = {
        {{1, 2}, 1, 2},
        {{1, 0}, 2, 0},  // back to the weapon being put away
        {{2, 1, 2}, 1, 2},
        {{1, 2, 1}, 0, 1},
    };
    for (const Case& c : cases) {
        const int sent = R.Count("Weapon");
        for (int index : c.requests) {
            R.manager->SelectWeapon(index, false);
            for (int f = 0; f < c.frames; ++f) {
                R.world.Step(kDt);
                EXPECT_EQ(R.ActiveWeapons().size(), 1u);
            }
        }
        for (int f = 0; f < 60; ++f) {
            R.world.Step(kDt);
            EXPECT_EQ(R.ActiveWeapons().size(), 1u);
        }
        ASSERT_TRUE(R.Settle());
        const std::string id = R.OwnedIds()[static_cast<size_t>(c.expected)];
        EXPECT_EQ(R.manager->CurrentWeapon(), R.Weapon(id));
        EXPECT_EQ(R.ActiveWeapons(), std::vector<TestWeapon*>{R.Weapon(id)});
        EXPECT_TRUE(R.Weapon(id)->ready);
        EXPECT_EQ(R.Last("Weapon")->index, c.expected);
        EXPECT_GT(R.Count("Weapon"), sent);
    }
    // No rounds were made or lost on the way.
    int total = 0;
    for (const char* id : {"pistol", "rifle", "shotgun"})
        total += static_cast<int>(R.Weapon(id)->settings.m_CurrentAmmo.Value());
    for (const char* ammo : {"ammo_pistol", "ammo_rifle", "ammo_shotgun"}) total += R.inventory->GetWeaponAmmo(ammo);
    EXPECT_EQ(total, 150);
}

// Indices outside the owned list, an owned weapon without a weapon object, and nothing owned
// at all leave the weapon in hand alone.
TEST_F(WeaponSwitchTest, BadIndicesAndMissingWeaponObjectsChangeNothing) {
    R.StartGame(2);
    R.services.SaveStore().Save(PlayerInventory::kSaveKey,
                                nlohmann::json::array({Entry("pistol", 12), Entry("rifle", 30), Entry("ammo_pistol", 40)}));
    R.Build({{"pistol", 20.0f}});  // the rifle has no weapon object
    R.world.Step(kDt);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    const int sent = R.Count("Weapon");
    engine::LogCapture log;
    for (int bad : {-1, 2, 50}) R.manager->SelectWeapon(bad, true);
    R.manager->SelectWeapon(1, true);
    R.world.StepFrames(30);
    EXPECT_GE(log.Count(engine::LogLevel::Warn, "no weapon object for 'rifle'"), 1);
    EXPECT_EQ(R.Count("Weapon"), sent);
    EXPECT_EQ(R.manager->CurrentWeapon(), R.Weapon("pistol"));
    EXPECT_EQ(R.inventory->GetActiveIndex(), 0);
    EXPECT_EQ(R.ActiveWeapons().size(), 1u);
}

TEST_F(WeaponSwitchTest, NothingOwnedPublishesAnEmptyListAndDrawsNothing) {
    R.StartGame(2);
    R.Build();
    R.inventory->Weapons.clear();  // e.g. a catalogue without the default weapon
    R.world.Step(kDt);
    R.manager->SelectAvailableWeapon();
    R.manager->SelectNextWeapon();
    R.manager->UpdateWeapons();
    R.world.StepFrames(20);
    EXPECT_EQ(R.manager->CurrentWeapon(), nullptr);
    EXPECT_TRUE(R.ActiveWeapons().empty());
    ASSERT_GE(R.Count("Weapon"), 1);
    EXPECT_TRUE(R.Last("Weapon")->hasList);
    EXPECT_TRUE(R.Last("Weapon")->list.empty());
    EXPECT_EQ(R.Last("Weapon")->index, -1);
}

TEST_F(WeaponSwitchTest, UpdateWeaponsResortsAndRepublishes) {
    Start(50, 0);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    Switch(2);  // shotgun in hand
    // A weapon of low damage is bought and joins at the end; the sort moves it first.
    R.Weapon("shotgun")->settings.damage = 5.0f;
    R.manager->UpdateWeapons();
    ASSERT_TRUE(R.Settle());
    EXPECT_EQ(R.OwnedIds(), (std::vector<std::string>{"shotgun", "pistol", "rifle"}));
    EXPECT_EQ(R.inventory->GetActiveIndex(), 0);
    EXPECT_EQ(R.manager->CurrentWeapon(), R.Weapon("shotgun"));
    EXPECT_TRUE(R.Last("Weapon")->hasList);
    EXPECT_EQ(R.Last("Weapon")->index, 0);
    EXPECT_EQ(R.Last("Weapon")->list, R.OwnedIds());
    // Same order again: published at once.
    const int sent = R.Count("Weapon");
    R.manager->UpdateWeapons();
    EXPECT_EQ(R.Count("Weapon"), sent + 1);
}

TEST_F(WeaponSwitchTest, AmmunitionUpdatesReachOnlyTheWeaponInHand) {
    Start(50, 10);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    R.inventory->UpdateAmmo("ammo_rifle", 15);
    EXPECT_EQ(R.Weapon("pistol")->settings.m_Ammo.Value(), 30.0f);
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_rifle"), 25);
    R.inventory->UpdateAmmo("ammo_pistol", 6);
    EXPECT_EQ(R.Weapon("pistol")->settings.m_Ammo.Value(), 36.0f);
    EXPECT_EQ(R.Last("Ammo")->value, 36.0f);
}

// Filling a magazine writes the reserve back under the weapon's own ammunition, whatever
// weapon the inventory has selected.
TEST_F(WeaponSwitchTest, ReserveIsWrittenBackUnderTheWeaponsOwnAmmunition) {
    Start(50, 40);
    R.inventory->SelectWeapon(0);  // the pistol is selected
    TestWeapon* rifle = R.Weapon("rifle");
    rifle->settings.m_Ammo.m_Value = 40.0f;
    rifle->settings.m_CurrentAmmo.m_Value = 0.0f;
    EXPECT_EQ(rifle->LoadMagazine(R.inventory, 20), 20);
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_rifle"), 20);
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_pistol"), 50);
    // A magazine still holding rounds takes a full clip again (the rounds in it are not
    // added back), and a short reserve gives what it has.
    rifle->settings.m_CurrentAmmo.m_Value = 5.0f;
    EXPECT_EQ(rifle->LoadMagazine(R.inventory, 20), 20);
    EXPECT_EQ(rifle->settings.m_CurrentAmmo.Value(), 20.0f);
    EXPECT_EQ(rifle->settings.m_Ammo.Value(), 0.0f);
    EXPECT_EQ(rifle->LoadMagazine(R.inventory, 20), 0);
    EXPECT_EQ(rifle->settings.m_CurrentAmmo.Value(), 0.0f);
    // One shell at a time.
    rifle->settings.m_Ammo.m_Value = 3.0f;
    rifle->LoadMagazine(R.inventory, 1, true);
    EXPECT_EQ(rifle->settings.m_CurrentAmmo.Value(), 1.0f);
    EXPECT_EQ(R.inventory->GetWeaponAmmo("ammo_rifle"), 2);
}

TEST_F(WeaponSwitchTest, WeaponWithoutAmmunitionKeepsItsReserveMarker) {
    Start(50, 0);
    TestWeapon* bat = R.Weapon("shotgun");
    bat->settings.m_Ammo.m_Value = -1.0f;
    bat->settings.m_CurrentAmmo.m_Value = 0.0f;
    EXPECT_EQ(bat->LoadMagazine(nullptr, 20), 0);
    EXPECT_EQ(bat->settings.m_Ammo.Value(), -1.0f);
}

// Death puts the weapon away; the restart draws it again, also when it comes before the
// put-away has finished.
TEST_F(WeaponSwitchTest, TakeInAndTakeOutForDeathAndRestart) {
    Start(50, 50);
    R.manager->SelectAvailableWeapon();
    ASSERT_TRUE(R.Settle());
    TestWeapon* pistol = R.Weapon("pistol");
    R.manager->TakeInWeapon();
    R.world.StepFrames(10);
    EXPECT_FALSE(pistol->GetEntity().IsActive());
    EXPECT_EQ(pistol->takeIns, 1);
    R.manager->TakeOutWeapon();
    ASSERT_TRUE(R.Settle());
    EXPECT_TRUE(pistol->GetEntity().IsActive());

    R.manager->TakeInWeapon();
    R.world.Step(kDt);
    R.manager->TakeOutWeapon();  // restart within the put-away
    R.world.StepFrames(20);
    EXPECT_TRUE(pistol->GetEntity().IsActive());
    EXPECT_TRUE(pistol->ready);

    // Dying in the middle of a switch keeps the weapon in hand and its selection.
    R.manager->SelectWeapon(1, false);
    R.world.Step(kDt);
    R.manager->TakeInWeapon();
    R.world.StepFrames(20);
    EXPECT_EQ(R.manager->CurrentWeapon(), pistol);
    EXPECT_EQ(R.inventory->GetActiveIndex(), 0);
    EXPECT_TRUE(R.ActiveWeapons().empty());
}

// Something else on the object that answers calls by name.
class OtherDispatcher : public Dispatcher {};

// A drawn weapon reports to the player controller, even when another dispatcher sits first on
// its object; without a controller the object's dispatcher owns the weapons.
TEST(WeaponOwner, IsThePlayerControllerElseTheObjectsDispatcher) {
    engine::TestWorld world;
    VEZID::PlayerHandler* handler = nullptr;
    WeaponManager* manager = nullptr;
    {
        engine::World::BuildScope build(world);
        engine::Entity* player = world.CreateEntity("Player");
        player->Add<OtherDispatcher>();
        handler = player->Add<VEZID::PlayerHandler>();
        manager = player->Add<WeaponManager>();
    }
    EXPECT_EQ(manager->Owner(), handler);

    engine::Entity* bare = world.CreateEntity("Bare");
    OtherDispatcher* other = bare->Add<OtherDispatcher>();
    EXPECT_EQ(bare->Add<WeaponManager>()->Owner(), other);
}

}  // namespace
