// The saved inventory entry, its record layout and the reading of a saved record.
#include "game/weapons/ItemInfo.h"

#include <nlohmann/json.hpp>

#include "engine/data/JsonReader.h"
#include "game/core/ItemID.h"

namespace VEZID {

// Copies a catalogue item into a saved entry and converts entries to and from JSON.
ItemInfo::ItemInfo(const ItemID& item) : id(item.Id()), refId(item.RefId()), usage(item.Usage()) {}

void to_json(nlohmann::json& j, const ItemInfo& item) {
    j = nlohmann::json{{"id", item.Id()}, {"refId", item.RefId()}, {"usage", item.Usage()}};
}

engine::LoadResult<std::vector<ItemInfo>> ReadInventoryRecord(const nlohmann::json& record) {
    using Need = engine::JsonReader::Need;
    engine::LoadResult<std::vector<ItemInfo>> result;
    engine::JsonReader r{"PlayerInventory", result.errors};
    if (!record.is_array()) {
        r.FileError("the record is not a list of entries");
        return result;
    }
    // Whole numbers may come back as 3.0 from records not written by this build.
    r.SetWholeFloatsAreIntegers(true);
    result.value.reserve(record.size());
    for (size_t i = 0; i < record.size(); ++i) {
        const std::string path = engine::JsonReader::Index("", i);
        if (!r.IsObject(record[i], path)) continue;
        std::string id, refId;
        int usage = 0;
        // Every field is read (and reported) before the entry is judged.
        const bool hasId = r.String(record[i], "id", path, id, Need::Required);
        const bool hasRef = r.String(record[i], "refId", path, refId, Need::Required);
        const bool hasUsage = r.Int(record[i], "usage", path, usage, INT_MIN, INT_MAX, Need::Required);
        if (hasId && hasRef && hasUsage) result.value.emplace_back(std::move(id), std::move(refId), usage);
    }
    return result;
}

}  // namespace VEZID
