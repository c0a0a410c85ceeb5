/*
 * Gathers the game's start-up data into one GameContent and turns its catalogue into shop
 * products. LoadGameContent runs its four loads in a fixed order, keeps the values of the first
 * three even when they come with errors, and joins all the messages into one list. DefineProducts
 * is a separate step that needs only the loaded config and a ledger to fill.
 */
#include "game/content/GameContent.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/storage/PurchaseLedger.h"
#include "game/content/GameConfigLoader.h"
#include "game/content/LevelListLoader.h"
#include "game/content/UIConfigLoader.h"
#include "game/content/ZombieConfigLoader.h"
#include "game/core/ContentDir.h"

namespace {

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

GameContent LoadGameContent() {
    GameContent content;
    engine::LoadResult<GameConfig> config = LoadGameConfig();
    // Only the value is moved out, so config.errors is still intact for the Append below.
    content.config = std::make_shared<GameConfig>(std::move(config.value));
    Append(content.errors, config.errors);

    engine::LoadResult<std::vector<Velmora::Level>> levels = LoadLevelList();
    content.levels = std::move(levels.value);
    Append(content.errors, levels.errors);

    engine::LoadResult<ZombieConfig> zombie = LoadZombieConfig();
    content.zombie = std::make_shared<const ZombieConfig>(std::move(zombie.value));
    Append(content.errors, zombie.errors);

    Append(content.errors, ReloadUIConfig());

    if (content.errors.empty())
        engine::Log::Info("Content loaded from {}", ContentDir());
    else
        engine::Log::Warn("Content from {} has {} problem(s); defaults stand in for them", ContentDir(),
                          content.errors.size());
    return content;
}

void DefineProducts(const GameConfig& config, engine::PurchaseLedger& ledger) {
    for (const VEZID::ItemID& item : config.items) {
        if (item.Group().empty()) continue;
        engine::Product p;
        p.id = item.Id();
        p.group = item.Group();
        // A negative price leaves the product's prices untouched, while 0 is entered as a real
        // price.
        if (item.Price() >= 0) p.prices = {engine::Price{item.Currency(), item.Price()}};
        p.consumable = item.Type() != ItemType::Weapon;
        // A consumable adds at least one unit: usage 12 stays 12, usage 0 becomes 1.
        p.units = p.consumable ? std::max(1, item.Usage()) : 1;
        p.title = item.DisplayName();
        p.description = item.Description();
        p.icon = item.Image();
        ledger.DefineProduct(std::move(p));
    }
}
