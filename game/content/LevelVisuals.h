// The yard's looks, made in code: mesh renderers on the arena's static boxes (a patchy dirt
// ground, block walls with caps and pillars, wooden crates, a parked car with wheels and
// windows, fence posts), grass, trees and lamp posts outside the walls, the sun-and-moon light
// that the level clock turns (DayNightLighting) and, for a level that has no camera of its
// own, a view from the player's eyes (LevelViewCamera). In AR (the game manager's IsAR) the
// room is the backdrop: the yard's ground, the puddles, the land and trees outside and the
// sky colour are left out, and the arena's walls, crates, car and posts stand in the room.
//
// Everything here is data for the renderer: no collider, no per-frame work besides the
// lighting's few assignments. Headless runs never make a renderer, so the pieces only cost
// their creation when the level loads.
#pragma once

#include <glm/vec4.hpp>

struct Arena;
class DayAndNightControl;

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace LevelVisuals {

// Colours of the yard, for the pieces and for tests that look for them in a picture.
inline constexpr glm::vec4 kDirt{0.47f, 0.37f, 0.25f, 1.0f};
inline constexpr glm::vec4 kGrass{0.24f, 0.32f, 0.17f, 1.0f};
inline constexpr glm::vec4 kWall{0.52f, 0.50f, 0.47f, 1.0f};
inline constexpr glm::vec4 kWood{0.50f, 0.34f, 0.18f, 1.0f};
inline constexpr glm::vec4 kCarPaint{0.55f, 0.12f, 0.10f, 1.0f};

// Eye height of the fallback view above the player's feet.
inline constexpr float kEyeHeight = 1.6f;

}  // namespace LevelVisuals

// Dresses the arena's boxes, adds the scenery and the light under a root "LevelVisuals", and
// gives the level clock its lighting (the clock may be null: the light then stays at noon).
// Returns the root.
engine::Entity* BuildLevelVisuals(engine::World& world, const Arena& arena, DayAndNightControl* clock);
