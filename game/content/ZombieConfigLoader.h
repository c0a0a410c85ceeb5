// Loads the zombie's tuning (config/Zombie.json):
//   { "health": 100, "strikeDamage": 10, "screamRadius": 20,
//     "sounds": { "idle": "ZombieGroans", "attack": "ZombieAttacks", "hit": "ZombieGroans",
//                 "death": "ZombieDeaths", "ragdoll": "Ragdoll", "headShot": "HeadShot" } }
// Every field is optional and keeps its default when left out; a bad value is named with its
// field and the default stands. Whether a sound name is a known collection is checked where
// the template takes the collections (it logs the unknown ones).
#pragma once

#include "engine/data/LoadResult.h"
#include "game/core/ZombieConfig.h"

#include <string>
#include <string_view>

engine::LoadResult<ZombieConfig> LoadZombieConfig();
engine::LoadResult<ZombieConfig> LoadZombieConfig(const std::string& path);
engine::LoadResult<ZombieConfig> ParseZombieConfig(std::string_view text, std::string_view fileName = "Zombie.json");
