// Save database and save store: round trips, unreadable records, failed saves that keep the
// old record, files that are not ours, data directories that cannot be written.
#include "engine/core/Log.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Database.h"
#include "engine/storage/SaveStore.h"

#include "StorageTestDir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {

using engine::Database;
using engine::LogCapture;
using engine::SaveStore;
using engine::Statement;
using storage_test::ReadFile;
using storage_test::TempDir;
using storage_test::WriteFile;
using Status = SaveStore::LoadStatus;
using nlohmann::json;

// Part of the message logged when saving is impossible. The tests find it at Error level when
// opening fails and at Warn level on the first refused operation, so the level passed to Count
// matters.
constexpr const char* kWithoutSaving = "the game goes on without saving";

struct Level {
    int index = 0;
    int score = 0;
    float time = 0;
};
// nlohmann finds this function and from_json by argument-dependent lookup, so both must stay in
// the same namespace as Level and keep these exact names.
void to_json(json& j, const Level& l) { j = json{{"index", l.index}, {"score", l.score}, {"time", l.time}}; }
// at() throws on a missing key and get_to on a wrong type, so a record with another layout raises
// an exception instead of yielding default numbers.
void from_json(const json& j, Level& l) {
    j.at("index").get_to(l.index);
    j.at("score").get_to(l.score);
    j.at("time").get_to(l.time);
}

json SampleRecord() {
    // Mixes nesting, a list and non-ASCII text to exercise the round trip. 0.5 is exact in binary,
    // so whole records can be compared with ==. json::array spells the list out, because a brace
    // list of string-led pairs becomes an object.
    return json{{"masterVolume", 0.5}, {"level", 3}, {"completedLevels", json::array({{{"index", 1}, {"score", 120}}})},
                {"playerData", {{"primaryWeapon", "pistol"}, {"name", "Zoë 🧟"}}}};
}

int64_t CountRows(Database& db, const char* table) {
    // SQL parameters cannot stand for a table name, so it is pasted into the text; pass only
    // literals. A result of -1 means that no row came back, which no real count can equal.
    Statement s = db.Prepare(std::string("SELECT count(*) FROM ") + table);
    return s.Step() == Statement::StepResult::Row ? s.ColumnInt64(0) : -1;
}

// ---- Database -------------------------------------------------------------------------------

TEST(StorageDatabase, OpenCreatesParentDirectoriesAndRunsInWalMode) {
    TempDir dir;
    // None of a, b and c exists yet, so Open has to create the whole chain before SQLite can
    // create the file.
    const auto file = dir / "a/b/c/save.db";
    Database db;
    std::string error;
    ASSERT_TRUE(db.Open(file, &error)) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(db.JournalMode(), "wal");
    EXPECT_EQ(db.Path(), std::filesystem::absolute(file));

    Database memory;
    ASSERT_TRUE(memory.OpenInMemory());
    EXPECT_TRUE(memory.IsInMemory());
    // SQLite cannot use a write-ahead log for an in-memory database and reports this mode instead.
    EXPECT_EQ(memory.JournalMode(), "memory");
}

TEST(StorageDatabase, TransactionCommitsRollsBackAndNestsAsSavepoints) {
    Database db;
    ASSERT_TRUE(db.OpenInMemory());
    ASSERT_TRUE(db.Exec("CREATE TABLE t (v INTEGER)"));
    // Parameter numbers start at 1, matching ?1. The statement is local, so it is finalized before
    // the surrounding transaction commits or rolls back.
    const auto insert = [&](int v) {
        Statement s = db.Prepare("INSERT INTO t(v) VALUES(?1)");
        return s.Bind(1, v) && s.Run();
    };

    EXPECT_TRUE(db.Transaction([&] { return insert(1) && insert(2); }));
    EXPECT_EQ(CountRows(db, "t"), 2);

    std::string error;
    // The insert does run; the false result afterwards is what asks for the rollback. The error
    // must be filled even though no SQL statement failed.
    EXPECT_FALSE(db.Transaction([&] { return insert(3) && false; }, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(CountRows(db, "t"), 2);

    error.clear();
    // Transaction catches the exception, rolls back and puts its text into `error`, so nothing
    // escapes to the caller. The lambda needs its explicit bool, since a body without a return
    // statement would be deduced as void.
    EXPECT_FALSE(db.Transaction(
        [&]() -> bool {
            insert(4);
            throw std::runtime_error("boom");
        },
        &error));
    EXPECT_NE(error.find("boom"), std::string::npos);
    EXPECT_EQ(CountRows(db, "t"), 2);
    // A transaction left open by the exception would turn the next one into a mere savepoint that
    // is not committed.
    EXPECT_FALSE(db.InTransaction());

    // An inner failure undoes only the inner work; the outer one still commits.
    EXPECT_TRUE(db.Transaction([&] {
        const bool outer = insert(5);
        // Runs inside the outer transaction, so it becomes a savepoint: 6 is undone while 5 stays
        // pending.
        const bool inner = db.Transaction([&] { return insert(6) && false; });
        return outer && !inner;
    }));
    // The inner query sorts the rows before they are joined. Of the six values tried, 3 and 4 went
    // with their whole transactions and 6 with its savepoint, which leaves 1,2,5.
    Statement rows = db.Prepare("SELECT group_concat(v) FROM (SELECT v FROM t ORDER BY v)");
    ASSERT_EQ(rows.Step(), Statement::StepResult::Row);
    EXPECT_EQ(rows.ColumnText(0), "1,2,5");
}

TEST(StorageDatabase, BoundValuesAreNeverReadAsSql) {
    Database db;
    ASSERT_TRUE(db.OpenInMemory());
    SaveStore store(db);
    // The quote and bracket would close a literal if the key were pasted into the SQL text, and
    // the rest would drop the table. Both the key and the value have to come back unchanged.
    const std::string key = "x'); DROP TABLE save_records; --";
    ASSERT_TRUE(store.Save(key, json{{"v", "'; DELETE FROM save_records; --"}}));
    ASSERT_TRUE(store.Save("other", 1));
    const auto loaded = store.Load(key);
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(loaded.value["v"], "'; DELETE FROM save_records; --");
    // Keys come back sorted, not in the order they were saved: "other" was saved second but sorts
    // before the key starting with x.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"other", key}));
}

// ---- Save store -----------------------------------------------------------------------------

TEST(StorageSaveStore, RecordsRoundTripAndSurviveReopening) {
    TempDir dir;
    const auto file = dir / "save.db";
    {
        // Lives only in this block, so its connection is closed before the second store opens and
        // the later reads must come from the file.
        SaveStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_TRUE(store.Available());
        EXPECT_EQ(store.Load("GameData").status, Status::Missing);
        EXPECT_FALSE(store.Has("GameData"));

        ASSERT_TRUE(store.Save("GameData", json{{"level", 1}}));
        ASSERT_TRUE(store.Save("GameData", SampleRecord()));  // replaces, never appends
        ASSERT_TRUE(store.Save("PlayerInventory", json::array({{{"id", "pistol"}, {"refId", "ammo9"}, {"usage", 12}}})));
        EXPECT_TRUE(store.Has("GameData"));
    }
    SaveStore store;
    ASSERT_TRUE(store.Open(file));
    const auto loaded = store.Load("GameData");
    ASSERT_EQ(loaded.status, Status::Ok) << loaded.error;
    EXPECT_TRUE(loaded.Ok());
    EXPECT_EQ(loaded.value, SampleRecord());
    // Compares parsed values and not text, so the test does not depend on how the store formats
    // its JSON.
    EXPECT_EQ(json::parse(loaded.raw), SampleRecord());
    EXPECT_EQ(store.Load("PlayerInventory").value[0]["usage"], 12);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"GameData", "PlayerInventory"}));

    // Remove returns true only when there was a record to delete, so the same call fails the
    // second time.
    EXPECT_TRUE(store.Remove("PlayerInventory"));
    EXPECT_FALSE(store.Remove("PlayerInventory"));
    EXPECT_EQ(store.Load("PlayerInventory").status, Status::Missing);
    EXPECT_TRUE(store.Has("GameData"));
}

TEST(StorageSaveStore, TypedObjectsRoundTripAndAWrongLayoutIsUnreadable) {
    Database db;
    ASSERT_TRUE(db.OpenInMemory());
    SaveStore store(db);
    // 61.5 has an exact float value, so the trip through JSON text loses nothing.
    ASSERT_TRUE(store.SaveObject("level", Level{2, 450, 61.5f}));
    Level out;
    ASSERT_TRUE(store.LoadObject("level", out).Ok());
    EXPECT_EQ(out.index, 2);
    EXPECT_EQ(out.score, 450);
    EXPECT_FLOAT_EQ(out.time, 61.5f);

    // This is valid JSON with the wrong type for `index`, so parsing succeeds and it is the
    // conversion to Level that must report Unreadable.
    ASSERT_TRUE(store.Save("level", json{{"index", "two"}}));
    LogCapture log;
    Level kept{7, 7, 7};
    const auto bad = store.LoadObject("level", kept);
    EXPECT_EQ(bad.status, Status::Unreadable);
    EXPECT_FALSE(bad.error.empty());
    EXPECT_EQ(kept.index, 7);  // untouched on failure
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "'level' is unreadable"), 1);

    // A missing record has a different status from an unreadable one, but it leaves the caller's
    // object alone too, so defaults set beforehand stay in force.
    Level missing{5, 5, 5};
    EXPECT_EQ(store.LoadObject("nothing", missing).status, Status::Missing);
    EXPECT_EQ(missing.index, 5);
}

TEST(StorageSaveStore, NonJsonRecordIsUnreadableAndKeepsItsBytes) {
    Database db;
    ASSERT_TRUE(db.OpenInMemory());
    SaveStore store(db);
    // The array and the object are left open, which makes the JSON parser fail. SaveRaw stores the
    // text without parsing it, and so can plant such a record.
    const std::string bytes = "{\"level\": 3, \"completedLevels\": [";  // cut off mid-write by an old build
    ASSERT_TRUE(store.SaveRaw("GameData", bytes));

    LogCapture log;
    const auto result = store.Load("GameData");
    EXPECT_EQ(result.status, Status::Unreadable);
    EXPECT_FALSE(result.Ok());
    // The original text is handed back although `value` is null. Without it the caller would have
    // nothing to back up.
    EXPECT_EQ(result.raw, bytes);
    EXPECT_TRUE(result.value.is_null());
    EXPECT_NE(result.error.find("not JSON"), std::string::npos);
    EXPECT_EQ(log.Count("'GameData' is unreadable"), 1);

    // What the game does with it: back the bytes up, then write defaults.
    ASSERT_TRUE(store.SaveRaw("GameData.unreadable", result.raw));
    // Must come after the backup: this replaces the row that holds the damaged text.
    ASSERT_TRUE(store.Save("GameData", json{{"level", 0}}));
    EXPECT_EQ(store.Load("GameData.unreadable").raw, bytes);
    EXPECT_EQ(store.Load("GameData").value["level"], 0);
}

// Each way a save can fail must leave the record that was there before.
struct SaveFailure {
    // Becomes part of the test's name, so it must be unique within the suite and use only letters,
    // digits and underscores.
    const char* name;
    // Arranges the failure; returns what must stay alive while the save runs.
    std::function<std::shared_ptr<void>(Database& db, const std::filesystem::path& file)> arrange;
    // Usually harmless, with the failure coming from `arrange`. In the UTF-8 case the value is
    // itself the cause: the byte 0xff cannot occur in UTF-8, and nlohmann throws by default when
    // asked to write such a string.
    json value;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SaveFailure& c, std::ostream* os) { *os << c.name; }

class StorageFailedSave : public ::testing::TestWithParam<SaveFailure> {};

TEST_P(StorageFailedSave, LeavesThePreviousRecord) {
    TempDir dir;
    const auto file = dir / "save.db";
    Database db;
    ASSERT_TRUE(db.Open(file));
    SaveStore store(db);
    // There has to be an earlier row under the same key, both to compare with afterwards and
    // because the trigger case fires on UPDATE and not on a first insert.
    ASSERT_TRUE(store.Save("GameData", SampleRecord()));

    // Holds whatever keeps the failure going, for example the second connection with its lock.
    // Discarding the result would release the lock before Save runs.
    auto keep = GetParam().arrange(db, file);
    LogCapture log;
    EXPECT_FALSE(store.Save("GameData", GetParam().value));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "the previous record is kept"), 1);
    // Closes the second connection, if there is one, which rolls back its open transaction and
    // frees the write lock for the save further down.
    keep.reset();

    // Only the trigger case made one; IF EXISTS turns this into a no-op for the others.
    db.Exec("DROP TRIGGER IF EXISTS refuse_update");
    const auto loaded = store.Load("GameData");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(loaded.value, SampleRecord());
    // The store still works once the cause is gone.
    EXPECT_TRUE(store.Save("GameData", json{{"level", 9}}));
    EXPECT_EQ(store.Load("GameData").value["level"], 9);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, StorageFailedSave,
    ::testing::Values(
        SaveFailure{"TriggerRaises",
                    [](Database& db, const std::filesystem::path&) -> std::shared_ptr<void> {
                        // RAISE(ABORT) makes the statement that touched the row fail and undoes
                        // its changes, standing in for a write error from the disk.
                        EXPECT_TRUE(db.Exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON save_records"
                                            " BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
                        return nullptr;
                    },
                    json{{"level", 4}}},
        SaveFailure{"AnotherConnectionHoldsTheWriteLock",
                    [](Database& db, const std::filesystem::path& file) -> std::shared_ptr<void> {
                        db.SetBusyTimeout(0);  // fail at once instead of waiting
                        auto other = std::make_shared<Database>();
                        EXPECT_TRUE(other->Open(file));
                        // Takes the write lock straight away without having to write anything. In
                        // WAL mode readers are not blocked by it, so only the save is affected.
                        EXPECT_TRUE(other->Exec("BEGIN IMMEDIATE"));
                        return other;
                    },
                    json{{"level", 4}}},
        SaveFailure{"ValueIsNotValidUtf8",
                    [](Database&, const std::filesystem::path&) -> std::shared_ptr<void> { return nullptr; },
                    json{{"name", std::string("\xff\xfe broken")}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Files and directories that cannot be used ----------------------------------------------

struct ForeignFile {
    const char* name;
    // May hold zero bytes, so cases that contain them give an explicit length; built from a plain
    // literal, the string would stop at the first one.
    std::string bytes;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ForeignFile& c, std::ostream* os) { *os << c.name; }

class StorageForeignFile : public ::testing::TestWithParam<ForeignFile> {};

TEST_P(StorageForeignFile, IsLeftByteForByteAndTheStoreRunsWithoutSaving) {
    TempDir dir;
    const auto file = dir / "save.db";
    WriteFile(file, GetParam().bytes);

    LogCapture log;
    SaveStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_FALSE(store.Available());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, kWithoutSaving), 1);
    // This is SQLite's own text for a file it does not recognise, so the log names the cause as
    // well as the consequence.
    EXPECT_EQ(log.Count("file is not a database"), 1);

    EXPECT_FALSE(store.Save("GameData", SampleRecord()));
    EXPECT_FALSE(store.Save("GameData", SampleRecord()));
    EXPECT_FALSE(store.SaveRaw("backup", "x"));
    // Unavailable and not Missing: nothing was looked up, so the caller must not conclude that no
    // record exists.
    EXPECT_EQ(store.Load("GameData").status, Status::Unavailable);
    EXPECT_FALSE(store.Has("GameData"));
    EXPECT_TRUE(store.Keys().empty());
    // Open already logged its Error. The refused calls share a single Warn, so a game that saves
    // often does not flood the log.
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, kWithoutSaving), 1);  // said once, not per save

    EXPECT_EQ(ReadFile(file), GetParam().bytes);
    std::vector<std::string> names;
    // The iterator skips the dot entries, so an untouched directory lists exactly one name. Any
    // -wal, -shm or -journal file left by the attempt would show up here.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"save.db"});  // no journal or WAL beside it
}

std::string DamagedAfterHeader() {
    // The literal has 15 characters, and the length of 16 takes in its terminating zero, which
    // belongs to SQLite's file signature.
    std::string bytes("SQLite format 3", 16);
    // A fixed pattern, so each run tests the same bytes: 11, 48, 85 and so on. As 37 is odd, all
    // 256 values occur before it repeats.
    for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xff));
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StorageForeignFile,
    ::testing::Values(ForeignFile{"ShortText", "my notes\n"},
                      ForeignFile{"LongText", std::string(10000, 'z')},
                      ForeignFile{"OlderFormatHeader", std::string("SQLite format 2\0 and more bytes after it", 40)},
                      ForeignFile{"ValidHeaderThenGarbage", DamagedAfterHeader()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StorageForeignFile, DamagedDatabaseIsLeftAlone) {
    TempDir dir;
    const auto file = dir / "save.db";
    {
        // Closed at the end of this block, before the file is read. When its last connection
        // closes, SQLite normally copies the write-ahead log into the main file.
        Database db;
        ASSERT_TRUE(db.Open(file));
        SaveStore store(db);
        // 200 records of 300 characters make about 60,000 bytes, well beyond the three pages that
        // the next part relies on.
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(store.Save("key" + std::to_string(i), std::string(300, 'a' + i % 26)));
    }
    // Scribble over the b-tree pages past the first one.
    std::string bytes = ReadFile(file);
    // Guards the loop below, which writes up to byte 12287 without checking the size.
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // With pages of 4096 bytes this ruins pages two and three and leaves page one with its header
    // intact, so looking at the header alone would not reveal the damage.
    for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteFile(file, bytes);

    LogCapture log;
    Database db;
    std::string error;
    EXPECT_FALSE(db.Open(file, &error));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, kWithoutSaving), 1);
    // Neither opening nor closing may write to the damaged file, so that it can still be recovered
    // by other means.
    EXPECT_EQ(ReadFile(file), bytes);
}

struct UnwritablePlace {
    // Used as the test's name suffix, so the same limits apply as for the other case structs:
    // unique, with letters, digits and underscores only.
    const char* name;
    // Returns the database path to try, inside `dir`.
    std::function<std::filesystem::path(const std::filesystem::path& dir)> arrange;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const UnwritablePlace& c, std::ostream* os) { *os << c.name; }

class StorageUnwritable : public ::testing::TestWithParam<UnwritablePlace> {};

TEST_P(StorageUnwritable, DataDirectoryMeansNoSaving) {
    TempDir dir;
    const auto file = GetParam().arrange(dir.Path());

    LogCapture log;
    SaveStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_FALSE(store.Available());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, kWithoutSaving), 1);
    EXPECT_FALSE(store.Save("GameData", SampleRecord()));
    EXPECT_EQ(store.Load("GameData").status, Status::Unavailable);
}

INSTANTIATE_TEST_SUITE_P(
    Places, StorageUnwritable,
    ::testing::Values(
        UnwritablePlace{"ParentIsAFile",
                        [](const std::filesystem::path& dir) {
                            // `data` is a regular file, so the directories wanted beneath it
                            // cannot be created.
                            WriteFile(dir / "data", "not a directory");
                            return dir / "data" / "deadyard" / "save.db";
                        }},
        UnwritablePlace{"DatabasePathIsADirectory",
                        [](const std::filesystem::path& dir) {
                            // The parent is fine here; it is the last path element that cannot be
                            // opened as a file.
                            std::filesystem::create_directories(dir / "save.db");
                            return dir / "save.db";
                        }},
        // Not even root may make directories in /proc.
        UnwritablePlace{"KernelFilesystem",
                        [](const std::filesystem::path&) {
                            return std::filesystem::path("/proc/deadyard-no-such-dir/save.db");
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StorageUnwritable, StoreOnAClosedDatabaseIsUnavailable) {
    Database db;  // never opened
    LogCapture log;
    // Building a store on a closed database is allowed and does not throw; its operations are
    // refused instead.
    SaveStore store(db);
    EXPECT_FALSE(store.Available());
    EXPECT_FALSE(store.Save("GameData", 1));
    EXPECT_FALSE(store.Remove("GameData"));
    EXPECT_EQ(store.Load("GameData").status, Status::Unavailable);
    // The refused Save, Remove and Load share one message. No level is given, so a repeat at
    // another level would be counted too.
    EXPECT_EQ(log.Count(kWithoutSaving), 1);

    // Once the database opens, the same store saves.
    ASSERT_TRUE(db.OpenInMemory());
    // The store asks the database for its state now and does not remember the answer from
    // construction. The new in-memory database starts empty, so the table is also set up after the
    // constructor ran.
    EXPECT_TRUE(store.Available());
    EXPECT_TRUE(store.Save("GameData", 1));
    EXPECT_EQ(store.Load("GameData").value, 1);
}

// ---- Data directory -------------------------------------------------------------------------

class ScopedEnv {
public:
    // Sets a variable for the current scope; a null `value` unsets it. The old text is copied
    // before setenv runs, because that call may invalidate the pointer getenv returned. The
    // environment belongs to the whole process, so tests using this must not run in parallel
    // threads.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // An empty optional means the variable did not exist before, so it is removed again. One that
    // existed with an empty value is restored as empty.
    ~ScopedEnv() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    // Not copied, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(StorageDataDir, FollowsXdgDataHomeThenHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        // XDG_DATA_HOME must win although HOME is set as well. The deadyard directory is appended
        // to the former directly, without .local/share.
        ScopedEnv home("HOME", "/home/ana");
        EXPECT_EQ(engine::DefaultDataDir(), std::filesystem::path("/srv/data/deadyard"));
        EXPECT_EQ(engine::SaveDatabasePath(engine::DefaultDataDir()), std::filesystem::path("/srv/data/deadyard/save.db"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");  // invalid by the rules: ignored
        ScopedEnv home("HOME", "/home/ana");
        EXPECT_EQ(engine::DefaultDataDir(), std::filesystem::path("/home/ana/.local/share/deadyard"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        // With neither variable there is no place to choose, and the empty path is how the caller
        // learns of it.
        EXPECT_TRUE(engine::DefaultDataDir().empty());
    }
}

}  // namespace
