// A sound description (data asset): the mixer track it plays on, its volume, spatial blend and
// priority, and banks of interchangeable clips. Collections are loaded once and shared
// read-only; drawing a clip takes the caller's random generator, so a run with the same world
// seed draws the same clips.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/audio/ClipBank.h"

namespace engine {
class Random;
}

namespace Morvane {

class AudioCollection {
public:
    // Editor-set values (the asset's fields) with their defaults.
    std::string _audioGroup;                 // track (mixer group) name
    float _volume = 1.0f;
    float _spatialBlend = 1.0f;              // 0 flat, 1 fully positional
    int _priority = 128;                     // divides the voice's unimportance
    std::vector<ClipBank> _audioClipBanks;

    const std::string& audioGroup() const { return _audioGroup; }
    float volume() const { return _volume; }
    float spatialBlend() const { return _spatialBlend; }
    int priority() const { return _priority; }
    int bankCount() const { return static_cast<int>(_audioClipBanks.size()); }

    // A uniformly drawn clip of bank 0 (see GetClip).
    const engine::AudioClipPtr& audioClip(engine::Random& random) const { return GetClip(0, random); }
    // The collection's indexer: a uniformly drawn clip of bank `bank`; an empty pointer when
    // there are no banks, `bank` is out of range or the bank is empty.
    const engine::AudioClipPtr& GetClip(int bank, engine::Random& random) const;
};

}  // namespace Morvane
