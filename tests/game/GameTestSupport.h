// Shared pieces of the game manager and scenario tests: a temporary directory, file helpers,
// and a services fixture (an in-memory save database, the ledger on it and the game's mixer).
#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/storage/Database.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/storage/SaveStore.h"
#include "game/core/GameServices.h"
#include "game/core/Store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace game_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "deadyard-game-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) m_path = made;
    }
    ~TempDir() {
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(m_path, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                         ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The mixer the game ships with, built in code so the tests do not depend on the asset.
inline engine::AudioMixer MakeGameMixer() {
    engine::AudioMixer mixer;
    mixer.SetName("GameMixer");
    mixer.AddGroup("Master");
    mixer.AddGroup("Music", "Master");
    mixer.AddGroup("SFX", "Master");
    mixer.ExposeParameter("MasterVolume", "Master");
    mixer.ExposeParameter("MusicVolume", "Music");
    mixer.ExposeParameter("SFXVolume", "SFX");
    return mixer;
}

// An in-memory save database with the store and ledger on it and the mixer, installed as the
// game's services for the life of the object. The registry starts empty.
class ServicesFixture {
public:
    ServicesFixture() : m_mixer(MakeGameMixer()) {
        Store::Clear();
        EXPECT_TRUE(m_db.OpenInMemory());
        m_store = std::make_unique<engine::SaveStore>(m_db);
        m_ledger = std::make_unique<engine::PurchaseLedger>(m_db);
        GameServices s;
        s.saveStore = m_store.get();
        s.purchaseLedger = m_ledger.get();
        s.audioMixer = &m_mixer;
        m_scope = std::make_unique<GameServicesScope>(s);
    }
    ~ServicesFixture() { Store::Clear(); }

    engine::SaveStore& SaveStore() { return *m_store; }
    engine::PurchaseLedger& Ledger() { return *m_ledger; }
    engine::AudioMixer& Mixer() { return m_mixer; }

private:
    engine::Database m_db;
    std::unique_ptr<engine::SaveStore> m_store;
    std::unique_ptr<engine::PurchaseLedger> m_ledger;
    engine::AudioMixer m_mixer;
    std::unique_ptr<GameServicesScope> m_scope;
};

}  // namespace game_test
