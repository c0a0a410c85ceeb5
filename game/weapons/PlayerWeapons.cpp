// The player's inventory, weapon objects and weapon manager.
#include "game/weapons/PlayerWeapons.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/core/ItemID.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponBuilder.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/WeaponTable.h"

namespace {

// The configuration's first listed weapon, else the catalogue's first weapon.
const VEZID::ItemID* DefaultWeapon(const GameConfig& config) {
    // Listed ids that are not in the catalogue or are not weapons are passed over. When the
    // fallback finds none either, the result is null and the inventory's Load adds no default
    // weapon.
    for (const std::string& id : config.weapons)
        if (const VEZID::ItemID* item = config.items.Find(id); item && item->Type() == ItemType::Weapon) return item;
    return config.FindItemByType(ItemType::Weapon);
}

}  // namespace

PlayerWeapons AddPlayerWeapons(engine::World& world, engine::Entity& player, engine::Entity& rig,
                               const WeaponFactories& factories, const WeaponTable* table) {
    PlayerWeapons result;
    // Stays open until the function returns. The inventory's OnCreate reads config and
    // defaultWeapon, which are assigned only after Add, so keep those assignments inside this
    // scope.
    engine::World::BuildScope build(world);

    std::shared_ptr<const GameConfig> config;
    if (Velmora::GameManager* gm = Velmora::GameManager::instance()) {
        // Called for its effect: it makes the default tables when the manager has none, so it has
        // to come before _gameConfig is read.
        Velmora::GameManager::GameConfig();
        config = gm->settings._gameConfig;
    }
    // Guarantees the tables dereferenced below. The inventory shares this same object, which keeps
    // its item pointers valid.
    if (!config) config = std::make_shared<GameConfig>();

    // Declared outside the `if` because `table` may point into it until ResolveWeapons has run.
    engine::LoadResult<WeaponTable> loaded;
    if (!table) {
        loaded = LoadWeaponTable();
        table = &loaded.value;
    }
    const engine::ClipLibrary* clips = nullptr;
    // An empty library is treated like a missing one: ResolveWeapons gets null, here and for the
    // sounds below.
    if (const engine::AnimationSystem* anim = world.FindModule<engine::AnimationSystem>())
        if (const engine::AnimationLibrary* lib = anim->Library(); lib && lib->Clips().Count() > 0) clips = &lib->Clips();
    const engine::AudioClips* sounds = nullptr;
    if (const engine::AudioSystem* audio = world.FindModule<engine::AudioSystem>(); audio && audio->Clips().Count() > 0)
        sounds = &audio->Clips();

    const std::vector<WeaponDef> defs = ResolveWeapons(*config, *table, clips, sounds, &result.problems);

    result.inventory = player.Add<VEZID::PlayerInventory>();
    result.inventory->settings.config = config;
    result.inventory->settings.defaultWeapon = DefaultWeapon(*config);
    // Funds shows the ledger's balance; a cap below a real balance would stop pick-ups adding.
    result.inventory->settings.Funds.m_MaxValue = 1.0e9f;
    // ModifyGrenade stops at this limit and writes the capped count back to the grenade entry.
    result.inventory->settings._grenade.m_MaxValue = 1000.0f;

    result.manager = player.Add<WeaponManager>();
    result.manager->settings.Weapons = BuildPlayerWeapons(world, rig, defs, factories);
    result.weaponCount = static_cast<int>(result.manager->settings.Weapons.size());
    // Only logged: the caller still gets the inventory and the manager, with weaponCount at 0.
    if (result.weaponCount == 0) engine::Log::Error("[Weapons] the player has no weapon objects");
    return result;
}
