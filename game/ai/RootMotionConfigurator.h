// Animation-state link: while its state plays, the character is moved (position) and/or
// turned (rotation) by the animation instead of by the navigation agent. Controllers list it
// as "RootMotionConfigurator" with the settings "rootPosition" and "rootRotation" (ints).
#pragma once

#include "game/ai/AIStateMachineLink.h"

namespace Morvane {

class RootMotionConfigurator : public AIStateMachineLink {
public:
    static constexpr const char* kName = "RootMotionConfigurator";

    // Editor-set.
    int _rootPosition = 0;
    int _rootRotation = 0;

    static void Register();
    bool rootMotionProcessed() const { return _rootMotionProcessed; }

    void Configure(const engine::BehaviourSettings& settings) override;
    void OnEnter(engine::Animator& animator, const engine::StatePlayback& info, int layerIndex) override;
    void OnExit(engine::Animator& animator, const engine::StatePlayback& info, int layerIndex) override;

private:
    bool _rootMotionProcessed = false;
};

}  // namespace Morvane
