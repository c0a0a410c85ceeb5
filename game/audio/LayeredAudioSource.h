// One character's audio source shared by several layers (the animator's layers): each layer may
// play a collection's bank, and the highest-indexed layer that is playing is the one heard. The
// audio manager makes one per registered source (a component on the manager's own object, so
// it goes when the manager goes) and calls Update once a frame; nothing else drives it.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/audio/AudioLayer.h"
#include "game/audio/ILayeredAudioSource.h"

namespace Morvane {

class AudioManager;

class LayeredAudioSource : public engine::Component, public ILayeredAudioSource {
public:
    // `layers` idle layers driving `source`; `manager` routes the output to track groups.
    LayeredAudioSource(engine::Ref<engine::AudioSource> source, int layers, engine::Ref<AudioManager> manager = {});
    // A copy would drive the same source twice.
    LayeredAudioSource(const LayeredAudioSource&) = delete;

    engine::AudioSource* audioSource() const { return _audioSource.Get(); }
    // Index of the layer being heard, -1 for none.
    int ActiveLayer() const { return _activeLayer; }
    int LayerCount() const { return static_cast<int>(_audioLayers.size()); }
    // Layer `index` (must be below LayerCount()).
    const AudioLayer& Layer(int index) const { return _audioLayers[static_cast<size_t>(index)]; }

    bool Play(const AudioCollectionPtr& pool, int bank, int layer, bool looping = true) override;
    void Stop(int layerIndex) override;
    void Mute(int layerIndex, bool mute) override;
    void Mute(bool mute) override;

    // Once per frame: advances every layer by the frame's (game) duration, draws new clips for
    // looping layers whose clip ended, retires one-shot layers that ended, and puts the winning
    // layer's clip on the source when the winner changed or started a new clip.
    void Update();

private:
    void PutOnSource(engine::AudioSource& source, const AudioLayer& layer);

    engine::Ref<engine::AudioSource> _audioSource;
    std::vector<AudioLayer> _audioLayers;
    int _activeLayer = -1;
    engine::Ref<AudioManager> _manager;
};

}  // namespace Morvane
