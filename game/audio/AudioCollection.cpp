// Clip draws from a collection's banks.
#include "game/audio/AudioCollection.h"

#include "engine/core/Random.h"

namespace Morvane {

// Draws a clip by random index from one bank. A bad index or empty bank returns a reference to one
// shared empty pointer, without using the generator.
const engine::AudioClipPtr& AudioCollection::GetClip(int bank, engine::Random& random) const {
    static const engine::AudioClipPtr kNone;
    if (bank < 0 || bank >= bankCount()) return kNone;
    const std::vector<engine::AudioClipPtr>& clips = _audioClipBanks[static_cast<size_t>(bank)].Clips;
    if (clips.empty()) return kNone;
    return clips[static_cast<size_t>(random.Range(0, static_cast<int>(clips.size())))];
}

}  // namespace Morvane
