// AgentConfiguration: a data asset describing one kind of enemy a hand-authored wave spawns.
// The copy is made from the template registered under `agentPrefab` (engine Templates), as a
// plain object, not from the object pool: wave copies are destroyed when they die.
#pragma once

#include <string>

namespace VEZID {

class AgentConfiguration {
public:
    std::string agentName;         // descriptive
    std::string agentDescription;  // descriptive
    std::string agentPrefab;       // template name of the Agent to copy; empty: none
};

}  // namespace VEZID
