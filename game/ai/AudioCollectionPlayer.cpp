// Command-driven one-shots from animation states.
#include "game/ai/AudioCollectionPlayer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ai/AIStateMachine.h"
#include "game/audio/AudioAssets.h"
#include "game/audio/AudioManager.h"

namespace Morvane {

// Turns whole-number commands from an animation into single sounds. The registered factory gives
// each new player the shared assets, which Configure needs to find the collection by name. OnEnter
// clears the remembered command and readies the parameter hash; OnUpdate then reads the current
// command and plays only when it differs from the remembered one.
void AudioCollectionPlayer::Register(std::shared_ptr<const AudioAssets> assets) {
    engine::AnimatorBehaviours::Register(kName, [assets] {
        auto b = std::make_unique<AudioCollectionPlayer>();
        b->m_assets = assets;
        return std::unique_ptr<engine::StateBehaviour>(std::move(b));
    });
}

void AudioCollectionPlayer::Configure(const engine::BehaviourSettings& settings) {
    const int channel = settings.GetInt("commandChannel", static_cast<int>(_commandChannel));
    if (channel >= 0 && channel <= 3)
        _commandChannel = static_cast<ComChannelName>(channel);
    else
        engine::Log::Error("[AudioCollectionPlayer] command channel {} is not 0..3; ComChannel1 is used", channel);
    std::stringstream exclusions(settings.GetString("layerExclusions"));
    std::string layer;
    // Names are split at commas without trimming, so "A, B" yields "A" and " B" with its leading
    // space.
    while (std::getline(exclusions, layer, ','))
        if (!layer.empty()) _layerExclusions.push_back(layer);
    const std::string name = settings.GetString("collection");
    if (name.empty()) return;
    _collection = m_assets ? m_assets->FindCollection(name) : nullptr;
    if (!_collection)
        engine::Log::Error("[AudioCollectionPlayer] unknown audio collection \"{}\"; the state plays no sound", name);
}

void AudioCollectionPlayer::OnEnter(engine::Animator& animator, const engine::StatePlayback&, int) {
    _audioManager = engine::Ref<AudioManager>(AudioManager::instance(animator.GetWorld()));
    _previousCommand = 0;
    // A hash of 0 means not computed yet; the name is hashed once and reused on later entries.
    if (_commandChannelHash == 0) _commandChannelHash = engine::Animator::HashName(ComChannelParameterName(_commandChannel));
}

void AudioCollectionPlayer::OnUpdate(engine::Animator& animator, const engine::StatePlayback& info,
                                          int layerIndex) {
    // These early returns leave _previousCommand alone, so a command that starts while muted and
    // is still held afterwards plays then.
    if (layerIndex != 0 && animator.GetLayerWeight(layerIndex) == 0.0f) return;
    AIStateMachine* m = _stateMachine.Get();
    if (!m) return;
    for (const std::string& layer : _layerExclusions)
        if (m->IsLayerActive(layer)) return;

    int command = 0;
    if (_customCurve) {
        // Keeps only the fraction, so a looping state at 2.25 samples the curve at 0.25.
        const float t = info.normalizedTime - std::floor(info.normalizedTime);
        command = static_cast<int>(std::floor(_customCurve->Evaluate(t)));
    }
    // A curve value that floors to 0 hands over to the animator parameter; a negative one does
    // not.
    if (!_customCurve || command == 0) command = static_cast<int>(std::floor(animator.GetFloat(_commandChannelHash)));

    AudioManager* manager = _audioManager.Get();
    if (command > 0 && command != _previousCommand && manager && _collection && _collection->bankCount() > 0) {
        const AudioCollection& c = *_collection;
        // With two banks, command 3 gives index 2, clamped to 1. The bankCount check above keeps
        // the clamp's upper bound from falling below 0.
        const int bank = std::clamp(command - 1, 0, c.bankCount() - 1);
        manager->PlayOneShotSound(c.audioGroup(), c.GetClip(bank, animator.GetWorld().GetRandom()),
                                  m->GetTransform().Position(), c.volume(), c.spatialBlend(), c.priority());
    }
    // Stored even when nothing played. A drop to 0 re-arms the same command: 1, 0, 1 plays twice.
    _previousCommand = command;
}

}  // namespace Morvane
