// Reading and checking the audio collections and sound lists.
#include "game/audio/AudioAssets.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/data/JsonReader.h"
#include "game/core/ContentDir.h"

namespace Morvane {
namespace {

using engine::JsonReader;
using Json = JsonReader::Json;
using Need = JsonReader::Need;

// Clip names of one array, each looked up in the library; unknown and malformed names are
// reported and left out.
std::vector<engine::AudioClipPtr> ReadClips(JsonReader& f, const Json& arr, const std::string& field,
                                            const engine::AudioClips& clips) {
    // The order of the names is kept and a left-out one leaves no gap: [A, missing, B] gives [A,
    // B].
    std::vector<engine::AudioClipPtr> out;
    out.reserve(arr.size());
    for (size_t i = 0; i < arr.size(); ++i) {
        const Json& e = arr[i];
        const std::string at = JsonReader::Index(field, i);
        // The type test comes first because get_ref to a string needs a string value.
        if (!e.is_string() || e.get_ref<const std::string&>().empty()) {
            f.Error(at, "expected a clip name");
            continue;
        }
        const std::string& name = e.get_ref<const std::string&>();
        engine::AudioClipPtr clip = clips.Find(name);
        if (!clip) {
            f.Error(at, fmt::format("unknown clip \"{}\"; left out", name));
            continue;
        }
        out.push_back(std::move(clip));
    }
    return out;
}

// Builds one collection and adds it to the assets under its name. Only an entry that is not an
// object or has no usable name is dropped before that; trouble in another field does not stop the
// collection from being added.
void ReadCollection(JsonReader& f, const Json& e, const std::string& path, const engine::AudioClips& clips,
                    const engine::AudioMixer* mixer, AudioAssets& assets) {
    if (!f.IsObject(e, path)) return;
    f.RejectUnknown(e, path, {"name", "audioGroup", "volume", "spatialBlend", "priority", "banks"});
    std::string name;
    if (!f.NonEmptyString(e, "name", path, name, Need::Required)) return;
    auto c = std::make_shared<AudioCollection>();
    // The group is checked only when a name was read and a mixer was given. The collection keeps
    // the name even if the mixer lacks it.
    if (f.NonEmptyString(e, "audioGroup", path, c->_audioGroup, Need::Required) && mixer &&
        mixer->FindGroup(c->_audioGroup) == engine::AudioMixer::kNoGroup)
        f.Error(JsonReader::Field(path, "audioGroup"),
                fmt::format("the mixer \"{}\" has no group \"{}\"; its sounds will not play", mixer->Name(),
                            c->_audioGroup));
    f.Float(e, "volume", path, c->_volume, 0.0f, 1.0f);
    f.Float(e, "spatialBlend", path, c->_spatialBlend, 0.0f, 1.0f);
    // A priority of 0 ranks the same as 1 when passed to PlayOneShotSound, which divides by at
    // least 1.
    f.Int(e, "priority", path, c->_priority, 0, 256);
    if (const Json* banks = f.Array(e, "banks", path, Need::Required)) {
        const std::string field = JsonReader::Field(path, "banks");
        for (size_t b = 0; b < banks->size(); ++b) {
            const Json& bank = (*banks)[b];
            const std::string at = JsonReader::Index(field, b);
            ClipBank clipBank;
            // A malformed bank stays as an empty one, so the bank numbers after it still match.
            if (!bank.is_array())
                f.Error(at, "expected an array of clip names");
            else
                clipBank.Clips = ReadClips(f, bank, at, clips);
            // The position in the array is the number GetClip takes: [[A], 5, [B]] gives bank 0
            // with A, an empty bank 1 and bank 2 with B.
            c->_audioClipBanks.push_back(std::move(clipBank));
        }
    }
    // The name is copied rather than moved because the error message below still needs it.
    if (!assets.AddCollection(name, std::move(c)))
        f.Error(JsonReader::Field(path, "name"), fmt::format("\"{}\" is used twice; the later one is skipped", name));
}

// Adds one flat list of clips. Without a usable array of sounds the list is still added, empty, so
// FindSoundList returns a list for that name and not null.
void ReadSoundList(JsonReader& f, const Json& e, const std::string& path, const engine::AudioClips& clips,
                   AudioAssets& assets) {
    if (!f.IsObject(e, path)) return;
    f.RejectUnknown(e, path, {"name", "sounds"});
    std::string name;
    if (!f.NonEmptyString(e, "name", path, name, Need::Required)) return;
    std::vector<engine::AudioClipPtr> sounds;
    if (const Json* arr = f.Array(e, "sounds", path, Need::Required))
        sounds = ReadClips(f, *arr, JsonReader::Field(path, "sounds"), clips);
    if (!assets.AddSoundList(name, std::make_shared<SoundList>(std::move(sounds))))
        f.Error(JsonReader::Field(path, "name"), fmt::format("\"{}\" is used twice; the later one is skipped", name));
}

}  // namespace

// The map's std::less<> lets find take the string_view without building a std::string. The
// returned pointer shares ownership, so the collection stays alive for a holder that outlives
// these assets.
AudioAssets::CollectionPtr AudioAssets::FindCollection(std::string_view name) const {
    auto it = m_collections.find(name);
    return it == m_collections.end() ? nullptr : it->second;
}

AudioAssets::SoundListPtr AudioAssets::FindSoundList(std::string_view name) const {
    auto it = m_soundLists.find(name);
    return it == m_soundLists.end() ? nullptr : it->second;
}

// A null collection is refused as well, so null from FindCollection can only mean an unknown name.
bool AudioAssets::AddCollection(std::string name, CollectionPtr collection) {
    if (!collection || m_collections.count(name)) return false;
    m_collections.emplace(std::move(name), std::move(collection));
    return true;
}

// Same rules as AddCollection on a separate map, so a sound list and a collection may share a
// name.
bool AudioAssets::AddSoundList(std::string name, SoundListPtr list) {
    if (!list || m_soundLists.count(name)) return false;
    m_soundLists.emplace(std::move(name), std::move(list));
    return true;
}

std::string AudioAssets::DefaultPath() { return ContentDir() + "/audio/AudioCollections.json"; }

// One reader collects the errors while the entries go into result.value. Text that does not parse
// as an object returns empty assets; after that, a bad entry costs only itself, and the loops go
// on with the next one.
engine::LoadResult<AudioAssets> AudioAssets::Parse(std::string_view text, std::string_view fileName,
                                                   const engine::AudioClips& clips, const engine::AudioMixer* mixer) {
    engine::LoadResult<AudioAssets> result;
    JsonReader f{std::string(fileName), result.errors};
    Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"collections", "soundLists"});
    if (const Json* arr = f.Array(root, "collections", "")) {
        for (size_t i = 0; i < arr->size(); ++i)
            ReadCollection(f, (*arr)[i], JsonReader::Index("collections", i), clips, mixer, result.value);
    }
    if (const Json* arr = f.Array(root, "soundLists", "")) {
        for (size_t i = 0; i < arr->size(); ++i)
            ReadSoundList(f, (*arr)[i], JsonReader::Index("soundLists", i), clips, result.value);
    }
    return result;
}

// The lambda adds the clip library and the mixer to the text it is handed, so a file goes through
// the same Parse as text held in memory.
engine::LoadResult<AudioAssets> AudioAssets::Load(const std::string& path, const engine::AudioClips& clips,
                                                  const engine::AudioMixer* mixer) {
    return engine::LoadAssetFile<AudioAssets>(path, [&](const std::string& text, const std::string& fileName) {
        return Parse(text, fileName, clips, mixer);
    });
}

}  // namespace Morvane
