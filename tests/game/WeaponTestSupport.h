// Shared pieces of the inventory and weapon tests: a small item catalogue, a test weapon that
// makes itself ready the way the firearms do (fill an empty magazine from the reserve) and
// puts itself away over a known time, and a player rig (game manager, inventory, weapon
// manager, weapon objects under a camera) on an exact clock with the hub's messages recorded.
#pragma once

#include "GameTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/MessageHub.h"
#include "tests/support/engine/TestWorld.h"
#include "game/core/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/ItemID.h"
#include "game/damage/Health.h"
#include "game/player/PlayerHandler.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace weapon_test {

constexpr float kDt = engine::TestWorld::kDefaultDt;

inline VEZID::ItemID MakeItem(const std::string& id, ItemType type, int usage, const std::string& refId = {}) {
    VEZID::ItemID item;
    item.SetId(id);
    item.SetType(type);
    item.SetUsage(usage);
    item.SetRefId(refId);
    item.SetModel("Model_" + id);
    return item;
}

// pistol, rifle, shotgun (weapons with their ammunition), grenades and a med kit.
inline std::shared_ptr<GameConfig> MakeConfig() {
    auto config = std::make_shared<GameConfig>();
    config->items.Add(MakeItem("pistol", ItemType::Weapon, 12, "ammo_pistol"));
    config->items.Add(MakeItem("rifle", ItemType::Weapon, 30, "ammo_rifle"));
    config->items.Add(MakeItem("shotgun", ItemType::Weapon, 8, "ammo_shotgun"));
    config->items.Add(MakeItem("ammo_pistol", ItemType::Ammo, 36));
    config->items.Add(MakeItem("ammo_rifle", ItemType::Ammo, 60));
    config->items.Add(MakeItem("ammo_shotgun", ItemType::Ammo, 16));
    config->items.Add(MakeItem("ammo_grenade", ItemType::Ammo, 10));
    config->items.Add(MakeItem("hp", ItemType::Hp, 25));
    config->defaultAmmoId = "ammo_pistol";
    config->defaultAmmoUsage = 20;
    config->grenadeAmmoId = "ammo_grenade";
    config->grenadeAmmoUsage = 10;
    return config;
}

// A managed weapon without clips: made ready like a firearm (an empty magazine is filled with
// a full clip from the reserve), put away over `takeInTime` seconds.
class TestWeapon : public VEZID::WeaponHandler {
public:
    float takeInTime = 0.1f;
    int takeOuts = 0;
    int takeIns = 0;
    bool ready = false;

    void TakeOut() override {
        ++takeOuts;
        ready = true;
        VEZID::PlayerInventory* inventory = GetWorld().FindComponent<VEZID::PlayerInventory>();
        if (inventory) settings.m_Ammo.m_Value = static_cast<float>(inventory->GetWeaponAmmo(AmmoId()));
        if (settings.m_CurrentAmmo.Value() == 0.0f) LoadMagazine(inventory, settings.ClipSize);
    }
    engine::Routine TakeIn() override {
        ++takeIns;
        ready = false;
        co_await engine::Seconds(takeInTime);
    }
};

struct HubRecord {
    std::string type;
    bool hasList = false;
    std::vector<std::string> list;  // ids of the published list
    int index = -1;
    float value = 0.0f;
};

// The player as the level builds it, in pieces a test can arrange before Build().
class Rig {
public:
    Rig() {
        for (const char* type : {"Weapon", "Ammo", "CurrentAmmo", "Grenade", "PlayerFunds"})
            m_tokens.push_back(world.Hub().Subscribe(type, [this, type](const engine::HubMessage& m) { Record(type, m); }));
    }

    // The persistent game manager with the test catalogue, on `level`.
    void StartGame(int level = 1) {
        {
            engine::World::BuildScope build(world);
            engine::Entity* e = world.CreateEntity("GameManager");
            gm = e->Add<Velmora::GameManager>();
            gm->settings._gameConfig = config;
            gm->settings._levelList.resize(10);
        }
        world.Step(kDt);  // the manager starts: its save record is loaded
        gm->SetCurrentLevel(level);
    }

    const VEZID::ItemID* Item(const std::string& id) const { return config->items.Find(id); }

    // The player: inventory (default weapon pistol), one test weapon per id in `weapons` with
    // its damage, and the weapon manager.
    void Build(const std::vector<std::pair<std::string, float>>& weapons = {{"pistol", 20.0f}, {"rifle", 40.0f},
                                                                            {"shotgun", 80.0f}}) {
        engine::World::BuildScope build(world);
        player = world.CreateEntity("Player");
        player->SetTag("Player");
        engine::Entity* camera = world.CreateEntity("Camera", player);
        VEZID::Health* health = player->Add<VEZID::Health>();
        health->settings.m_HealthValue.Initialize("PlayerHealth");
        health->settings.m_HealthValue.m_Value = 100.0f;
        health->settings.m_HealthValue.m_MaxValue = 100.0f;
        handler = player->Add<VEZID::PlayerHandler>();
        inventory = player->Add<VEZID::PlayerInventory>();
        inventory->settings.defaultWeapon = Item("pistol");
        inventory->settings.config = config;
        inventory->settings.Funds.m_MaxValue = 1.0e9f;
        for (const auto& [id, damage] : weapons) {
            engine::Entity* w = world.CreateEntity("Weapon_" + id, camera);
            TestWeapon* weapon = w->Add<TestWeapon>();
            weapon->settings.m_WeaponID = Item(id);
            weapon->settings.damage = damage;
            weapon->settings.ClipSize = 20;
            weapon->settings.m_Ammo.m_Value = 0.0f;
            weapon->settings.m_CurrentAmmo.m_Value = 0.0f;
            weapon->settings.m_Ammo.m_MaxValue = 10000.0f;
            weapon->settings.m_CurrentAmmo.m_MaxValue = 10000.0f;
            weapons_.push_back(weapon);
        }
        manager = player->Add<WeaponManager>();
        for (TestWeapon* w : weapons_) manager->settings.Weapons.push_back(engine::Ref<VEZID::WeaponHandler>(w));
    }

    TestWeapon* Weapon(const std::string& id) const {
        for (TestWeapon* w : weapons_)
            if (w->WeaponId() == id) return w;
        return nullptr;
    }
    std::vector<TestWeapon*> ActiveWeapons() const {
        std::vector<TestWeapon*> out;
        for (TestWeapon* w : weapons_)
            if (w->GetEntity().IsActive()) out.push_back(w);
        return out;
    }
    std::vector<std::string> OwnedIds() const {
        std::vector<std::string> out;
        for (const VEZID::ItemID* w : inventory->Weapons) out.push_back(w ? w->Id() : "?");
        return out;
    }
    int Count(const std::string& type) const {
        int n = 0;
        for (const HubRecord& r : heard) n += r.type == type;
        return n;
    }
    const HubRecord* Last(const std::string& type) const {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }
    // Frames until no switch runs and the weapon in hand is ready.
    bool Settle(int maxFrames = 200) {
        return world.StepUntil(
            [this] {
                const TestWeapon* w = dynamic_cast<TestWeapon*>(manager->CurrentWeapon());
                return !manager->IsSwitching() && w && w->ready;
            },
            maxFrames);
    }

    game_test::ServicesFixture services;
    engine::TestWorld world;
    std::shared_ptr<GameConfig> config = MakeConfig();
    engine::Ref<Velmora::GameManager> gm;
    engine::Entity* player = nullptr;
    VEZID::PlayerHandler* handler = nullptr;
    VEZID::PlayerInventory* inventory = nullptr;
    WeaponManager* manager = nullptr;
    std::vector<HubRecord> heard;

private:
    void Record(const char* type, const engine::HubMessage& m) {
        HubRecord r;
        r.type = type;
        if (const WeaponMessage* w = m.payload.AsPtr<WeaponMessage>()) {
            r.hasList = w->weapons != nullptr;
            if (w->weapons)
                for (const VEZID::ItemID* item : *w->weapons) r.list.push_back(item ? item->Id() : "?");
            r.index = w->index;
        } else {
            r.value = m.payload.AsFloat(-12345.0f);
        }
        heard.push_back(r);
    }

    std::vector<TestWeapon*> weapons_;
    std::vector<engine::EventToken> m_tokens;
};

}  // namespace weapon_test
