// EnemySFX: drawing an enemy's clip by name.
#include "game/enemies/EnemySFX.h"

#include "engine/core/Random.h"
#include "game/audio/AudioCollection.h"

namespace VEZID {
namespace {

// Turns a sound name into one clip by an exact, case-sensitive match; the empty check comes first
// because Draw's range of 0 to the clip count would hold no valid index.
engine::AudioClipPtr Draw(const std::vector<engine::AudioClipPtr>& clips, engine::Random& random) {
    if (clips.empty()) return nullptr;
    return clips[static_cast<size_t>(random.Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

engine::AudioClipPtr EnemySFX::GetRandomAudio(std::string_view name, engine::Random& random) const {
    if (name == "Idle") return Draw(idle, random);
    if (name == "Attack") return Draw(attack, random);
    if (name == "Hit") return Draw(hit, random);
    // Null-checked because the collection is optional.
    if (name == "Dead") return dead ? dead->GetClip(0, random) : nullptr;
    return nullptr;
}

}  // namespace VEZID
