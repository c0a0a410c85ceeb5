// The saved inventory entry and its record layout.
#include "game/weapons/ItemInfo.h"

#include <nlohmann/json.hpp>

#include "game/core/ItemID.h"

namespace VEZID {

// Copies a catalogue item into a saved entry and converts entries to and from JSON.
ItemInfo::ItemInfo(const ItemID& item) : id(item.Id()), refId(item.RefId()), usage(item.Usage()) {}

void to_json(nlohmann::json& j, const ItemInfo& item) {
    j = nlohmann::json{{"id", item.Id()}, {"refId", item.RefId()}, {"usage", item.Usage()}};
}

void from_json(const nlohmann::json& j, ItemInfo& item) {
    // Fields are set in order, so a throw on a later one leaves the earlier ones already changed
    // in the item.
    item.SetId(j.at("id").get<std::string>());
    item.SetRefId(j.at("refId").get<std::string>());
    item.SetUsage(j.at("usage").get<int>());
}

}  // namespace VEZID
