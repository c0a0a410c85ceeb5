// The pick-up templates: one per catalogue item that can drop (Hp, Power, Gold, RandomBullets),
// registered under the item's model name. A pick-up is a small spinning box on the "Items"
// layer (20) with a solid collider, so the weapons' rays find it while nothing bumps into it:
// the Items layer is taken out of every layer pair's collisions. Its LootItem carries the
// item's usage as the amount and the item's reference id as the ammunition id.
#pragma once

class GameConfig;

namespace engine {
class World;
}

// Registers the templates that do not exist yet (a name already registered is kept), and
// takes the Items layer out of the collision matrix of `world`.
void RegisterLootTemplates(engine::World& world, const GameConfig& config);
