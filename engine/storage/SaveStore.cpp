// The save records table: key -> JSON text. Reads and writes go through bound parameters.
#include "engine/storage/SaveStore.h"

namespace engine {
namespace {

// Stores each value as a row of text through a Database and reports trouble through return values,
// load statuses and log lines. Reads and writes first go through Ready, which creates the table
// once per connection and answers false while no database is open. Save serialises and hands the
// text to SaveRaw, which replaces the row; Load goes the other way and parses the text it finds. A
// store with its own database needs a successful Open first, while one built on a shared database
// follows that database's connection.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS save_records ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value TEXT NOT NULL)";

}  // namespace

// m_owned is declared before m_db, so the database exists by the time its pointer is taken. The
// table has to wait for Open.
SaveStore::SaveStore() : m_owned(std::make_unique<Database>()), m_db(m_owned.get()) {}

// The result of the schema call is dropped on purpose: m_owned stays empty, and if the caller's
// database is not open yet, the next operation tries again.
SaveStore::SaveStore(Database& database) : m_db(&database) { EnsureSchema(); }

SaveStore::~SaveStore() = default;

bool SaveStore::Open(const std::filesystem::path& file) {
    // A store built on a caller's database has nothing of its own yet; from here on it leaves that
    // database and uses a new one.
    if (!m_owned) m_owned = std::make_unique<Database>();
    m_db = m_owned.get();
    // Forgets the connection checked before and lets the new file have its own single report of
    // trouble.
    m_schemaConnection = 0;
    m_reportedUnavailable = false;
    if (!m_db->Open(file)) return false;
    return EnsureSchema();
}

bool SaveStore::EnsureSchema() const {
    if (!m_db || !m_db->IsOpen()) return false;
    // Comparing connection ids rather than keeping a plain flag means that a shared database
    // reopened under another id gets its table checked again.
    if (m_schemaConnection == m_db->ConnectionId()) return true;
    std::string error;
    if (!m_db->Exec(kSchema, &error)) {
        // The failed setup is retried on each later call, because the connection id is not stored,
        // but it is logged only once. The same flag also silences ReportUnavailable afterwards.
        if (!m_reportedUnavailable)
            Log::Error("Save store cannot set up its table ({}); the game goes on without saving", error);
        m_reportedUnavailable = true;
        return false;
    }
    m_schemaConnection = m_db->ConnectionId();
    return true;
}

bool SaveStore::Ready() const { return EnsureSchema(); }

bool SaveStore::Available() const { return Ready(); }

void SaveStore::ReportUnavailable(std::string_view what, std::string_view key) const {
    // One line until the next Open, whichever operation comes first; a game that saves often would
    // otherwise fill the log.
    if (m_reportedUnavailable) return;
    m_reportedUnavailable = true;
    Log::Warn("{} of '{}' skipped: no save storage this session, the game goes on without saving", what, key);
}

bool SaveStore::Save(std::string_view key, const nlohmann::json& value) {
    if (!Ready()) {
        ReportUnavailable("Save", key);
        return false;
    }
    std::string text;
    try {
        // Serialising comes before any database work, so an exception here cannot leave a
        // transaction half done.
        text = value.dump();
    } catch (const nlohmann::json::exception& e) {
        // Invalid UTF-8 in a string, for instance: keep the old record rather than mangle it.
        Log::Error("Save of '{}' failed: {}; the previous record is kept", key, e.what());
        return false;
    }
    return SaveRaw(key, text);
}

// Checks readiness itself because callers may come here directly, not only through Save. The text
// is not checked as JSON, so Load may later call it Unreadable.
bool SaveStore::SaveRaw(std::string_view key, std::string_view text) {
    if (!Ready()) {
        ReportUnavailable("Save", key);
        return false;
    }
    std::string error;
    const bool ok = m_db->Transaction(
        [&] {
            // Inserts a new key or overwrites the value of an existing one in a single statement:
            // saving "slot1" twice leaves one row with the second text.
            Statement put = m_db->Prepare(
                "INSERT INTO save_records(key, value) VALUES(?1, ?2)"
                " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                &error);
            if (!put.Valid() || !put.Bind(1, key) || !put.Bind(2, text)) return false;
            if (!put.Run()) {
                error = m_db->LastError();
                return false;
            }
            return true;
        },
        &error);
    if (!ok) Log::Error("Save of '{}' failed ({}); the previous record is kept", key, error);
    return ok;
}

SaveStore::Record SaveStore::Load(std::string_view key) const {
    Record result;
    if (!Ready()) {
        ReportUnavailable("Load", key);
        result.status = LoadStatus::Unavailable;
        result.error = "no save storage this session";
        return result;
    }
    Statement get = m_db->Prepare("SELECT value FROM save_records WHERE key = ?1", &result.error);
    if (!get.Valid() || !get.Bind(1, key)) {
        result.status = LoadStatus::Unavailable;
        if (result.error.empty()) result.error = m_db->LastError();
        Log::Error("Load of '{}' failed: {}", key, result.error);
        return result;
    }
    switch (get.Step()) {
    case Statement::StepResult::Done:
        result.status = LoadStatus::Missing;
        result.error = "no record under this key";
        return result;
    case Statement::StepResult::Error:
        result.status = LoadStatus::Unavailable;
        result.error = m_db->LastError();
        Log::Error("Load of '{}' failed: {}", key, result.error);
        return result;
    case Statement::StepResult::Row:
        break;
    }
    result.raw = get.ColumnText(0);
    try {
        result.value = nlohmann::json::parse(result.raw);
        result.status = LoadStatus::Ok;
    } catch (const nlohmann::json::exception& e) {
        result.status = LoadStatus::Unreadable;
        result.value = nullptr;
        result.error = std::string("stored text is not JSON: ") + e.what();
        Log::Warn("Save record '{}' is unreadable: {}", key, result.error);
    }
    return result;
}

// Logs nothing and answers false without storage too; a caller that must tell that apart from a
// missing record should use Load and its status.
bool SaveStore::Has(std::string_view key) const {
    if (!Ready()) return false;
    Statement get = m_db->Prepare("SELECT 1 FROM save_records WHERE key = ?1");
    return get.Bind(1, key) && get.Step() == Statement::StepResult::Row;
}

bool SaveStore::Remove(std::string_view key) {
    if (!Ready()) {
        ReportUnavailable("Remove", key);
        return false;
    }
    std::string error;
    bool removed = false;
    const bool ok = m_db->Transaction(
        [&] {
            Statement del = m_db->Prepare("DELETE FROM save_records WHERE key = ?1", &error);
            if (!del.Valid() || !del.Bind(1, key)) return false;
            if (!del.Run()) {
                error = m_db->LastError();
                return false;
            }
            // Deleting an absent key is a successful statement that changes 0 rows, so Remove then
            // returns false without logging an error.
            removed = m_db->Changes() > 0;
            return true;
        },
        &error);
    if (!ok) Log::Error("Removing save record '{}' failed ({})", key, error);
    return ok && removed;
}

std::vector<std::string> SaveStore::Keys() const {
    std::vector<std::string> keys;
    if (!Ready()) return keys;
    Statement all = m_db->Prepare("SELECT key FROM save_records ORDER BY key");
    while (all.Step() == Statement::StepResult::Row) keys.push_back(all.ColumnText(0));
    return keys;
}

}  // namespace engine
