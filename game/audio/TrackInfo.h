// One track of the audio manager: a mixer group by name, and the fade running on its volume
// parameter (at most one; a new volume request stops it).
#pragma once

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/RoutineHandle.h"

namespace Morvane {

struct TrackInfo {
    std::string Name;
    int Group = engine::AudioMixer::kNoGroup;  // the group's index in the manager's mixer
    engine::RoutineHandle TrackFader;          // null when no fade runs
};

}  // namespace Morvane
