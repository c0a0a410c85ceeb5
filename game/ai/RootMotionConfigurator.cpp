// Root-motion requests from animation states.
#include "game/ai/RootMotionConfigurator.h"

#include "game/ai/AIStateMachine.h"

namespace Morvane {

// Posts a pair of root-motion requests to the state machine, one on entry and its exact negative
// on exit. A flag remembers whether the entry request was sent.
void RootMotionConfigurator::Register() { engine::AnimatorBehaviours::Register<RootMotionConfigurator>(kName); }

void RootMotionConfigurator::Configure(const engine::BehaviourSettings& settings) {
    _rootPosition = settings.GetInt("rootPosition", _rootPosition);
    _rootRotation = settings.GetInt("rootRotation", _rootRotation);
}

void RootMotionConfigurator::OnEnter(engine::Animator&, const engine::StatePlayback&, int) {
    AIStateMachine* m = _stateMachine.Get();
    if (!m) return;
    m->AddRootMotionRequest(_rootPosition, _rootRotation, true);
    _rootMotionProcessed = true;
}

void RootMotionConfigurator::OnExit(engine::Animator&, const engine::StatePlayback&, int) {
    AIStateMachine* m = _stateMachine.Get();
    // Without a sent entry there is nothing to take back. With rootPosition 1, entry posts 1 and
    // exit posts -1; clearing the flag stops a second withdrawal.
    if (!m || !_rootMotionProcessed) return;
    m->AddRootMotionRequest(-_rootPosition, -_rootRotation, false);
    _rootMotionProcessed = false;
}

}  // namespace Morvane
