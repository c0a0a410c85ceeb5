// Clip library lookups.
#include "engine/audio/AudioClips.h"

namespace engine {

// Keeps clips in a plain list searched from the front by name. Replacing a clip reuses its slot,
// so names stay unique and the order holds, while holders of the old clip's shared pointer keep
// it.
bool AudioClips::Add(AudioClipPtr clip) {
    if (!clip) return false;
    for (AudioClipPtr& c : m_clips)
        if (c->Name() == clip->Name()) {
            c = std::move(clip);
            return true;
        }
    m_clips.push_back(std::move(clip));
    return true;
}

AudioClipPtr AudioClips::Find(std::string_view name) const {
    for (const AudioClipPtr& c : m_clips)
        if (c->Name() == name) return c;
    return nullptr;
}

size_t AudioClips::TotalSamples() const {
    size_t n = 0;
    for (const AudioClipPtr& c : m_clips) n += static_cast<size_t>(c->SampleCount());
    return n;
}

}  // namespace engine
