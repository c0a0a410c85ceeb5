// Sensor forwarding.
#include "game/ai/AISensor.h"

#include "game/ai/AIStateMachine.h"

namespace Morvane {

// Passes the sphere's three trigger callbacks to the bound state machine as Enter, Stay and Exit
// events. AIStateMachine::OnStart makes the binding through setParentStateMachine; while the
// reference gives null, contacts are dropped.
AIStateMachine* AISensor::parentStateMachine() const { return _parentStateMachine.Get(); }
void AISensor::setParentStateMachine(AIStateMachine* m) { _parentStateMachine = engine::Ref<AIStateMachine>(m); }

void AISensor::OnTriggerBegin(engine::Collider& other) {
    if (AIStateMachine* m = _parentStateMachine.Get()) m->OnTriggerEvent(AITriggerEventType::Enter, other);
}
void AISensor::OnTriggerStay(engine::Collider& other) {
    if (AIStateMachine* m = _parentStateMachine.Get()) m->OnTriggerEvent(AITriggerEventType::Stay, other);
}
void AISensor::OnTriggerEnd(engine::Collider& other) {
    if (AIStateMachine* m = _parentStateMachine.Get()) m->OnTriggerEvent(AITriggerEventType::Exit, other);
}

}  // namespace Morvane
