// A library of clips by name. Game data names its sounds; this is where the names are looked
// up. Adding under a name that is taken replaces the clip (the newest wins).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioClips {
public:
    // False for a null clip.
    bool Add(AudioClipPtr clip);
    // nullptr for an unknown name.
    AudioClipPtr Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    int Count() const { return static_cast<int>(m_clips.size()); }
    // In the order they were first added.
    const std::vector<AudioClipPtr>& All() const { return m_clips; }
    // Sum of every clip's samples (for the start-up log line and the memory budget).
    size_t TotalSamples() const;

private:
    std::vector<AudioClipPtr> m_clips;
};

}  // namespace engine
