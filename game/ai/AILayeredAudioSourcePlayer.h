// Animation-state link that plays an audio collection on the character's layered audio source,
// on the layer of its animation state: when the state is entered (on the base layer, or on
// another layer whose weight is above one half) with a chance of `_random`, and again whenever
// the layer's weight rises above one half while the state plays; a layer that fades out stops
// its sound. Controllers list it as "AILayeredAudioSourcePlayer" with the settings "collection"
// (a collection name), "bank", "looping", "stopOnExit" and "random".
#pragma once

#include <memory>

#include "game/ai/AIStateMachineLink.h"
#include "game/audio/AudioLayer.h"

namespace Morvane {

class AudioAssets;

class AILayeredAudioSourcePlayer : public AIStateMachineLink {
public:
    static constexpr const char* kName = "AILayeredAudioSourcePlayer";

    // Editor-set.
    AudioCollectionPtr _collection;
    int _bank = 0;
    bool _looping = true;
    bool _stopOnExit = false;
    float _random = 1.0f;  // chance of playing

    // Registers the link under kName; its collections are looked up in `assets`.
    static void Register(std::shared_ptr<const AudioAssets> assets);

    void Configure(const engine::BehaviourSettings& settings) override;
    void OnEnter(engine::Animator& animator, const engine::StatePlayback& info, int layerIndex) override;
    void OnUpdate(engine::Animator& animator, const engine::StatePlayback& info, int layerIndex) override;
    void OnExit(engine::Animator& animator, const engine::StatePlayback& info, int layerIndex) override;

private:
    bool Chance(engine::Animator& animator) const;

    std::shared_ptr<const AudioAssets> m_assets;
    float _prevLayerWeight = 0.0f;
};

}  // namespace Morvane
