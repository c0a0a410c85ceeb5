// LootManager: the drop roll and the placing of the pick-up.
#include "game/level/LootManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/core/GameConfig.h"
#include "game/core/GameManager.h"
#include "game/level/LootItem.h"
#include "game/player/PlayerHandler.h"

namespace {

// Turns an enemy's death into at most one pick-up. OnLoot makes the rolls and passes the chosen
// kind to SpawnItem, which finds the ground, looks up the catalogue item, instantiates its model
// and writes the kind into the copy. OnLoot ignores the returned entity, so a drop that fails in
// SpawnItem is not rolled again.
constexpr float kGroundRayLift = 1.0f;
constexpr float kGroundRayLength = 100.0f;
constexpr float kDropAboveGround = 1.0f;

}  // namespace

void LootManager::OnLoot() {
    engine::Random& random = GetWorld().GetRandom();
    const float r1 = random.Value();
    if (!(r1 < settings.dropRate)) return;
    const float r2 = random.Value();
    float sum = 0.0f;
    const size_t n = std::min(settings.itemTables.size(), settings.rateTables.size());
    for (size_t i = 0; i < n; ++i) {
        sum += settings.rateTables[i];
        if (settings.rateTables[i] > 0.0f && r2 <= sum) {
            SpawnItem(settings.itemTables[i]);
            return;
        }
    }
}

engine::Entity* LootManager::SpawnItem(ItemType itemType) {
    if (!Velmora::GameManager::instanceExists()) return nullptr;
    const GameConfig& config = Velmora::GameManager::GameConfig();
    engine::World& world = GetWorld();
    const glm::vec3 at = GetTransform().Position();

    // The ground is the first surface below that is not the enemy itself (its bones and
    // capsule would hold the drop up in the air over its body); triggers are not ground.
    bool grounded = false;
    float height = 0.0f;
    std::vector<engine::CastHit> hits;
    engine::Physics::CastRayAll(world, at + glm::vec3(0.0f, kGroundRayLift, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                                kGroundRayLength, engine::kAllLayers, engine::QueryTriggers::Ignore, hits);
    const engine::Transform& self = GetEntity().Root()->GetTransform();
    for (const engine::CastHit& hit : hits) {
        if (hit.entity && hit.entity->GetTransform().IsChildOf(self)) continue;
        height = hit.point.y + kDropAboveGround;
        grounded = true;
        break;
    }
    // Over nothing (the edge of the world, a zombie fallen off the map) there is nowhere for
    // a pick-up to lie, and none the player could reach.
    if (!grounded) {
        engine::Log::Info("[LootManager] nothing below ({:.1f}, {:.1f}, {:.1f}): no drop", at.x, at.y, at.z);
        return nullptr;
    }

    const VEZID::ItemID* item = nullptr;
    switch (itemType) {
        case ItemType::Hp:
        case ItemType::Power:
        case ItemType::Gold:
            item = config.FindItemByType(itemType);
            break;
        case ItemType::RandomBullets: {
            VEZID::PlayerHandler* player = VEZID::PlayerHandler::Current();
            if (!player) return nullptr;
            const std::string refId = player->GetRandomBulletId();
            if (refId.empty()) return nullptr;
            item = config.FindItemByRefId(refId, ItemType::RandomBullets);
            break;
        }
        default:
            return nullptr;
    }
    if (!item) return nullptr;
    if (item->Model().empty()) {
        engine::Log::Warn("[LootManager] item '{}' has no model: nothing drops", item->Id());
        return nullptr;
    }

    engine::Entity* drop = world.GetTemplates().Make(item->Model(), glm::vec3(at.x, height, at.z),
                                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!drop) return nullptr;
    LootItem* loot = drop->Get<LootItem>();
    if (!loot) {
        engine::Log::Warn("[LootManager] model '{}' of item '{}' has no LootItem: nothing drops", item->Model(),
                          item->Id());
        world.Destroy(drop);
        return nullptr;
    }
    loot->settings.itemType = itemType;
    return drop;
}
