// LootManager: sits on an enemy and rolls its drop when the enemy dies. One roll decides
// whether anything drops (dropRate); a second picks a kind from the weighted candidate table.
// The drop is a copy of the catalogue item's model, placed one unit above the ground below
// the enemy (the first surface below that is not part of the enemy), with its LootItem told
// what it carries; with no ground below, nothing drops.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/ItemType.h"

namespace engine {
class Entity;
}

class LootManager : public engine::Component {
public:
    static constexpr int kTableSize = 10;

    struct Settings {
        float dropRate = 1.0f;                                           // chance of any drop, 0 … 1
        std::vector<ItemType> itemTables = std::vector<ItemType>(kTableSize, ItemType::None);  // candidates
        std::vector<float> rateTables = std::vector<float>(kTableSize, 0.0f);  // weights, same order
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    LootManager() = default;

    // Called by the enemy's death handling. The two tables are walked together; when their
    // lengths differ, the entries past the shorter one are not candidates.
    void OnLoot();

    // Makes the pick-up of `itemType` below the manager; returns it, or null when nothing
    // dropped (no game tables, no ground below, no catalogue item or model for the kind, no
    // player or no bullet id for random bullets, or a kind that never drops).
    engine::Entity* SpawnItem(ItemType itemType);
};
