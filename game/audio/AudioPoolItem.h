// One voice of the audio manager's pool: an inactive object with an audio source that is woken
// to play one sound at a time and put back to sleep when the sound's length has passed.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"

namespace Morvane {

struct AudioPoolItem {
    engine::Ref<engine::Entity> entity;    // "Pool Item"; its transform places the sound
    engine::Ref<engine::AudioSource> Source;
    float Unimportance = std::numeric_limits<float>::max();
    bool Playing = false;
    // The pending stop, as a game-time deadline the manager checks every frame rather than a
    // routine per sound, so that playing a sound allocates nothing. Negative: none pending.
    double StopAt = -1.0;
    uint64_t StartFrame = 0;  // a stop never lands in the frame the sound started
    uint64_t ID = 0;          // id of the sound now playing
};

}  // namespace Morvane
