// Validating JSON field readers shared by the data-asset loaders.
#include "game/content/JsonFields.h"
#include "game/content/LoadResult.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <cstdint>
#include <fstream>
#include <sstream>

// Errors go straight into the caller's list, which must therefore outlive the reader.
JsonFields::JsonFields(std::string fileName, std::vector<std::string>& errors)
    : m_fileName(std::move(fileName)), m_errors(errors) {}

// Records the problem and logs the same text, for example "GameConfig.json: items[3].usage: must
// be at least -1". It does not stop anything; the caller decides whether to go on.
void JsonFields::Error(std::string_view field, std::string_view message) {
    m_errors.push_back(fmt::format("{}: {}: {}", m_fileName, field, message));
    engine::Log::Error(m_errors.back());
}

// For problems of the file as a whole, where there is no field to name.
void JsonFields::FileError(std::string_view message) {
    m_errors.push_back(fmt::format("{}: {}", m_fileName, message));
    engine::Log::Error(m_errors.back());
}

bool JsonFields::ReadFile(const std::string& path, std::string& text) {
    // Binary mode keeps the bytes as they are, so positions in parser messages match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        FileError(fmt::format("cannot open '{}'", path));
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file is not a read error: it gives an empty text, which ParseObject then reports as
    // malformed.
    if (in.bad()) {
        FileError(fmt::format("cannot read '{}'", path));
        return false;
    }
    text = buffer.str();
    return true;
}

bool JsonFields::ParseObject(std::string_view text, Json& out) {
    // The parser reports position and cause only through its exception; it stays inside here.
    try {
        out = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        FileError(fmt::format("malformed JSON ({})", e.what()));
        return false;
    }
    // Valid JSON such as [] or 3 gets this far. The field readers look up keys, so only an object
    // will do.
    if (!out.is_object()) {
        FileError("expected an object at the top level");
        return false;
    }
    return true;
}

// Absence is an error only for a required field. A key whose value is null counts as present, so
// it fails the type check of the calling reader instead.
const JsonFields::Json* JsonFields::Find(const Json& obj, const char* key, const std::string& path, Need need) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (need == Need::Required) Error(Field(path, key), "required field missing");
        return nullptr;
    }
    // Points into `obj`, so it is good only while that object lives and is not changed.
    return &*it;
}

// `out` is written only on success, which lets callers preload a default. False can mean a bad
// value or just an absent optional field; only the error list tells them apart.
bool JsonFields::String(const Json& obj, const char* key, const std::string& path, std::string& out, Need need,
                        bool nonEmpty) {
    const Json* v = Find(obj, key, path, need);
    if (!v) return false;
    if (!v->is_string()) {
        Error(Field(path, key), "expected a string");
        return false;
    }
    const std::string& s = v->get_ref<const std::string&>();
    if (nonEmpty && s.empty()) {
        Error(Field(path, key), "must not be empty");
        return false;
    }
    out = s;
    return true;
}

bool JsonFields::Int(const Json& obj, const char* key, const std::string& path, int& out, int min, int max,
                     Need need) {
    const Json* v = Find(obj, key, path, need);
    if (!v) return false;
    // Numbers written with a fraction or exponent are refused, even 3.0.
    if (!v->is_number_integer()) {
        Error(Field(path, key), "expected an integer");
        return false;
    }
    // Unsigned values beyond the signed range are simply too large.
    int64_t n = v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                    ? INT64_MAX
                    : v->get<int64_t>();
    // Both limits are compared in 64 bits, before the value is narrowed: 5000000000 is reported as
    // too large, where casting first would turn it into 705032704 and might let it pass.
    if (n < min) {
        Error(Field(path, key), fmt::format("must be at least {}", min));
        return false;
    }
    if (n > max) {
        Error(Field(path, key), fmt::format("must be at most {}", max));
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

bool JsonFields::StringList(const Json& obj, const char* key, const std::string& path,
                            std::vector<std::string>& out, Need need) {
    const Json* arr = Array(obj, key, path, need);
    if (!arr) return false;
    const std::string field = Field(path, key);
    // Bad elements are dropped and the good ones kept: ["a", 3, ""] reports [1] and [2], yields
    // just "a" and still returns true. Collecting in a local list means `out` is replaced as a
    // whole, also by an empty array, and is untouched if there is no array.
    std::vector<std::string> list;
    list.reserve(arr->size());
    for (std::size_t i = 0; i < arr->size(); ++i) {
        const Json& e = (*arr)[i];
        if (!e.is_string()) {
            Error(Index(field, i), "expected a string");
        } else if (e.get_ref<const std::string&>().empty()) {
            Error(Index(field, i), "must not be empty");
        } else {
            list.push_back(e.get<std::string>());
        }
    }
    out = std::move(list);
    return true;
}

const JsonFields::Json* JsonFields::Array(const Json& obj, const char* key, const std::string& path, Need need) {
    const Json* v = Find(obj, key, path, need);
    if (!v) return nullptr;
    if (!v->is_array()) {
        Error(Field(path, key), "expected an array");
        return nullptr;
    }
    return v;
}

const JsonFields::Json* JsonFields::Object(const Json& obj, const char* key, const std::string& path, Need need) {
    const Json* v = Find(obj, key, path, need);
    if (!v) return nullptr;
    if (!v->is_object()) {
        Error(Field(path, key), "expected an object");
        return nullptr;
    }
    return v;
}

// Looks at one level only, so nested objects need their own call. It catches misspelt optional
// fields, which would otherwise silently keep their defaults; the unknown field is reported but
// left in place.
void JsonFields::RejectUnknown(const Json& obj, const std::string& path, std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (const char* k : known) found = found || it.key() == k;
        if (!found) Error(Field(path, it.key()), "unknown field");
    }
}

std::string JsonFields::Field(const std::string& path, std::string_view key) {
    // Top-level fields have an empty path and get no leading dot: "usage" stays "usage", but under
    // "items[3]" it becomes "items[3].usage".
    if (path.empty()) return std::string(key);
    std::string f = path;
    f += '.';
    f += key;
    return f;
}

std::string JsonFields::Index(const std::string& path, std::size_t i) {
    return fmt::format("{}[{}]", path, i);
}

bool ReadAssetText(const std::string& path, const std::string& fileName, std::string& text,
                   std::vector<std::string>& errors) {
    // `path` is what gets opened and `fileName` is what messages start with. The reader is
    // temporary, but its errors stay in the caller's list.
    JsonFields f{fileName, errors};
    return f.ReadFile(path, text);
}
