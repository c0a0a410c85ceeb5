// Animation-state behaviour: when its state is entered, plays a random clip of one bank of an
// audio collection as a one-shot at the animated character, on the collection's track with the
// collection's volume, spatial blend and priority. Controllers list it as "AudioOnEnter" with
// the settings "collection" (a collection name) and "bank".
#pragma once

#include <memory>

#include "engine/animation/StateBehaviour.h"
#include "game/audio/AudioLayer.h"

namespace Morvane {

class AudioAssets;

class AudioOnEnter : public engine::StateBehaviour {
public:
    static constexpr const char* kName = "AudioOnEnter";

    // Editor-set.
    AudioCollectionPtr _audioCollection;
    int _bank = 0;

    // Registers the behaviour under kName; its collections are looked up in `assets`.
    static void Register(std::shared_ptr<const AudioAssets> assets);

    void Configure(const engine::BehaviourSettings& settings) override;
    void OnEnter(engine::Animator& animator, const engine::StatePlayback& info, int layerIndex) override;

private:
    std::shared_ptr<const AudioAssets> m_assets;
};

}  // namespace Morvane
