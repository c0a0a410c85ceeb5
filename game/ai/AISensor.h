// The perception sphere's component: forwards the sphere's trigger contacts (enter, stay,
// exit) to the state machine that owns it, which hands them to its current state.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Morvane {

class AIStateMachine;

class AISensor : public engine::Component {
public:
    AIStateMachine* parentStateMachine() const;
    void setParentStateMachine(AIStateMachine* m);

    void OnTriggerBegin(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerEnd(engine::Collider& other) override;

private:
    engine::Ref<AIStateMachine> _parentStateMachine;
};

}  // namespace Morvane
