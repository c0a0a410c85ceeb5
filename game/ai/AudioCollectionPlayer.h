// Animation-state link that plays one-shots from an audio collection when the animation sends
// a command: a whole number read from an animator float parameter named after the command
// channel ("ComChannel1" ...), or from a custom curve over the state's normalised time. A new
// command above 0 plays a random clip of bank (command - 1, clamped to the banks) at the
// character; a command held for many frames plays once. Nothing plays while a layer named in
// the exclusions is active, or on a non-base layer at weight 0. Controllers list it as
// "AudioCollectionPlayer" with the settings "collection", "commandChannel" (0..3) and
// "layerExclusions" (layer names separated by commas).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/ai/AIStateMachineLink.h"
#include "game/ai/AITypes.h"
#include "game/audio/AudioLayer.h"
#include "game/audio/CustomCurve.h"

namespace Morvane {

class AudioAssets;
class AudioManager;

class AudioCollectionPlayer : public AIStateMachineLink {
public:
    static constexpr const char* kName = "AudioCollectionPlayer";

    // Editor-set.
    ComChannelName _commandChannel = ComChannelName::ComChannel1;
    AudioCollectionPtr _collection;
    std::shared_ptr<const CustomCurve> _customCurve;  // may be empty
    std::vector<std::string> _layerExclusions;

    static void Register(std::shared_ptr<const AudioAssets> assets);

    int previousCommand() const { return _previousCommand; }

    void Configure(const engine::BehaviourSettings& settings) override;
    void OnEnter(engine::Animator& animator, const engine::StatePlayback& info, int layerIndex) override;
    void OnUpdate(engine::Animator& animator, const engine::StatePlayback& info, int layerIndex) override;

private:
    std::shared_ptr<const AudioAssets> m_assets;
    int _previousCommand = 0;
    engine::Ref<AudioManager> _audioManager;
    int _commandChannelHash = 0;
};

}  // namespace Morvane
