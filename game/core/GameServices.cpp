// The services table and the host that opens the save database and the mixer for a run.
#include "game/core/GameServices.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Database.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/storage/SaveStore.h"

namespace {
// Holds one process-wide table of service pointers and the host that creates what they point at.
// The host opens the database, builds the save store and ledger on it, loads the mixer separately,
// and hands out raw pointers through Services. Nothing links the table to the host, so the table
// must be installed again after the host replaces an object, and cleared before the host dies.
GameServices g_services;
}

GameServices& GameServices::Current() { return g_services; }
void GameServices::Install(const GameServices& services) { g_services = services; }
void GameServices::Clear() { g_services = GameServices{}; }

GameServiceHost::GameServiceHost() = default;

GameServiceHost::~GameServiceHost() {
    // The store and the ledger borrow the database: they go first.
    m_saveStore.reset();
    m_ledger.reset();
    m_database.reset();
}

bool GameServiceHost::OpenSaves(const std::string& dataDir) {
    if (dataDir.empty()) {
        m_error = "no data directory";
        engine::Log::Warn("No data directory is known; the game runs without saving");
        UseMemoryOnly();
        return false;
    }
    return OpenDatabaseFile(engine::SaveDatabasePath(dataDir).string());
}

bool GameServiceHost::OpenDatabaseFile(const std::string& path) {
    // The old store and ledger must go before the assignment below destroys the database they
    // borrow, so a second open on the same host works.
    m_saveStore.reset();
    m_ledger.reset();
    m_database = std::make_unique<engine::Database>();
    std::string error;
    if (!m_database->Open(path, &error)) {
        // The database has already said that the game goes on without saving; the file, if
        // there is one, was left as it was.
        m_error = error.empty() ? "the save database cannot be opened" : error;
        engine::Log::Warn("Save database {} is unusable ({}); the game runs without saving", path, m_error);
        UseMemoryOnly();
        return false;
    }
    m_saveStore = std::make_unique<engine::SaveStore>(*m_database);
    // The ledger stays on the open database even if the check below drops the store, so coins can
    // still be available when saving is not.
    m_ledger = std::make_unique<engine::PurchaseLedger>(*m_database);
    if (!m_saveStore->Available()) {
        m_error = "the save store cannot use the database";
        engine::Log::Warn("Save store on {} is unavailable; the game runs without saving", path);
        m_saveStore.reset();
        return false;
    }
    m_error.clear();
    return m_saveStore != nullptr;
}

void GameServiceHost::UseMemoryOnly() {
    m_saveStore.reset();
    // Assigning the new ledger destroys the one borrowing the database, so this has to come before
    // the database reset.
    m_ledger = std::make_unique<engine::PurchaseLedger>();
    m_database.reset();
}

bool GameServiceHost::LoadMixer(const std::string& path) {
    engine::LoadResult<std::optional<engine::AudioMixer>> loaded = engine::AudioMixer::Load(path);
    if (!loaded.value) {
        // Each problem is logged already; this line says what they cost.
        engine::Log::Error("Mixer {} not loaded ({}); volumes are not applied", path,
                           loaded.errors.empty() ? std::string("no mixer") : loaded.errors.front());
        m_mixer.reset();
        return false;
    }
    m_mixer = std::make_unique<engine::AudioMixer>(std::move(*loaded.value));
    return true;
}

GameServices GameServiceHost::Services() const {
    GameServices s;
    s.saveStore = m_saveStore.get();
    s.purchaseLedger = m_ledger.get();
    s.audioMixer = m_mixer.get();
    return s;
}
