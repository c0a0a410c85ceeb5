// Melee blows on the player.
#include "game/ai/AIDamageTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/ai/AIStateMachine.h"
#include "game/core/Dispatcher.h"

namespace Morvane {

// Turns trigger contacts with the player into damage messages while an animator float marks the
// blow as live. OnStart looks up the state machine from the top of the hierarchy and takes the
// animator from it; the contact callbacks then test the float afresh. With _oncePerBlow both
// contact callbacks go through Land, and m_blowLanded holds further hits back until OnFixedStep
// sees the float drop. Otherwise OnTriggerStay sends the damage itself.
void AIDamageTrigger::OnStart() {
    AIStateMachine* m = GetEntity().Root()->FindInChildren<AIStateMachine>(true);
    _stateMachine = engine::Ref<AIStateMachine>(m);
    _animator = engine::Ref<engine::Animator>(m ? m->animator() : nullptr);
    _parameterHash = engine::Animator::HashName(settings._parameter);
    if (!m)
        engine::Log::Warn("[AIDamageTrigger] '{}' has no AI state machine above it: it hurts nobody",
                          GetEntity().Name());
    else if (!_animator)
        engine::Log::Warn("[AIDamageTrigger] '{}': its state machine has no animator: it hurts nobody",
                          GetEntity().Name());
    else if (!_animator->HasParameter(_parameterHash))
        engine::Log::Warn("[AIDamageTrigger] '{}': the animator has no parameter \"{}\": it hurts nobody",
                          GetEntity().Name(), settings._parameter);
}

bool AIDamageTrigger::ParameterLive() const {
    engine::Animator* anim = _animator.Get();
    // The comparison is strict, so a float of exactly 0.9 is not live. A lost animator or an
    // absent parameter also reads as not live.
    return anim && anim->HasParameter(_parameterHash) && anim->GetFloat(_parameterHash) > kLiveThreshold;
}

bool AIDamageTrigger::BlowIsLive(engine::Collider& other) const {
    return other.GetEntity().HasTag("Player") && ParameterLive();
}

// Runs before the step's contacts: a blow that is over makes room for the next.
void AIDamageTrigger::OnFixedStep() {
    // A float going 1.0, 0.95, 0.5 is one blow: the flag survives the 0.95 and falls at 0.5.
    if (m_blowLanded && !ParameterLive()) m_blowLanded = false;
}

void AIDamageTrigger::OnTriggerBegin(engine::Collider& other) {
    if (!BlowIsLive(other)) return;
    _firstContact = true;
    // The hand came in with the blow live: it lands now, not a step later.
    if (settings._oncePerBlow) Land(other);
}

void AIDamageTrigger::Land(engine::Collider& other) {
    AIStateMachine* m = _stateMachine.Get();
    if (m_blowLanded || !m || m->boneControlType() != AIBoneControlType::Animated) return;
    Dispatcher* d = other.GetEntity().Get<Dispatcher>();
    if (!d) return;
    // Set after the Dispatcher check, so a contact that cannot receive the hit does not use up the
    // blow, and before the call, so the flag already stands while the hit is handled.
    m_blowLanded = true;
    d->Dispatch("TakeHit", {engine::Value(&GetEntity()), settings._damageAmount, settings._doDamageSound,
                            settings._doPainSound});
}

void AIDamageTrigger::OnTriggerStay(engine::Collider& other) {
    if (settings._oncePerBlow) {
        // Catches a hand that was already touching the player when the blow went live, which
        // brings no new begin event.
        if (BlowIsLive(other)) Land(other);
        return;
    }
    AIStateMachine* m = _stateMachine.Get();
    if (!m || m->boneControlType() != AIBoneControlType::Animated) return;
    if (!BlowIsLive(other)) return;
    if (Dispatcher* d = other.GetEntity().Get<Dispatcher>())
        d->Dispatch("TakeDamage", {engine::Value(&GetEntity()), settings._damageAmount,
                                   settings._doDamageSound && _firstContact, settings._doPainSound});
    // Lowered after the message is built, so the contact's first damaging step still carries the
    // sound request.
    _firstContact = false;
}

}  // namespace Morvane
