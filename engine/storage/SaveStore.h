// Whole objects kept as JSON text under string keys, one table in the save database. Each save
// is one transaction, so a record is either the old one or the new one, never a mix. Without a
// usable database the store reports itself unavailable and the game plays on without saving.
#pragma once

#include "engine/core/Log.h"
#include "engine/storage/Database.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SaveStore {
public:
    enum class LoadStatus { Ok, Missing, Unreadable, Unavailable };

    // What a load found under a key (not a data asset's LoadResult: a record may rightly be
    // missing, and an unreadable one is kept for a backup).
    struct Record {
        LoadStatus status = LoadStatus::Missing;
        nlohmann::json value;  // the record when Ok
        std::string raw;       // the stored text when Ok or Unreadable (back it up before replacing)
        std::string error;     // why, when not Ok
        bool Ok() const { return status == LoadStatus::Ok; }
    };

    // A store with a database of its own, opened by Open.
    SaveStore();
    // A store on a database the caller owns and keeps alive (shared with the purchase ledger).
    explicit SaveStore(Database& database);
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;
    ~SaveStore();

    // Opens the store's own database file. False (and unavailable) when it cannot be used.
    bool Open(const std::filesystem::path& file);

    // False while running without saving: Save then returns false and Load Unavailable.
    bool Available() const;

    // Replaces the record under `key` in one transaction. On failure the previous record is
    // left as it was, a line is logged and false comes back.
    bool Save(std::string_view key, const nlohmann::json& value);
    // Stores text as it is (a backup of an unreadable record, for instance).
    bool SaveRaw(std::string_view key, std::string_view text);
    Record Load(std::string_view key) const;
    bool Has(std::string_view key) const;
    // True when a record was there and is now gone.
    bool Remove(std::string_view key);
    // Every key, in sorted order.
    std::vector<std::string> Keys() const;

    // Typed helpers over nlohmann's to_json / from_json. A record that parses but does not fit
    // T comes back Unreadable, and `out` keeps its old value.
    template <typename T>
    bool SaveObject(std::string_view key, const T& object);
    template <typename T>
    Record LoadObject(std::string_view key, T& out) const;

private:
    bool Ready() const;
    bool EnsureSchema() const;
    void ReportUnavailable(std::string_view what, std::string_view key) const;

    std::unique_ptr<Database> m_owned;
    Database* m_db = nullptr;
    mutable uint64_t m_schemaConnection = 0;  // the connection our table was checked on
    mutable bool m_reportedUnavailable = false;
};

template <typename T>
bool SaveStore::SaveObject(std::string_view key, const T& object) {
    nlohmann::json value;
    try {
        value = object;
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Save of '{}' failed: the object cannot be written as JSON ({})", key, e.what());
        return false;
    }
    return Save(key, value);
}

template <typename T>
SaveStore::Record SaveStore::LoadObject(std::string_view key, T& out) const {
    Record result = Load(key);
    if (!result.Ok()) return result;
    try {
        T parsed = result.value.template get<T>();
        out = std::move(parsed);
    } catch (const nlohmann::json::exception& e) {
        result.status = LoadStatus::Unreadable;
        result.error = std::string("record does not fit the expected layout: ") + e.what();
        Log::Warn("Save record '{}' is unreadable: {}", key, result.error);
    }
    return result;
}

}  // namespace engine
