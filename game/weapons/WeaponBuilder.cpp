// The player's weapon objects from the weapon tables.
#include "game/weapons/WeaponBuilder.h"

#include <algorithm>

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/ItemID.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponModels.h"

// Turns weapon table entries into weapon objects, using a registry that maps class names to the
// factories making their components. Each entry gets a child of the rig, then its model, its clip
// player and the handler, in that order, because a factory may rely on the earlier parts. Failures
// are settled per entry: the object is dropped, a line is logged and the loop goes on, so the
// result can be shorter than the table and its positions need not match. Factories have to be
// registered before the build looks them up.
void WeaponFactories::Register(std::string className, WeaponFactory factory) {
    m_factories[std::move(className)] = std::move(factory);
}

// The map's transparent comparison lets a string_view be looked up without making a string. The
// pointer leads into the map, so registering the same name again changes the factory it points to.
const WeaponFactory* WeaponFactories::Find(std::string_view className) const {
    auto it = m_factories.find(className);
    return it == m_factories.end() ? nullptr : &it->second;
}

std::vector<engine::Ref<VEZID::WeaponHandler>> BuildPlayerWeapons(engine::World& world, engine::Entity& rig,
                                                                   const std::vector<WeaponDef>& defs,
                                                                   const WeaponFactories& factories) {
    std::vector<engine::Ref<VEZID::WeaponHandler>> out;
    for (const WeaponDef& def : defs) {
        const VEZID::ItemID* item = def.handler.m_WeaponID;
        // The item and the factory are checked before the object is created, so these two exits
        // have nothing to destroy.
        if (!item) {
            engine::Log::Error("[Weapons] '{}' has no catalogue item: left out", def.id);
            continue;
        }
        const WeaponFactory* factory = factories.Find(def.className);
        if (!factory) {
            engine::Log::Error("[Weapons] '{}': no weapon class '{}': left out", def.id, def.className);
            continue;
        }
        engine::Entity* weapon = world.CreateEntity("Weapon_" + def.id, &rig);
        weapon->SetLayer(rig.Layer());
        if (!BuildWeaponModel(world, weapon, item->Model())) {
            // Without this a half-built child would stay under the rig.
            world.DestroyNow(weapon);
            engine::Log::Error("[Weapons] '{}': its model '{}' cannot be built: left out", def.id, item->Model());
            continue;
        }
        engine::ClipPlayer* clips = weapon->Add<engine::ClipPlayer>();
        std::vector<std::string>& names = clips->settings.clipNames;
        // Several roles may share one clip. The list takes each name once: roles naming A, B, A
        // give A, B.
        for (const auto& [role, name] : def.clips)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        // The default clip is the draw: what a put-away waits for when it cuts into a draw.
        clips->settings.clip = !def.Clip("ready").empty() ? def.Clip("ready") : def.Clip("fire");
        clips->settings.playAutomatically = false;

        VEZID::WeaponHandler* handler = (*factory)(*weapon, def);
        if (!handler) {
            world.DestroyNow(weapon);
            engine::Log::Error("[Weapons] '{}': the '{}' factory made nothing: left out", def.id, def.className);
            continue;
        }
        // The table's values whole; the counts publish on this world's hub.
        handler->settings = def.handler;
        // Bound after the assignment above, which writes over the counts the handler's constructor
        // had bound.
        handler->settings.m_Ammo.Bind(world.Hub());
        handler->settings.m_CurrentAmmo.Bind(world.Hub());
        // Both counts start empty: rounds come only from the inventory, so none appear from
        // the template.
        handler->settings.m_Ammo.m_Value = 0.0f;
        handler->settings.m_Ammo.m_MinValue = 0.0f;
        handler->settings.m_Ammo.m_MaxValue = 1.0e6f;
        handler->settings.m_CurrentAmmo.m_Value = 0.0f;
        handler->settings.m_CurrentAmmo.m_MinValue = 0.0f;
        // A ClipSize of 30 gives the magazine the range 0 to 30, while the reserve's limit stays
        // far wider.
        handler->settings.m_CurrentAmmo.m_MaxValue = static_cast<float>(def.handler.ClipSize);
        weapon->Activate(false);
        out.push_back(engine::Ref<VEZID::WeaponHandler>(handler));
    }
    return out;
}
