// The save record kept under "GameData": volumes and the look settings, Story progress, the
// completed levels and the player statistics, plus the play mode of a run. Reading is by field name and forgiving: a
// missing or wrong-typed field takes its default and the rest of the record is kept, so one bad
// value never costs the player their progress.
#pragma once

#include "engine/data/LoadResult.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velmora {

// The save key of the record; its error lines name it as their file.
constexpr const char* kGameDataKey = "GameData";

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
    // The mouse look: a factor on its turning speed, and pitch turned upside down. A record from
    // before these existed reads them as these defaults.
    float lookSensitivity = 1.0f;
    bool invertLook = false;
    int32_t level = 0;  // last completed Story level, 0 = none
    std::vector<LevelSaveData> completedLevels;  // entry i holds level i + 1
    PlayerData playerData;

    bool operator==(const GameDataStore&) const = default;
};

// Writing is plain: every field under its own name (nlohmann's to_json, so SaveObject takes the
// record as it is).
void to_json(nlohmann::json& j, const LevelSaveData& v);
void to_json(nlohmann::json& j, const PlayerData& v);
void to_json(nlohmann::json& j, const GameDataStore& v);

// Reading takes each field by name. A missing field keeps the default silently (older records
// lack newer fields); a field of the wrong type keeps the default, with a warning and an error
// line naming it ("GameData: playerData.score: expected an integer"). Whole numbers written as
// 3.0 still read as integers. The value is empty only when the record is unreadable as a whole
// (not JSON, or JSON but not an object); its one error line says why. Never throws.
engine::LoadResult<std::optional<GameDataStore>> ReadGameData(const std::string& payload);
// Same, for an already parsed value.
engine::LoadResult<std::optional<GameDataStore>> ReadGameData(const nlohmann::json& value);

}  // namespace Velmora
