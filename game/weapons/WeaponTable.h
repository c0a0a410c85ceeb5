// The weapon tables (content/weapons/Weapons.json): per catalogue weapon the component class
// its object is built with, its values as the handler's and the firearm's settings, and its
// clips and sounds by role. The loader validates every field and names file and field on
// error; ResolveWeapons then keeps the catalogue weapons that can really be built (a model, a
// table entry, every clip and sound found) and logs why each other one is left out.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/LoadResult.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/genericShooter.h"

class GameConfig;

namespace engine {
class AudioClips;
class ClipLibrary;
}  // namespace engine

struct WeaponDef {
    std::string id;         // catalogue id
    std::string className;  // "genericShooter", "shotgun", "minigun", "akimboShooter"
    // The handler's settings as the table gives them: damage, force, range, soundRadius and
    // ClipSize (0: the catalogue item's usage). ResolveWeapons puts in the catalogue item
    // (m_WeaponID) and the clip size; the counts are the builder's.
    VEZID::WeaponHandler::Settings handler{.ClipSize = 0};
    // The firearm's settings the table gives: projectilecount, spreadNormal, spreadAim,
    // fireAnimSpeed, shellejectdelay, and the "fire", "reload", "ready" and "hide" clips as
    // fireAnim, reloadAnim, readyAnim and hideAnim. The sounds and the rig are the factory's.
    VEZID::genericShooter::Settings shooter;
    std::map<std::string, std::string> clips;   // role -> clip asset name
    std::map<std::string, std::string> sounds;  // role -> sound name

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
