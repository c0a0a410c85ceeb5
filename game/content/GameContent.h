// Everything the game reads from the content directory at start, loaded and validated once:
// the game tables with the item catalogue, the level list, the zombie's tuning and the
// interface sprites. Bad or missing files are logged with their file and field and fall back
// to defaults, so the game always starts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/GameConfig.h"
#include "game/core/Level.h"
#include "game/core/ZombieConfig.h"

namespace engine {
class PurchaseLedger;
}

struct GameContent {
    std::shared_ptr<GameConfig> config = std::make_shared<GameConfig>();
    std::vector<Velmora::Level> levels;
    std::shared_ptr<const ZombieConfig> zombie = std::make_shared<ZombieConfig>();
    // Every problem found, in load order ("GameConfig.json: items[3].usage: ...").
    std::vector<std::string> errors;
};

// Loads the game tables, the level list, the zombie's tuning and the interface sprites (installed as
// Config::UIConfig) from the current content directory.
GameContent LoadGameContent();

// Enters every catalogue item that has a shop group into the ledger's product catalogue:
// weapons are owned once, everything else is a consumable that adds its usage per purchase.
void DefineProducts(const GameConfig& config, engine::PurchaseLedger& ledger);
