// The settings screen's volume sliders: they show the stored volumes at start, moving one
// applies the mixer through the game manager without saving, closing the screen saves, and a
// missing slider (never set, or destroyed before the screen at a scene change) keeps the value
// its channel had instead of saving 1.
#include "GameTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/ui/Slider.h"
#include "game/audio/SettingAudioManager.h"
#include "game/core/GameDataStore.h"
#include "game/core/GameManager.h"

namespace {

using Velmora::GameManager;
constexpr float kDt = engine::TestWorld::kDefaultDt;

// These are slider and record values on the linear scale; the mixer holds the same volumes in
// decibels, which Db reads.
struct Volumes {
    float master, sfx, music;
};

class AudioSettingsTest : public ::testing::Test {
protected:
    // The record must be in the store before the game manager's first step, which loads it. The
    // three volumes differ, so a mix-up between channels would show in the checks.
    AudioSettingsTest() {
        Velmora::GameDataStore record;
        record.masterVolume = 0.2f;
        record.sfxVolume = 0.4f;
        record.musicVolume = 0.6f;
        EXPECT_TRUE(services.SaveStore().SaveObject("GameData", record));
        {
            engine::World::BuildScope build(world);
            gm = world.CreateEntity("GameManager")->Add<GameManager>();
            gm->settings.gameMixer = &services.Mixer();
            gm->settings.masterVolumeParameter = "MasterVolume";
            gm->settings.sfxVolumeParameter = "SFXVolume";
            gm->settings.musicVolumeParameter = "MusicVolume";
        }
        world.Step(kDt);  // the manager loads the record
        // The empty scene gives the scene change test somewhere to go; loading it is what closes
        // the settings screen there.
        world.GetScenes().Register("Menu", [](engine::World&) {});
    }

    // The settings screen in a scene of its own, with the sliders asked for.
    SettingAudioManager* AddScreen(bool master, bool sfx, bool music) {
        engine::World::BuildScope build(world);
        engine::Entity* screen = world.CreateEntity("Settings");
        // The sliders are children of the screen's entity and so belong to the same hierarchy when
        // it is destroyed. A slider that is not asked for leaves its reference unset.
        auto slider = [&](const char* name) {
            engine::Slider* s = world.CreateEntity(name, screen)->Add<engine::Slider>();
            return engine::Ref<engine::Slider>(s);
        };
        SettingAudioManager* m = screen->Add<SettingAudioManager>();
        if (master) m->settings.masterSlider = slider("Master");
        if (sfx) m->settings.sfxSlider = slider("SFX");
        if (music) m->settings.musicSlider = slider("Music");
        return m;
    }

    // The values come from the save store and not from the game manager, so a volume that was
    // applied but not saved still shows its old value here.
    Volumes Saved() {
        const engine::SaveStore::Record r = services.SaveStore().Load("GameData");
        EXPECT_TRUE(r.Ok());
        const nlohmann::json& j = r.value;
        return {j["masterVolume"].get<float>(), j["sfxVolume"].get<float>(), j["musicVolume"].get<float>()};
    }
    float Db(const char* parameter) {
        // The starting value lies outside what the tests expect, so a failed read cannot pass for
        // a real level.
        float dB = 99.0f;
        EXPECT_TRUE(services.Mixer().GetFloat(parameter, dB));
        return dB;
    }

    game_test::ServicesFixture services;
    engine::TestWorld world;
    GameManager* gm = nullptr;
};

TEST_F(AudioSettingsTest, TheSlidersShowTheStoredVolumesAtStart) {
    SettingAudioManager* m = AddScreen(true, true, true);
    world.Step(kDt);
    // The screen was never given the manager; it finds it by itself in its first step.
    ASSERT_EQ(m->gameManager(), gm);
    EXPECT_FLOAT_EQ(m->settings.masterSlider->Value(), 0.2f);
    EXPECT_FLOAT_EQ(m->settings.sfxSlider->Value(), 0.4f);
    EXPECT_FLOAT_EQ(m->settings.musicSlider->Value(), 0.6f);
}

TEST_F(AudioSettingsTest, MovingASliderSetsTheMixerButSavesNothingUntilTheScreenCloses) {
    SettingAudioManager* m = AddScreen(true, true, true);
    world.Step(kDt);
    // SetValue reaches the mixer inside the call, with no frame in between, and the other two
    // channels must keep their levels.
    m->settings.sfxSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(Db("SFXVolume"), GameManager::LogarithmicDbTransform(0.5f));
    EXPECT_FLOAT_EQ(Db("MasterVolume"), GameManager::LogarithmicDbTransform(0.2f));
    EXPECT_FLOAT_EQ(Db("MusicVolume"), GameManager::LogarithmicDbTransform(0.6f));
    m->settings.masterSlider->SetValue(0.0f);
    // Zero has no logarithm, so the conversion ends at a floor of -80 dB.
    EXPECT_FLOAT_EQ(Db("MasterVolume"), -80.0f);
    EXPECT_FLOAT_EQ(Saved().sfx, 0.4f);
    EXPECT_FLOAT_EQ(Saved().master, 0.2f);

    // The screen saves when it is destroyed, and the step after Destroy completes that, so the
    // record is read only afterwards.
    world.Destroy(&m->GetEntity());
    world.Step(kDt);
    const Volumes v = Saved();
    EXPECT_FLOAT_EQ(v.master, 0.0f);
    EXPECT_FLOAT_EQ(v.sfx, 0.5f);
    EXPECT_FLOAT_EQ(v.music, 0.6f);
}

// The fault that was mended: a missing slider used to be saved as volume 1.
struct MissingCase {
    const char* name;
    bool master, sfx, music;
    Volumes moved;     // what the existing sliders are moved to
    Volumes expected;  // what must be saved when the screen closes
};

// GoogleTest finds this function by argument-dependent lookup and prints the case name; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class AudioSettingsMissing : public AudioSettingsTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(AudioSettingsMissing, AMissingSliderKeepsTheStoredValue) {
    const MissingCase& c = GetParam();
    SettingAudioManager* m = AddScreen(c.master, c.sfx, c.music);
    world.Step(kDt);
    // Only sliders that exist may be dereferenced, so the zeros in the table for missing ones are
    // never used.
    if (c.master) m->settings.masterSlider->SetValue(c.moved.master);
    if (c.sfx) m->settings.sfxSlider->SetValue(c.moved.sfx);
    if (c.music) m->settings.musicSlider->SetValue(c.moved.music);
    // When all three sliders are missing nothing has been moved, so this direct call makes the
    // screen apply its volumes in every case before the mixer is checked.
    m->UpdateVolumes(false);
    EXPECT_FLOAT_EQ(Db("MasterVolume"), GameManager::LogarithmicDbTransform(c.expected.master));
    EXPECT_FLOAT_EQ(Db("SFXVolume"), GameManager::LogarithmicDbTransform(c.expected.sfx));
    EXPECT_FLOAT_EQ(Db("MusicVolume"), GameManager::LogarithmicDbTransform(c.expected.music));
    world.Destroy(&m->GetEntity());
    world.Step(kDt);
    const Volumes v = Saved();
    EXPECT_FLOAT_EQ(v.master, c.expected.master);
    EXPECT_FLOAT_EQ(v.sfx, c.expected.sfx);
    EXPECT_FLOAT_EQ(v.music, c.expected.music);
}

// The stored volumes are 0.2, 0.4 and 0.6. With the master slider missing and the others moved to
// 0.1 and 0.3, the expected record is therefore 0.2, 0.1 and 0.3.
const MissingCase kMissingCases[] = {
    {"AllThreeMissing", false, false, false, {0, 0, 0}, {0.2f, 0.4f, 0.6f}},
    {"MusicMissing", true, true, false, {0.9f, 0.8f, 0}, {0.9f, 0.8f, 0.6f}},
    {"MasterMissing", false, true, true, {0, 0.1f, 0.3f}, {0.2f, 0.1f, 0.3f}},
    {"NoneMissing", true, true, true, {0.7f, 0.5f, 0.1f}, {0.7f, 0.5f, 0.1f}},
};

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, AudioSettingsMissing, ::testing::ValuesIn(kMissingCases),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(AudioSettingsTest, ScreensAtEverySceneChangeNeverSaveOnesOverTheStoredVolumes) {
    // A screen that lost its sliders, opened and closed by three scene changes in a row.
    for (int i = 0; i < 3; ++i) {
        // Each round needs both steps: the first starts the screen, the second carries out the
        // scene change that closes it. Checking in every round would catch a value that drifts
        // from one change to the next.
        AddScreen(false, false, false);
        world.Step(kDt);
        world.GetScenes().Load("Menu");
        world.Step(kDt);
        const Volumes v = Saved();
        EXPECT_FLOAT_EQ(v.master, 0.2f) << "change " << i;
        EXPECT_FLOAT_EQ(v.sfx, 0.4f) << "change " << i;
        EXPECT_FLOAT_EQ(v.music, 0.6f) << "change " << i;
    }
    // The screen being gone confirms that the scene changes really closed it.
    EXPECT_EQ(world.Find("Settings"), nullptr);
}

TEST_F(AudioSettingsTest, ASliderDestroyedBeforeTheScreenSavesItsLastValue) {
    SettingAudioManager* m = AddScreen(true, true, true);
    world.Step(kDt);
    m->settings.musicSlider->SetValue(0.25f);
    // The slider goes at once while the screen is still alive, so at closing time the screen can
    // no longer read it. The 0.25 had already reached its channel through SetValue and is saved
    // from there.
    world.DestroyNow(&m->settings.musicSlider->GetEntity());
    world.Destroy(&m->GetEntity());
    world.Step(kDt);
    EXPECT_FLOAT_EQ(Saved().music, 0.25f);
    EXPECT_FLOAT_EQ(Saved().master, 0.2f);
}

TEST(AudioSettingsAlone, WithoutAGameManagerItSaysSoOnceAndNothingBreaks) {
    game_test::ServicesFixture services;
    engine::TestWorld world;
    engine::LogCapture log;
    SettingAudioManager* m = world.CreateEntity("Settings")->Add<SettingAudioManager>();
    m->settings.masterSlider = world.CreateEntity("Master")->Add<engine::Slider>();
    world.Step(kDt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "GameManager not exist!!!"), 1);
    // Two moves and the closing all happen without a manager, yet the message checked at the end
    // may appear only once.
    m->settings.masterSlider->SetValue(0.3f);
    m->settings.masterSlider->SetValue(0.4f);
    world.Destroy(&m->GetEntity());
    world.Step(kDt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "[SettingAudioManager] no game manager"), 1);
}

}  // namespace
