// Builds the level's player object: tag "Player" on the player layer at the arena's start,
// its Health and the player controller.
#pragma once

struct Arena;
struct SceneData;

namespace engine {
class Entity;
class World;
}  // namespace engine

// Returns the player entity (the root of the player's tree).
engine::Entity* BuildPlayer(engine::World& world, const Arena& arena, const SceneData& data);
