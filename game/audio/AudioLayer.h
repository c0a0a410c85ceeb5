// One layer of a layered audio source: which collection and bank it plays, the clip drawn for
// it and how far into that clip it is. A layer without a collection is idle.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "game/audio/AudioCollection.h"

namespace Morvane {

using AudioCollectionPtr = std::shared_ptr<const AudioCollection>;

struct AudioLayer {
    engine::AudioClipPtr Clip;
    AudioCollectionPtr Collection;  // none: the layer is idle
    int Bank = 0;
    bool Looping = true;
    float Time = 0.0f;      // seconds into Clip
    float Duration = 0.0f;  // Clip's length
    bool Muted = false;
};

}  // namespace Morvane
