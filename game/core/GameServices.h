// The platform services the game reaches: the save store, the purchase ledger and the audio
// mixer. Game code sees them only through these engine types and only through this table,
// which the program (or a test fixture) fills; a null entry means "not available" and the step
// that needs it is skipped with a log line.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Database;
class SaveStore;
class PurchaseLedger;
class AudioMixer;
}  // namespace engine

// Non-owning pointers; whoever installs them keeps the objects alive while the game runs.
struct GameServices {
    engine::SaveStore* saveStore = nullptr;
    engine::PurchaseLedger* purchaseLedger = nullptr;
    engine::AudioMixer* audioMixer = nullptr;

    // The table in use. Starts empty.
    static GameServices& Current();
    static void Install(const GameServices& services);
    static void Clear();
};

// Installs a table for the life of the scope and puts the previous one back afterwards (test
// fixtures).
class GameServicesScope {
public:
    explicit GameServicesScope(const GameServices& services) : m_previous(GameServices::Current()) {
        GameServices::Install(services);
    }
    ~GameServicesScope() { GameServices::Install(m_previous); }
    GameServicesScope(const GameServicesScope&) = delete;
    GameServicesScope& operator=(const GameServicesScope&) = delete;

private:
    GameServices m_previous;
};

// Owns the services of one program run: the save database in the data dir, the save store and
// purchase ledger on it, and the mixer loaded from its asset. Opening never throws and never
// touches a file it cannot use: a data dir that cannot be made, or a save.db that is not a
// database, leaves the saves unavailable and the game runs without saving.
class GameServiceHost {
public:
    GameServiceHost();
    ~GameServiceHost();
    GameServiceHost(const GameServiceHost&) = delete;
    GameServiceHost& operator=(const GameServiceHost&) = delete;

    // Opens (or creates) dataDir/save.db. Returns false when saving is unavailable; the reason
    // is logged and kept in LastError().
    bool OpenSaves(const std::string& dataDir);
    // Opens the database at an explicit path (tests).
    bool OpenDatabaseFile(const std::string& path);
    // No database at all (no data dir to be had): the ledger keeps coins in memory and the
    // save store is left out.
    void UseMemoryOnly();
    // Loads the mixer asset; a bad asset leaves no mixer (logged), so volumes are skipped.
    bool LoadMixer(const std::string& path);

    bool SavesAvailable() const { return m_saveStore != nullptr; }
    const std::string& LastError() const { return m_error; }

    // The pointers to hand to GameServices::Install.
    GameServices Services() const;

private:
    std::unique_ptr<engine::Database> m_database;
    std::unique_ptr<engine::SaveStore> m_saveStore;
    std::unique_ptr<engine::PurchaseLedger> m_ledger;
    std::unique_ptr<engine::AudioMixer> m_mixer;
    std::string m_error;
};
