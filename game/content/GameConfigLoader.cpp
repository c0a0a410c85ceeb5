// Reading and checking the game tables. Each item is read field by field; then the links
// between items are checked (a weapon's ammunition, a random-bullets drop's ammunition, the
// default and grenade ammunition, the weapon list), because a broken link only shows up
// much later in play as a weapon that never has rounds.
#include "game/content/GameConfigLoader.h"

#include "engine/data/JsonReader.h"
#include "game/core/ContentDir.h"

#include <fmt/format.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using engine::JsonReader;
using Json = JsonReader::Json;
using Need = JsonReader::Need;

// An item as read, with its place in the file so later checks can name it.
struct ReadItem {
    std::size_t index;
    VEZID::ItemID item;
    bool priceMissing = false;
};

bool ReadItemEntry(JsonReader& f, const Json& entry, const std::string& path, VEZID::ItemID& item) {
    if (!f.IsObject(entry, path)) return false;
    f.RejectUnknown(entry, path,
                    {"id", "type", "usage", "refId", "displayName", "description", "space", "image", "model",
                     "price", "currency", "group"});

    std::string id;
    if (!f.NonEmptyString(entry, "id", path, id, Need::Required)) return false;  // nothing to key it by
    item.SetId(id);

    std::string typeName;
    if (f.String(entry, "type", path, typeName, Need::Required)) {
        ItemType type = ItemType::None;
        if (ParseItemType(typeName, type))
            item.SetType(type);
        else
            f.Error(JsonReader::Field(path, "type"), fmt::format("unknown item type '{}'", typeName));
    }

    int n = 0;
    if (f.Int(entry, "usage", path, n, -1)) item.SetUsage(n);
    if (f.Int(entry, "space", path, n, 0)) item.SetSpace(n);
    // Without a readable price the item cannot be bought: a damaged price never makes it free.
    if (entry.contains("price") && f.Int(entry, "price", path, n, 0))
        item.SetPrice(n);
    else
        item.SetPrice(VEZID::ItemID::kNoPrice);

    std::string s;
    if (f.String(entry, "currency", path, s)) item.SetCurrency(s);
    if (f.String(entry, "refId", path, s)) item.SetRefId(s);
    if (f.String(entry, "displayName", path, s)) item.SetDisplayName(s);
    if (f.String(entry, "description", path, s)) item.SetDescription(s);
    if (f.String(entry, "image", path, s)) item.SetImage(s);
    if (f.String(entry, "model", path, s)) item.SetModel(s);
    if (f.String(entry, "group", path, s)) {
        if (s.empty() || s == "Armory" || s == "Items")
            item.SetGroup(s);
        else
            f.Error(JsonReader::Field(path, "group"), fmt::format("unknown product group '{}'", s));
    }
    return true;
}

// Links between items, checked once every item is known. A bad link is dropped.
void CheckItemLinks(JsonReader& f, std::vector<ReadItem>& read) {
    std::unordered_map<std::string, ItemType> types;
    for (const ReadItem& r : read) types.emplace(r.item.Id(), r.item.Type());
    auto isAmmo = [&](const std::string& id) {
        auto it = types.find(id);
        return it != types.end() && it->second == ItemType::Ammo;
    };

    for (ReadItem& r : read) {
        VEZID::ItemID& item = r.item;
        const std::string path = JsonReader::Index("items", r.index);
        const std::string refField = JsonReader::Field(path, "refId");
        if (item.Type() == ItemType::Weapon || item.Type() == ItemType::RandomBullets) {
            const bool needsAmmo = item.Type() == ItemType::RandomBullets || item.Usage() != -1;
            if (item.RefId().empty()) {
                if (needsAmmo)
                    f.Error(refField, fmt::format("'{}' needs the id of its ammunition item", item.Id()));
            } else if (!isAmmo(item.RefId())) {
                f.Error(refField, fmt::format("'{}' names no ammunition item '{}'", item.Id(), item.RefId()));
                item.SetRefId("");
            }
        }
        // The shop moves bought consumables into the inventory as ammunition, and owns weapons
        // through the armory; anything else in those groups could be bought but never arrive.
        const std::string groupField = JsonReader::Field(path, "group");
        if (item.Group() == "Armory" && item.Type() != ItemType::Weapon) {
            f.Error(groupField, fmt::format("'{}' is in 'Armory', which holds weapons only", item.Id()));
            item.SetGroup("");
        } else if (item.Group() == "Items" && item.Type() != ItemType::Ammo) {
            f.Error(groupField, fmt::format("'{}' is in 'Items', which holds ammunition only", item.Id()));
            item.SetGroup("");
        }
        if (!item.Group().empty() && r.priceMissing)
            f.Error(JsonReader::Field(path, "price"),
                    fmt::format("'{}' is sold in '{}' without a price; it cannot be bought", item.Id(), item.Group()));
    }
}

void ReadItems(JsonReader& f, const Json& root, GameConfig& config) {
    const Json* items = f.Array(root, "items", "", Need::Required);
    if (!items) return;

    std::vector<ReadItem> read;
    std::unordered_map<std::string, std::size_t> firstAt;
    read.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const std::string path = JsonReader::Index("items", i);
        VEZID::ItemID item;
        if (!ReadItemEntry(f, (*items)[i], path, item)) continue;
        auto [it, fresh] = firstAt.emplace(item.Id(), i);
        if (!fresh) {
            f.Error(JsonReader::Field(path, "id"),
                    fmt::format("duplicate id '{}' (first at items[{}])", item.Id(), it->second));
            continue;
        }
        read.push_back({i, std::move(item), !(*items)[i].contains("price")});
    }

    CheckItemLinks(f, read);
    for (ReadItem& r : read) config.items.Add(std::move(r.item));
}

// An id field that must name an ammunition item; a bad one falls back to `fallback`.
void CheckAmmoId(JsonReader& f, const GameConfig& config, const char* field, std::string& id,
                 const std::string& fallback) {
    const VEZID::ItemID* item = config.items.Find(id);
    if (item && item->Type() == ItemType::Ammo) return;
    f.Error(field, fmt::format("names no ammunition item '{}'", id));
    id = fallback;
}

}  // namespace

engine::LoadResult<GameConfig> ParseGameConfig(std::string_view text, std::string_view fileName) {
    engine::LoadResult<GameConfig> result;
    JsonReader f{std::string(fileName), result.errors};
    Json root;
    if (!f.ParseObject(text, root)) return result;

    GameConfig& config = result.value;
    const GameConfig defaults;
    f.RejectUnknown(root, "",
                    {"items", "defaultAmmoId", "defaultAmmoUsage", "grenadeAmmoId", "grenadeAmmoUsage", "spawnAreas",
                     "weapons", "ZombieCollection", "ZombieAnimators", "ContinueFunds"});

    ReadItems(f, root, config);

    f.NonEmptyString(root, "defaultAmmoId", "", config.defaultAmmoId);
    f.Int(root, "defaultAmmoUsage", "", config.defaultAmmoUsage, 0);
    f.NonEmptyString(root, "grenadeAmmoId", "", config.grenadeAmmoId);
    f.Int(root, "grenadeAmmoUsage", "", config.grenadeAmmoUsage, 0);
    f.Int(root, "ContinueFunds", "", config.ContinueFunds, 0);
    f.StringList(root, "spawnAreas", "", config.spawnAreas);
    f.StringList(root, "ZombieAnimators", "", config.ZombieAnimators);

    // Without a catalogue every id would fail; the missing catalogue is already reported.
    if (!config.items.Empty()) {
        CheckAmmoId(f, config, "defaultAmmoId", config.defaultAmmoId, defaults.defaultAmmoId);
        CheckAmmoId(f, config, "grenadeAmmoId", config.grenadeAmmoId, defaults.grenadeAmmoId);
    }

    if (const Json* weapons = f.Array(root, "weapons", "")) {
        for (std::size_t i = 0; i < weapons->size(); ++i) {
            const std::string field = JsonReader::Index("weapons", i);
            std::string id;
            if (!f.AsString((*weapons)[i], field, id)) continue;
            const VEZID::ItemID* item = config.items.Find(id);
            if (item && item->Type() == ItemType::Weapon)
                config.weapons.push_back(id);
            else
                f.Error(field, fmt::format("names no weapon item '{}'", id));
        }
    }

    if (const Json* zombies = f.Object(root, "ZombieCollection", "")) {
        f.RejectUnknown(*zombies, "ZombieCollection", {"collection"});
        f.StringList(*zombies, "collection", "ZombieCollection", config.ZombieCollection.collection);
    }
    return result;
}

engine::LoadResult<GameConfig> LoadGameConfig(const std::string& path) {
    return engine::LoadAssetFile<GameConfig>(path, [](const std::string& text, const std::string& fileName) {
        return ParseGameConfig(text, fileName);
    });
}

engine::LoadResult<GameConfig> LoadGameConfig() { return LoadGameConfig(ConfigPath("GameConfig")); }
