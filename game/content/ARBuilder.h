// Builds the level scene's AR session objects: "ARSession" (runs the world's AR session),
// "ARSessionOrigin" (session space, with the plane, anchor and camera managers; on the desktop
// with a renderer, the simulated room drawn where the camera image would be), "AREnvironment"
// (pins the arena to an anchor when tracking starts), the AR pose and camera handlers on the
// player and its camera, and the scan line in front of the camera. The persistent game manager
// is handed the session objects; in plain 3D mode they are switched off, as the manager does.
// With the run's arSim option the session is the desktop's simulated room.
#pragma once

struct Arena;
struct SceneData;

namespace engine {
class Entity;
class World;
struct SimulatedARConfig;
}  // namespace engine

struct ARSessionObjects {
    engine::Entity* session = nullptr;
    engine::Entity* origin = nullptr;
    engine::Entity* environment = nullptr;
    engine::Entity* scanLine = nullptr;  // null without a player camera
};

ARSessionObjects BuildARSession(engine::World& world, const Arena& arena, const SceneData& data);

// The simulated room's settings the level uses (the table stands in front of the player).
engine::SimulatedARConfig LevelSimulatedARConfig();
