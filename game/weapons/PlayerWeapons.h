// The player's weapon set-up in one call for the player's builder: the inventory (the
// catalogue's first weapon as the default weapon, a coin cap far above any balance), the
// weapon objects under the camera rig from the weapon tables, and the weapon manager holding
// them. The concrete weapon classes come in through `factories`.
#pragma once

#include <string>
#include <vector>

class WeaponFactories;
class WeaponManager;
struct WeaponTable;

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace VEZID {
class PlayerInventory;
}

struct PlayerWeapons {
    VEZID::PlayerInventory* inventory = nullptr;
    WeaponManager* manager = nullptr;
    int weaponCount = 0;                // weapon objects built
    std::vector<std::string> problems;  // catalogue weapons left out, and why
};

// Adds PlayerInventory and WeaponManager to `player` and builds the weapons under `rig`.
// `table` null: content/weapons/Weapons.json (a bad file is logged; its good entries serve).
// Clips and sounds are checked against the world's animation library and audio clips when
// the world has any loaded.
PlayerWeapons AddPlayerWeapons(engine::World& world, engine::Entity& player, engine::Entity& rig,
                               const WeaponFactories& factories, const WeaponTable* table = nullptr);
