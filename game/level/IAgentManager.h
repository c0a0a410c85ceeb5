// The shared agent manager: every agent of a level announces here when it enters play and
// when it dies, and the level manager listens to count the living enemies. One instance is
// shared by the level manager and all agents through Binder<IAgentManager>.
#pragma once

#include "engine/core/Event.h"

namespace VEZID {

class Agent;

class IAgentManager {
public:
    // The agent pointer is valid only during the call. Subscribers keep the returned token
    // and drop it when they go away, so a callback never outlives its owner.
    engine::Event<Agent*> OnCreated;    // an agent entered play
    engine::Event<Agent*> OnDestroyed;  // an agent died in play
};

}  // namespace VEZID
