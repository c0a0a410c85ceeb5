// Reading and checking the level list. Entry i is level i + 1, so a bad entry is kept with
// defaults for its bad fields rather than dropped: dropping it would renumber every later
// level against the save record.
#include "game/content/LevelListLoader.h"

#include "engine/data/JsonReader.h"
#include "game/core/ContentDir.h"

namespace {
using engine::JsonReader;
using Json = JsonReader::Json;
using Need = JsonReader::Need;
}  // namespace

engine::LoadResult<std::vector<Velmora::Level>> ParseLevelList(std::string_view text, std::string_view fileName) {
    engine::LoadResult<std::vector<Velmora::Level>> result;
    JsonReader f{std::string(fileName), result.errors};
    Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"levels"});

    const Json* levels = f.Array(root, "levels", "", Need::Required);
    if (!levels) return result;
    result.value.reserve(levels->size());
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const Json& entry = (*levels)[i];
        const std::string path = JsonReader::Index("levels", i);
        Velmora::Level level;
        if (!f.IsObject(entry, path)) {
            result.value.push_back(std::move(level));
            continue;
        }
        f.RejectUnknown(entry, path, {"SceneName", "LevelName", "LevelText", "UnLocked"});
        f.NonEmptyString(entry, "SceneName", path, level.SceneName, Need::Required);
        f.String(entry, "LevelName", path, level.LevelName);
        std::string text;
        if (f.String(entry, "LevelText", path, text)) level.SetLevelText(std::move(text));
        f.Int(entry, "UnLocked", path, level.UnLocked, 0, 1);
        result.value.push_back(std::move(level));
    }
    return result;
}

engine::LoadResult<std::vector<Velmora::Level>> LoadLevelList(const std::string& path) {
    return engine::LoadAssetFile<std::vector<Velmora::Level>>(path, [](const std::string& text, const std::string& fileName) {
        return ParseLevelList(text, fileName);
    });
}

engine::LoadResult<std::vector<Velmora::Level>> LoadLevelList() { return LoadLevelList(ConfigPath("Levels")); }
