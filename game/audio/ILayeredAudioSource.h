// What a character's state machine asks of its layered audio source: play a collection's bank
// on a layer, stop a layer, mute a layer or all of them. Keep it as an
// engine::Ref<ILayeredAudioSource>: it reads null once the audio manager that made it is gone.
#pragma once

#include "game/audio/AudioLayer.h"

namespace Morvane {

class ILayeredAudioSource {
public:
    virtual ~ILayeredAudioSource() = default;

    // False for a layer index beyond the source's layers.
    virtual bool Play(const AudioCollectionPtr& pool, int bank, int layer, bool looping = true) = 0;
    virtual void Stop(int layerIndex) = 0;
    virtual void Mute(int layerIndex, bool mute) = 0;
    virtual void Mute(bool mute) = 0;
};

}  // namespace Morvane
