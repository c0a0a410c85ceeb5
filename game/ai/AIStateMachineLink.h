// Base of the animation-state behaviours that talk to the character's AI state machine. The
// machine hands itself to every link of its animator at its start; a link does nothing
// before that.
#pragma once

#include "engine/animation/StateBehaviour.h"
#include "engine/core/Ref.h"

namespace Morvane {

class AIStateMachine;

class AIStateMachineLink : public engine::StateBehaviour {
public:
    AIStateMachine* stateMachine() const;
    void setStateMachine(AIStateMachine* m);

protected:
    engine::Ref<AIStateMachine> _stateMachine;
};

}  // namespace Morvane
