// The game manager and its save record: first run, loading a stored record into the level
// list, saving wins, volumes, copies in later scenes, and the damaged-save cases (a missing or
// wrong-typed field, an unreadable record, a level beyond the list, no usable save database).
#include "GameTestSupport.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "game/core/GameDataStore.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerHandler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using engine::LogCapture;
using nlohmann::json;
using Velmora::GameDataStore;
using Velmora::GameManager;
using Velmora::GamePlayMode;
using Velmora::LevelSaveData;

constexpr float kFrame = 1.0f / 60.0f;

// ---------------------------------------------------------------------------------------------
// The record's own reading and writing.

TEST(GameDataStoreTest, RoundTripKeepsEveryFieldUnderItsName) {
    // Every field gets a value other than its default, so one that is not written or not read back
    // falls to the default and breaks the comparison at the end.
    GameDataStore d;
    d.masterVolume = 0.25f;
    d.sfxVolume = 0.5f;
    d.musicVolume = 0.75f;
    d.lookSensitivity = 1.5f;
    d.invertLook = true;
    d.level = 2;
    d.completedLevels = {LevelSaveData(1, 10, 12.5f, 3), LevelSaveData(2, 20, 30.0f, 6)};
    d.playerData.score = 30;
    d.playerData.storyDay = 2;
    d.playerData.storyKilled = 9;
    d.playerData.survivalDay = 3.4f;
    d.playerData.survivalKilled = 50;
    d.playerData.primaryWeapon = "shotgun";
    d.playerData.runCount = 7;

    const json j = d;
    // The names are checked in the JSON itself. A round trip alone would still pass if a field
    // were renamed in both writer and reader, yet records already stored under the old name would
    // lose it.
    for (const char* name : {"masterVolume", "sfxVolume", "musicVolume", "lookSensitivity", "invertLook", "level",
                             "completedLevels", "playerData"})
        EXPECT_TRUE(j.contains(name)) << name;
    for (const char* name :
         {"score", "storyDay", "storyKilled", "survivalDay", "survivalKilled", "primaryWeapon", "runCount"})
        EXPECT_TRUE(j["playerData"].contains(name)) << name;
    for (const char* name : {"index", "score", "time", "killed"})
        EXPECT_TRUE(j["completedLevels"][0].contains(name)) << name;

    // Dumping first sends the record through the overload that parses text, the form in which a
    // stored record arrives; the damaged-field test uses the overload for parsed JSON.
    const auto r = Velmora::ReadGameData(j.dump());
    ASSERT_TRUE(r.value);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(*r.value, d);
}

TEST(GameDataStoreTest, DefaultsMatchAFreshRecord) {
    // These values are also what a missing or damaged field falls back to. The empty weapon is
    // intended at this level: the manager fills in "pistol" after loading.
    const GameDataStore d;
    EXPECT_EQ(d.masterVolume, 1.0f);
    EXPECT_EQ(d.sfxVolume, 1.0f);
    EXPECT_EQ(d.musicVolume, 1.0f);
    EXPECT_EQ(d.lookSensitivity, 1.0f);
    EXPECT_FALSE(d.invertLook);
    EXPECT_EQ(d.level, 0);
    EXPECT_TRUE(d.completedLevels.empty());
    EXPECT_EQ(d.playerData, Velmora::PlayerData{});
    EXPECT_EQ(d.playerData.primaryWeapon, "");
}

// Each damaged field costs only itself; the rest of the record is kept.
struct FieldCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    const char* patch;      // merged over a good record (null removes a field)
    const char* defaulted;  // the field that must be reported ("" when none)
    const char* what;       // what its error line says is wrong
    const char* expect;     // merged over the good record's reading: what must come out
};

class GameDataFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GameDataFieldTest, DamagedFieldTakesItsDefaultAndKeepsTheRest) {
    const json good = json::parse(R"({"masterVolume":0.3,"sfxVolume":0.4,"musicVolume":0.6,"level":2,
        "completedLevels":[{"index":1,"score":5,"time":1.5,"killed":2},{"index":2,"score":7,"time":2.5,"killed":3}],
        "playerData":{"score":12,"storyDay":2,"storyKilled":5,"survivalDay":1.5,"survivalKilled":4,
                      "primaryWeapon":"rifle","runCount":0}})");
    // The baseline is the reading of the good record and not its text, because reading adds the
    // absent look settings. Compared with the text, every case would differ by those two fields.
    const auto reference = Velmora::ReadGameData(good);
    ASSERT_TRUE(reference.value);

    json damaged = good;
    // A merge patch works key by key through nested objects but replaces an array whole. That is
    // why the cases that damage one completed level spell out the full list.
    damaged.merge_patch(json::parse(GetParam().patch));
    LogCapture log;
    const auto r = Velmora::ReadGameData(damaged);
    ASSERT_TRUE(r.value) << "a damaged field leaves the record readable";

    const std::string field = GetParam().defaulted;
    if (field.empty()) {
        EXPECT_TRUE(r.errors.empty());
        EXPECT_EQ(log.Count(engine::LogLevel::Warn, "GameData: "), 0);
    } else {
        const std::string line = "GameData: " + field + ": " + GetParam().what;
        // Exactly one error line is accepted, so damage to one field may not cause follow-up
        // reports about others.
        EXPECT_THAT(r.errors, ::testing::ElementsAre(line));
        EXPECT_EQ(log.Count(engine::LogLevel::Warn, line), 1) << "the log names the field";
    }
    // For levelAsText the patch sets level to "three", the error line is "GameData: level:
    // expected an integer", and the wanted record is the baseline with level 0 and nothing else
    // changed.
    json want = *reference.value;
    want.merge_patch(json::parse(GetParam().expect));
    EXPECT_EQ(json(*r.value), want);
}

// An absent field takes its default silently, while a wrong type or a value out of range gives an
// error line. 3e9 is a whole number but above the integer limit, and 1e300 fits a double but not a
// float. A list entry that is not an object stays in place as a zeroed entry, so the entries
// around it keep their positions.
INSTANTIATE_TEST_SUITE_P(
    Fields, GameDataFieldTest,
    ::testing::Values(
        FieldCase{"missingMusic", R"({"musicVolume":null})", "", "", R"({"musicVolume":1.0})"},
        // The good record is one from before the look settings: they read their defaults.
        FieldCase{"beforeTheLookSettings", R"({})", "", "", R"({"lookSensitivity":1.0,"invertLook":false})"},
        FieldCase{"lookSpeedKept", R"({"lookSensitivity":2.5,"invertLook":true})", "", "",
                  R"({"lookSensitivity":2.5,"invertLook":true})"},
        FieldCase{"lookSpeedAsText", R"({"lookSensitivity":"fast"})", "lookSensitivity", "expected a number",
                  R"({"lookSensitivity":1.0})"},
        FieldCase{"invertAsNumber", R"({"invertLook":1})", "invertLook", "expected true or false",
                  R"({"invertLook":false})"},
        FieldCase{"missingPlayerScore", R"({"playerData":{"score":null}})", "", "", R"({"playerData":{"score":0}})"},
        FieldCase{"levelAsText", R"({"level":"three"})", "level", "expected an integer", R"({"level":0})"},
        FieldCase{"levelFractional", R"({"level":2.5})", "level", "expected an integer", R"({"level":0})"},
        FieldCase{"levelNull", R"({"level":[]})", "level", "expected an integer", R"({"level":0})"},
        FieldCase{"volumeAsBool", R"({"masterVolume":true})", "masterVolume", "expected a number",
                  R"({"masterVolume":1.0})"},
        FieldCase{"weaponAsNumber", R"({"playerData":{"primaryWeapon":5}})", "playerData.primaryWeapon",
                  "expected a string", R"({"playerData":{"primaryWeapon":""}})"},
        FieldCase{"scoreTooLarge", R"({"playerData":{"score":99999999999}})", "playerData.score",
                  "must be at most 2147483647", R"({"playerData":{"score":0}})"},
        FieldCase{"wholeFloatTooLarge", R"({"playerData":{"storyKilled":3e9}})", "playerData.storyKilled",
                  "must be at most 2147483647", R"({"playerData":{"storyKilled":0}})"},
        FieldCase{"timeBeyondFloat", R"({"completedLevels":[{"index":1,"score":5,"time":1e300,"killed":2},
                                                             {"index":2,"score":7,"time":2.5,"killed":3}]})",
                  "completedLevels[0].time", "must be at most 3.4028235e+38",
                  R"({"completedLevels":[{"index":1,"score":5,"time":0.0,"killed":2},{"index":2,"score":7,"time":2.5,"killed":3}]})"},
        FieldCase{"completedNotList", R"({"completedLevels":{"a":1}})", "completedLevels", "expected an array",
                  R"({"completedLevels":[]})"},
        FieldCase{"entryNotObject", R"({"completedLevels":[{"index":1,"score":5,"time":1.5,"killed":2},7]})",
                  "completedLevels[1]", "expected an object",
                  R"({"completedLevels":[{"index":1,"score":5,"time":1.5,"killed":2},
                                          {"index":0,"score":0,"time":0.0,"killed":0}]})"},
        FieldCase{"entryKilledAsText",
                  R"({"completedLevels":[{"index":1,"score":5,"time":1.5,"killed":"x"},{"index":2,"score":7,"time":2.5,"killed":3}]})",
                  "completedLevels[0].killed", "expected an integer",
                  R"({"completedLevels":[{"index":1,"score":5,"time":1.5,"killed":0},{"index":2,"score":7,"time":2.5,"killed":3}]})"},
        FieldCase{"playerDataNotObject", R"({"playerData":"none"})", "playerData", "expected an object",
                  R"({"playerData":{"score":0,"storyDay":0,"storyKilled":0,"survivalDay":0.0,"survivalKilled":0,
                                    "primaryWeapon":"","runCount":0}})"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(GameDataStoreTest, WholeNumbersWrittenAsFloatsStillReadAsInts) {
    // 3.0 has no fractional part and is accepted as 3, whereas the 2.5 in the levelFractional case
    // is refused. The explicit std::string selects the overload that parses text.
    const auto r = Velmora::ReadGameData(std::string(R"({"level":3.0,"playerData":{"score":40.0}})"));
    ASSERT_TRUE(r.value);
    EXPECT_EQ(r.value->level, 3);
    EXPECT_EQ(r.value->playerData.score, 40);
    EXPECT_TRUE(r.errors.empty());
}

TEST(GameDataStoreTest, OnlyNonJsonOrNonObjectsAreUnreadable) {
    struct Case {
        const char* payload;
        const char* error;  // how the one error line starts; null: readable
    };
    // 1e400 does not fit even a double, so parsing itself fails and the whole record is lost. The
    // 1e300 of the field cases parses and is refused only later, by the float field, so it costs
    // that field alone.
    for (const Case& c : {Case{"{not json", "GameData: malformed JSON ("}, Case{"", "GameData: malformed JSON ("},
                          Case{R"({"level": 1e400})", "GameData: number out of range ("},
                          Case{"[1,2]", "GameData: the record is not an object but array"},
                          Case{"42", "GameData: the record is not an object but number"},
                          Case{"\"text\"", "GameData: the record is not an object but string"},
                          Case{"null", "GameData: the record is not an object but null"}, Case{"{}", nullptr}}) {
        const auto r = Velmora::ReadGameData(std::string(c.payload));
        EXPECT_EQ(r.value.has_value(), c.error == nullptr) << c.payload;
        if (!c.error) {
            // An empty object is a readable record in which every field is missing, so it gives
            // the plain defaults without an error.
            EXPECT_EQ(*r.value, GameDataStore{});
            EXPECT_TRUE(r.errors.empty());
        } else {
            // The size is asserted first because the next line reads element 0.
            ASSERT_EQ(r.errors.size(), 1u) << c.payload;
            EXPECT_THAT(r.errors[0], ::testing::StartsWith(c.error));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The manager in a world.

class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() {
        world.GetScenes().Register("LevelAR", [this](engine::World&) { ++levelLoads; });
        world.GetScenes().Register("MainMenu", [this](engine::World&) { ++menuLoads; });
    }

    // A manager as the splash scene makes it, with a level list of `levels` entries.
    GameManager* AddManager(int levels = 5, engine::World* into = nullptr) {
        // Another world can be passed in to play a second program run; the mixer and the save
        // store still come from this fixture.
        engine::World& w = into ? *into : world;
        engine::World::BuildScope build(w);
        engine::Entity* e = w.CreateEntity("GameManager");
        // The settings are filled in after the component is added, and the manager's start runs in
        // a later Step. A test can therefore still change them between AddManager and its first
        // frame.
        GameManager* gm = e->Add<GameManager>();
        gm->settings.gameMixer = &services.Mixer();
        gm->settings.masterVolumeParameter = "MasterVolume";
        gm->settings.sfxVolumeParameter = "SFXVolume";
        gm->settings.musicVolumeParameter = "MusicVolume";
        gm->settings._levelList.resize(static_cast<size_t>(levels));
        for (int i = 0; i < levels; ++i) {
            // Every entry names the same registered scene, so playing any listed level shows up in
            // levelLoads.
            gm->settings._levelList[static_cast<size_t>(i)].SceneName = "LevelAR";
            gm->settings._levelList[static_cast<size_t>(i)].LevelName = "Day " + std::to_string(i + 1);
        }
        return gm;
    }

    // Creates the manager and runs its start.
    GameManager* StartManager(int levels = 5) {
        GameManager* gm = AddManager(levels);
        // The first frame loads the record and applies it, so a test that needs a stored record
        // must save it before calling this.
        world.Step(kFrame);
        return gm;
    }

    json SavedRecord() {
        const engine::SaveStore::Record r = services.SaveStore().Load("GameData");
        EXPECT_TRUE(r.Ok()) << r.error;
        return r.value;
    }

    // Declared before the world so that it is destroyed after it: the manager in the world holds a
    // pointer to this mixer.
    game_test::ServicesFixture services;
    engine::TestWorld world;
    int levelLoads = 0;
    int menuLoads = 0;
};

TEST_F(GameManagerTest, FirstRunLogsOnceAndSavesDefaults) {
    // The capture has to exist before the manager starts, since the message is logged during that
    // first frame.
    LogCapture log;
    GameManager* gm = StartManager();
    // The store is empty on a first run, and the manager treats that as a failed load: it resets
    // to the defaults and saves them.
    EXPECT_EQ(log.Count("Failed to load data, resetting"), 1);

    const json saved = SavedRecord();
    EXPECT_EQ(saved["masterVolume"], 1.0);
    EXPECT_EQ(saved["sfxVolume"], 1.0);
    EXPECT_EQ(saved["musicVolume"], 1.0);
    EXPECT_EQ(saved["level"], 0);
    EXPECT_TRUE(saved["completedLevels"].empty());
    // The defaults were saved before the primary weapon was filled in.
    EXPECT_EQ(saved["playerData"]["primaryWeapon"], "");
    EXPECT_EQ(GameManager::PlayerData().primaryWeapon, "pistol");
    EXPECT_EQ(gm->CurrentLevel(), 0);

    // The next save persists it; a second frame does not reload or log again.
    world.StepFrames(3, kFrame);
    EXPECT_EQ(log.Count("Failed to load data, resetting"), 1);
    // Writes the data as it stands in memory, which by now includes the weapon filled in after the
    // reset.
    GameManager::SavePlayerData();
    EXPECT_EQ(SavedRecord()["playerData"]["primaryWeapon"], "pistol");
}

TEST_F(GameManagerTest, StoredRecordFillsTheLevelListAndPlayMovesOn) {
    GameDataStore d;
    d.level = 3;
    d.completedLevels = {LevelSaveData(1, 100, 10.0f, 5), LevelSaveData(2, 200, 20.0f, 6),
                         LevelSaveData(3, 300, 30.0f, 7)};
    ASSERT_TRUE(services.SaveStore().SaveObject("GameData", d));

    LogCapture log;
    GameManager* gm = StartManager(5);
    EXPECT_EQ(log.Count("Failed to load data"), 0);
    const auto& list = gm->LevelList();
    // Level numbers start at 1 and the list at 0, so the record of level 1 belongs at index 0. The
    // stored numbers follow the index: index 2 has score 300, time 30 and 7 kills.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[static_cast<size_t>(i)].UnLocked, 1) << i;
        EXPECT_EQ(list[static_cast<size_t>(i)].score, (i + 1) * 100) << i;
        EXPECT_FLOAT_EQ(list[static_cast<size_t>(i)].time, (i + 1) * 10.0f) << i;
        EXPECT_EQ(list[static_cast<size_t>(i)].killed, i + 5) << i;
    }
    EXPECT_EQ(list[3].UnLocked, 0);
    EXPECT_EQ(list[4].UnLocked, 0);
    // Both start from the stored level. Only the current one moves when a game is started.
    EXPECT_EQ(gm->CurrentLevel(), 3);
    EXPECT_EQ(gm->CompletedLevel(), 3);

    // Mode 0 is Story, and without a level number the one after the current is played: 3 becomes
    // 4. The Survival call below goes on from there to 5.
    gm->PlayGame(0);
    EXPECT_EQ(gm->CurrentLevel(), 4);
    EXPECT_EQ(GameManager::PlayMode(), GamePlayMode::Story);
    // The scene is loaded asynchronously, so the test steps through the load's own frames and two
    // more before it looks at the result.
    world.StepFrames(engine::Scenes::kAsyncLoadFrames + 2, kFrame);
    EXPECT_EQ(levelLoads, 1);
    EXPECT_EQ(world.GetScenes().ActiveScene(), "LevelAR");

    // Survival raises the level number too.
    gm->PlayGame(1);
    EXPECT_EQ(gm->CurrentLevel(), 5);
    EXPECT_EQ(GameManager::PlayMode(), GamePlayMode::Survival);
}

TEST_F(GameManagerTest, LoadLevelAndExplicitLevelPlayExactlyThatLevel) {
    GameManager* gm = StartManager();
    LogCapture log;
    // Level 7 is beyond the five listed levels and is still taken as given, without the step to
    // the next number that a call without a level makes. LoadNextLevel then counts on from it to
    // 8.
    gm->PlayGame(GamePlayMode::Survival, 7);
    EXPECT_EQ(gm->CurrentLevel(), 7);
    EXPECT_EQ(GameManager::PlayMode(), GamePlayMode::Survival);
    EXPECT_EQ(log.Count("[LoadLevel] level: 7"), 1);
    gm->LoadNextLevel();
    EXPECT_EQ(gm->CurrentLevel(), 8);
    world.StepFrames(engine::Scenes::kAsyncLoadFrames + 2, kFrame);
    // Two loads were requested before any frame ran, so the test asks only that at least one was
    // carried out.
    EXPECT_GE(levelLoads, 1);
}

TEST_F(GameManagerTest, WinningALevelTwiceKeepsOneEntryWithTheLatestWin) {
    GameDataStore d;
    d.level = 1;
    d.completedLevels = {LevelSaveData(1, 50, 5.0f, 2)};
    ASSERT_TRUE(services.SaveStore().SaveObject("GameData", d));
    GameManager* gm = StartManager();

    LogCapture log;
    gm->SaveLevelData(2, 100, 30.0f, 5);
    gm->SaveLevelData(2, 40, 20.0f, 3);  // a worse second win still replaces the first
    EXPECT_EQ(log.Count("[SaveLevelData] level: 2"), 2);
    EXPECT_EQ(log.Count("m_DataStore.completedLevels: "), 2);

    const auto& completed = gm->DataStore().completedLevels;
    // One entry came from the store and one from the two wins, because the second win overwrites
    // the first in place.
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed[0], LevelSaveData(1, 50, 5.0f, 2));
    EXPECT_EQ(completed[1], LevelSaveData(2, 40, 20.0f, 3));
    EXPECT_EQ(gm->LevelList()[1].score, 40);
    EXPECT_EQ(gm->CompletedLevel(), 2);
    // The player's total adds up every win, 0 + 100 + 40 = 140, while the level's own entry holds
    // only the latest 40.
    EXPECT_EQ(GameManager::PlayerData().score, 140);

    const json saved = SavedRecord();
    EXPECT_EQ(saved["level"], 2);
    ASSERT_EQ(saved["completedLevels"].size(), 2u);
    EXPECT_EQ(saved["completedLevels"][1]["score"], 40);
    EXPECT_EQ(saved["playerData"]["score"], 140);
}

// Winning day 2 again after day 5 records the replay's result and keeps day 6 as the next.
TEST_F(GameManagerTest, ReplayingAnEarlierDayKeepsTheFurthestDay) {
    GameDataStore d;
    d.level = 5;
    // Day i starts with score 10 * i, so day 2 holds 20 until the replay below replaces it with
    // 99.
    for (int i = 1; i <= 5; ++i) d.completedLevels.emplace_back(i, 10 * i, 1.0f, i);
    ASSERT_TRUE(services.SaveStore().SaveObject("GameData", d));
    GameManager* gm = StartManager();
    ASSERT_EQ(gm->CompletedLevel(), 5);

    gm->SaveLevelData(2, 99, 9.0f, 9);
    // The furthest day may rise but not fall: a win on day 2 leaves it at 5, and the win on day 6
    // lifts it to 6.
    EXPECT_EQ(gm->CompletedLevel(), 5);
    EXPECT_EQ(gm->DataStore().level, 5);
    EXPECT_EQ(gm->DataStore().completedLevels[1], LevelSaveData(2, 99, 9.0f, 9));
    EXPECT_EQ(SavedRecord()["level"], 5);

    gm->SaveLevelData(6, 60, 6.0f, 6);  // winning the next day still moves on
    EXPECT_EQ(gm->CompletedLevel(), 6);
    EXPECT_EQ(SavedRecord()["level"], 6);
}

TEST_F(GameManagerTest, SetVolumesClampsForTheMixerButStoresWhatWasGiven) {
    GameManager* gm = StartManager();
    // One call covers three ranges: 1.5 lies above full volume and reaches the mixer as 0 dB, 0.0
    // gives the floor of -80 dB, and 0.5 lies between, at about -12.13 dB.
    gm->SetVolumes(1.5f, 0.0f, 0.5f, true);

    // Starting at 1, which none of the channels should return, lets an output that was never
    // written show up as a failure.
    float master = 1, sfx = 1, music = 1;
    ASSERT_TRUE(services.Mixer().GetFloat("MasterVolume", master));
    ASSERT_TRUE(services.Mixer().GetFloat("SFXVolume", sfx));
    ASSERT_TRUE(services.Mixer().GetFloat("MusicVolume", music));
    EXPECT_NEAR(master, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sfx, -80.0f);
    EXPECT_NEAR(music, -12.13f, 0.05f);

    const json saved = SavedRecord();
    // The record keeps 1.5 and not the limited 1.0, so a value read back is the one that was set,
    // as GetVolumes confirms below.
    EXPECT_FLOAT_EQ(saved["masterVolume"].get<float>(), 1.5f);
    EXPECT_FLOAT_EQ(saved["sfxVolume"].get<float>(), 0.0f);
    EXPECT_FLOAT_EQ(saved["musicVolume"].get<float>(), 0.5f);
    float m = 0, s = 0, mu = 0;
    gm->GetVolumes(m, s, mu);
    EXPECT_EQ(m, 1.5f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(mu, 0.5f);
}

TEST_F(GameManagerTest, StoredVolumesAreAppliedAtStartWithoutSaving) {
    GameDataStore d;
    d.musicVolume = 0.1f;
    ASSERT_TRUE(services.SaveStore().SaveObject("GameData", d));
    // The manager is added without a frame, because the parameter name has to be cleared before
    // its start applies the volumes.
    GameManager* gm = AddManager();
    gm->settings.sfxVolumeParameter.clear();  // an unset name skips that channel
    // A marker value: the stored effects volume is the default 1.0, so if the channel were applied
    // after all it would read 0 dB instead of -5.
    ASSERT_TRUE(services.Mixer().SetFloat("SFXVolume", -5.0f));
    world.Step(kFrame);

    float music = 0, sfx = 0;
    ASSERT_TRUE(services.Mixer().GetFloat("MusicVolume", music));
    ASSERT_TRUE(services.Mixer().GetFloat("SFXVolume", sfx));
    EXPECT_NEAR(music, -39.24f, 0.05f);
    EXPECT_FLOAT_EQ(sfx, -5.0f);
}

TEST_F(GameManagerTest, WithoutAMixerSetVolumesChangesNothingAndDoesNotSave) {
    GameManager* gm = AddManager();
    gm->settings.gameMixer = nullptr;
    // The start still saves the defaults of a first run. The 1.0 read back at the end comes from
    // that save, so it shows that the 0.2 never reached the record.
    world.Step(kFrame);
    gm->SetVolumes(0.2f, 0.2f, 0.2f, true);
    EXPECT_EQ(gm->DataStore().masterVolume, 1.0f);
    EXPECT_EQ(SavedRecord()["masterVolume"], 1.0);
}

TEST(GameManagerStaticTest, LogarithmicDbTransformValues) {
    struct Case {
        float volume;
        float dB;
        float tolerance;
    };
    // Silence has a finite floor of -80 dB, since a logarithm of 0 would be minus infinity. The
    // tolerances are wider where the expected value is rounded to two decimals.
    for (const Case& c : {Case{0.0f, -80.0f, 1e-5f}, Case{1.0f, 0.0f, 1e-3f}, Case{0.5f, -12.13f, 0.02f},
                          Case{0.1f, -39.24f, 0.02f}, Case{0.25f, -24.06f, 0.02f}})
        EXPECT_NEAR(GameManager::LogarithmicDbTransform(c.volume), c.dB, c.tolerance) << c.volume;
    // Monotonic over the slider's range.
    float last = GameManager::LogarithmicDbTransform(0.0f);
    // Strictly rising over a hundred steps of 0.01, so no two slider positions give the same
    // level, not even next to the floor at 0.
    for (int i = 1; i <= 100; ++i) {
        const float v = GameManager::LogarithmicDbTransform(static_cast<float>(i) / 100.0f);
        EXPECT_GT(v, last) << i;
        last = v;
    }
}

TEST(GameManagerStaticTest, IsARWithoutAnInstanceIsFalse) { EXPECT_FALSE(GameManager::IsAR()); }

// The manager of the first scene survives the change to the second, where another one is created.
// The survivor has to take over the new scene's AR objects, and the copy must remove itself.
TEST_F(GameManagerTest, CopyInALaterSceneHandsOverItsARObjectsAndGoesAway) {
    world.GetScenes().Register("Splash", [this](engine::World&) { AddManager(); });
    world.GetScenes().Register("Level", [this](engine::World& w) {
        // AddManager opens its own build scope inside this one. The outer scope stays open until
        // the copy has its AR objects, which it needs to have when it hands them over.
        engine::World::BuildScope build(w);
        engine::Entity* session = w.CreateEntity("AR Session");
        engine::Entity* origin = w.CreateEntity("AR Session Origin");
        engine::Entity* player = w.CreateEntity("Player");
        player->SetTag("Player");
        GameManager* copy = AddManager();
        // The base class must be named because GameManager has settings of its own, which hide
        // those of ARGameManager.
        copy->ARGameManager::settings.ARSession = session;
        copy->ARGameManager::settings.ARSessionOrigin = origin;
    });
    world.GetScenes().Load("Splash");
    world.StepFrames(2, kFrame);
    GameManager* first = GameManager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GameManager::Player(), nullptr);
    // The first scene has no AR objects, so whatever the manager holds later can only have come
    // from the copy.
    EXPECT_FALSE(first->ARGameManager::settings.ARSession);

    world.GetScenes().Load("Level");
    world.StepFrames(2, kFrame);

    EXPECT_EQ(GameManager::instance(), first);
    // The store must still point at the survivor: a copy that registered itself there would leave
    // a dangling pointer once it is gone.
    EXPECT_EQ(Store::Get<GameManager>(Store::GameManager), first);
    std::vector<GameManager*> managers;
    world.FindComponents(managers);
    EXPECT_EQ(managers.size(), 1u) << "the copy's object is gone";
    ASSERT_TRUE(first->ARGameManager::settings.ARSession);
    ASSERT_TRUE(first->ARGameManager::settings.ARSessionOrigin);
    EXPECT_EQ(first->ARGameManager::settings.ARSession->Name(), "AR Session");
    // The copy runs in plain 3D, so it switched the session objects off.
    EXPECT_FALSE(first->ARGameManager::settings.ARSession->IsActive());
    EXPECT_FALSE(first->ARGameManager::settings.ARSessionOrigin->IsActive());
    ASSERT_NE(GameManager::Player(), nullptr);
    EXPECT_EQ(GameManager::Player()->Name(), "Player");
}

// The paid path with a lost level is covered with the failure screen (GameUIManagerTest).
TEST_F(GameManagerTest, ContinueWithoutALevelToContinueChargesNothing) {
    GameManager* gm = StartManager();
    ASSERT_TRUE(services.Ledger().SetFunds("coins", 120));
    LogCapture log;
    // The check for a level has to come before the charge. With 120 coins against a built-in price
    // of 50, a lack of money cannot be what stops the continue.
    EXPECT_EQ(gm->ContinueLevel(), Velmora::ContinueResult::Unavailable);
    EXPECT_EQ(services.Ledger().GetFunds("coins"), 120);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "nothing is charged"), 1);
}

TEST_F(GameManagerTest, LevelCallsWithoutALevelManagerDoNotFail) {
    GameManager* gm = StartManager();
    gm->RestartLevel();
    gm->NextLevel();
    // The count starts at 0 and only NextLevel raises it. RestartLevel leaves it alone, and
    // neither needs a level manager for that.
    EXPECT_EQ(gm->CurrentLevel(), 1);
    gm->LoadHome();
    world.StepFrames(2, kFrame);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(GameManager::instance(), gm) << "the manager survives the scene change";
}

// The player controller registers itself and hands its object to the manager at its creation;
// the manager keeps only the object.
TEST_F(GameManagerTest, ThePlayerControllerHandsOverItsObject) {
    StartManager();
    engine::Entity* player = world.CreateEntity("Player");
    auto* handler = player->Add<VEZID::PlayerHandler>();
    EXPECT_EQ(GameManager::Player(), player);
    EXPECT_EQ(VEZID::PlayerHandler::Current(), handler);

    engine::Entity* other = world.CreateEntity("Other");
    // The manager's player can be set to any object or to none. It is a separate reference from
    // the controller's own registration, which Current reads.
    GameManager::SetPlayer(other);
    EXPECT_EQ(GameManager::Player(), other);
    GameManager::SetPlayer(nullptr);
    EXPECT_EQ(GameManager::Player(), nullptr);

    // The manager's reference was cleared just above, so this destruction tests only whether the
    // controller withdraws its own registration.
    world.DestroyNow(player);
    EXPECT_EQ(VEZID::PlayerHandler::Current(), nullptr) << "a destroyed controller reads as none";
}

TEST_F(GameManagerTest, PrimaryWeaponAndPauseFlag) {
    GameManager* gm = StartManager();
    gm->SetPrimaryWeapon("shotgun");
    EXPECT_EQ(GameManager::PlayerData().primaryWeapon, "shotgun");
    // The record still holds the empty weapon saved by the first-run reset; the new choice exists
    // only in memory until the next save.
    EXPECT_EQ(SavedRecord()["playerData"]["primaryWeapon"], "") << "not saved by itself";
    EXPECT_FALSE(GameManager::IsPaused());
    gm->PlayerControllPause(true);
    EXPECT_TRUE(GameManager::IsPaused());
    EXPECT_FALSE(GameManager::UseMouseInput());
}

// ---------------------------------------------------------------------------------------------
// Damaged saves.

TEST_F(GameManagerTest, RecordMissingAFieldKeepsAllTheOthers) {
    // The music volume is left out, and so are the run count and the look settings. The JSON is
    // saved directly because a GameDataStore would write out every field.
    const json stored = json::parse(R"({"masterVolume":0.3,"sfxVolume":0.4,"level":2,
        "completedLevels":[{"index":1,"score":5,"time":1.5,"killed":2},{"index":2,"score":7,"time":2.5,"killed":3}],
        "playerData":{"score":12,"storyDay":2,"storyKilled":5,"survivalDay":1.5,"survivalKilled":4,"primaryWeapon":"rifle"}})");
    ASSERT_TRUE(services.SaveStore().Save("GameData", stored));

    LogCapture log;
    GameManager* gm = StartManager();
    // A missing field is not a failed load. If it were treated as one, the reset would throw away
    // the levels and score checked below.
    EXPECT_EQ(log.Count("Failed to load data"), 0);
    const GameDataStore& d = gm->DataStore();
    EXPECT_FLOAT_EQ(d.masterVolume, 0.3f);
    EXPECT_FLOAT_EQ(d.sfxVolume, 0.4f);
    EXPECT_EQ(d.musicVolume, 1.0f) << "the missing field takes its default";
    EXPECT_EQ(d.level, 2);
    ASSERT_EQ(d.completedLevels.size(), 2u);
    EXPECT_EQ(d.completedLevels[1], LevelSaveData(2, 7, 2.5f, 3));
    EXPECT_EQ(d.playerData.score, 12);
    EXPECT_EQ(d.playerData.primaryWeapon, "rifle");
    EXPECT_EQ(gm->CurrentLevel(), 2);
    // Nothing was written over the stored record.
    EXPECT_EQ(SavedRecord(), stored);
}

TEST_F(GameManagerTest, WrongTypedFieldIsReadAsItsDefaultWithALogLine) {
    ASSERT_TRUE(services.SaveStore().Save(
        "GameData", json::parse(R"({"level":"four","completedLevels":[{"index":1,"score":9,"time":1,"killed":1}],
                                   "playerData":{"score":33}})")));
    LogCapture log;
    GameManager* gm = StartManager();
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "GameData: level: "), 1);
    EXPECT_EQ(log.Count("Failed to load data"), 0);
    // The level falls back to 0 although a completed level is listed; it is not worked out again
    // from that list.
    EXPECT_EQ(gm->DataStore().level, 0);
    EXPECT_EQ(gm->DataStore().completedLevels.size(), 1u);
    EXPECT_EQ(gm->DataStore().playerData.score, 33);
}

TEST_F(GameManagerTest, UnreadableRecordIsBackedUpUnderAKeyNeverOverwritten) {
    // The first payload is not JSON at all and the second is valid JSON of the wrong kind. Both
    // have to take the same path of backup and reset.
    const std::vector<std::string> payloads = {"{\"level\": 7, oops", "[\"not\", \"an object\"]"};
    std::vector<std::string> backups;
    for (const std::string& payload : payloads) {
        ASSERT_TRUE(services.SaveStore().SaveRaw("GameData", payload));
        engine::TestWorld run;  // a fresh program run on the same database
        LogCapture log;
        AddManager(5, &run);
        run.Step(kFrame);
        ASSERT_EQ(log.Count("Failed to load data, resetting"), 1) << payload;
        // Backups are numbered from 1. The first pass expects GameData.backup.1 and the second
        // GameData.backup.2, because the first key is already taken in the shared store.
        const std::string key = "GameData.backup." + std::to_string(backups.size() + 1);
        EXPECT_EQ(log.Count(key), 1) << "the log names the backup key";
        backups.push_back(key);

        // The reset record is the defaults.
        EXPECT_EQ(SavedRecord(), json(GameDataStore{}));
    }
    // Each reset kept its own payload; the second did not replace the first.
    for (size_t i = 0; i < payloads.size(); ++i) {
        const engine::SaveStore::Record b = services.SaveStore().Load(backups[i]);
        // The raw text is compared because these payloads cannot be read as a record; a backup is
        // useful only if it keeps the exact text that was found.
        EXPECT_EQ(b.raw, payloads[i]) << backups[i];
    }
}

TEST_F(GameManagerTest, LevelBeyondTheListIsStoredAtItsOwnPosition) {
    GameDataStore d;
    d.level = 1;
    d.completedLevels = {LevelSaveData(1, 10, 1.0f, 1)};
    ASSERT_TRUE(services.SaveStore().SaveObject("GameData", d));
    GameManager* gm = StartManager(3);

    LogCapture log;
    // The list has three levels and the record one entry, so this win lies beyond both. It must
    // still be kept, with a log line about the list.
    gm->SaveLevelData(5, 80, 40.0f, 8);
    EXPECT_GE(log.Count("beyond the level list"), 1);
    const auto& completed = gm->DataStore().completedLevels;
    // An entry sits at its level number minus one, so level 5 needs index 4. Levels 2 to 4 are
    // filled with zeroed entries that carry their own numbers.
    ASSERT_EQ(completed.size(), 5u);
    EXPECT_EQ(completed[0], LevelSaveData(1, 10, 1.0f, 1));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(completed[static_cast<size_t>(i)], LevelSaveData(i + 1, 0, 0.0f, 0)) << i;
    EXPECT_EQ(completed[4], LevelSaveData(5, 80, 40.0f, 8));
    EXPECT_EQ(gm->DataStore().level, 5);
    EXPECT_EQ(gm->LevelList().size(), 3u);
    // The score of level 5 must not end up on one of the three listed levels, for example by being
    // written to the last one.
    for (const auto& level : gm->LevelList()) EXPECT_NE(level.score, 80);
    EXPECT_EQ(SavedRecord()["completedLevels"].size(), 5u);
    EXPECT_EQ(SavedRecord()["level"], 5);

    // Within the list, a gap is filled the same way.
    gm->SaveLevelData(3, 30, 3.0f, 3);
    EXPECT_EQ(gm->DataStore().completedLevels[2], LevelSaveData(3, 30, 3.0f, 3));
    EXPECT_EQ(gm->LevelList()[2].score, 30);
}

TEST_F(GameManagerTest, RecordLongerThanTheListLoadsWhatFits) {
    GameDataStore d;
    d.level = 6;
    for (int i = 1; i <= 6; ++i) d.completedLevels.emplace_back(i, i, 1.0f, i);
    ASSERT_TRUE(services.SaveStore().SaveObject("GameData", d));
    GameManager* gm = StartManager(3);
    // Six entries are stored for three listed levels, so filling the list has to stop at its end.
    for (const auto& level : gm->LevelList()) EXPECT_EQ(level.UnLocked, 1);
    EXPECT_EQ(gm->LevelList()[2].score, 3);
    // The current level comes from the record and is not cut down to the length of the list.
    EXPECT_EQ(gm->CurrentLevel(), 6);
}

TEST_F(GameManagerTest, LevelNumberBelowOneLeavesProgressAlone) {
    GameDataStore d;
    d.level = 2;
    d.completedLevels = {LevelSaveData(1, 1, 1.0f, 1), LevelSaveData(2, 2, 2.0f, 2)};
    ASSERT_TRUE(services.SaveStore().SaveObject("GameData", d));
    GameManager* gm = StartManager();
    LogCapture log;
    // Level 0 would map to index -1, so the call must be turned away before it touches the list of
    // completed levels.
    gm->SaveLevelData(0, 15, 1.0f, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "not a level number"), 1);
    EXPECT_EQ(gm->DataStore().level, 2);
    EXPECT_EQ(gm->DataStore().completedLevels.size(), 2u);
    EXPECT_EQ(SavedRecord()["playerData"]["score"], 15) << "the score still counts";
}

TEST(GameManagerNoSaveTest, WithoutASaveStoreTheGameRunsOnDefaults) {
    // These tests have no fixture, so the global store is cleared by hand; a manager registered by
    // another test would otherwise be found here.
    Store::Clear();
    // An empty set of services has no save store, mixer or ledger. It is declared before the world
    // so that it stays in force until the world is destroyed.
    GameServicesScope none(GameServices{});
    engine::TestWorld world;
    LogCapture log;
    {
        engine::World::BuildScope build(world);
        world.CreateEntity("GameManager")->Add<GameManager>();
    }
    world.Step(kFrame);
    GameManager* gm = GameManager::instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_GE(log.Count("runs without saving"), 1);
    // Having no store is a different case from a record that fails to load, so the reset message
    // must not appear.
    EXPECT_EQ(log.Count("Failed to load data"), 0);
    EXPECT_FALSE(gm->SavingAvailable());
    gm->SaveLevelData(1, 10, 1.0f, 1);
    GameManager::SavePlayerData();
    gm->ContinueLevel();  // no ledger: skipped with a log line
    // The win still counts for this session although nothing can be written.
    EXPECT_EQ(gm->DataStore().level, 1);
    EXPECT_EQ(GameManager::PlayerData().primaryWeapon, "pistol");
    Store::Clear();
}

TEST(GameManagerNoSaveTest, SaveFileThatIsNotADatabaseIsLeftUntouched) {
    game_test::TempDir dir;
    // Plain text that cannot be opened as a database. The string is kept so that the file can be
    // compared with it in full at the end.
    const std::string garbage = "this is not a database, it is somebody's notes\n" + std::string(3000, 'x');
    game_test::WriteFile(dir / "save.db", garbage);

    Store::Clear();
    GameServiceHost host;
    LogCapture log;
    EXPECT_FALSE(host.OpenSaves(dir.Path().string()));
    EXPECT_FALSE(host.SavesAvailable());
    GameServicesScope scope(host.Services());
    // The ledger is handed out even when opening the saves has failed, so code that uses coins
    // still finds one.
    ASSERT_NE(GameServices::Current().purchaseLedger, nullptr) << "coins still work in memory";
    {
        // The world lives in its own block so that it is destroyed before the file is compared;
        // anything written during its shutdown would then be noticed too.
        engine::TestWorld world;
        {
            engine::World::BuildScope build(world);
            world.CreateEntity("GameManager")->Add<GameManager>();
        }
        world.Step(kFrame);
        GameManager* gm = GameManager::instance();
        ASSERT_NE(gm, nullptr);
        // This call and the two after it each reach a path that would normally save, so the file
        // is tested against all of them.
        gm->SaveLevelData(1, 10, 1.0f, 1);
        gm->SetVolumes(0.5f, 0.5f, 0.5f, true);
        GameManager::SavePlayerData();
        world.StepFrames(3, kFrame);
        EXPECT_EQ(gm->DataStore().level, 1) << "progress is kept in memory";
    }
    EXPECT_GE(log.Count("without saving"), 1);
    EXPECT_EQ(game_test::ReadFile(dir / "save.db"), garbage);
    // A write-ahead log beside the file would show that a database engine had started to work on
    // it, even with the file itself unchanged.
    EXPECT_FALSE(std::filesystem::exists(dir / "save.db-wal"));
    Store::Clear();
}

}  // namespace
