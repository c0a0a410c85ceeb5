// What a swarm spawns: how many, and either one fixed enemy template or a collection to draw
// templates from. The instruction keeps its own copy of the collection (a few names), so its
// draws never depend on how long the game tables live.
#pragma once

#include <string>

#include "game/core/ZombieCollection.h"

namespace VEZID {

struct SwarmInstruction {
    int count = 5;                     // how many to spawn
    std::string prefab;                // a fixed enemy template; empty: draw from the collection
    ZombieCollection zombieCollection;  // where templates come from without a fixed one
    bool operator==(const SwarmInstruction&) const = default;
};

}  // namespace VEZID
