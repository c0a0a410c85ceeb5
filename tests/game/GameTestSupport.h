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

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace game_test {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// The mixer the game ships with (the same tree as content/audio/GameMixer.json), built in code
// so the tests do not depend on the asset: every group is also exposed under its own name, as
// the audio manager's tracks expect.
inline engine::AudioMixer MakeGameMixer() {
    engine::AudioMixer mixer;
    mixer.SetName("GameMixer");
    mixer.AddGroup("Master");
    mixer.AddGroup("Music", "Master");
    mixer.AddGroup("SFX", "Master");
    mixer.AddGroup("Zombies", "SFX");
    mixer.AddGroup("UI", "SFX");
    mixer.AddGroup("Player", "SFX");
    mixer.ExposeParameter("MasterVolume", "Master");
    mixer.ExposeParameter("MusicVolume", "Music");
    mixer.ExposeParameter("SFXVolume", "SFX");
    for (const char* group : {"Master", "Music", "SFX", "Zombies", "UI", "Player"}) mixer.ExposeParameter(group, group);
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
    engine::Database& Database() { return m_db; }
    engine::AudioMixer& Mixer() { return m_mixer; }

private:
    engine::Database m_db;
    std::unique_ptr<engine::SaveStore> m_store;
    std::unique_ptr<engine::PurchaseLedger> m_ledger;
    engine::AudioMixer m_mixer;
    std::unique_ptr<GameServicesScope> m_scope;
};

}  // namespace game_test
