// The controller that finishes a zombie's death for its state machine: the zombie handler on
// the same object implements it. The AI reaches it through this interface so the ai floor
// never includes the enemies floor above it.
#pragma once

namespace Morvane {

class IDeathHandler {
public:
    virtual ~IDeathHandler() = default;
    // Dead: counted out and its loot dropped; with `destroy` the body goes back to the pool.
    virtual void HandleDead(bool destroy) = 0;
};

}  // namespace Morvane
