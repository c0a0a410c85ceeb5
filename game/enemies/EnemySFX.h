// EnemySFX: an enemy's sounds (data asset): idle, attack and hit clips, and a collection for
// its death. GetRandomAudio picks one by name; an empty list or a missing collection gives none.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/audio/AudioLayer.h"

namespace engine {
class Random;
}

namespace VEZID {

class EnemySFX {
public:
    // Editor-set.
    std::vector<engine::AudioClipPtr> idle;
    std::vector<engine::AudioClipPtr> attack;
    std::vector<engine::AudioClipPtr> hit;
    Morvane::AudioCollectionPtr dead;

    const std::vector<engine::AudioClipPtr>& Idle() const { return idle; }
    const std::vector<engine::AudioClipPtr>& Attack() const { return attack; }
    const std::vector<engine::AudioClipPtr>& Hit() const { return hit; }
    const Morvane::AudioCollectionPtr& Dead() const { return dead; }

    // "Idle", "Attack", "Hit": a uniformly drawn clip of that list; "Dead": a clip of bank 0 of
    // the death collection; anything else, or nothing to draw from: none.
    engine::AudioClipPtr GetRandomAudio(std::string_view name, engine::Random& random) const;
};

using EnemySFXPtr = std::shared_ptr<const EnemySFX>;

}  // namespace VEZID
