// The synthetic room of the desktop's simulated AR session, in session space (metres, the
// floor's top at y = floorY): a floor, four walls and a table. The session detects the floor
// and the table top as planes; on the desktop the room is drawn where a phone would show its
// camera image (BuildVisual), so only runs with a renderer build it.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Entity;
class World;

struct SimulatedRoom {
    glm::vec2 floorSize{36.0f, 36.0f};  // x, z, centred on the session origin
    float floorY = 0.0f;
    float wallHeight = 3.5f;
    float wallThickness = 0.3f;
    glm::vec3 tableCenter{1.5f, 0.0f, 3.0f};  // on the floor, under the middle of the top
    glm::vec2 tableSize{1.6f, 0.9f};          // top, x and z
    float tableHeight = 0.75f;

    float TableTopY() const { return floorY + tableHeight; }

    // The drawn room as a child of `parent` (the session origin's object): "SimulatedRoom"
    // with "Floor", "Walls" and "Table". The floor is drawn a little below floorY, so flat
    // scenery placed on the floor wins the depth test over it.
    Entity* BuildVisual(World& world, Entity* parent) const;
};

}  // namespace engine
