// The state-enter one-shot.
#include "game/audio/AudioOnEnter.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AudioAssets.h"
#include "game/audio/AudioManager.h"

namespace Morvane {

// Plays a state's sound through the audio manager. Register installs a factory that hands each new
// behaviour the shared assets, Configure resolves the collection by name, and OnEnter reads that
// collection. The factory holds the assets by value, so they outlive the caller's pointer.
void AudioOnEnter::Register(std::shared_ptr<const AudioAssets> assets) {
    engine::AnimatorBehaviours::Register(kName, [assets] {
        auto b = std::make_unique<AudioOnEnter>();
        b->m_assets = assets;
        return std::unique_ptr<engine::StateBehaviour>(std::move(b));
    });
}

void AudioOnEnter::Configure(const engine::BehaviourSettings& settings) {
    _bank = settings.GetInt("bank", _bank);
    const std::string name = settings.GetString("collection");
    // No name keeps a collection that is already set, whereas an unknown name clears it below.
    if (name.empty()) return;
    _audioCollection = m_assets ? m_assets->FindCollection(name) : nullptr;
    if (!_audioCollection)
        engine::Log::Error("[AudioOnEnter] unknown audio collection \"{}\"; the state plays no sound", name);
}

void AudioOnEnter::OnEnter(engine::Animator& animator, const engine::StatePlayback&, int) {
    if (!_audioCollection) return;
    engine::World& world = animator.GetWorld();
    AudioManager* manager = AudioManager::instance(world);
    if (!manager) return;
    const AudioCollection& c = *_audioCollection;
    // A null clip is harmless here: the manager then plays nothing and returns 0.
    manager->PlayOneShotSound(c.audioGroup(), c.GetClip(_bank, world.GetRandom()), animator.GetTransform().Position(),
                              c.volume(), c.spatialBlend(), c.priority());
}

}  // namespace Morvane
