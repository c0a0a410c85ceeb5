// Link binding.
#include "game/ai/AIStateMachineLink.h"

#include "game/ai/AIStateMachine.h"

namespace Morvane {

// Reads and replaces the engine::Ref binding that ties an animation-state behaviour to its
// character's state machine.
AIStateMachine* AIStateMachineLink::stateMachine() const { return _stateMachine.Get(); }
void AIStateMachineLink::setStateMachine(AIStateMachine* m) { _stateMachine = engine::Ref<AIStateMachine>(m); }

}  // namespace Morvane
