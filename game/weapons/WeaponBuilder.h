// Builds the player's weapon objects from the resolved weapon tables: per weapon an inactive
// child "Weapon_<id>" of the camera rig with its model, its clip player (the table's clips)
// and the weapon component of its class, made by the factory registered for that class and
// given the table's values. The result is what WeaponManager::Weapons takes.
//
//     WeaponFactories factories;
//     factories.Register("genericShooter", [](engine::Entity& e, const WeaponDef& def) {
//         auto* w = e.Add<VEZID::genericShooter>();
//         w->settings = def.shooter;  // then what the table does not give: sounds, the rig
//         return w;
//     });
//     manager->Weapons = BuildPlayerWeapons(world, *rig, ResolveWeapons(...), factories);
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/weapons/WeaponTable.h"

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace VEZID {
class WeaponHandler;
}

// Adds the weapon component of one class to a weapon object (its model and clip player are
// there already) and returns it; null when it cannot.
using WeaponFactory = std::function<VEZID::WeaponHandler*(engine::Entity& weaponObject, const WeaponDef& def)>;

class WeaponFactories {
public:
    void Register(std::string className, WeaponFactory factory);
    const WeaponFactory* Find(std::string_view className) const;
    bool Empty() const { return m_factories.empty(); }

private:
    std::map<std::string, WeaponFactory, std::less<>> m_factories;
};

// One weapon object per table entry under `rig`, in the order given. A weapon whose model cannot be
// built, whose class has no factory, or whose factory gives nothing is left out with a log
// line. The handler's settings are the table's (WeaponDef::handler) with an empty magazine and
// reserve (they are filled from the inventory when drawn).
std::vector<engine::Ref<VEZID::WeaponHandler>> BuildPlayerWeapons(engine::World& world, engine::Entity& rig,
                                                                   const std::vector<WeaponDef>& defs,
                                                                   const WeaponFactories& factories);
