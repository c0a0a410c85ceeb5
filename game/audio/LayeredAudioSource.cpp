// The layer walk of a layered audio source.
#include "game/audio/LayeredAudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/audio/AudioManager.h"

namespace Morvane {

LayeredAudioSource::LayeredAudioSource(engine::Ref<engine::AudioSource> source, int layers,
                                       engine::Ref<AudioManager> manager)
    : _audioSource(source), _manager(manager) {
    AudioLayer idle;
    idle.Looping = false;
    _audioLayers.assign(static_cast<size_t>(std::max(layers, 0)), idle);
}

bool LayeredAudioSource::Play(const AudioCollectionPtr& pool, int bank, int layer, bool looping) {
    if (layer < 0 || layer >= LayerCount()) return false;
    AudioLayer& l = _audioLayers[static_cast<size_t>(layer)];
    // Asked again for what it already plays: carry on rather than start over.
    if (l.Collection == pool && l.Bank == bank && l.Looping == looping) return true;
    l.Collection = pool;
    l.Bank = bank;
    l.Looping = looping;
    l.Clip.reset();
    l.Muted = false;
    l.Time = 0.0f;
    l.Duration = 0.0f;
    return true;
}

void LayeredAudioSource::Stop(int layerIndex) {
    if (layerIndex < 0 || layerIndex >= LayerCount()) return;
    AudioLayer& l = _audioLayers[static_cast<size_t>(layerIndex)];
    l.Looping = false;
    l.Time = l.Duration;
}

void LayeredAudioSource::Mute(int layerIndex, bool mute) {
    if (layerIndex < 0 || layerIndex >= LayerCount()) return;
    _audioLayers[static_cast<size_t>(layerIndex)].Muted = mute;
}

void LayeredAudioSource::Mute(bool mute) {
    for (AudioLayer& l : _audioLayers) l.Muted = mute;
}

void LayeredAudioSource::Update() {
    engine::AudioSource* source = _audioSource.Get();
    if (!source) return;
    engine::World& world = GetWorld();
    const float dt = world.GetTime().DeltaTime();

    int winner = -1;
    bool restart = false;
    for (int i = LayerCount() - 1; i >= 0; --i) {
        AudioLayer& l = _audioLayers[static_cast<size_t>(i)];
        if (!l.Collection) continue;
        l.Time += dt;
        if (l.Time <= l.Duration) {
            winner = std::max(winner, i);
            continue;
        }
        if (l.Looping || !l.Clip) {
            const engine::AudioClipPtr& next = l.Collection->GetClip(l.Bank, world.GetRandom());
            if (!next) continue;  // an empty bank: nothing to draw, the layer waits as it is
            const float length = next->LengthSeconds();
            // The same clip again keeps its phase, so a looping bank of one clip never jumps.
            l.Time = (next == l.Clip && length > 0.0f) ? std::fmod(l.Time, length) : 0.0f;
            l.Duration = length;
            l.Clip = next;
            if (winner < i) restart = true;  // the top-most playing layer started a new clip
            winner = std::max(winner, i);
        } else {
            l.Clip.reset();
            l.Collection.reset();
            l.Bank = 0;
            l.Looping = false;
            l.Time = 0.0f;
            l.Duration = 0.0f;
        }
    }

    if (restart || winner != _activeLayer) {
        if (winner == -1) {
            source->Stop();
            source->SetClip(nullptr);
            _activeLayer = -1;
            return;
        }
        PutOnSource(*source, _audioLayers[static_cast<size_t>(winner)]);
        _activeLayer = winner;
    }

    if (_activeLayer >= 0) {
        const AudioLayer& active = _audioLayers[static_cast<size_t>(_activeLayer)];
        source->settings.volume = (active.Muted || !active.Collection) ? 0.0f : active.Collection->volume();
    }
}

void LayeredAudioSource::PutOnSource(engine::AudioSource& source, const AudioLayer& layer) {
    source.SetClip(layer.Clip);
    source.settings.volume = layer.Muted ? 0.0f : layer.Collection->volume();
    source.settings.spatialBlend = layer.Collection->spatialBlend();
    source.settings.loop = false;
    if (AudioManager* manager = _manager.Get()) {
        const engine::AudioMixer::Group* group = manager->GetAudioGroupFromTrackName(layer.Collection->audioGroup());
        source.settings.mixerGroup = group ? group->name : std::string();
    }
    if (source.IsEnabledInTree()) source.Play();
    // After Play, so that it seeks the playback just started (while stopped it sets where the
    // next Play begins).
    source.SetTime(layer.Time);
}

}  // namespace Morvane
