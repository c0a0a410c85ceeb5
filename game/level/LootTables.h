// The enemies' loot tables (config/LootTables.json): per table name a drop rate and a list of
// weighted kinds. A template builder fills an enemy's LootManager from the table it names:
//
//     {"tables": {"Zombie": {"dropRate": 0.35,
//                            "items": [{"item": "Hp", "rate": 0.3}, {"item": "Gold", "rate": 0.4}]}}}
//
// "item" names an item kind that drops (Hp, Power, Gold, RandomBullets). An entry naming an
// unknown kind, a kind that never drops, or (when the catalogue is given) a kind the catalogue
// has no item of, is reported and skipped; the rest of the table stays.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/LoadResult.h"
#include "game/core/ItemType.h"

class GameConfig;
class LootManager;

namespace engine {
class Entity;
}

struct LootTable {
    float dropRate = 1.0f;
    std::vector<ItemType> itemTables;
    std::vector<float> rateTables;  // same length as itemTables

    // Replaces the manager's tables and drop rate with this table's.
    void ApplyTo(LootManager& manager) const;
};

struct LootTables {
    std::vector<std::pair<std::string, LootTable>> tables;

    // The table of that name, or null.
    const LootTable* Find(std::string_view name) const;
};

// The kinds a loot manager can drop.
bool IsDroppableItemType(ItemType type);

// `config` (may be null) lets the parser check that each kind has a catalogue item.
engine::LoadResult<LootTables> ParseLootTables(std::string_view text,
                                               std::string_view fileName = "LootTables.json",
                                               const GameConfig* config = nullptr);
// From config/LootTables.json under the content directory.
engine::LoadResult<LootTables> LoadLootTables(const GameConfig* config = nullptr);

// The tables of config/LootTables.json under the content directory in effect, read once per
// content directory (problems are logged on that read).
const LootTables& ShippedLootTables();

// Gives `enemy` a LootManager filled from the shipped table `table` (an enemy template calls
// this). Without such a table the manager keeps its empty tables (it never drops) and a
// warning names the table.
LootManager* AddLootManager(engine::Entity& enemy, std::string_view table);
