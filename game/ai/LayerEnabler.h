// Animation-state link: marks the layer of its state logically active or inactive on the
// character's state machine when the state is entered (OnEnter) and left (OnExit). Marking a
// layer inactive also stops that layer's sound. Controllers list it as "LayerEnabler" with the
// settings "onEnter" and "onExit" (bools).
#pragma once

#include "game/ai/AIStateMachineLink.h"

namespace Morvane {

class LayerEnabler : public AIStateMachineLink {
public:
    static constexpr const char* kName = "LayerEnabler";

    // Editor-set: whether the layer is active after entering and after leaving the state (held
    // apart from the hooks of the same names).
    struct Settings {
        bool OnEnter = false;
        bool OnExit = false;
        bool operator==(const Settings&) const = default;
    };
    Settings settings;

    static void Register();

    void Configure(const engine::BehaviourSettings& settings) override;
    void OnEnter(engine::Animator& animator, const engine::StatePlayback& info, int layerIndex) override;
    void OnExit(engine::Animator& animator, const engine::StatePlayback& info, int layerIndex) override;
};

// Registers the AI framework's animation-state links (RootMotionConfigurator, LayerEnabler)
// with the animator's behaviour registry. Safe to call more than once.
void RegisterAIStateMachineLinks();

}  // namespace Morvane
