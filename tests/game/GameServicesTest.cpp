// The services table and the host that opens the save database and the mixer for a run.
#include "GameTestSupport.h"

#include "engine/core/Log.h"
#include "game/core/ContentDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Exercises the swapping of the shared services table and the host that fills such a table from a
// data directory and a mixer asset. A GameServicesScope replaces what Current() returns until it
// is destroyed, and the nested blocks here end the scopes in reverse order. The host tests call
// OpenSaves or LoadMixer first and then read Services(), where a null pointer marks a service that
// could not be set up. The purchase ledger is the exception: without a database it works in memory
// and reports itself as not persistent.
TEST(GameServicesTest, ScopeInstallsAndPutsThePreviousTableBack) {
    // The table outlives a single test, so the null check at the end holds only if this one starts
    // from an empty table.
    GameServices::Clear();
    engine::AudioMixer outer;
    engine::AudioMixer inner;
    {
        GameServices a;
        a.audioMixer = &outer;
        GameServicesScope first(a);
        EXPECT_EQ(GameServices::Current().audioMixer, &outer);
        {
            GameServices b;
            b.audioMixer = &inner;
            GameServicesScope second(b);
            EXPECT_EQ(GameServices::Current().audioMixer, &inner);
            EXPECT_EQ(GameServices::Current().saveStore, nullptr);
        }
        EXPECT_EQ(GameServices::Current().audioMixer, &outer);
    }
    EXPECT_EQ(GameServices::Current().audioMixer, nullptr);
}

TEST(GameServiceHostTest, OpensANewSaveDatabaseInTheDataDir) {
    game_test::TempDir dir;
    // Neither "nested" nor "deadyard" exists yet, so OpenSaves has to create both levels before
    // the database file.
    const std::filesystem::path dataDir = dir / "nested" / "deadyard";
    GameServiceHost host;
    ASSERT_TRUE(host.OpenSaves(dataDir.string())) << host.LastError();
    EXPECT_TRUE(host.SavesAvailable());
    EXPECT_TRUE(std::filesystem::exists(dataDir / "save.db"));
    const GameServices s = host.Services();
    ASSERT_NE(s.saveStore, nullptr);
    ASSERT_NE(s.purchaseLedger, nullptr);
    EXPECT_TRUE(s.purchaseLedger->Persistent());

    ASSERT_TRUE(s.saveStore->Save("GameData", nlohmann::json{{"level", 4}}));
    ASSERT_TRUE(s.purchaseLedger->SetFunds("coins", 12));

    // A second run on the same dir finds both.
    GameServiceHost again;
    // The first host is still alive and has save.db open, so both values must already be readable
    // by a second host without the first one shutting down.
    ASSERT_TRUE(again.OpenSaves(dataDir.string()));
    EXPECT_EQ(again.Services().saveStore->Load("GameData").value["level"], 4);
    EXPECT_EQ(again.Services().purchaseLedger->GetFunds("coins"), 12);
}

TEST(GameServiceHostTest, UnusableDataDirLeavesTheGameRunningWithoutSaving) {
    game_test::TempDir dir;
    // A data dir below a plain file cannot be made (even for root).
    game_test::WriteFile(dir / "file", "x");
    engine::LogCapture log;
    GameServiceHost host;
    EXPECT_FALSE(host.OpenSaves((dir / "file" / "deadyard").string()));
    EXPECT_FALSE(host.SavesAvailable());
    EXPECT_FALSE(host.LastError().empty());
    EXPECT_GE(log.Count("without saving"), 1);
    const GameServices s = host.Services();
    EXPECT_EQ(s.saveStore, nullptr);
    ASSERT_NE(s.purchaseLedger, nullptr) << "coins are kept in memory";
    EXPECT_FALSE(s.purchaseLedger->Persistent());
    EXPECT_TRUE(s.purchaseLedger->SetFunds("coins", 3));
    EXPECT_EQ(s.purchaseLedger->GetFunds("coins"), 3);
    // The failed attempt must not replace or alter the file that blocks the path.
    EXPECT_EQ(game_test::ReadFile(dir / "file"), "x");
}

TEST(GameServiceHostTest, NoDataDirAtAllRunsInMemory) {
    GameServiceHost host;
    engine::LogCapture log;
    EXPECT_FALSE(host.OpenSaves(""));
    EXPECT_EQ(host.Services().saveStore, nullptr);
    EXPECT_NE(host.Services().purchaseLedger, nullptr);
    EXPECT_GE(log.Count("without saving"), 1);
}

TEST(GameServiceHostTest, LoadsTheGameMixerWithItsVolumeParameters) {
    GameServiceHost host;
    ASSERT_TRUE(host.LoadMixer(ContentDir() + "/audio/GameMixer.json"));
    engine::AudioMixer* mixer = host.Services().audioMixer;
    ASSERT_NE(mixer, nullptr);
    for (const char* name : {"MasterVolume", "SFXVolume", "MusicVolume"}) {
        // Only the return value is checked: it shows that the asset exposes the parameter,
        // whatever its level.
        float dB = 1.0f;
        EXPECT_TRUE(mixer->GetFloat(name, dB)) << name;
    }
}

TEST(GameServiceHostTest, BadMixerAssetLeavesNoMixer) {
    game_test::TempDir dir;
    game_test::WriteFile(dir / "mixer.json", "{ not json");
    GameServiceHost host;
    engine::LogCapture log;
    EXPECT_FALSE(host.LoadMixer((dir / "mixer.json").string()));
    EXPECT_EQ(host.Services().audioMixer, nullptr);
    EXPECT_FALSE(host.LoadMixer((dir / "missing.json").string()));
    // The capture spans both loads, so the unparsable file and the absent one must each log an
    // error: 1 + 1 = 2.
    EXPECT_GE(log.Count(engine::LogLevel::Error, "volumes are not applied"), 2);
}

}  // namespace
