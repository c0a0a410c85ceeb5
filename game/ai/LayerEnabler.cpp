// Logical layer activity from animation states.
#include "game/ai/LayerEnabler.h"

#include "engine/animation/Animator.h"
#include "game/ai/AIStateMachine.h"
#include "game/ai/RootMotionConfigurator.h"

namespace Morvane {

void LayerEnabler::Register() { engine::AnimatorBehaviours::Register<LayerEnabler>(kName); }

void RegisterAIStateMachineLinks() {
    RootMotionConfigurator::Register();
    LayerEnabler::Register();
}

void LayerEnabler::Configure(const engine::BehaviourSettings& settings) {
    OnEnter = settings.GetBool("onEnter", OnEnter);
    OnExit = settings.GetBool("onExit", OnExit);
}

void LayerEnabler::OnEnter(engine::Animator& animator, const engine::StatePlayback&, int layerIndex) {
    if (AIStateMachine* m = _stateMachine.Get()) m->SetLayerActive(animator.GetLayerName(layerIndex), OnEnter);
}

void LayerEnabler::OnExit(engine::Animator& animator, const engine::StatePlayback&, int layerIndex) {
    if (AIStateMachine* m = _stateMachine.Get()) m->SetLayerActive(animator.GetLayerName(layerIndex), OnExit);
}

}  // namespace Morvane
