// The game tables: the item catalogue, the ammunition granted by default, the enemy templates
// and the price of a continue. Loaded from config/GameConfig.json; the game only reads it
// (apart from the zombie collection's draw memory).
#pragma once

#include "game/core/ItemDic.h"
#include "game/core/ItemID.h"
#include "game/core/ItemType.h"
#include "game/core/ZombieCollection.h"

#include <string>
#include <vector>

class GameConfig {
public:
    ItemDic items;
    std::string defaultAmmoId = "ammo_pistol";
    int defaultAmmoUsage = 20;
    std::string grenadeAmmoId = "ammo_grenade";
    int grenadeAmmoUsage = 10;
    std::vector<std::string> spawnAreas;       // template names; nothing reads them
    std::vector<std::string> weapons;          // ids of catalogue weapons
    VEZID::ZombieCollection ZombieCollection;  // enemy templates the spawners draw
    std::vector<std::string> ZombieAnimators;  // animator-controller asset names
    int ContinueFunds = 50;                    // coin price of a continue after a loss

    // First item of `type` in catalogue order, or null.
    const VEZID::ItemID* FindItemByType(ItemType type) const;

    // The item under `id`. An absent id is a lookup error: logged, and null comes back, so
    // the caller must check.
    const VEZID::ItemID* FindItemById(const std::string& id) const;

    // First item of `type` whose reference id is `refId`, or null.
    const VEZID::ItemID* FindItemByRefId(const std::string& refId, ItemType type) const;

    // Every item of `type`, in catalogue order (a new list).
    std::vector<const VEZID::ItemID*> GetItemsByType(ItemType type) const;
};
