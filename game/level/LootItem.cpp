// LootItem: the pick-up's motion and its collection by a player's shot.
#include "game/level/LootItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Physics.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/DamangePopupManager.h"

namespace {

constexpr float kFloorRayLift = 1.0f;
constexpr float kFloorRayLength = 100.0f;
// What a pick-up can rest on when there is no floor below it: anything solid but bodies,
// people, weapons and other pick-ups.
constexpr uint32_t kRestingSurfaces =
    engine::kAllLayers &
    ~(engine::LayerBit(PhysicsLayer::PLAYER) | engine::LayerBit(PhysicsLayer::ENEMY) |
      engine::LayerBit(PhysicsLayer::AI_ENTITY) | engine::LayerBit(PhysicsLayer::AI_TRIGGER) |
      engine::LayerBit(PhysicsLayer::AI_SENSOR) | engine::LayerBit(PhysicsLayer::SKY) |
      engine::LayerBit(PhysicsLayer::DEADBODY) | engine::LayerBit(PhysicsLayer::ITEMS) |
      engine::LayerBit(PhysicsLayer::PLAYER_WEAPON));

}  // namespace

LootItem::LootItem(const LootItem& o)
    : Dispatcher(o),
      settings(o.settings),
      deltaTime(o.deltaTime),
      moveUp(o.moveUp) {}

void LootItem::DeclareDispatch(DispatchTable& table) {
    Dispatcher::DeclareDispatch(table);
    table.Add("OnHit", &LootItem::OnHit);
}

void LootItem::OnStart() {
    const glm::vec3 at = GetTransform().Position();
    const glm::vec3 from = at + glm::vec3(0.0f, kFloorRayLift, 0.0f);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    // The floor first; over none, whatever solid is below (a crate, a car roof, a wall's top).
    // With nothing at all below, the bob would chase the far default height: the pick-up goes.
    std::optional<engine::CastHit> hit = engine::Physics::CastRay(
        GetWorld(), from, down, kFloorRayLength, engine::LayerBit(PhysicsLayer::FLOOR), engine::QueryTriggers::Ignore);
    if (!hit)
        hit = engine::Physics::CastRay(GetWorld(), from, down, kFloorRayLength, kRestingSurfaces,
                                       engine::QueryTriggers::Ignore);
    if (!hit) {
        engine::Log::Warn("[LootItem] '{}' at ({:.1f}, {:.1f}, {:.1f}) has nothing below it to rest on: removed",
                          GetEntity().Name(), at.x, at.y, at.z);
        m_collected = true;  // nobody can take it any more
        GetWorld().Destroy(&GetEntity());
        return;
    }
    settings.floorY = hit->point.y;
}

void LootItem::ClearAll(engine::World& world) {
    std::vector<LootItem*> items;
    world.FindComponents(items);
    for (LootItem* item : items)
        if (!item->GetEntity().IsDying()) world.Destroy(&item->GetEntity());
}

void LootItem::OnFrame() {
    deltaTime += GetWorld().GetTime().DeltaTime();
    if (deltaTime < kStepSeconds) return;

    engine::Transform& t = GetTransform();
    const glm::vec3 turn = glm::radians(settings.rotationSpeed * deltaTime);
    t.RotateLocal(glm::quat(turn));

    if (settings.enableUpandDown) {
        glm::vec3 p = t.Position();
        const float target = settings.floorY + (moveUp ? settings.HighPos : settings.LowPos);
        const float maxStep = settings.moveSpeed * deltaTime;
        const float d = target - p.y;
        if (std::fabs(d) <= maxStep) {
            p.y = target;
            moveUp = !moveUp;
        } else {
            p.y += d > 0.0f ? maxStep : -maxStep;
        }
        t.SetPosition(p);
    }
    deltaTime = 0.0f;
}

void LootItem::OnHit(Dispatcher* dispatcher, float /*damage*/, glm::vec3 /*force*/, const engine::CastHit* /*hit*/,
                     glm::vec3 /*origin*/, glm::quat /*rotation*/, glm::vec3 /*direction*/) {
    // A hit without a shooter has nobody to give the content to.
    if (m_collected || !dispatcher) return;
    engine::Entity* root = dispatcher->GetEntity().Root();
    if (!root || !root->HasTag("Player")) return;
    m_collected = true;
    dispatcher->Dispatch("OnPickUp", {engine::Value(static_cast<int>(settings.itemType)),
                                      engine::Value(settings.itemValue), engine::Value(settings.productId)});
    // The amount floats up in red where the pick-up was.
    char text[24];
    const int n = std::snprintf(text, sizeof text, "+%d", static_cast<int>(settings.itemValue));
    DamangePopupManager::Show(std::string_view(text, n > 0 ? static_cast<size_t>(n) : 0), &GetEntity(),
                              glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    GetWorld().Destroy(&GetEntity());
}
