// The one reader of JSON data assets and save payloads. A loader reads its input field by
// field through it; every problem becomes one line in a single format,
//
//     "<file>: <field path>: <what is wrong>"   e.g. "GameConfig.json: items[3].usage: expected an integer"
//     "<file>: <what is wrong>"                 for the input as a whole,
//
// added to the caller's error list and written to the log. A read sets its output only when the
// value is there and valid, so whatever default the caller put there survives a bad field.
// Nothing here throws: malformed text and numbers nlohmann cannot hold (1e400) are error lines,
// as are integers that do not fit in an int.
//
// Paths: `path` is the path of the object being read ("" at the top level); the field's own
// path is Field(path, key) ("items[3]" + "usage" -> "items[3].usage").
#pragma once

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cfloat>
#include <climits>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Value;

class JsonReader {
public:
    using Json = nlohmann::json;

    enum class Need { Optional, Required };

    // Errors go to `errors` (which must outlive the reader) and to the log at `level`: Error
    // for data assets, Warn for save records, where a damaged field is expected wear.
    JsonReader(std::string fileName, std::vector<std::string>& errors, LogLevel level = LogLevel::Error);

    const std::string& FileName() const { return m_fileName; }
    // Lines in the error list so far (a loader compares counts to see whether a part was clean).
    std::size_t ErrorCount() const { return m_errors.size(); }

    // Save records may hold whole numbers as 3.0 (other writers, older builds); with this set,
    // Int and AsInt take them. Data assets keep integers strict.
    void SetWholeFloatsAreIntegers(bool on) { m_wholeFloatsAreIntegers = on; }

    // "<file>: <field>: <what>", collected and logged.
    void Error(std::string_view field, std::string_view what);
    // "<file>: <what>", collected and logged.
    void FileError(std::string_view what);
    // "<file>: <field>: <what>" logged as a warning and returned, not collected: for pieces a
    // loader leaves out of an asset it still accepts.
    std::string Warning(std::string_view field, std::string_view what);

    // ---- Whole inputs ----

    // Reads the whole file; "cannot open '<path>'" / "cannot read '<path>'" on failure.
    bool ReadFile(const std::filesystem::path& path, std::string& text);
    // Parses any JSON value; "malformed JSON (...)" or "number out of range (...)" on failure.
    bool Parse(std::string_view text, Json& out);
    // Parses and checks for an object at the top level.
    bool ParseObject(std::string_view text, Json& out);

    // ---- Fields of an object ----
    // `obj` must be an object. Each read returns true when it set `out`. An absent optional
    // field returns false quietly; an absent required one and a bad value are reported.

    bool String(const Json& obj, const char* key, const std::string& path, std::string& out,
                Need need = Need::Optional);
    bool NonEmptyString(const Json& obj, const char* key, const std::string& path, std::string& out,
                        Need need = Need::Optional);
    bool Bool(const Json& obj, const char* key, const std::string& path, bool& out, Need need = Need::Optional);
    // An integer within [min, max]; the defaults are the limits of int.
    bool Int(const Json& obj, const char* key, const std::string& path, int& out, int min = INT_MIN,
             int max = INT_MAX, Need need = Need::Optional);
    // A finite number within [min, max]; the defaults are the limits of float.
    bool Float(const Json& obj, const char* key, const std::string& path, float& out, float min = -FLT_MAX,
               float max = FLT_MAX, Need need = Need::Optional);
    bool Double(const Json& obj, const char* key, const std::string& path, double& out, double min = -DBL_MAX,
                double max = DBL_MAX, Need need = Need::Optional);
    // [x, y] / [x, y, z].
    bool Vec2(const Json& obj, const char* key, const std::string& path, glm::vec2& out, Need need = Need::Optional);
    bool Vec3(const Json& obj, const char* key, const std::string& path, glm::vec3& out, Need need = Need::Optional);
    // [r, g, b] or [r, g, b, a], each 0..1; alpha is 1 when left out.
    bool Colour(const Json& obj, const char* key, const std::string& path, glm::vec4& out,
                Need need = Need::Optional);
    // An array of non-empty strings; bad entries are reported and skipped, the good ones kept.
    bool StringList(const Json& obj, const char* key, const std::string& path, std::vector<std::string>& out,
                    Need need = Need::Optional);
    // The index of the string under `key` in `choices`, -1 when absent or not one of them
    // (reported as: must be "a", "b" or "c").
    int OneOf(const Json& obj, const char* key, const std::string& path, std::initializer_list<const char*> choices,
              Need need = Need::Optional);

    // The value under `key` whatever its type, or null (an absent required field is reported).
    const Json* Find(const Json& obj, const char* key, const std::string& path, Need need = Need::Optional);
    // The value under `key` when it is an array / an object (reported when it is not), else null.
    const Json* Array(const Json& obj, const char* key, const std::string& path, Need need = Need::Optional);
    const Json* Object(const Json& obj, const char* key, const std::string& path, Need need = Need::Optional);

    // Reports every key of `obj` not in `known` (usually a misspelt name); true when none.
    bool RejectUnknown(const Json& obj, const std::string& path, std::initializer_list<const char*> known);

    // ---- Values in hand (array entries, map values) ----
    // `field` is the value's own path. Same rules and messages as the field reads.

    bool IsObject(const Json& v, const std::string& field);
    bool IsArray(const Json& v, const std::string& field);
    bool AsString(const Json& v, const std::string& field, std::string& out, bool nonEmpty = false);
    bool AsBool(const Json& v, const std::string& field, bool& out);
    bool AsInt(const Json& v, const std::string& field, int& out, int min = INT_MIN, int max = INT_MAX);
    bool AsFloat(const Json& v, const std::string& field, float& out, float min = -FLT_MAX, float max = FLT_MAX);
    bool AsDouble(const Json& v, const std::string& field, double& out, double min = -DBL_MAX, double max = DBL_MAX);
    // An array of exactly `count` numbers into out[0..count). `shape` ("[x, y, width, height]")
    // is added to the message when the array has the wrong size.
    bool Numbers(const Json& v, const std::string& field, float* out, std::size_t count, const char* shape = nullptr);
    // A bool, an integer, a number or a string as a Value (clip events, behaviour settings).
    bool AsValue(const Json& v, const std::string& field, Value& out);

    // "items" + "usage" -> "items.usage"; "" + "usage" -> "usage".
    static std::string Field(const std::string& path, std::string_view key);
    // "items" + 3 -> "items[3]".
    static std::string Index(const std::string& path, std::size_t i);

private:
    void Add(std::string line);
    template <class N>
    void RangeError(const std::string& field, N min, N max, N lowest, N highest, bool below);

    std::string m_fileName;
    std::vector<std::string>& m_errors;
    LogLevel m_level;
    bool m_wholeFloatsAreIntegers = false;
};

}  // namespace engine
