// A named list of clips (data asset), read-only once made: the music loops of a level, the
// variations of a sound. Lookups and enumeration work as on any list; every operation that
// would change it fails with the error line "Sound List is read only" and changes nothing.
#pragma once

#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"

class SoundList {
public:
    using const_iterator = std::vector<engine::AudioClipPtr>::const_iterator;

    SoundList() = default;
    explicit SoundList(std::vector<engine::AudioClipPtr> clips) : sounds(std::move(clips)) {}

    int Count() const { return static_cast<int>(sounds.size()); }
    bool IsReadOnly() const { return true; }
    // Clip `index`; an empty pointer (and an error line) for an index out of range.
    const engine::AudioClipPtr& operator[](int index) const;
    // -1 for no clip, else the first index that holds `clip`, or -1.
    int IndexOf(const engine::AudioClipPtr& clip) const;
    bool Contains(const engine::AudioClipPtr& clip) const { return IndexOf(clip) >= 0; }
    const_iterator begin() const { return sounds.begin(); }
    const_iterator end() const { return sounds.end(); }
    // Copies every clip into `array` from `arrayIndex` on; false (error line, nothing copied)
    // when they do not fit.
    bool CopyTo(std::vector<engine::AudioClipPtr>& array, int arrayIndex) const;

    // The changing operations of a list: each logs "Sound List is read only" and returns false.
    bool Set(int index, const engine::AudioClipPtr& clip);
    bool Insert(int index, const engine::AudioClipPtr& clip);
    bool RemoveAt(int index);
    bool Add(const engine::AudioClipPtr& clip);
    bool Clear();
    bool Remove(const engine::AudioClipPtr& clip);

private:
    std::vector<engine::AudioClipPtr> sounds;
};
