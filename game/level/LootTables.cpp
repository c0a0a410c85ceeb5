// Loot tables: reading and checking config/LootTables.json.
#include "game/level/LootTables.h"

#include <fmt/format.h>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "game/content/JsonFields.h"
#include "game/core/ContentDir.h"
#include "game/core/GameConfig.h"
#include "game/level/LootManager.h"

namespace {

using Json = nlohmann::json;

// A number in [min, max] under `key`; reports and leaves `out` alone otherwise.
bool ReadNumber(JsonFields& f, const Json& obj, const char* key, const std::string& path, float& out, float min,
                float max, bool required) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) f.Error(JsonFields::Field(path, key), "missing");
        return false;
    }
    if (!it->is_number()) {
        f.Error(JsonFields::Field(path, key), "expected a number");
        return false;
    }
    const float v = it->get<float>();
    if (v < min || v > max) {
        f.Error(JsonFields::Field(path, key), fmt::format("{} is outside {} … {}", v, min, max));
        return false;
    }
    out = v;
    return true;
}

bool CatalogueHas(const GameConfig& config, ItemType type) {
    if (type == ItemType::RandomBullets) return !config.GetItemsByType(type).empty();
    return config.FindItemByType(type) != nullptr;
}

void ReadTable(JsonFields& f, const Json& obj, const std::string& path, const GameConfig* config, LootTable& table) {
    f.RejectUnknown(obj, path, {"dropRate", "items"});
    ReadNumber(f, obj, "dropRate", path, table.dropRate, 0.0f, 1.0f, false);
    const Json* items = f.Array(obj, "items", path, JsonFields::Need::Required);
    if (!items) return;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const Json& e = (*items)[i];
        const std::string at = JsonFields::Index(JsonFields::Field(path, "items"), i);
        if (!e.is_object()) {
            f.Error(at, "expected an object; entry skipped");
            continue;
        }
        f.RejectUnknown(e, at, {"item", "rate"});
        std::string name;
        if (!f.String(e, "item", at, name, JsonFields::Need::Required, true)) continue;
        ItemType type = ItemType::None;
        if (!ParseItemType(name, type)) {
            f.Error(JsonFields::Field(at, "item"), fmt::format("unknown item '{}'; entry skipped", name));
            continue;
        }
        if (!IsDroppableItemType(type)) {
            f.Error(JsonFields::Field(at, "item"), fmt::format("item '{}' never drops; entry skipped", name));
            continue;
        }
        if (config && !CatalogueHas(*config, type)) {
            f.Error(JsonFields::Field(at, "item"),
                    fmt::format("the catalogue has no item of kind '{}'; entry skipped", name));
            continue;
        }
        float rate = 0.0f;
        if (!ReadNumber(f, e, "rate", at, rate, 0.0f, 1.0e6f, true)) continue;
        table.itemTables.push_back(type);
        table.rateTables.push_back(rate);
    }
}

}  // namespace

void LootTable::ApplyTo(LootManager& manager) const {
    manager.dropRate = dropRate;
    manager.itemTables = itemTables;
    manager.rateTables = rateTables;
}

const LootTable* LootTables::Find(std::string_view name) const {
    for (const auto& [n, t] : tables)
        if (n == name) return &t;
    return nullptr;
}

bool IsDroppableItemType(ItemType type) {
    return type == ItemType::Hp || type == ItemType::Power || type == ItemType::Gold ||
           type == ItemType::RandomBullets;
}

LoadResult<LootTables> ParseLootTables(std::string_view text, std::string_view fileName, const GameConfig* config) {
    LoadResult<LootTables> result;
    JsonFields f{std::string(fileName), result.errors};
    Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"tables"});
    const Json* tables = f.Object(root, "tables", "", JsonFields::Need::Required);
    if (!tables) return result;
    for (auto it = tables->begin(); it != tables->end(); ++it) {
        const std::string path = JsonFields::Field("tables", it.key());
        if (!it->is_object()) {
            f.Error(path, "expected an object; table skipped");
            continue;
        }
        LootTable table;
        ReadTable(f, *it, path, config, table);
        result.value.tables.emplace_back(it.key(), std::move(table));
    }
    return result;
}

LoadResult<LootTables> LoadLootTables(const GameConfig* config) {
    return LoadAssetFile<LootTables>(ConfigPath("LootTables"), [config](std::string_view text, std::string_view name) {
        return ParseLootTables(text, name, config);
    });
}

const LootTables& ShippedLootTables() {
    static std::string s_dir;
    static LootTables s_tables;
    static bool s_loaded = false;
    if (!s_loaded || s_dir != ContentDir()) {
        s_dir = ContentDir();
        s_tables = LoadLootTables().value;
        s_loaded = true;
    }
    return s_tables;
}

LootManager* AddLootManager(engine::Entity& enemy, std::string_view table) {
    LootManager* manager = enemy.Add<LootManager>();
    if (const LootTable* t = ShippedLootTables().Find(table))
        t->ApplyTo(*manager);
    else
        engine::Log::Warn("[LootManager] no loot table '{}': '{}' drops nothing", table, enemy.Name());
    return manager;
}
