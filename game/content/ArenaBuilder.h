// The level's yard, built in code: a ground slab, walls around it, crates, a parked car and
// posts, all static box colliders marked for the navigation mesh (the ground walkable, the
// rest obstacles), with the spawn fields along its edges and the player's place near the
// centre. The world's navigation mesh bakes from them when the scene has loaded. Sizes are
// metres; the ground's top is y = 0.
#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/level/SpawnField.h"

namespace engine {
class Entity;
class World;
}  // namespace engine

// One static box of the yard: placed by its centre and turned about the vertical axis.
struct ArenaBox {
    std::string name;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    float yawDegrees = 0.0f;
    int layer = 0;
    std::string tag = "Untagged";
    // Walked on (the ground); everything else only blocks the mesh.
    bool walkable = false;
};

// A spawn field of the yard: an area (width along x, depth along z) or, with zero extent, a
// point.
struct ArenaSpawn {
    std::string name;
    glm::vec3 position{0.0f};
    float width = 0.0f;
    float depth = 0.0f;
    bool IsPoint() const { return width <= 0.0f && depth <= 0.0f; }
};

struct Arena {
    engine::Entity* root = nullptr;
    engine::Entity* spawnFieldRoot = nullptr;
    // In the order the spawn manager should hand them out (the first days use the first few).
    std::vector<engine::Ref<SpawnField>> spawnFields;
    glm::vec3 playerStart{0.0f};
};

class ArenaBuilder {
public:
    // Half the side of the square yard inside its walls.
    static constexpr float kHalfSize = 15.0f;
    static constexpr float kWallHeight = 2.5f;
    static constexpr float kWallThickness = 0.5f;

    // The yard's static boxes (ground first, then walls, crates, car, posts).
    static std::vector<ArenaBox> Boxes();
    // The yard's spawn fields, in hand-out order: the four edge areas first, then the corners.
    static std::vector<ArenaSpawn> Spawns();
    static glm::vec3 PlayerStart() { return glm::vec3(0.0f, 0.0f, -1.0f); }

    // Builds the yard under a root "Arena" in `world`.
    static Arena Build(engine::World& world);
};
