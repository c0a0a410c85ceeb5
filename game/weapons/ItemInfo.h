// ItemInfo: one saved entry of the player's inventory. A weapon entry carries the weapon's
// catalogue id; an ammunition entry carries the ammunition id and, in `usage`, the rounds the
// player holds in reserve. The save record "PlayerInventory" is a list of these (fields id,
// refId, usage).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/data/LoadResult.h"

namespace VEZID {

class ItemID;

class ItemInfo {
public:
    ItemInfo() = default;
    explicit ItemInfo(const ItemID& item);
    ItemInfo(std::string id, std::string refId, int usage)
        : id(std::move(id)), refId(std::move(refId)), usage(usage) {}

    const std::string& Id() const { return id; }
    void SetId(std::string v) { id = std::move(v); }
    const std::string& RefId() const { return refId; }
    void SetRefId(std::string v) { refId = std::move(v); }
    int Usage() const { return usage; }
    void SetUsage(int v) { usage = v; }

    bool operator==(const ItemInfo& o) const { return id == o.id && refId == o.refId && usage == o.usage; }

private:
    std::string id;
    std::string refId;
    int usage = 0;
};

// Save-record layout: {"id": ..., "refId": ..., "usage": ...}.
void to_json(nlohmann::json& j, const ItemInfo& item);

// Reads a saved inventory record: a list of entries, each with all three fields. A damaged
// entry (a field missing or of the wrong type) is left out with an error line naming it
// ("PlayerInventory: [1].usage: expected an integer"), so the caller can tell a damaged record
// from a good one; a record that is not a list reads as no entries and one error line.
engine::LoadResult<std::vector<ItemInfo>> ReadInventoryRecord(const nlohmann::json& record);

}  // namespace VEZID
