// The yard's layout and its construction.
#include "game/content/ArenaBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "game/core/PhysicsLayer.h"
#include "game/level/SpawnArea.h"
#include "game/level/SpawnPoint.h"

namespace {

// The slab hangs below zero: Boxes() centres it at y = -0.25, so it spans -0.5 to 0 and its top
// stays at y = 0 whatever the thickness. The crates, car, posts and walls count their heights from
// that top.
constexpr float kGroundThickness = 0.5f;
// The ground reaches under the walls so the mesh has no gap along them.
constexpr float kGroundHalf = ArenaBuilder::kHalfSize + ArenaBuilder::kWallThickness;

}  // namespace

// Each row fills an ArenaBox in field order: name, centre, full size, yaw in degrees, layer, tag,
// walkable. Only the ground sets the last one; the other rows leave it false and so become
// obstacles in Build().
std::vector<ArenaBox> ArenaBuilder::Boxes() {
    const float h = kHalfSize;
    const float t = kWallThickness;
    const float wy = kWallHeight * 0.5f;
    // 2 * (15 + 0.5) = 31 m, the full outer width. Walls are centred at 15.25, so their inner
    // faces sit exactly at 15. All four run the full length and overlap at the corners, which
    // leaves no slit there.
    const float side = 2.0f * (h + t);
    // A centre's y is half the height for a box on the ground, plus whatever it stands on: Crate 3
    // at 1.5 rests on the 1 m tops of its neighbours, and the cabin at 1.45 - 0.35 = 1.1 meets the
    // top of the car's body. Body and cabin share x, z and yaw, so move or turn them together.
    std::vector<ArenaBox> boxes = {
        {"Ground", {0.0f, -kGroundThickness * 0.5f, 0.0f}, {2.0f * kGroundHalf, kGroundThickness, 2.0f * kGroundHalf},
         0.0f, PhysicsLayer::FLOOR, "dirt", true},
        {"Wall North", {0.0f, wy, h + t * 0.5f}, {side, kWallHeight, t}, 0.0f, PhysicsLayer::WALL, "concrete"},
        {"Wall South", {0.0f, wy, -h - t * 0.5f}, {side, kWallHeight, t}, 0.0f, PhysicsLayer::WALL, "concrete"},
        {"Wall East", {h + t * 0.5f, wy, 0.0f}, {t, kWallHeight, side}, 0.0f, PhysicsLayer::WALL, "concrete"},
        {"Wall West", {-h - t * 0.5f, wy, 0.0f}, {t, kWallHeight, side}, 0.0f, PhysicsLayer::WALL, "concrete"},
        // A stack of crates north-east of the centre and two loose ones to the south-west.
        {"Crate 1", {5.0f, 0.5f, 5.5f}, {1.0f, 1.0f, 1.0f}, 10.0f, PhysicsLayer::WOODBOX, "wood"},
        {"Crate 2", {6.1f, 0.5f, 5.2f}, {1.0f, 1.0f, 1.0f}, -5.0f, PhysicsLayer::WOODBOX, "wood"},
        {"Crate 3", {5.5f, 1.5f, 5.4f}, {1.0f, 1.0f, 1.0f}, 25.0f, PhysicsLayer::WOODBOX, "wood"},
        {"Crate 4", {-6.0f, 0.6f, -5.0f}, {1.2f, 1.2f, 1.2f}, 40.0f, PhysicsLayer::WOODBOX, "wood"},
        {"Crate 5", {-3.5f, 0.4f, -7.0f}, {0.8f, 0.8f, 0.8f}, 0.0f, PhysicsLayer::WOODBOX, "wood"},
        // The car: a body and a cabin, parked at an angle in the north-west.
        {"Car Body", {-6.0f, 0.55f, 6.0f}, {1.8f, 1.1f, 4.2f}, 30.0f, PhysicsLayer::SCENE_OBJECT, "metal"},
        {"Car Cabin", {-6.0f, 1.45f, 6.0f}, {1.6f, 0.7f, 2.2f}, 30.0f, PhysicsLayer::SCENE_OBJECT, "metal"},
        // Fence posts on the way in from the south and east.
        {"Post 1", {3.0f, 1.0f, -8.0f}, {0.25f, 2.0f, 0.25f}, 0.0f, PhysicsLayer::SCENE_OBJECT, "wood"},
        {"Post 2", {-3.0f, 1.0f, 9.0f}, {0.25f, 2.0f, 0.25f}, 0.0f, PhysicsLayer::SCENE_OBJECT, "wood"},
        {"Post 3", {8.5f, 1.0f, -2.0f}, {0.25f, 2.0f, 0.25f}, 0.0f, PhysicsLayer::SCENE_OBJECT, "wood"},
        {"Post 4", {-9.0f, 1.0f, 1.5f}, {0.25f, 2.0f, 0.25f}, 0.0f, PhysicsLayer::SCENE_OBJECT, "wood"},
    };
    return boxes;
}

std::vector<ArenaSpawn> ArenaBuilder::Spawns() {
    const float edge = kHalfSize - 3.0f;   // 3 m in from the walls
    // 11.5 on both axes, so a corner point is 3.5 m from each of its two walls.
    const float corner = kHalfSize - 3.5f;
    // The points leave width and depth at zero, which is what makes IsPoint() true for them.
    return {
        {"SpawnArea North", {0.0f, 0.0f, edge}, 6.0f, 2.0f},
        {"SpawnArea South", {0.0f, 0.0f, -edge}, 6.0f, 2.0f},
        {"SpawnArea East", {edge, 0.0f, 0.0f}, 2.0f, 6.0f},
        {"SpawnArea West", {-edge, 0.0f, 0.0f}, 2.0f, 6.0f},
        {"SpawnPoint NorthEast", {corner, 0.0f, corner}},
        {"SpawnPoint SouthWest", {-corner, 0.0f, -corner}},
        {"SpawnPoint NorthWest", {-corner, 0.0f, corner}},
        {"SpawnPoint SouthEast", {corner, 0.0f, -corner}},
    };
}

Arena ArenaBuilder::Build(engine::World& world) {
    Arena arena;
    // The mesh module must exist before the scene has loaded: it bakes the yard then.
    world.Module<engine::NavMesh>();
    // Everything built here hangs under this root, which BuildARSession gives to the environment
    // handler as its axis. A piece created outside it would not belong to the arena that gets
    // pinned.
    arena.root = world.CreateEntity("Arena");
    engine::Entity* statics = world.CreateEntity("Yard", arena.root);
    for (const ArenaBox& box : Boxes()) {
        engine::Entity* e = world.CreateEntity(box.name, statics);
        e->SetLayer(box.layer);
        e->SetTag(box.tag);
        e->GetTransform().SetPositionAndRotation(
            box.center, glm::angleAxis(glm::radians(box.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
        engine::BoxShape* collider = e->Add<engine::BoxShape>(box.size);
        collider->SetNavigationStatic(true);
        collider->SetNavigationArea(box.walkable ? engine::NavArea::kWalkable : engine::NavArea::kNotWalkable);
    }

    arena.spawnFieldRoot = world.CreateEntity("SpawnFields", arena.root);
    for (const ArenaSpawn& s : Spawns()) {
        engine::Entity* e = world.CreateEntity(s.name, arena.spawnFieldRoot);
        e->GetTransform().SetPosition(s.position);
        if (s.IsPoint()) {
            arena.spawnFields.push_back(e->Add<VEZID::SpawnPoint>());
        } else {
            VEZID::SpawnArea* area = e->Add<VEZID::SpawnArea>();
            area->settings.width = s.width;
            // The area's height setting is its extent along z, not a vertical size, so it takes
            // the depth.
            area->settings.height = s.depth;
            arena.spawnFields.push_back(area);
        }
    }
    // Only recorded for the caller; no player is created or moved here.
    arena.playerStart = PlayerStart();
    return arena;
}
