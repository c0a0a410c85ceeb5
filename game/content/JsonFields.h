// Field-by-field reading of a JSON data asset with errors that name the file and the field
// ("GameConfig.json: items[3].usage: expected an integer"). A reader leaves its output alone
// unless the value is present and valid, so whatever default the caller put there survives a
// bad field. Every error is logged as well as collected.
#pragma once

#include <nlohmann/json.hpp>

#include <climits>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class JsonFields {
public:
    using Json = nlohmann::json;

    enum class Need { Optional, Required };

    JsonFields(std::string fileName, std::vector<std::string>& errors);

    const std::string& FileName() const { return m_fileName; }
    std::size_t ErrorCount() const { return m_errors.size(); }

    // "<file>: <field>: <message>".
    void Error(std::string_view field, std::string_view message);
    // "<file>: <message>", for problems with the file as a whole.
    void FileError(std::string_view message);

    // Reads the whole file at `path`; records an error when it cannot be opened or read.
    bool ReadFile(const std::string& path, std::string& text);
    // Parses `text` and checks the top level is an object.
    bool ParseObject(std::string_view text, Json& out);

    bool String(const Json& obj, const char* key, const std::string& path, std::string& out,
                Need need = Need::Optional, bool nonEmpty = false);
    bool Int(const Json& obj, const char* key, const std::string& path, int& out, int min = INT_MIN,
             int max = INT_MAX, Need need = Need::Optional);
    // An array of non-empty strings; bad entries are reported and skipped, the good ones kept.
    bool StringList(const Json& obj, const char* key, const std::string& path, std::vector<std::string>& out,
                    Need need = Need::Optional);

    // The value under `key` when it is present and an array (an error otherwise), else null.
    const Json* Array(const Json& obj, const char* key, const std::string& path, Need need = Need::Optional);
    // The value under `key` when it is present and an object (an error otherwise), else null.
    const Json* Object(const Json& obj, const char* key, const std::string& path, Need need = Need::Optional);

    // Reports every key of `obj` that is not in `known` (usually a misspelt field name).
    void RejectUnknown(const Json& obj, const std::string& path, std::initializer_list<const char*> known);

    // "items" + "usage" -> "items.usage"; "" + "usage" -> "usage".
    static std::string Field(const std::string& path, std::string_view key);
    // "items" + 3 -> "items[3]".
    static std::string Index(const std::string& path, std::size_t i);

private:
    // Finds `key`; a missing required key is reported.
    const Json* Find(const Json& obj, const char* key, const std::string& path, Need need);

    std::string m_fileName;
    std::vector<std::string>& m_errors;
};
