// One SQLite connection for saves and purchases. Values only ever reach SQL through bound
// parameters; SQL text is fixed in code. A database that cannot be opened or written leaves
// the object closed, and callers run without saving: the player's file is never touched.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A prepared statement. Parameters are numbered from 1, columns from 0 (as in SQLite).
class Statement {
public:
    enum class StepResult { Row, Done, Error };

    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool Valid() const { return m_stmt != nullptr; }

    bool Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    bool Bind(int index, int64_t value);
    bool Bind(int index, double value);
    // The text is copied, so the view may end right after the call.
    bool Bind(int index, std::string_view text);
    bool BindNull(int index);

    StepResult Step();
    // Steps until the statement is done; false on any error.
    bool Run();
    // Rewinds for another Step loop and keeps the bound values.
    void Reset();

    bool ColumnIsNull(int column) const;
    int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;

private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

class Database {
public:
    static constexpr int kDefaultBusyTimeoutMs = 2000;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Opens (or creates) the database file, creating its parent directories, in WAL mode with
    // a busy timeout. Fails, with a log line saying the game goes on without saving, when the
    // directory cannot be made or written, or when the file is not a healthy database; such a
    // file is left byte for byte as it was. On failure the object stays closed.
    bool Open(const std::filesystem::path& file, std::string* error = nullptr);
    // A private in-memory database (tests, runs without a data dir).
    bool OpenInMemory(std::string* error = nullptr);
    void Close();

    bool IsOpen() const { return m_db != nullptr; }
    bool IsInMemory() const { return m_inMemory; }
    const std::filesystem::path& Path() const { return m_path; }

    // How long a statement waits for another connection's lock before it fails.
    void SetBusyTimeout(int milliseconds);
    // "wal" for an opened file, "memory" for an in-memory database, empty when closed.
    std::string JournalMode();

    // Runs fixed SQL text (schema, pragmas). Never pass text built from values: use Prepare.
    bool Exec(std::string_view sql, std::string* error = nullptr);
    // An invalid statement comes back on error (the message goes to `error` and LastError).
    Statement Prepare(std::string_view sql, std::string* error = nullptr);

    // Runs `body` (a callable returning bool) inside one transaction: committed when it
    // returns true, rolled back when it returns false, throws or the commit fails. Nested
    // calls become savepoints, so an inner failure undoes only the inner work. The first
    // reason for a failure lands in `error` (a body may write its own there first).
    template <typename F>
    bool Transaction(F&& body, std::string* error = nullptr);

    std::string LastError() const;
    int LastErrorCode() const;
    bool InTransaction() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() const;
    // Rises with every successful open, so users can tell a reopened connection from the one
    // they set their tables up on.
    uint64_t ConnectionId() const { return m_connectionId; }

private:
    bool Begin(std::string* error);
    bool Finish(bool commit, std::string* error);
    bool OpenConnection(const std::string& name, bool file, std::string* error);
    void Fail(std::string* error, std::string text);

    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
    bool m_inMemory = false;
    uint64_t m_connectionId = 0;
    // One entry per open Transaction level: true where it began with BEGIN, false for a
    // savepoint inside a transaction that was already running.
    std::vector<bool> m_levels;
};

template <typename F>
bool Database::Transaction(F&& body, std::string* error) {
    if (!Begin(error)) return false;
    bool ok = false;
    try {
        ok = static_cast<bool>(std::forward<F>(body)());
        if (!ok) Fail(error, "transaction body failed");
    } catch (const std::exception& e) {
        Fail(error, std::string("exception in transaction: ") + e.what());
        ok = false;
    } catch (...) {
        Fail(error, "unknown exception in transaction");
        ok = false;
    }
    std::string finishError;
    if (!Finish(ok, &finishError)) {
        if (ok) Fail(error, finishError);
        return false;
    }
    return ok;
}

}  // namespace engine
