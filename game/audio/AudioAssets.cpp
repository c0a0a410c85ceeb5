// Reading and checking the audio collections and sound lists.
#include "game/audio/AudioAssets.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "game/content/JsonFields.h"
#include "game/core/ContentDir.h"

namespace Morvane {
namespace {

using Json = nlohmann::json;

// A number within [min, max]; the output is left alone otherwise.
bool ReadFloat(JsonFields& f, const Json& obj, const char* key, const std::string& path, float& out, float min,
               float max) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    const std::string field = JsonFields::Field(path, key);
    if (!it->is_number()) {
        f.Error(field, "expected a number");
        return false;
    }
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < min || v > max) {
        f.Error(field, fmt::format("must be between {} and {}", min, max));
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// Clip names of one array, each looked up in the library; unknown and malformed names are
// reported and left out.
std::vector<engine::AudioClipPtr> ReadClips(JsonFields& f, const Json& arr, const std::string& field,
                                            const engine::AudioClips& clips) {
    std::vector<engine::AudioClipPtr> out;
    out.reserve(arr.size());
    for (size_t i = 0; i < arr.size(); ++i) {
        const Json& e = arr[i];
        const std::string at = JsonFields::Index(field, i);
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

void ReadCollection(JsonFields& f, const Json& e, const std::string& path, const engine::AudioClips& clips,
                    const engine::AudioMixer* mixer, AudioAssets& assets) {
    if (!e.is_object()) {
        f.Error(path, "expected an object");
        return;
    }
    f.RejectUnknown(e, path, {"name", "audioGroup", "volume", "spatialBlend", "priority", "banks"});
    std::string name;
    if (!f.String(e, "name", path, name, JsonFields::Need::Required, true)) return;
    auto c = std::make_shared<AudioCollection>();
    if (f.String(e, "audioGroup", path, c->_audioGroup, JsonFields::Need::Required, true) && mixer &&
        mixer->FindGroup(c->_audioGroup) == engine::AudioMixer::kNoGroup)
        f.Error(JsonFields::Field(path, "audioGroup"),
                fmt::format("the mixer \"{}\" has no group \"{}\"; its sounds will not play", mixer->Name(),
                            c->_audioGroup));
    ReadFloat(f, e, "volume", path, c->_volume, 0.0f, 1.0f);
    ReadFloat(f, e, "spatialBlend", path, c->_spatialBlend, 0.0f, 1.0f);
    f.Int(e, "priority", path, c->_priority, 0, 256);
    if (const Json* banks = f.Array(e, "banks", path, JsonFields::Need::Required)) {
        const std::string field = JsonFields::Field(path, "banks");
        for (size_t b = 0; b < banks->size(); ++b) {
            const Json& bank = (*banks)[b];
            const std::string at = JsonFields::Index(field, b);
            ClipBank clipBank;
            // A malformed bank stays as an empty one, so the bank numbers after it still match.
            if (!bank.is_array())
                f.Error(at, "expected an array of clip names");
            else
                clipBank.Clips = ReadClips(f, bank, at, clips);
            c->_audioClipBanks.push_back(std::move(clipBank));
        }
    }
    if (!assets.AddCollection(name, std::move(c)))
        f.Error(JsonFields::Field(path, "name"), fmt::format("\"{}\" is used twice; the later one is skipped", name));
}

void ReadSoundList(JsonFields& f, const Json& e, const std::string& path, const engine::AudioClips& clips,
                   AudioAssets& assets) {
    if (!e.is_object()) {
        f.Error(path, "expected an object");
        return;
    }
    f.RejectUnknown(e, path, {"name", "sounds"});
    std::string name;
    if (!f.String(e, "name", path, name, JsonFields::Need::Required, true)) return;
    std::vector<engine::AudioClipPtr> sounds;
    if (const Json* arr = f.Array(e, "sounds", path, JsonFields::Need::Required))
        sounds = ReadClips(f, *arr, JsonFields::Field(path, "sounds"), clips);
    if (!assets.AddSoundList(name, std::make_shared<SoundList>(std::move(sounds))))
        f.Error(JsonFields::Field(path, "name"), fmt::format("\"{}\" is used twice; the later one is skipped", name));
}

}  // namespace

AudioAssets::CollectionPtr AudioAssets::FindCollection(std::string_view name) const {
    auto it = m_collections.find(name);
    return it == m_collections.end() ? nullptr : it->second;
}

AudioAssets::SoundListPtr AudioAssets::FindSoundList(std::string_view name) const {
    auto it = m_soundLists.find(name);
    return it == m_soundLists.end() ? nullptr : it->second;
}

bool AudioAssets::AddCollection(std::string name, CollectionPtr collection) {
    if (!collection || m_collections.count(name)) return false;
    m_collections.emplace(std::move(name), std::move(collection));
    return true;
}

bool AudioAssets::AddSoundList(std::string name, SoundListPtr list) {
    if (!list || m_soundLists.count(name)) return false;
    m_soundLists.emplace(std::move(name), std::move(list));
    return true;
}

std::string AudioAssets::DefaultPath() { return ContentDir() + "/audio/AudioCollections.json"; }

LoadResult<AudioAssets> AudioAssets::Parse(std::string_view text, std::string_view fileName,
                                           const engine::AudioClips& clips, const engine::AudioMixer* mixer) {
    LoadResult<AudioAssets> result;
    JsonFields f{std::string(fileName), result.errors};
    Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"collections", "soundLists"});
    if (const Json* arr = f.Array(root, "collections", "")) {
        for (size_t i = 0; i < arr->size(); ++i)
            ReadCollection(f, (*arr)[i], JsonFields::Index("collections", i), clips, mixer, result.value);
    }
    if (const Json* arr = f.Array(root, "soundLists", "")) {
        for (size_t i = 0; i < arr->size(); ++i)
            ReadSoundList(f, (*arr)[i], JsonFields::Index("soundLists", i), clips, result.value);
    }
    return result;
}

LoadResult<AudioAssets> AudioAssets::Load(const std::string& path, const engine::AudioClips& clips,
                                          const engine::AudioMixer* mixer) {
    return LoadAssetFile<AudioAssets>(path, [&](const std::string& text, const std::string& fileName) {
        return Parse(text, fileName, clips, mixer);
    });
}

}  // namespace Morvane
