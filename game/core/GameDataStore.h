// The save record kept under "GameData": volumes, Story progress, the completed levels and the
// player statistics, plus the play mode of a run. Reading is by field name and forgiving: a
// missing or wrong-typed field takes its default and the rest of the record is kept, so one bad
// value never costs the player their progress.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

enum class GamePlayMode : int {
    Story = 0,     // numbered levels, one after another
    Survival = 1,  // endless run counted in days
};

// One completed Story level: the latest win's results.
struct LevelSaveData {
    int index = 0;     // level number, 1-based
    int score = 0;
    float time = 0.0f;  // seconds played in that win
    int killed = 0;

    LevelSaveData() = default;
    LevelSaveData(int index, int score, float time, int killed)
        : index(index), score(score), time(time), killed(killed) {}

    bool operator==(const LevelSaveData&) const = default;
};

struct PlayerData {
    int score = 0;            // total over all played levels, wins and losses
    int storyDay = 0;         // day reached when the last Story level ended
    int storyKilled = 0;      // kills summed over all Story levels played
    float survivalDay = 0.0f;  // best Survival run: day plus fraction of the day
    int survivalKilled = 0;   // kills of that best run
    std::string primaryWeapon;  // item id; empty reads as "pistol"
    int runCount = 0;         // persisted, never changed

    bool operator==(const PlayerData&) const = default;
};

struct GameDataStore {
    float masterVolume = 1.0f;
    float sfxVolume = 1.0f;
    float musicVolume = 1.0f;
    int32_t level = 0;  // last completed Story level, 0 = none
    std::vector<LevelSaveData> completedLevels;  // entry i holds level i + 1
    PlayerData playerData;

    bool operator==(const GameDataStore&) const = default;
};

// Writing is plain: every field under its own name.
void to_json(nlohmann::json& j, const LevelSaveData& v);
void to_json(nlohmann::json& j, const PlayerData& v);
void to_json(nlohmann::json& j, const GameDataStore& v);

// Reading takes each field by name. A missing field keeps the default silently (older records
// lack newer fields); a field of the wrong type keeps the default with a warning naming it.
// A value that is not an object at all reads as all defaults with a warning.
void from_json(const nlohmann::json& j, LevelSaveData& v);
void from_json(const nlohmann::json& j, PlayerData& v);
void from_json(const nlohmann::json& j, GameDataStore& v);

// Result of turning a stored payload into a record.
struct GameDataReadResult {
    bool readable = false;  // false: not JSON, or JSON but not an object
    std::string error;      // why it was unreadable
    std::vector<std::string> defaultedFields;  // wrong-typed fields that took their default
    GameDataStore data;
};

// Parses the text of a saved record. Never throws.
GameDataReadResult ReadGameData(const std::string& payload);
// Same, for an already parsed value.
GameDataReadResult ReadGameData(const nlohmann::json& value);

}  // namespace Velmora
