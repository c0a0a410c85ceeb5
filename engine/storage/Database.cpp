// SQLite behind Database and Statement. Opening checks the file before SQLite sees it, so a
// file that is not ours is reported and left alone rather than being "repaired".
#include "engine/storage/Database.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

constexpr char kSqliteMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Looks at an existing file before SQLite opens it. An empty file is a new database; anything
// else must start with SQLite's header. Returns false with a reason when the file is not ours.
bool CheckExistingFile(const std::filesystem::path& file, std::string* reason) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return true;
    if (status.type() != std::filesystem::file_type::regular) {
        *reason = "not a regular file";
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        *reason = "cannot read its size: " + ec.message();
        return false;
    }
    if (size == 0) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *reason = "cannot be read";
        return false;
    }
    char head[sizeof(kSqliteMagic)] = {};
    in.read(head, sizeof(head));
    if (in.gcount() != static_cast<std::streamsize>(sizeof(head)) ||
        std::memcmp(head, kSqliteMagic, sizeof(head)) != 0) {
        *reason = "file is not a database";
        return false;
    }
    return true;
}

}  // namespace

// ---- Statement ------------------------------------------------------------------------------

Statement::Statement(Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (m_stmt) sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

Statement::~Statement() {
    if (m_stmt) sqlite3_finalize(m_stmt);
}

bool Statement::Bind(int index, int64_t value) {
    return m_stmt && sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK;
}

bool Statement::Bind(int index, double value) {
    return m_stmt && sqlite3_bind_double(m_stmt, index, value) == SQLITE_OK;
}

bool Statement::Bind(int index, std::string_view text) {
    // SQLite keeps an empty text distinct from NULL only when given a non-null pointer.
    const char* data = text.data() ? text.data() : "";
    return m_stmt && sqlite3_bind_text64(m_stmt, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

bool Statement::BindNull(int index) {
    return m_stmt && sqlite3_bind_null(m_stmt, index) == SQLITE_OK;
}

Statement::StepResult Statement::Step() {
    if (!m_stmt) return StepResult::Error;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return StepResult::Row;
    if (rc == SQLITE_DONE) return StepResult::Done;
    return StepResult::Error;
}

bool Statement::Run() {
    for (;;) {
        const StepResult r = Step();
        if (r == StepResult::Done) return true;
        if (r == StepResult::Error) return false;
    }
}

void Statement::Reset() {
    if (m_stmt) sqlite3_reset(m_stmt);
}

bool Statement::ColumnIsNull(int column) const {
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int64_t Statement::ColumnInt64(int column) const {
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

double Statement::ColumnDouble(int column) const {
    return m_stmt ? sqlite3_column_double(m_stmt, column) : 0.0;
}

std::string Statement::ColumnText(int column) const {
    if (!m_stmt) return {};
    // Text first, then the byte count: the order SQLite asks for.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    if (!text || bytes <= 0) return {};
    return std::string(text, static_cast<size_t>(bytes));
}

// ---- Database -------------------------------------------------------------------------------

Database::~Database() { Close(); }

void Database::Close() {
    if (m_db) {
        // Statements still alive elsewhere keep the connection until they are finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_levels.clear();
    m_inMemory = false;
}

void Database::Fail(std::string* error, std::string text) {
    if (error && error->empty()) *error = std::move(text);
}

bool Database::OpenConnection(const std::string& name, bool file, std::string* error) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (!file) flags |= SQLITE_OPEN_MEMORY;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        SetError(error, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    m_db = db;
    m_inMemory = !file;
    ++m_connectionId;
    SetBusyTimeout(kDefaultBusyTimeoutMs);
    return true;
}

bool Database::Open(const std::filesystem::path& file, std::string* error) {
    Close();
    std::string reason;
    std::error_code ec;
    // Absolute, so a name such as "file:x" can never be read as an SQLite URI.
    const std::filesystem::path path = std::filesystem::absolute(file, ec);
    const auto report = [&](const std::string& why) {
        Log::Error("Save database {} cannot be used: {}. Nothing on disk was changed; the game goes on without saving",
                   file.string(), why);
        SetError(error, why);
        Close();
        return false;
    };
    if (ec) return report("bad path: " + ec.message());

    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return report("cannot create the data directory " + path.parent_path().string() + ": " + ec.message());
    }
    if (!CheckExistingFile(path, &reason)) return report(reason);
    if (!OpenConnection(path.string(), true, &reason)) return report(reason);
    m_path = path;

    // The first statements read the header and take a write lock: this is where a damaged
    // file or a read-only directory shows up.
    std::string mode;
    {
        Statement wal = Prepare("PRAGMA journal_mode=WAL", &reason);
        if (!wal.Valid()) return report(reason);
        if (wal.Step() != Statement::StepResult::Row) return report(LastError());
        mode = wal.ColumnText(0);
    }
    if (mode != "wal") Log::Warn("Save database {} runs in journal mode '{}' (WAL is not available here)", path.string(), mode);
    if (sqlite3_db_readonly(m_db, "main") == 1) return report("the file cannot be written");
    {
        Statement check = Prepare("PRAGMA quick_check(1)", &reason);
        if (!check.Valid()) return report(reason);
        if (check.Step() != Statement::StepResult::Row) return report(LastError());
        std::string verdict = check.ColumnText(0);
        if (verdict != "ok") {
            for (char& c : verdict)
                if (c == '\n' || c == '\r') c = ' ';
            return report("the database is damaged: " + verdict);
        }
    }
    if (!Exec("BEGIN IMMEDIATE", &reason)) {
        const int code = LastErrorCode() & 0xff;
        // Another copy of the game holding the lock is not a reason to stop saving.
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED) return report(reason);
        Log::Warn("Save database {} is busy in another process; saves wait for it", path.string());
    } else if (!Exec("ROLLBACK", &reason)) {
        return report(reason);
    }
    return true;
}

bool Database::OpenInMemory(std::string* error) {
    Close();
    m_path.clear();
    return OpenConnection(":memory:", false, error);
}

void Database::SetBusyTimeout(int milliseconds) {
    if (m_db) sqlite3_busy_timeout(m_db, milliseconds < 0 ? 0 : milliseconds);
}

std::string Database::JournalMode() {
    if (!m_db) return {};
    Statement s = Prepare("PRAGMA journal_mode");
    if (s.Step() != Statement::StepResult::Row) return {};
    return s.ColumnText(0);
}

bool Database::Exec(std::string_view sql, std::string* error) {
    if (!m_db) {
        Fail(error, "database is not open");
        return false;
    }
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Fail(error, message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

Statement Database::Prepare(std::string_view sql, std::string* error) {
    if (!m_db) {
        Fail(error, "database is not open");
        return {};
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        Fail(error, rc != SQLITE_OK ? sqlite3_errmsg(m_db) : "empty statement");
        sqlite3_finalize(stmt);
        return {};
    }
    return Statement(m_db, stmt);
}

std::string Database::LastError() const {
    return m_db ? sqlite3_errmsg(m_db) : "database is not open";
}

int Database::LastErrorCode() const {
    return m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
}

int Database::Changes() const {
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Database::InTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

bool Database::Begin(std::string* error) {
    if (!m_db) {
        Fail(error, "database is not open");
        return false;
    }
    // IMMEDIATE takes the write lock up front, so a save fails at its start rather than
    // half-way when another connection is writing.
    const bool outer = !InTransaction();
    const std::string sql = outer ? "BEGIN IMMEDIATE" : "SAVEPOINT dy_" + std::to_string(m_levels.size());
    if (!Exec(sql, error)) return false;
    m_levels.push_back(outer);
    return true;
}

bool Database::Finish(bool commit, std::string* error) {
    if (m_levels.empty()) return false;
    const bool outer = m_levels.back();
    const std::string name = "dy_" + std::to_string(m_levels.size() - 1);
    m_levels.pop_back();
    if (outer) {
        if (commit) {
            if (Exec("COMMIT", error)) return true;
            // A failed COMMIT may leave the transaction open; end it so nothing half-done stays.
        }
        if (InTransaction()) Exec("ROLLBACK");
        return false;
    }
    if (commit) {
        if (Exec("RELEASE " + name, error)) return true;
    }
    // Some errors end the whole transaction on their own; then there is no savepoint left.
    if (InTransaction()) {
        Exec("ROLLBACK TO " + name);
        Exec("RELEASE " + name);
    }
    return false;
}

}  // namespace engine
