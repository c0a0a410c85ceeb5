// Loot tables: reading and checking config/LootTables.json.
#include "game/level/LootTables.h"

#include <fmt/format.h>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/data/JsonReader.h"
#include "game/core/ContentDir.h"
#include "game/core/GameConfig.h"
#include "game/level/LootManager.h"

namespace {

using engine::JsonReader;
using Json = JsonReader::Json;
using Need = JsonReader::Need;

// Rates are relative weights; the cap only keeps a typo (an extra few zeros) from drowning
// every other entry of the table.
constexpr float kMaxRate = 1.0e6f;

// Mirrors the lookups in LootManager::SpawnItem: by kind for Hp, Power and Gold. Bullets are found
// there by a ref id the player supplies at drop time, so here one bullet item of any id is enough.
bool CatalogueHas(const GameConfig& config, ItemType type) {
    if (type == ItemType::RandomBullets) return !config.GetItemsByType(type).empty();
    return config.FindItemByType(type) != nullptr;
}

// Appends to both vectors only after every check on an entry has passed, so index i in one belongs
// to index i in the other. A failed check reports through f and moves on to the next entry;
// without an items array the table simply has no candidates.
void ReadTable(JsonReader& f, const Json& obj, const std::string& path, const GameConfig* config, LootTable& table) {
    f.RejectUnknown(obj, path, {"dropRate", "items"});
    f.Float(obj, "dropRate", path, table.dropRate, 0.0f, 1.0f);
    const Json* items = f.Array(obj, "items", path, Need::Required);
    if (!items) return;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const Json& e = (*items)[i];
        const std::string at = JsonReader::Index(JsonReader::Field(path, "items"), i);
        if (!e.is_object()) {
            f.Error(at, "expected an object; entry skipped");
            continue;
        }
        f.RejectUnknown(e, at, {"item", "rate"});
        std::string name;
        if (!f.NonEmptyString(e, "item", at, name, Need::Required)) continue;
        ItemType type = ItemType::None;
        if (!ParseItemType(name, type)) {
            f.Error(JsonReader::Field(at, "item"), fmt::format("unknown item '{}'; entry skipped", name));
            continue;
        }
        if (!IsDroppableItemType(type)) {
            f.Error(JsonReader::Field(at, "item"), fmt::format("item '{}' never drops; entry skipped", name));
            continue;
        }
        // A null config skips this check, as happens for the shipped tables; a kind without an
        // item then shows only at the drop, where SpawnItem returns null.
        if (config && !CatalogueHas(*config, type)) {
            f.Error(JsonReader::Field(at, "item"),
                    fmt::format("the catalogue has no item of kind '{}'; entry skipped", name));
            continue;
        }
        float rate = 0.0f;
        // LootManager::OnLoot compares its second roll with the running sum of these rates,
        // unscaled: for 0.3 and 0.4, a roll of 0.5 picks the second entry and 0.8 picks none. An
        // entry with rate 0 is never picked.
        if (!f.Float(e, "rate", at, rate, 0.0f, kMaxRate, Need::Required)) continue;
        table.itemTables.push_back(type);
        table.rateTables.push_back(rate);
    }
}

}  // namespace

void LootTable::ApplyTo(LootManager& manager) const {
    manager.settings.dropRate = dropRate;
    manager.settings.itemTables = itemTables;
    manager.settings.rateTables = rateTables;
}

const LootTable* LootTables::Find(std::string_view name) const {
    for (const auto& [n, t] : tables)
        if (n == name) return &t;
    return nullptr;
}

// Keep in step with the switch in LootManager::SpawnItem, which returns null for a kind it does
// not handle.
bool IsDroppableItemType(ItemType type) {
    return type == ItemType::Hp || type == ItemType::Power || type == ItemType::Gold ||
           type == ItemType::RandomBullets;
}

engine::LoadResult<LootTables> ParseLootTables(std::string_view text, std::string_view fileName, const GameConfig* config) {
    engine::LoadResult<LootTables> result;
    JsonReader f{std::string(fileName), result.errors};
    Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"tables"});
    const Json* tables = f.Object(root, "tables", "", Need::Required);
    if (!tables) return result;
    for (auto it = tables->begin(); it != tables->end(); ++it) {
        const std::string path = JsonReader::Field("tables", it.key());
        if (!it->is_object()) {
            f.Error(path, "expected an object; table skipped");
            continue;
        }
        LootTable table;
        ReadTable(f, *it, path, config, table);
        // A table whose entries were all skipped is still added, so Find succeeds and its enemy
        // drops nothing without the missing-table warning.
        result.value.tables.emplace_back(it.key(), std::move(table));
    }
    return result;
}

engine::LoadResult<LootTables> LoadLootTables(const GameConfig* config) {
    return engine::LoadAssetFile<LootTables>(ConfigPath("LootTables"), [config](std::string_view text, std::string_view name) {
        return ParseLootTables(text, name, config);
    });
}

// Errors do not prevent caching: whatever value the load gave is kept until ContentDir() changes.
// That reload overwrites s_tables in place, so a pointer from an earlier Find must not be held
// across it.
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
    // ApplyTo copies, so the manager does not depend on the cached table afterwards. Without a
    // table the default dropRate of 1 still lets OnLoot reach its second roll, but the default
    // rates are all 0 and it passes over such entries.
    if (const LootTable* t = ShippedLootTables().Find(table))
        t->ApplyTo(*manager);
    else
        engine::Log::Warn("[LootManager] no loot table '{}': '{}' drops nothing", table, enemy.Name());
    return manager;
}
