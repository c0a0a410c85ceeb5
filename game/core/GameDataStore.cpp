// Save record <-> JSON. Reading walks the fields by name so that a damaged value costs only
// that value, never the whole record.
#include "game/core/GameDataStore.h"

#include "engine/core/Log.h"

#include <cmath>
#include <limits>

namespace Velmora {
namespace {

using nlohmann::json;

// Collects the names of fields that had to take their default, and logs each one.
struct FieldReader {
    // Null when the caller wants only the log, as in the from_json functions; ReadGameData points
    // it at the list in its result.
    std::vector<std::string>* defaulted = nullptr;

    // Also reached by numbers of the right kind that do not fit, such as 2.5 for an int. The path
    // names the nested place, for example "completedLevels[2].score".
    void Reject(const std::string& path, const json& value) {
        engine::Log::Warn("GameData field '{}' has the wrong type ({}), using its default", path,
                          value.type_name());
        if (defaulted) defaulted->push_back(path);
    }

    // Integers accept any JSON number that holds a whole value in range; 3.0 is still 3.
    void Int(const json& obj, const char* name, const std::string& prefix, int& out) {
        auto it = obj.find(name);
        // A missing field returns without a warning and leaves `out` alone, so the caller must
        // have put the default there first.
        if (it == obj.end()) return;
        const std::string path = prefix + name;
        if (it->is_number_integer()) {
            // Signed and unsigned values are widened to one type before the range test. Reading a
            // huge unsigned number as int64_t could wrap it: 18446744073709551615 would turn into
            // -1 and pass as a valid int.
            const auto v = it->is_number_unsigned() ? static_cast<long double>(it->get<uint64_t>())
                                                    : static_cast<long double>(it->get<int64_t>());
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                out = static_cast<int>(v);
                return;
            }
        } else if (it->is_number_float()) {
            const double d = it->get<double>();
            // The range is tested before the cast because converting an out-of-range double to int
            // is undefined. 3.0 passes, 3.5 fails the floor comparison.
            if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
                d <= std::numeric_limits<int>::max()) {
                out = static_cast<int>(d);
                return;
            }
        }
        Reject(path, *it);
    }

    void Float(const json& obj, const char* name, const std::string& prefix, float& out) {
        auto it = obj.find(name);
        if (it == obj.end()) return;
        if (it->is_number()) {
            const double d = it->get<double>();
            // Compared while still a double: 1e39 is finite here but too large for a float, so it
            // is rejected instead of being narrowed.
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
                out = static_cast<float>(d);
                return;
            }
        }
        Reject(prefix + name, *it);
    }

    void String(const json& obj, const char* name, const std::string& prefix, std::string& out) {
        auto it = obj.find(name);
        if (it == obj.end()) return;
        if (it->is_string()) {
            out = it->get<std::string>();
            return;
        }
        Reject(prefix + name, *it);
    }

    void Level(const json& j, const std::string& prefix, LevelSaveData& v) {
        // The reset comes first because the field readers write only on success; without it a
        // reused record would keep old values wherever a field is missing or rejected.
        v = LevelSaveData{};
        if (!j.is_object()) {
            // The prefix ends in a dot meant for field names, so it is cut off here:
            // "completedLevels[2]." is reported as "completedLevels[2]". An empty prefix means the
            // value was read on its own, and the type name stands in.
            Reject(prefix.empty() ? std::string("LevelSaveData") : prefix.substr(0, prefix.size() - 1), j);
            return;
        }
        Int(j, "index", prefix, v.index);
        Int(j, "score", prefix, v.score);
        Float(j, "time", prefix, v.time);
        Int(j, "killed", prefix, v.killed);
    }

    void Player(const json& j, const std::string& prefix, PlayerData& v) {
        v = PlayerData{};
        // A `playerData` that is not an object costs only the statistics; Store has already read
        // the volumes and levels by then.
        if (!j.is_object()) {
            Reject(prefix.empty() ? std::string("PlayerData") : prefix.substr(0, prefix.size() - 1), j);
            return;
        }
        Int(j, "score", prefix, v.score);
        Int(j, "storyDay", prefix, v.storyDay);
        Int(j, "storyKilled", prefix, v.storyKilled);
        Float(j, "survivalDay", prefix, v.survivalDay);
        Int(j, "survivalKilled", prefix, v.survivalKilled);
        String(j, "primaryWeapon", prefix, v.primaryWeapon);
        Int(j, "runCount", prefix, v.runCount);
    }

    // Expects an object; the caller decides what a non-object means.
    void Store(const json& j, GameDataStore& v) {
        // Clears the completed levels too, so the entries appended below never follow those of an
        // earlier read.
        v = GameDataStore{};
        Float(j, "masterVolume", "", v.masterVolume);
        Float(j, "sfxVolume", "", v.sfxVolume);
        Float(j, "musicVolume", "", v.musicVolume);
        Int(j, "level", "", v.level);
        if (auto it = j.find("completedLevels"); it != j.end()) {
            if (it->is_array()) {
                v.completedLevels.reserve(it->size());
                for (size_t i = 0; i < it->size(); ++i) {
                    // A damaged entry keeps its place (entry i is level i + 1), with defaults.
                    LevelSaveData entry;
                    // Level resets the entry and logs under its position. A null at position 2 is
                    // reported as "completedLevels[2]" and still appended, with index 0, since the
                    // index is read from the entry and not derived from its place.
                    Level((*it)[i], "completedLevels[" + std::to_string(i) + "].", entry);
                    v.completedLevels.push_back(entry);
                }
            } else {
                Reject("completedLevels", *it);
            }
        }
        if (auto it = j.find("playerData"); it != j.end()) Player(*it, "playerData.", v.playerData);
    }
};

}  // namespace

// The keys must match those read in FieldReader::Level. If only one side were renamed, the reader
// would treat the field as missing and take the default without a warning.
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

void to_json(json& j, const GameDataStore& v) {
    // The level list and the player data are converted by the two overloads above.
    j = json{{"masterVolume", v.masterVolume},
             {"sfxVolume", v.sfxVolume},
             {"musicVolume", v.musicVolume},
             {"level", v.level},
             {"completedLevels", v.completedLevels},
             {"playerData", v.playerData}};
}

// The empty prefix makes warnings show bare field names, and the temporary reader has no list to
// fill.
void from_json(const json& j, LevelSaveData& v) { FieldReader{}.Level(j, "", v); }
void from_json(const json& j, PlayerData& v) { FieldReader{}.Player(j, "", v); }

void from_json(const json& j, GameDataStore& v) {
    // Checked here because Store looks fields up with find, which finds nothing in a non-object:
    // the result would be the same defaults, but without a warning.
    if (!j.is_object()) {
        FieldReader{}.Reject("GameData", j);
        v = GameDataStore{};
        return;
    }
    FieldReader{}.Store(j, v);
}

GameDataReadResult ReadGameData(const json& value) {
    GameDataReadResult r;
    // Reported as unreadable rather than as a record of defaults, so the caller can tell a lost
    // record from a new one and keep the payload.
    if (!value.is_object()) {
        r.error = std::string("the record is not an object but ") + value.type_name();
        return r;
    }
    // The reader writes straight into the list inside `r`, so `r` must stay in place until Store
    // is done.
    FieldReader reader{&r.defaultedFields};
    reader.Store(value, r.data);
    // Set even when fields were defaulted; `defaultedFields` tells a damaged record from a whole
    // one.
    r.readable = true;
    return r;
}

GameDataReadResult ReadGameData(const std::string& payload) {
    // With exceptions off, malformed text gives a discarded value instead of a throw, which the
    // next check turns into an error text.
    json value = json::parse(payload, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        GameDataReadResult r;
        r.error = "the record is not JSON";
        return r;
    }
    return ReadGameData(value);
}

}  // namespace Velmora
