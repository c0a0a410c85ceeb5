// Loads the game tables (config/GameConfig.json). Items are an array so the catalogue keeps
// the authored order:
//   { "items": [ { "id": "pistol", "type": "Weapon", "usage": 12, "refId": "ammo_pistol",
//                  "displayName": "...", "description": "...", "space": 1,
//                  "image": "icon_pistol", "model": "Model_Pistol",
//                  "price": 0, "group": "Armory" }, ... ],
//     "defaultAmmoId": "ammo_pistol", "defaultAmmoUsage": 20,
//     "grenadeAmmoId": "ammo_grenade", "grenadeAmmoUsage": 10,
//     "spawnAreas": [], "weapons": ["pistol"], "ZombieAnimators": [],
//     "ZombieCollection": { "collection": ["Zombie_A"] }, "ContinueFunds": 50 }
// Only "items" and each item's "id" and "type" are required.
#pragma once

#include "engine/data/LoadResult.h"
#include "game/core/GameConfig.h"

#include <string>
#include <string_view>

// From config/GameConfig.json under the content directory.
engine::LoadResult<GameConfig> LoadGameConfig();
engine::LoadResult<GameConfig> LoadGameConfig(const std::string& path);
// From text; `fileName` is what the errors name.
engine::LoadResult<GameConfig> ParseGameConfig(std::string_view text, std::string_view fileName = "GameConfig.json");
