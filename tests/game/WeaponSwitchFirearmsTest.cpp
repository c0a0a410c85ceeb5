// Switching between the shipped firearms (real classes, clips and sounds from the content):
// rounds fired are missing from the magazine that goes back into the inventory, the magazine
// comes back on the next draw, exactly one weapon object is out on every frame, the latest of
// quick requests decides, and at the level's end only rounds taken from the reserve return.
#include "GameTestSupport.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/content/GameConfigLoader.h"
#include "game/core/ContentDir.h"
#include "game/core/GameManager.h"
#include "game/core/Input.h"
#include "game/core/PhysicsLayer.h"
#include "game/weapons/FirearmFactories.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBuilder.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

constexpr float kDt = engine::TestWorld::kDefaultDt;

// The constructor prepares in order the clips, the game manager, the owned products, the saved
// rounds and last the player with the weapons, since the later parts read what the earlier ones
// set up.
class WeaponSwitchFirearmsTest : public ::testing::Test {
protected:
    WeaponSwitchFirearmsTest() {
        auto library = std::make_shared<engine::AnimationLibrary>();
        library->LoadFolder(ContentDir() + "/animation");
        world.Module<engine::AnimationSystem>().SetLibrary(library);
        {
            engine::World::BuildScope build(world);
            Velmora::GameManager* gm = world.CreateEntity("GameManager")->Add<Velmora::GameManager>();
            gm->settings._gameConfig = std::make_shared<GameConfig>(LoadGameConfig().value);
            // Gives the level list five entries before level 2 is made the current one below.
            gm->settings._levelList.resize(5);
        }
        input = &world.Module<engine::Input>().AddSource<engine::ScriptedInputSource>();
        VEZID::Input::Attach(world);
        // A frame passes before instance() is used, so the manager has started by then.
        world.Step(kDt);
        Velmora::GameManager::instance()->SetCurrentLevel(2);
        Velmora::GameManager::PlayerData().primaryWeapon = "pistol";
        // Owned: the pistol (default) and the rifle, 100 rifle rounds.
        engine::Product rifle;
        rifle.id = "assault_rifle";
        rifle.group = "Armory";
        rifle.prices = engine::Product::Coins(0);
        services.Ledger().DefineProduct(rifle);
        services.Ledger().PurchaseWithCoins("assault_rifle");
        // The save is written before the player exists, so the inventory finds it when it starts.
        // Here "usage" is the number of rounds: 100 for the rifle and 20 for the pistol.
        services.SaveStore().Save(VEZID::PlayerInventory::kSaveKey,
                                  nlohmann::json::array({{{"id", "ammo_assault_rifle"}, {"refId", ""}, {"usage", 100}},
                                                         {{"id", "ammo_pistol"}, {"refId", ""}, {"usage", 20}}}));

        WeaponFactories factories;
        RegisterFirearmFactories(factories);
        player = world.CreateEntity("Player");
        player->SetTag("Player");
        player->SetLayer(PhysicsLayer::PLAYER);
        engine::Entity* camera = world.CreateEntity("Camera", player);
        set = AddPlayerWeapons(world, *player, *camera, factories);
        world.Step(kDt);
    }
    // The body of a destructor runs before the members are destroyed, so the input is detached
    // while the world still exists.
    ~WeaponSwitchFirearmsTest() override { VEZID::Input::Detach(world); }

    // The bool is added as 0 or 1, and an empty reference counts as 0 because its entity is never
    // asked for.
    int ActiveCount() const {
        int n = 0;
        for (const engine::Ref<VEZID::WeaponHandler>& w : set.manager->settings.Weapons)
            n += w && w->GetEntity().IsActive();
        return n;
    }
    // Steps until the switch is done and the draw clip has played.
    void Settle() {
        // The limit of 200 frames keeps a switch that never ends from hanging the test. Checking
        // on every frame catches a moment with two weapons out, or none, which a check at the end
        // would miss.
        for (int i = 0; i < 200 && set.manager->IsSwitching(); ++i) {
            world.Step(kDt);
            EXPECT_EQ(ActiveCount(), 1);
        }
        for (int i = 0; i < 50; ++i) {
            world.Step(kDt);
            EXPECT_EQ(ActiveCount(), 1);
        }
    }
    VEZID::WeaponHandler* Weapon(const char* id) const { return set.manager->FindHandler(id); }
    int Reserve(const char* ammo) const { return set.inventory->GetWeaponAmmo(ammo); }
    // Holds the trigger for the given time, then lets ten frames pass after the release so that
    // the shot count has come to rest before it is read.
    void Fire(float seconds) {
        input->Press("Fire1");
        world.StepSeconds(seconds);
        input->Release("Fire1");
        world.StepFrames(10);
    }

    // Declared before the world and so destroyed after it: the ledger and the save store are still
    // there while the world is taken down.
    game_test::ServicesFixture services;
    engine::TestWorld world;
    engine::ScriptedInputSource* input = nullptr;
    engine::Entity* player = nullptr;
    PlayerWeapons set;
};

TEST_F(WeaponSwitchFirearmsTest, MagazinesTravelWithTheSwitches) {
    // All five weapons are built, although the player owns only two of them.
    ASSERT_EQ(set.weaponCount, 5);
    set.manager->SelectAvailableWeapon();
    Settle();
    VEZID::WeaponHandler* pistol = Weapon("pistol");
    VEZID::WeaponHandler* rifle = Weapon("assault_rifle");
    ASSERT_EQ(set.manager->CurrentWeapon(), pistol);
    EXPECT_EQ(pistol->settings.m_CurrentAmmo.Value(), 12.0f);
    // The draw took 12 of the 20 saved rounds into the magazine, which leaves 8.
    EXPECT_EQ(Reserve("ammo_pistol"), 8);

    Fire(0.3f);
    // The number of shots is read and not assumed. The two assertions make sure that the magazine
    // is partly used; a full or empty one would not show whether the remainder travels.
    const int left = static_cast<int>(pistol->settings.m_CurrentAmmo.Value());
    ASSERT_LT(left, 12);
    ASSERT_GT(left, 0);

    set.manager->SelectNextWeapon();
    Settle();
    EXPECT_EQ(set.manager->CurrentWeapon(), rifle);
    EXPECT_FALSE(pistol->GetEntity().IsActive());
    // The remainder goes back to the reserve: with 9 rounds left it would be 8 + 9 = 17. The shots
    // fired are gone for good.
    EXPECT_EQ(Reserve("ammo_pistol"), 8 + left);
    EXPECT_EQ(rifle->settings.m_CurrentAmmo.Value(), 30.0f);
    EXPECT_EQ(rifle->settings.m_Ammo.Value(), 70.0f);
    EXPECT_EQ(Reserve("ammo_assault_rifle"), 70);

    // With two weapons owned, the one after the rifle is the pistol again.
    set.manager->SelectNextWeapon();
    Settle();
    EXPECT_EQ(set.manager->CurrentWeapon(), pistol);
    // The magazine comes back as it was and is not filled up to 12: the rounds left are taken out
    // of the reserve again, which returns to 8.
    EXPECT_EQ(pistol->settings.m_CurrentAmmo.Value(), static_cast<float>(left));
    EXPECT_EQ(pistol->settings.m_Ammo.Value(), 8.0f);
    EXPECT_EQ(Reserve("ammo_pistol"), 8);
}

TEST_F(WeaponSwitchFirearmsTest, QuickRequestsEndOnTheLastAndTheWeaponFires) {
    set.manager->SelectAvailableWeapon();
    Settle();
    // The requests come two frames apart without waiting for the switch to settle; the last one
    // names index 1, so the rifle must be in hand at the end.
    for (int index : {1, 0, 1}) {
        set.manager->SelectWeapon(index, false);
        world.StepFrames(2);
        EXPECT_EQ(ActiveCount(), 1);
    }
    Settle();
    VEZID::WeaponHandler* rifle = Weapon("assault_rifle");
    ASSERT_EQ(set.manager->CurrentWeapon(), rifle);
    const float before = rifle->settings.m_CurrentAmmo.Value();
    Fire(0.5f);
    EXPECT_LT(rifle->settings.m_CurrentAmmo.Value(), before);
}

TEST_F(WeaponSwitchFirearmsTest, LevelEndReturnsOnlyReserveRounds) {
    set.manager->SelectAvailableWeapon();
    Settle();
    set.manager->SelectWeapon(1, false);
    Settle();
    ASSERT_EQ(set.manager->CurrentWeapon(), Weapon("assault_rifle"));
    Fire(0.4f);
    // Both counts are read before the player is destroyed, as the manager, the inventory and the
    // weapons go with it and must not be used afterwards.
    const int magazine = static_cast<int>(Weapon("assault_rifle")->settings.m_CurrentAmmo.Value());
    const int pistolReserve = Reserve("ammo_pistol");
    world.DestroyNow(player);
    const auto saved = VEZID::ReadInventoryRecord(services.SaveStore().Load(VEZID::PlayerInventory::kSaveKey).value);
    ASSERT_TRUE(saved.Ok()) << testing::PrintToString(saved.errors);
    // The -1 means that the record has no such entry, which keeps a missing item apart from one
    // saved with 0 rounds.
    auto usage = [&](const char* id) {
        for (const VEZID::ItemInfo& e : saved.value)
            if (e.Id() == id) return e.Usage();
        return -1;
    };
    // With 25 rounds left in the rifle the save would hold 70 + 25 = 95; the 5 fired are not given
    // back.
    EXPECT_EQ(usage("ammo_assault_rifle"), 70 + magazine);
    // The unfired pistol returned its 12 rounds at the switch, making 8 + 12 = 20. Returning them
    // a second time here would give 32.
    EXPECT_EQ(usage("ammo_pistol"), pistolReserve);  // put away already: nothing more
    EXPECT_EQ(usage("ammo_shotgun"), -1);           // never owned, never drawn: no rounds made
}

}  // namespace
