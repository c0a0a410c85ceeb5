// The game's audio data assets by name: the audio collections (track, volume, spatial blend,
// priority and banks of clips) and the sound lists, read from content/audio/AudioCollections.json:
//
//   { "collections": [ { "name": "ZombieGroans", "audioGroup": "Zombies", "volume": 0.6,
//                        "spatialBlend": 1, "priority": 128,
//                        "banks": [ ["ZombieGroan1", "ZombieGroan2"] ] } ],
//     "soundLists":  [ { "name": "TensionLoops", "sounds": ["MusicLevel", "MusicMenu"] } ] }
//
// Clip names are looked up in a clip library (the synthesised sound set). Every problem is
// logged and collected naming the file and the field; a clip that does not exist is left out of
// its bank, a collection on a group the mixer lacks is kept (its sounds are refused when played),
// and a broken entry is skipped, so the game always gets what could be read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/LoadResult.h"
#include "game/audio/AudioCollection.h"
#include "game/audio/SoundList.h"

namespace engine {
class AudioClips;
class AudioMixer;
}  // namespace engine

namespace Morvane {

class AudioAssets {
public:
    using CollectionPtr = std::shared_ptr<const AudioCollection>;
    using SoundListPtr = std::shared_ptr<const SoundList>;

    // Null for an unknown name.
    CollectionPtr FindCollection(std::string_view name) const;
    SoundListPtr FindSoundList(std::string_view name) const;
    int CollectionCount() const { return static_cast<int>(m_collections.size()); }
    int SoundListCount() const { return static_cast<int>(m_soundLists.size()); }
    const std::map<std::string, CollectionPtr, std::less<>>& Collections() const { return m_collections; }
    const std::map<std::string, SoundListPtr, std::less<>>& SoundLists() const { return m_soundLists; }

    // False when the name is taken (the first one stays).
    bool AddCollection(std::string name, CollectionPtr collection);
    bool AddSoundList(std::string name, SoundListPtr list);

    // content/audio/AudioCollections.json under the content directory.
    static std::string DefaultPath();
    // `mixer` may be null (group names are then not checked).
    static engine::LoadResult<AudioAssets> Load(const std::string& path, const engine::AudioClips& clips,
                                                const engine::AudioMixer* mixer);
    static engine::LoadResult<AudioAssets> Parse(std::string_view text, std::string_view fileName,
                                                 const engine::AudioClips& clips, const engine::AudioMixer* mixer);

private:
    std::map<std::string, CollectionPtr, std::less<>> m_collections;
    std::map<std::string, SoundListPtr, std::less<>> m_soundLists;
};

}  // namespace Morvane
