// Reading and checking the level list. Entry i is level i + 1, so a bad entry is kept with
// defaults for its bad fields rather than dropped: dropping it would renumber every later
// level against the save record.
#include "game/content/LevelListLoader.h"

#include "game/content/JsonFields.h"
#include "game/core/ContentDir.h"


namespace {
using Json = nlohmann::json;
using Need = JsonFields::Need;
}  // namespace

LoadResult<std::vector<Velmora::Level>> ParseLevelList(std::string_view text, std::string_view fileName) {
    LoadResult<std::vector<Velmora::Level>> result;
    JsonFields f{std::string(fileName), result.errors};
    Json root;
    if (!f.ParseObject(text, root)) return result;
    f.RejectUnknown(root, "", {"levels"});

    const Json* levels = f.Array(root, "levels", "", Need::Required);
    if (!levels) return result;
    result.value.reserve(levels->size());
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const Json& entry = (*levels)[i];
        const std::string path = JsonFields::Index("levels", i);
        Velmora::Level level;
        if (!entry.is_object()) {
            f.Error(path, "expected an object");
            result.value.push_back(std::move(level));
            continue;
        }
        f.RejectUnknown(entry, path, {"SceneName", "LevelName", "LevelText", "UnLocked"});
        f.String(entry, "SceneName", path, level.SceneName, Need::Required, true);
        f.String(entry, "LevelName", path, level.LevelName);
        std::string text;
        if (f.String(entry, "LevelText", path, text)) level.SetLevelText(std::move(text));
        f.Int(entry, "UnLocked", path, level.UnLocked, 0, 1);
        result.value.push_back(std::move(level));
    }
    return result;
}

LoadResult<std::vector<Velmora::Level>> LoadLevelList(const std::string& path) {
    return LoadAssetFile<std::vector<Velmora::Level>>(path, [](const std::string& text, const std::string& fileName) {
        return ParseLevelList(text, fileName);
    });
}

LoadResult<std::vector<Velmora::Level>> LoadLevelList() { return LoadLevelList(ConfigPath("Levels")); }
