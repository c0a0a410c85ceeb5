// Spawn fields: scene components that hand a spawner a world position to place an enemy at.
// A SpawnPoint gives one fixed place, a SpawnArea a random place inside a flat rectangle.
// Mode says how a spawner chooses among its fields (Point and Area draw a field at random;
// the other modes have no field behind them).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class SpawnField : public engine::Component {
public:
    enum class Mode : int { None = 0, Point = 1, Area = 2, Ring = 3, Sphere = 4 };

    SpawnField() = default;
    SpawnField(const SpawnField& o) : engine::Component(o) {}

    // A world position to spawn at; a field may draw it at random each call.
    virtual glm::vec3 GetPosition() = 0;
};

// Name of a mode for log lines ("Point", ...; "Unknown" outside the enumeration).
const char* ToString(SpawnField::Mode mode);
