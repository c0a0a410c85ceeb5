// Logical layer activity from animation states.
#include "game/ai/LayerEnabler.h"

#include "engine/animation/Animator.h"
#include "game/ai/AIStateMachine.h"
#include "game/ai/RootMotionConfigurator.h"

namespace Morvane {

// Forwards a state's entry and exit to the character's state machine as a flag on the state's
// layer. Configure reads the two values, and each hook sends its own one.
void LayerEnabler::Register() { engine::AnimatorBehaviours::Register<LayerEnabler>(kName); }

void RegisterAIStateMachineLinks() {
    RootMotionConfigurator::Register();
    LayerEnabler::Register();
}

// A missing key keeps the value already held, which is false by default.
void LayerEnabler::Configure(const engine::BehaviourSettings& values) {
    settings.OnEnter = values.GetBool("onEnter", settings.OnEnter);
    settings.OnExit = values.GetBool("onExit", settings.OnExit);
}

// The index is turned into a name because the state machine keys layers by name, as the exclusions
// in AudioCollectionPlayer do.
void LayerEnabler::OnEnter(engine::Animator& animator, const engine::StatePlayback&, int layerIndex) {
    if (AIStateMachine* m = _stateMachine.Get()) m->SetLayerActive(animator.GetLayerName(layerIndex), settings.OnEnter);
}

void LayerEnabler::OnExit(engine::Animator& animator, const engine::StatePlayback&, int layerIndex) {
    if (AIStateMachine* m = _stateMachine.Get()) m->SetLayerActive(animator.GetLayerName(layerIndex), settings.OnExit);
}

}  // namespace Morvane
