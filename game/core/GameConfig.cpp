// Catalogue lookups.
#include "game/core/GameConfig.h"

#include "engine/core/Log.h"

// Searches the catalogue by type, id or reference id and hands out pointers to the items rather
// than copies, so a result must not be used after the catalogue changes.
const VEZID::ItemID* GameConfig::FindItemByType(ItemType type) const {
    for (const VEZID::ItemID& item : items)
        if (item.Type() == type) return &item;
    return nullptr;
}

const VEZID::ItemID* GameConfig::FindItemById(const std::string& id) const {
    const VEZID::ItemID* item = items.Find(id);
    if (!item) engine::Log::Error("GameConfig: no item with id '{}'", id);
    return item;
}

const VEZID::ItemID* GameConfig::FindItemByRefId(const std::string& refId, ItemType type) const {
    for (const VEZID::ItemID& item : items)
        if (item.Type() == type && item.RefId() == refId) return &item;
    // No match is an ordinary answer here and is not logged, unlike in FindItemById.
    return nullptr;
}

std::vector<const VEZID::ItemID*> GameConfig::GetItemsByType(ItemType type) const {
    std::vector<const VEZID::ItemID*> result;
    for (const VEZID::ItemID& item : items)
        if (item.Type() == type) result.push_back(&item);
    // Empty when nothing matches.
    return result;
}
