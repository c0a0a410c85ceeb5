// Melee zone: flags the state machine on the other body's hierarchy root.
#include "game/ai/MeleeZoneTrigger.h"

#include "engine/physics/Collider.h"
#include "game/ai/AIStateMachine.h"

namespace Morvane {

// Only bodies count: a character's sensor and target spheres reach far beyond its body and
// would put it in melee range from across the yard.
static AIStateMachine* MachineOf(engine::Collider& other) {
    if (other.IsTrigger()) return nullptr;
    return other.GetEntity().Root()->Get<AIStateMachine>();
}

void MeleeZoneTrigger::OnTriggerBegin(engine::Collider& other) {
    if (AIStateMachine* m = MachineOf(other)) m->setInMeleeRange(true);
}

void MeleeZoneTrigger::OnTriggerEnd(engine::Collider& other) {
    if (AIStateMachine* m = MachineOf(other)) m->setInMeleeRange(false);
}

}  // namespace Morvane
