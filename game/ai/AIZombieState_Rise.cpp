// Rise: choosing and starting the rise animation, and waiting for its end.
#include "game/ai/AIZombieState_Rise.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/ai/AIZombieStateMachine.h"

namespace Morvane {
namespace {

constexpr const char* kRiseLayer = "Cinematic";
constexpr const char* kBaseLayer = "Base Layer";

}  // namespace

AIZombieState_Rise::AIZombieState_Rise()
    : _reanimateFromBackHash(engine::Animator::HashName("Reanimate From Back")),
      _reanimateFromFrontHash(engine::Animator::HashName("Reanimate From Front")),
      _riseHash(engine::Animator::HashName("RiseType")) {}

// The layer index is left at -1, not copied, so the copy looks the layer up in its own animator on
// first entry.
AIZombieState_Rise::AIZombieState_Rise(const AIZombieState_Rise& o)
    : AIZombieState(o),
      settings(o.settings),
      _reanimateFromBackHash(o._reanimateFromBackHash),
      _reanimateFromFrontHash(o._reanimateFromFrontHash),
      _riseHash(o._riseHash) {}

// Quiets the zombie, picks a rise and starts it. OnUpdate then watches the rise layer for the end,
// and OnExitState undoes the animator changes.
void AIZombieState_Rise::OnEnterState() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return;
    zsm->NavAgentControl(false, false);
    zsm->setSpeed(0.0f);
    zsm->setSeeking(0);
    zsm->setFeeding(false);
    zsm->setAttackType(0);
    zsm->ClearTarget();
    if (engine::Collider* c = zsm->TriggerCollider()) c->SetEnabled(false);

    engine::Animator* animator = zsm->animator();
    // Looked up once and kept; while it is still -1, each entry tries again.
    if (animator && _riseLayerIndex == -1) _riseLayerIndex = animator->GetLayerIndex(kRiseLayer);
    // The draw starts at 1 to leave out None. The result is stored in the settings, and
    // OnExitState sets it back to None, so a later visit draws anew.
    if (settings._riseType == RiseType::None)
        settings._riseType = static_cast<RiseType>(GetWorld().GetRandom().Range(1, kRiseTypeCount));
    m_playing = settings._riseType;
    m_waited = 0.0f;
    m_entryStateHash = 0;
    if (animator) {
        // Must be read before the trigger or number is set: OnUpdate takes any other state on this
        // layer as the rise having begun.
        if (_riseLayerIndex >= 0) m_entryStateHash = animator->CurrentState(_riseLayerIndex).fullPathHash;
        // The two reanimations start by trigger, the others by number; Arise_3, for instance, sets
        // 2.
        if (settings._riseType == RiseType::ReanimateFromFront)
            animator->SetTrigger(_reanimateFromFrontHash);
        else if (settings._riseType == RiseType::ReanimateFromBack)
            animator->SetTrigger(_reanimateFromBackHash);
        else
            animator->SetInt(_riseHash, static_cast<int>(settings._riseType));
    }
    // The base layer stays off for the whole rise and is switched on again in OnExitState.
    zsm->SetLayerActive(kBaseLayer, false);
}

AIStateType AIZombieState_Rise::OnUpdate() {
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return AIStateType::Rise;
    engine::Animator* animator = zsm->animator();
    // Without an animator or the layer, the end of a rise could never be seen, so the zombie goes
    // straight to Idle.
    if (!animator || _riseLayerIndex < 0) {
        WarnOnce(kWarnNoRise, "has no \"Cinematic\" layer to rise on; stands up at once");
        return Next(AIStateType::Idle);
    }
    const engine::StatePlayback info = animator->CurrentState(_riseLayerIndex);
    // The layer's resting state keeps counting its own time; only the rise animation's counts.
    if (info.fullPathHash != m_entryStateHash) return info.normalizedTime >= kEndTime ? Next(AIStateType::Idle) : AIStateType::Rise;
    // Time counts only while the layer is still in its entry state, so a long rise that has begun
    // is never cut off by the timeout.
    m_waited += GetWorld().GetTime().DeltaTime();
    if (m_waited > kStartTimeout) {
        WarnOnce(kWarnNoRise, "never began its rise animation; stands up");
        return Next(AIStateType::Idle);
    }
    return AIStateType::Rise;
}

void AIZombieState_Rise::OnExitState() {
    settings._riseType = RiseType::None;
    m_playing = RiseType::None;
    AIZombieStateMachine* zsm = _zombieStateMachine;
    if (!zsm) return;
    // Takes back the number set on entry, so the animator is not left asking for a rise. The
    // reanimation triggers need no such step here.
    if (engine::Animator* animator = zsm->animator()) animator->SetInt(_riseHash, 0);
    zsm->SetLayerActive(kBaseLayer, true);
}

}  // namespace Morvane
