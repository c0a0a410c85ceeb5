// Pick-up templates built from the item catalogue.
#include "game/level/LootTemplates.h"

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"
#include "game/core/GameConfig.h"
#include "game/core/PhysicsLayer.h"
#include "game/level/LootItem.h"
#include "game/level/LootTables.h"

namespace {

// Sizes both the mesh and the box shape, so the two change together.
constexpr float kPickupSize = 0.35f;

// The caller filters by IsDroppableItemType first, so the default colour is in effect the one for
// RandomBullets.
glm::vec4 ColourOf(ItemType type) {
    switch (type) {
        case ItemType::Hp: return {0.85f, 0.15f, 0.15f, 1.0f};
        case ItemType::Gold: return {0.95f, 0.78f, 0.2f, 1.0f};
        case ItemType::Power: return {0.3f, 0.5f, 0.95f, 1.0f};
        default: return {0.35f, 0.55f, 0.25f, 1.0f};
    }
}

}  // namespace

// Must run for a world before LootManager::SpawnItem asks that world for a copy by model name.
void RegisterLootTemplates(engine::World& world, const GameConfig& config) {
    engine::PhysicsWorld& physics = engine::Physics::Of(world);
    // The setting belongs to this world's physics, and the loop takes in every layer, ITEMS itself
    // included, so pick-ups dropped on one spot do not push each other apart.
    for (int layer = 0; layer < engine::PhysicsWorld::kLayerCount; ++layer)
        physics.SetLayerCollision(PhysicsLayer::ITEMS, layer, false);

    engine::Templates& templates = world.GetTemplates();
    std::shared_ptr<const engine::Mesh> mesh = engine::Mesh::Box(glm::vec3(kPickupSize));
    for (const VEZID::ItemID& item : config.items) {
        // The model name is the key: when two items share one, the first in the catalogue sets
        // value, product and colour, and repeating the call with the same catalogue adds nothing.
        if (!IsDroppableItemType(item.Type()) || item.Model().empty() || templates.Has(item.Model())) continue;
        const std::string name = item.Model();
        const float value = static_cast<float>(item.Usage());
        const std::string productId = item.RefId();
        std::shared_ptr<engine::Material> material = engine::Material::Create("Standard", ColourOf(item.Type()));
        // The builder is kept after this call returns, so it captures copies instead of references
        // to the item or config. Mesh and material are shared by all the copies it makes.
        templates.Register(name, [name, value, productId, mesh, material](engine::World& w) {
            engine::Entity* e = w.CreateEntity(name);
            e->SetLayer(PhysicsLayer::ITEMS);
            e->Add<engine::BoxShape>(glm::vec3(kPickupSize));
            e->Add<engine::MeshView>(mesh, material);
            LootItem* loot = e->Add<LootItem>();
            loot->settings.itemValue = value;
            loot->settings.productId = productId;
            return e;
        });
    }
}
