// Save record <-> JSON. Reading walks the fields by name through the engine's reader, so that
// a damaged value costs only that value, never the whole record.
#include "game/core/GameDataStore.h"

#include "engine/data/JsonReader.h"

namespace Velmora {
namespace {

using nlohmann::json;
using engine::JsonReader;

// A damaged field keeps the default the record was made with.
void ReadLevel(JsonReader& r, const json& j, const std::string& path, LevelSaveData& v) {
    // An entry that is not an object leaves v untouched, so the caller keeps the defaults it
    // passed in.
    if (!r.IsObject(j, path)) return;
    r.Int(j, "index", path, v.index);
    r.Int(j, "score", path, v.score);
    r.Float(j, "time", path, v.time);
    r.Int(j, "killed", path, v.killed);
}

// The path is the prefix for error lines: "playerData" here makes a bad score show up as
// "playerData.score".
void ReadPlayer(JsonReader& r, const json& j, const std::string& path, PlayerData& v) {
    if (!r.IsObject(j, path)) return;
    r.Int(j, "score", path, v.score);
    r.Int(j, "storyDay", path, v.storyDay);
    r.Int(j, "storyKilled", path, v.storyKilled);
    r.Float(j, "survivalDay", path, v.survivalDay);
    r.Int(j, "survivalKilled", path, v.survivalKilled);
    r.String(j, "primaryWeapon", path, v.primaryWeapon);
    r.Int(j, "runCount", path, v.runCount);
}

// Top-level fields pass an empty path, so their errors carry the bare field name. v must arrive
// default-constructed, because a field that can't be read is simply not written.
void ReadStore(JsonReader& r, const json& j, GameDataStore& v) {
    r.Float(j, "masterVolume", "", v.masterVolume);
    r.Float(j, "sfxVolume", "", v.sfxVolume);
    r.Float(j, "musicVolume", "", v.musicVolume);
    r.Float(j, "lookSensitivity", "", v.lookSensitivity);
    r.Bool(j, "invertLook", "", v.invertLook);
    r.Int(j, "level", "", v.level);
    // Without a usable array the list stays empty and reading goes on with the player data.
    if (const json* levels = r.Array(j, "completedLevels", "")) {
        v.completedLevels.reserve(levels->size());
        for (size_t i = 0; i < levels->size(); ++i) {
            // A damaged entry keeps its place (entry i is level i + 1), with defaults.
            LevelSaveData entry;
            ReadLevel(r, (*levels)[i], JsonReader::Index("completedLevels", i), entry);
            // Added even when ReadLevel could read nothing. With three entries and the second
            // damaged, skipping it would move level 3 into the place of level 2.
            v.completedLevels.push_back(entry);
        }
    }
    if (const json* player = r.Find(j, "playerData", "")) ReadPlayer(r, *player, "playerData", v.playerData);
}

}  // namespace

// The keys must match those in ReadLevel exactly; a name changed on one side only would read back
// as its default, with no warning for the missing field.
void to_json(json& j, const LevelSaveData& v) {
    j = json{{"index", v.index}, {"score", v.score}, {"time", v.time}, {"killed", v.killed}};
}

void to_json(json& j, const PlayerData& v) {
    j = json{{"score", v.score},
             {"storyDay", v.storyDay},
             {"storyKilled", v.storyKilled},
             {"survivalDay", v.survivalDay},
             {"survivalKilled", v.survivalKilled},
             {"primaryWeapon", v.primaryWeapon},
             {"runCount", v.runCount}};
}

// The list and the player data are converted by the two overloads above, which nlohmann finds
// through the namespace of their types, so they must stay in Velmora.
void to_json(json& j, const GameDataStore& v) {
    j = json{{"masterVolume", v.masterVolume},
             {"sfxVolume", v.sfxVolume},
             {"musicVolume", v.musicVolume},
             {"lookSensitivity", v.lookSensitivity},
             {"invertLook", v.invertLook},
             {"level", v.level},
             {"completedLevels", v.completedLevels},
             {"playerData", v.playerData}};
}

engine::LoadResult<std::optional<GameDataStore>> ReadGameData(const json& value) {
    engine::LoadResult<std::optional<GameDataStore>> result;
    JsonReader r{kGameDataKey, result.errors, engine::LogLevel::Warn};
    if (!value.is_object()) {
        r.FileError(std::string("the record is not an object but ") + value.type_name());
        // The optional is still empty here, which is how a caller tells an unreadable record from
        // one filled with defaults.
        return result;
    }
    // Whole numbers may come back as 3.0 from records not written by this build.
    r.SetWholeFloatsAreIntegers(true);
    // emplace creates the default record first and ReadStore then overwrites it field by field.
    ReadStore(r, value, result.value.emplace());
    return result;
}

engine::LoadResult<std::optional<GameDataStore>> ReadGameData(const std::string& payload) {
    engine::LoadResult<std::optional<GameDataStore>> result;
    JsonReader r{kGameDataKey, result.errors, engine::LogLevel::Warn};
    json value;
    if (!r.Parse(payload, value)) return result;
    // The other overload builds its own result, so the local one is returned only when parsing
    // fails.
    return ReadGameData(value);
}

}  // namespace Velmora
