// The weapon tables (content/weapons/Weapons.json): per catalogue weapon the component class
// its object is built with, its handler values, and its clips and sounds by role. The loader
// validates every field and names file and field on error; ResolveWeapons then keeps the
// catalogue weapons that can really be built (a model, a table entry, every clip and sound
// found) and logs why each other one is left out.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/LoadResult.h"

class GameConfig;

namespace engine {
class AudioClips;
class ClipLibrary;
}  // namespace engine

namespace VEZID {
class ItemID;
}

struct WeaponDef {
    std::string id;         // catalogue id
    std::string className;  // "genericShooter", "shotgun", "minigun", "akimboShooter"
    float damage = 50.0f;
    float force = 500.0f;
    float range = 100.0f;
    int soundRadius = 1;
    int clipSize = 0;  // 0: the catalogue item's usage
    int projectileCount = 1;
    float spreadNormal = 0.08f;
    float spreadAim = 0.02f;
    float fireAnimSpeed = 1.1f;
    float shellEjectDelay = 0.0f;
    std::map<std::string, std::string> clips;   // role -> clip asset name
    std::map<std::string, std::string> sounds;  // role -> sound name
    const VEZID::ItemID* item = nullptr;        // the catalogue item (set by ResolveWeapons)

    // The clip / sound under `role`, "" when there is none.
    const std::string& Clip(std::string_view role) const;
    const std::string& Sound(std::string_view role) const;
};

struct WeaponTable {
    std::vector<WeaponDef> weapons;
    const WeaponDef* Find(std::string_view id) const;
};

// The table in `text` (file name for the error lines). A bad entry is reported and left out.
engine::LoadResult<WeaponTable> ParseWeaponTable(std::string_view text, const std::string& fileName);
engine::LoadResult<WeaponTable> LoadWeaponTable(const std::string& path);
// content/weapons/Weapons.json under the content dir.
engine::LoadResult<WeaponTable> LoadWeaponTable();

// The catalogue's weapons, in catalogue order, that can be built: each has a model the weapon
// models know, an entry in `table`, at least a "fire" clip and a "fire" sound, and every clip
// and sound it names exists (a null library skips that check). Each weapon left out gets one
// log line (and an entry in `problems` when given).
std::vector<WeaponDef> ResolveWeapons(const GameConfig& config, const WeaponTable& table, const engine::ClipLibrary* clips,
                                       const engine::AudioClips* sounds, std::vector<std::string>* problems = nullptr);
