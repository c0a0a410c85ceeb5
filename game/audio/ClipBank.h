// One bank of an audio collection: clips that can stand in for each other (four groans, three
// footsteps), one of which is drawn at random each time the bank plays.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"

namespace Morvane {

struct ClipBank {
    std::vector<engine::AudioClipPtr> Clips;
};

}  // namespace Morvane
