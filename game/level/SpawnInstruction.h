// SpawnInstruction: one step of a hand-authored wave, a number of copies of one agent a given
// number of seconds apart. The configuration is a shared, read-only data asset and may be
// missing (the wave then logs and spawns nothing for it).
#pragma once

#include <memory>

#include "game/level/AgentConfiguration.h"

namespace VEZID {

class SpawnInstruction {
public:
    std::shared_ptr<const AgentConfiguration> agentConfiguration;
    float delayToSpawn = 0.0f;  // seconds before this instruction starts and between its copies
    int count = 1;
    // The configuration is compared by identity (the same shared record or not).
    bool operator==(const SpawnInstruction&) const = default;
};

}  // namespace VEZID
