// The JSON field reader: parsing without exceptions escaping, typed reads with ranges, and the
// one error format.
#include "engine/data/JsonReader.h"

#include "engine/core/Value.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>

namespace engine {

// Reads typed fields out of parsed JSON and turns each problem into one line of text, logged at
// the chosen level and appended to the caller's error list. Text goes through ReadFile and Parse;
// the field readers then look up a key with Find and check type and range. Except for StringList,
// which skips bad entries, they write their output only when the whole field is good, so defaults
// set beforehand survive. A false result can also mean a missing optional field, which is not
// reported. The error list is held by reference and must outlive the reader.
JsonReader::JsonReader(std::string fileName, std::vector<std::string>& errors, LogLevel level)
    : m_fileName(std::move(fileName)), m_errors(errors), m_level(level) {}

void JsonReader::Add(std::string line) {
    // Logged before the move, which leaves the line without its text.
    Log::Write(m_level, line);
    m_errors.push_back(std::move(line));
}

// Gives lines such as "units.json: units[2].hp: must be at least 0", with the middle part built by
// Field and Index.
void JsonReader::Error(std::string_view field, std::string_view what) {
    Add(fmt::format("{}: {}: {}", m_fileName, field, what));
}

void JsonReader::FileError(std::string_view what) { Add(fmt::format("{}: {}", m_fileName, what)); }

// The line goes back to the caller and not into m_errors, so a warning leaves the error list as it
// was.
std::string JsonReader::Warning(std::string_view field, std::string_view what) {
    std::string line = fmt::format("{}: {}: {}", m_fileName, field, what);
    Log::Warn(line);
    return line;
}

// "must be between" when the caller gave both bounds, else the side that was crossed (the
// type's own limit when the caller gave none there).
template <class N>
void JsonReader::RangeError(const std::string& field, N min, N max, N lowest, N highest, bool below) {
    // A bound equal to the type's limit counts as not given. For an int with min 0 and max
    // INT_MAX, -3 gives "must be at least 0"; with min 1 and max 10, 12 gives "must be between 1
    // and 10".
    if (min != lowest && max != highest)
        Error(field, fmt::format("must be between {} and {}", min, max));
    else if (below)
        Error(field, fmt::format("must be at least {}", min));
    else
        Error(field, fmt::format("must be at most {}", max));
}

// ---- Whole inputs ----

bool JsonReader::ReadFile(const std::filesystem::path& path, std::string& text) {
    // Binary mode keeps the bytes as they are, without line-end translation. An empty file yields
    // an empty text, which Parse then rejects as malformed.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        FileError(fmt::format("cannot open '{}'", path.string()));
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        FileError(fmt::format("cannot read '{}'", path.string()));
        return false;
    }
    text = buffer.str();
    return true;
}

bool JsonReader::Parse(std::string_view text, Json& out) {
    // The parser tells position and cause only through its exceptions; they end here. A number
    // too large for a double (1e400) is an out_of_range, not a parse_error.
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::parse_error& e) {
        FileError(fmt::format("malformed JSON ({})", e.what()));
    } catch (const Json::out_of_range& e) {
        FileError(fmt::format("number out of range ({})", e.what()));
    } catch (const std::exception& e) {
        FileError(fmt::format("cannot be parsed ({})", e.what()));
    }
    // Each failure ends with a null value, so out does not keep the result of an earlier parse.
    out = Json();
    return false;
}

bool JsonReader::ParseObject(std::string_view text, Json& out) {
    if (!Parse(text, out)) return false;
    // For another top-level type, such as an array, out still holds the parsed value, so callers
    // must go by the result.
    if (!out.is_object()) {
        FileError("expected an object at the top level");
        return false;
    }
    return true;
}

// ---- Values in hand ----

bool JsonReader::IsObject(const Json& v, const std::string& field) {
    if (v.is_object()) return true;
    Error(field, "expected an object");
    return false;
}

bool JsonReader::IsArray(const Json& v, const std::string& field) {
    if (v.is_array()) return true;
    Error(field, "expected an array");
    return false;
}

bool JsonReader::AsString(const Json& v, const std::string& field, std::string& out, bool nonEmpty) {
    if (!v.is_string()) {
        Error(field, "expected a string");
        return false;
    }
    const std::string& s = v.get_ref<const std::string&>();
    if (nonEmpty && s.empty()) {
        Error(field, "must not be empty");
        return false;
    }
    out = s;
    return true;
}

bool JsonReader::AsBool(const Json& v, const std::string& field, bool& out) {
    if (!v.is_boolean()) {
        Error(field, "expected true or false");
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool JsonReader::AsInt(const Json& v, const std::string& field, int& out, int min, int max) {
    // Compared as int64 (or as a double for whole floats), so nothing wraps before the check.
    if (v.is_number_integer()) {
        // An unsigned value above INT64_MAX would turn negative in the conversion and be reported
        // as too small. Clamped to INT64_MAX, it is still above the largest int and is reported as
        // too large.
        const int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                              ? INT64_MAX
                              : v.get<int64_t>();
        if (n < min || n > max) {
            RangeError(field, min, max, INT_MIN, INT_MAX, n < min);
            return false;
        }
        out = static_cast<int>(n);
        return true;
    }
    // With this option on, 3.0 is accepted as 3, while 2.5 falls through to the type error. The
    // range test comes before the cast, because converting a double outside int's range is
    // undefined behaviour.
    if (m_wholeFloatsAreIntegers && v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d)) {
            if (d < min || d > max) {
                RangeError(field, min, max, INT_MIN, INT_MAX, d < min);
                return false;
            }
            out = static_cast<int>(d);
            return true;
        }
    }
    Error(field, "expected an integer");
    return false;
}

bool JsonReader::AsDouble(const Json& v, const std::string& field, double& out, double min, double max) {
    if (!v.is_number()) {
        Error(field, "expected a number");
        return false;
    }
    // Integers pass is_number too and are widened here. The finite test below must precede the
    // range test: NaN makes both comparisons false and would slip through.
    const double d = v.get<double>();
    // Parsed text is always finite; a value built in code may not be.
    if (!std::isfinite(d)) {
        Error(field, "must be a finite number");
        return false;
    }
    if (d < min || d > max) {
        RangeError(field, min, max, -DBL_MAX, DBL_MAX, d < min);
        return false;
    }
    out = d;
    return true;
}

bool JsonReader::AsFloat(const Json& v, const std::string& field, float& out, float min, float max) {
    if (!v.is_number()) {
        Error(field, "expected a number");
        return false;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d)) {
        Error(field, "must be a finite number");
        return false;
    }
    // In double, so a value beyond float's range is refused instead of becoming infinite.
    if (d < min || d > max) {
        RangeError(field, min, max, -FLT_MAX, FLT_MAX, d < min);
        return false;
    }
    // Narrowed only after the range test, so digits may be lost but a finite max cannot be
    // exceeded. A value of 1e39 has been refused by now, as FLT_MAX is about 3.4e38.
    out = static_cast<float>(d);
    return true;
}

bool JsonReader::Numbers(const Json& v, const std::string& field, float* out, std::size_t count, const char* shape) {
    // The length must match exactly: a fourth number in a Vec3 is an error and is not ignored.
    if (!v.is_array() || v.size() != count) {
        Error(field, shape ? fmt::format("expected an array of {} numbers {}", count, shape)
                           : fmt::format("expected an array of {} numbers", count));
        return false;
    }
    // Collected aside, so a bad later element leaves out untouched. Reading stops at the first bad
    // element, and the message carries its index.
    std::vector<float> read(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!AsFloat(v[i], Index(field, i), read[i])) return false;
    for (std::size_t i = 0; i < count; ++i) out[i] = read[i];
    return true;
}

bool JsonReader::AsValue(const Json& v, const std::string& field, Value& out) {
    if (v.is_boolean()) {
        out = Value(v.get<bool>());
        return true;
    }
    // Tested before is_number, which is true for integers as well, so 3 becomes an int Value and
    // 3.0 a float one. An integer outside AsInt's default bounds is an error and does not fall
    // back to float.
    if (v.is_number_integer()) {
        int n = 0;
        if (!AsInt(v, field, n)) return false;
        out = Value(n);
        return true;
    }
    if (v.is_number()) {
        float f = 0.0f;
        if (!AsFloat(v, field, f)) return false;
        out = Value(f);
        return true;
    }
    if (v.is_string()) {
        out = Value(v.get<std::string>());
        return true;
    }
    Error(field, "expected a bool, a number or a string");
    return false;
}

// ---- Fields of an object ----

const JsonReader::Json* JsonReader::Find(const Json& obj, const char* key, const std::string& path, Need need) {
    auto it = obj.find(key);
    // A key present with the value null counts as found, so it goes on to the type check and is
    // reported even when the field is optional. If obj is not an object, find gives end() and the
    // field reads as missing.
    if (it == obj.end()) {
        if (need == Need::Required) Error(Field(path, key), "required field missing");
        return nullptr;
    }
    // Points into obj, so it is valid only while obj lives and is not changed.
    return &*it;
}

// The pattern of the scalar readers: Find reports a missing required field and the && stops there,
// so only an existing value reaches the check and one field gives at most one error.
bool JsonReader::String(const Json& obj, const char* key, const std::string& path, std::string& out, Need need) {
    const Json* v = Find(obj, key, path, need);
    return v && AsString(*v, Field(path, key), out, false);
}

bool JsonReader::NonEmptyString(const Json& obj, const char* key, const std::string& path, std::string& out,
                                Need need) {
    const Json* v = Find(obj, key, path, need);
    return v && AsString(*v, Field(path, key), out, true);
}

bool JsonReader::Bool(const Json& obj, const char* key, const std::string& path, bool& out, Need need) {
    const Json* v = Find(obj, key, path, need);
    return v && AsBool(*v, Field(path, key), out);
}

bool JsonReader::Int(const Json& obj, const char* key, const std::string& path, int& out, int min, int max,
                     Need need) {
    const Json* v = Find(obj, key, path, need);
    return v && AsInt(*v, Field(path, key), out, min, max);
}

bool JsonReader::Float(const Json& obj, const char* key, const std::string& path, float& out, float min, float max,
                       Need need) {
    const Json* v = Find(obj, key, path, need);
    return v && AsFloat(*v, Field(path, key), out, min, max);
}

bool JsonReader::Double(const Json& obj, const char* key, const std::string& path, double& out, double min,
                        double max, Need need) {
    const Json* v = Find(obj, key, path, need);
    return v && AsDouble(*v, Field(path, key), out, min, max);
}

bool JsonReader::Vec2(const Json& obj, const char* key, const std::string& path, glm::vec2& out, Need need) {
    const Json* v = Find(obj, key, path, need);
    // Left uninitialised, as it is read only after Numbers has filled it.
    float n[2];
    if (!v || !Numbers(*v, Field(path, key), n, 2, "[x, y]")) return false;
    out = glm::vec2(n[0], n[1]);
    return true;
}

bool JsonReader::Vec3(const Json& obj, const char* key, const std::string& path, glm::vec3& out, Need need) {
    const Json* v = Find(obj, key, path, need);
    float n[3];
    if (!v || !Numbers(*v, Field(path, key), n, 3, "[x, y, z]")) return false;
    out = glm::vec3(n[0], n[1], n[2]);
    return true;
}

bool JsonReader::Colour(const Json& obj, const char* key, const std::string& path, glm::vec4& out, Need need) {
    const Json* v = Find(obj, key, path, need);
    if (!v) return false;
    const std::string field = Field(path, key);
    if (!v->is_array() || (v->size() != 3 && v->size() != 4)) {
        Error(field, "expected an array of 3 or 4 numbers");
        return false;
    }
    // The fourth value starts at 1, so [1, 0.5, 0] becomes (1, 0.5, 0, 1). Components outside 0 to
    // 1 are refused, which rules out colours written as 0 to 255.
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < v->size(); ++i)
        if (!AsFloat((*v)[i], Index(field, i), c[i], 0.0f, 1.0f)) return false;
    out = glm::vec4(c[0], c[1], c[2], c[3]);
    return true;
}

bool JsonReader::StringList(const Json& obj, const char* key, const std::string& path, std::vector<std::string>& out,
                            Need need) {
    const Json* arr = Array(obj, key, path, need);
    if (!arr) return false;
    const std::string field = Field(path, key);
    std::vector<std::string> list;
    list.reserve(arr->size());
    for (std::size_t i = 0; i < arr->size(); ++i) {
        std::string s;
        // A bad or empty entry is reported and left out while the loop goes on. For ["a", 5, "b"]
        // the list becomes a and b and the result is still true; only the error list tells of the
        // 5.
        if (AsString((*arr)[i], Index(field, i), s, true)) list.push_back(std::move(s));
    }
    out = std::move(list);
    return true;
}

// Returns the position in choices, so their order must match the caller's use of the index. The
// result -1 covers both a missing field and a value that matches nothing. The comparison is exact,
// including case.
int JsonReader::OneOf(const Json& obj, const char* key, const std::string& path,
                      std::initializer_list<const char*> choices, Need need) {
    const Json* v = Find(obj, key, path, need);
    if (!v) return -1;
    if (v->is_string()) {
        int i = 0;
        for (const char* c : choices) {
            if (v->get_ref<const std::string&>() == c) return i;
            ++i;
        }
    }
    std::string list;
    std::size_t i = 0;
    for (const char* c : choices) {
        // The last choice is joined with "or", the earlier ones with commas: "a", "b" or "c". A
        // value that is not a string gets this same message.
        if (i > 0) list += i + 1 == choices.size() ? " or " : ", ";
        list += fmt::format("\"{}\"", c);
        ++i;
    }
    Error(Field(path, key), "must be " + list);
    return -1;
}

// nullptr covers both a missing field and a wrong type; an empty array still comes back as a
// pointer.
const JsonReader::Json* JsonReader::Array(const Json& obj, const char* key, const std::string& path, Need need) {
    const Json* v = Find(obj, key, path, need);
    return v && IsArray(*v, Field(path, key)) ? v : nullptr;
}

const JsonReader::Json* JsonReader::Object(const Json& obj, const char* key, const std::string& path, Need need) {
    const Json* v = Find(obj, key, path, need);
    return v && IsObject(*v, Field(path, key)) ? v : nullptr;
}

// Reports each unknown key and does not stop at the first. The known list must name optional
// fields too. obj must be an object, because key() throws on iterators of other types.
bool JsonReader::RejectUnknown(const Json& obj, const std::string& path, std::initializer_list<const char*> known) {
    bool clean = true;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (const char* k : known) found = found || it.key() == k;
        if (!found) {
            Error(Field(path, it.key()), "unknown field");
            clean = false;
        }
    }
    return clean;
}

// An empty path stands for the top level: key hp alone gives "hp", and under the path units[2] it
// gives "units[2].hp".
std::string JsonReader::Field(const std::string& path, std::string_view key) {
    if (path.empty()) return std::string(key);
    std::string f = path;
    f += '.';
    f += key;
    return f;
}

std::string JsonReader::Index(const std::string& path, std::size_t i) { return fmt::format("{}[{}]", path, i); }

}  // namespace engine
