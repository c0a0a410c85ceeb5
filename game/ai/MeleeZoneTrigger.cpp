// Melee zone: flags the state machine on the other body's hierarchy root.
#include "game/ai/MeleeZoneTrigger.h"

#include "engine/physics/Collider.h"
#include "game/ai/AIStateMachine.h"

namespace Morvane {

// Only the character's own body counts. Its sensor and target spheres reach far beyond it and
// would put it in melee range from across the yard; its limbs swing in and out with every
// swipe, and one leaving would take it out of range while it stands in the zone.
static AIStateMachine* MachineOf(engine::Collider& other) {
    if (other.IsTrigger()) return nullptr;
    AIStateMachine* m = other.GetEntity().Root()->Get<AIStateMachine>();
    return m && m->TriggerCollider() == &other ? m : nullptr;
}

void MeleeZoneTrigger::OnTriggerBegin(engine::Collider& other) {
    if (AIStateMachine* m = MachineOf(other)) m->setInMeleeRange(true);
}

void MeleeZoneTrigger::OnTriggerEnd(engine::Collider& other) {
    if (AIStateMachine* m = MachineOf(other)) m->setInMeleeRange(false);
}

}  // namespace Morvane
