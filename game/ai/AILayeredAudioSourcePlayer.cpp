// Layered sounds from animation states.
#include "game/ai/AILayeredAudioSourcePlayer.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ai/AIStateMachine.h"
#include "game/audio/AudioAssets.h"

namespace Morvane {

// Starts and stops sounds on the character's state machine as animation states come and go.
// Register installs a factory that gives new links the shared assets, and Configure uses them to
// turn a collection name into a collection. OnEnter, OnUpdate and OnExit do nothing until a state
// machine is bound to the link. _prevLayerWeight carries the layer's weight from one callback to
// the next.
void AILayeredAudioSourcePlayer::Register(std::shared_ptr<const AudioAssets> assets) {
    // The factory holds its own share of the assets, so they stay alive for links created long
    // after Register returns.
    engine::AnimatorBehaviours::Register(kName, [assets] {
        auto b = std::make_unique<AILayeredAudioSourcePlayer>();
        b->m_assets = assets;
        return std::unique_ptr<engine::StateBehaviour>(std::move(b));
    });
}

void AILayeredAudioSourcePlayer::Configure(const engine::BehaviourSettings& settings) {
    // The present member values go in as fallbacks for the settings.
    _bank = settings.GetInt("bank", _bank);
    _looping = settings.GetBool("looping", _looping);
    _stopOnExit = settings.GetBool("stopOnExit", _stopOnExit);
    _random = settings.GetFloat("random", _random);
    const std::string name = settings.GetString("collection");
    // A link without a collection name is not an error; it returns before the lookup and keeps the
    // collection it has.
    if (name.empty()) return;
    _collection = m_assets ? m_assets->FindCollection(name) : nullptr;
    if (!_collection)
        engine::Log::Error("[AILayeredAudioSourcePlayer] unknown audio collection \"{}\"; the state plays no sound",
                           name);
}

bool AILayeredAudioSourcePlayer::Chance(engine::Animator& animator) const {
    // With _random at 0.25 a draw of 0.2 plays and 0.3 does not. Each call uses up a number from
    // the world's generator, so callers ask only once the sound is otherwise due.
    return animator.GetWorld().GetRandom().Value() <= _random;
}

void AILayeredAudioSourcePlayer::OnEnter(engine::Animator& animator, const engine::StatePlayback&,
                                              int layerIndex) {
    AIStateMachine* m = _stateMachine.Get();
    if (!m) return;
    const float weight = animator.GetLayerWeight(layerIndex);
    if (_collection) {
        // The base layer plays whatever its weight; another layer at exactly 0.5 is stopped
        // instead.
        if (layerIndex == 0 || weight > 0.5f) {
            if (Chance(animator)) m->PlayAudio(_collection, _bank, layerIndex, _looping);
        } else {
            m->StopAudio(layerIndex);
        }
    }
    _prevLayerWeight = weight;
}

void AILayeredAudioSourcePlayer::OnUpdate(engine::Animator& animator, const engine::StatePlayback&,
                                               int layerIndex) {
    AIStateMachine* m = _stateMachine.Get();
    if (!m) return;
    const float weight = animator.GetLayerWeight(layerIndex);
    // A steady weight does nothing, so the sound is not rolled for or started again every frame.
    if (weight != _prevLayerWeight && _collection) {
        if (weight > 0.5f) {
            if (Chance(animator)) m->PlayAudio(_collection, _bank, layerIndex, true);
        } else {
            m->StopAudio(layerIndex);
        }
    }
    _prevLayerWeight = weight;
}

void AILayeredAudioSourcePlayer::OnExit(engine::Animator&, const engine::StatePlayback&, int layerIndex) {
    AIStateMachine* m = _stateMachine.Get();
    if (m && _stopOnExit) m->StopAudio(layerIndex);
}

}  // namespace Morvane
