// Audio mixer: the authored game mixer, decibel and gain maths down the group tree, and assets
// that must be refused with the file and field named.
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

namespace {

using engine::AudioMixer;
using engine::LogCapture;

// The first parent_path drops the file name, the next two drop engine and tests, so moving this
// source to another depth means changing the number of steps.
std::filesystem::path GameMixerPath() {
    // tests/engine/ -> repository root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content/audio/GameMixer.json";
}

// A failed load is recorded as a test failure along with its errors, then an empty mixer is
// returned. The calling test therefore fails on its own checks instead of dereferencing an
// optional that holds nothing.
AudioMixer LoadGameMixer() {
    auto result = AudioMixer::Load(GameMixerPath());
    EXPECT_TRUE(result.Ok()) << testing::PrintToString(result.errors);
    return result.value ? std::move(*result.value) : AudioMixer{};
}

TEST(AudioMixer, GameMixerAssetHasTheTreeAndParameters) {
    const AudioMixer mixer = LoadGameMixer();
    EXPECT_EQ(mixer.Name(), "GameMixer");
    const int master = mixer.FindGroup("Master");
    const int sfx = mixer.FindGroup("SFX");
    // These two stop the test on failure, because both indices are passed to GetGroup below.
    ASSERT_NE(master, AudioMixer::kNoGroup);
    ASSERT_NE(sfx, AudioMixer::kNoGroup);
    EXPECT_EQ(mixer.GetGroup(master).parent, AudioMixer::kNoGroup);
    EXPECT_EQ(mixer.GetGroup(mixer.FindGroup("Music")).parent, master);
    EXPECT_EQ(mixer.GetGroup(sfx).parent, master);
    EXPECT_EQ(mixer.GetGroup(mixer.FindGroup("Zombies")).parent, sfx);
    EXPECT_EQ(mixer.GetGroup(mixer.FindGroup("UI")).parent, sfx);
    // Music and SFX. Zombies and UI belong to SFX, so the list holds direct children and not the
    // whole subtree.
    EXPECT_EQ(mixer.GetGroup(master).children.size(), 2u);
    EXPECT_EQ(mixer.FindGroup("Nothing"), AudioMixer::kNoGroup);

    // The settings sliders' parameters, and one per group named after it for track fades.
    for (const char* name : {"MasterVolume", "SFXVolume", "MusicVolume", "Master", "Music", "SFX", "Zombies", "UI"}) {
        // Starts away from the expected 0, so a GetFloat that returns true without writing the
        // value is caught.
        float dB = 1.0f;
        EXPECT_TRUE(mixer.GetFloat(name, dB)) << name;
        EXPECT_EQ(dB, 0.0f) << name;
    }
    // Unity in every group is the baseline for the gain cases below: they set four parameters and
    // rely on everything else adding nothing.
    for (const auto& g : mixer.Groups()) EXPECT_FLOAT_EQ(mixer.EffectiveGain(g.name), 1.0f) << g.name;
}

// One row: the decibels given to four parameters and the linear gains expected from four groups.
// zombiesDb goes to the parameter named after the group, the other three to the settings sliders'
// parameters.
struct GainCase {
    const char* name;
    float masterDb, sfxDb, zombiesDb, musicDb;
    float zombiesGain, uiGain, musicGain, masterGain;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }

class AudioMixerGain : public ::testing::TestWithParam<GainCase> {};

// Each group turns its decibels into a gain of 10^(dB/20), and a sound is scaled by its own group
// and by every parent up to the root. In HalfSfxHalfZombies, Zombies gets 0.5 * 0.5 = 0.25, UI
// gets the 0.5 of SFX alone, and Music, on the other branch, stays at 1.
TEST_P(AudioMixerGain, IsTheProductOfEveryGroupAbove) {
    const GainCase& c = GetParam();
    AudioMixer mixer = LoadGameMixer();
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", c.masterDb));
    ASSERT_TRUE(mixer.SetFloat("SFXVolume", c.sfxDb));
    ASSERT_TRUE(mixer.SetFloat("Zombies", c.zombiesDb));
    ASSERT_TRUE(mixer.SetFloat("MusicVolume", c.musicDb));
    EXPECT_NEAR(mixer.EffectiveGain("Zombies"), c.zombiesGain, 1e-5f);
    EXPECT_NEAR(mixer.EffectiveGain("UI"), c.uiGain, 1e-5f);
    EXPECT_NEAR(mixer.EffectiveGain("Music"), c.musicGain, 1e-5f);
    EXPECT_NEAR(mixer.EffectiveGain("Master"), c.masterGain, 1e-5f);
    // Looking up by index must give the same answer as looking up by name.
    EXPECT_NEAR(mixer.EffectiveGain(mixer.FindGroup("Zombies")), c.zombiesGain, 1e-5f);
}

// BoostedMusic cancels out: half at Master times double at Music is 1. The last three rows pin the
// floor. At -79.9 dB the formula still holds, 10^-3.995 = 1.0116e-4, while at -80 dB the gain is
// exactly 0 and not 1e-4. Because that zero is a factor in the product, +20 dB further down cannot
// bring a muted branch back.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioMixerGain,
    ::testing::Values(
        GainCase{"Unity", 0, 0, 0, 0, 1, 1, 1, 1},
        // -20 dB is a tenth; -6.0206 dB is a half.
        GainCase{"MasterAtMinus20", -20, 0, 0, 0, 0.1f, 0.1f, 0.1f, 0.1f},
        GainCase{"HalfSfxHalfZombies", 0, -6.0206f, -6.0206f, 0, 0.25f, 0.5f, 1, 1},
        GainCase{"BoostedMusic", -6.0206f, 0, 0, 6.0206f, 0.5f, 0.5f, 1, 0.5f},
        GainCase{"SfxAtTheFloorIsSilent", 0, -80, 0, 0, 0, 0, 1, 1},
        GainCase{"JustAboveTheFloor", -79.9f, 0, 0, 0, 1.0116e-4f, 1.0116e-4f, 1.0116e-4f, 1.0116e-4f},
        GainCase{"MasterMutedSilencesAll", -80, 20, 20, 20, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps build on each other: each read sees what the previous successful set left in
// MusicVolume, so their order matters.
TEST(AudioMixer, SetFloatClampsRejectsAndReadsBack) {
    AudioMixer mixer = LoadGameMixer();
    float dB = 0;
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -12.5f));
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", dB));
    EXPECT_FLOAT_EQ(dB, -12.5f);
    // A value outside the range is accepted and pulled to the nearest limit, so the call still
    // returns true.
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -300.0f));
    mixer.GetFloat("MusicVolume", dB);
    EXPECT_EQ(dB, AudioMixer::kMinDb);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", std::numeric_limits<float>::infinity()));
    mixer.GetFloat("MusicVolume", dB);
    EXPECT_EQ(dB, AudioMixer::kMaxDb);

    // Infinity has a nearest limit, but NaN compares false with everything and cannot be clamped
    // to either end. It is refused, and the maximum from the step before stays.
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", std::nanf("")));
    mixer.GetFloat("MusicVolume", dB);
    EXPECT_EQ(dB, AudioMixer::kMaxDb);  // unchanged

    // A marker value: a failed read must leave the caller's variable as it was.
    float untouched = 3.0f;
    EXPECT_FALSE(mixer.SetFloat("NoSuchParameter", 0));
    EXPECT_FALSE(mixer.GetFloat("NoSuchParameter", untouched));
    EXPECT_EQ(untouched, 3.0f);
    EXPECT_FALSE(mixer.SetFloat("", 0));

    // Clearing drops the value that was set and returns to the parameter's default, which is 0 dB
    // in this asset.
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    mixer.GetFloat("MusicVolume", dB);
    EXPECT_EQ(dB, 0.0f);
    EXPECT_FALSE(mixer.ClearFloat("NoSuchParameter"));

    // An unknown group plays straight to the output.
    EXPECT_EQ(mixer.EffectiveGain("NoSuchGroup"), 1.0f);
    // The same holds for the index form, so the result of a failed FindGroup can be passed
    // straight in.
    EXPECT_EQ(mixer.EffectiveGain(AudioMixer::kNoGroup), 1.0f);
}

TEST(AudioMixer, TwoParametersOnOneGroupCombine) {
    AudioMixer mixer = LoadGameMixer();
    // The settings slider and a track fade both act on Music; neither overwrites the other.
    mixer.SetFloat("MusicVolume", -6.0206f);
    // Decibels add where gains multiply: -6.0206 twice is -12.0412 dB, which is 0.5 * 0.5 = 0.25
    // as a gain.
    mixer.SetFloat("Music", -6.0206f);
    EXPECT_NEAR(mixer.GroupVolumeDb(mixer.FindGroup("Music")), -12.0412f, 1e-4f);
    EXPECT_NEAR(mixer.EffectiveGain("Music"), 0.25f, 1e-5f);
    // Ending the fade removes its half and leaves the slider's, so the gain rises to 0.5 and not
    // to 1.
    mixer.SetFloat("Music", 0.0f);
    EXPECT_NEAR(mixer.EffectiveGain("Music"), 0.5f, 1e-5f);
    float dB = 0;
    mixer.GetFloat("MusicVolume", dB);
    EXPECT_FLOAT_EQ(dB, -6.0206f);
}

// Groups must be added parent first, since the parent is looked up by name at that moment. Indices
// follow the order of adding, and refused groups return kNoGroup.
TEST(AudioMixer, BuiltInCodeWithAuthoredVolumesAndDefaults) {
    AudioMixer mixer;
    // An empty parent makes this the root. The third argument is the group's own authored volume,
    // which applies on top of any parameter.
    EXPECT_EQ(mixer.AddGroup("Master", {}, -6.0206f), 0);
    EXPECT_EQ(mixer.AddGroup("Voices", "Master"), 1);
    EXPECT_EQ(mixer.AddGroup("Voices", "Master"), AudioMixer::kNoGroup);  // taken
    EXPECT_EQ(mixer.AddGroup("Orphan", "Missing"), AudioMixer::kNoGroup);
    EXPECT_EQ(mixer.AddGroup("", "Master"), AudioMixer::kNoGroup);
    // The third argument is the parameter's default. It acts at once, giving 0.5 from Master times
    // 0.5 from here.
    EXPECT_TRUE(mixer.ExposeParameter("VoiceVolume", "Voices", -6.0206f));
    EXPECT_FALSE(mixer.ExposeParameter("VoiceVolume", "Voices"));
    EXPECT_FALSE(mixer.ExposeParameter("Other", "Missing"));
    EXPECT_NEAR(mixer.EffectiveGain("Voices"), 0.25f, 1e-5f);
    // Setting 0 dB replaces the default instead of adding to it, so just Master's half is left.
    // Clearing then brings back -6.0206 and not 0.
    mixer.SetFloat("VoiceVolume", 0.0f);
    EXPECT_NEAR(mixer.EffectiveGain("Voices"), 0.5f, 1e-5f);
    mixer.ClearFloat("VoiceVolume");
    EXPECT_NEAR(mixer.EffectiveGain("Voices"), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(AudioMixer::DbToGain(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(AudioMixer::DbToGain(20.0f), 10.0f);
    // Compared exactly: the floor is true silence, although the formula would give 0.0001.
    EXPECT_EQ(AudioMixer::DbToGain(-80.0f), 0.0f);
}

// One broken asset. Each text has a single fault, because the test expects exactly one error line.
struct BadAsset {
    const char* name;
    const char* text;
    const char* field;  // what the one error line must say after the file
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadAsset& c, std::ostream* os) { *os << c.name; }

class AudioMixerBadAsset : public ::testing::TestWithParam<BadAsset> {};

// The text is parsed from memory and the path serves as the label in messages. A refused asset
// must yield no mixer at all, not a partly filled one, and its error must reach both the caller
// and the log.
TEST_P(AudioMixerBadAsset, IsRefusedNamingFileAndField) {
    LogCapture log;
    const auto result = AudioMixer::Parse(GetParam().text, "content/audio/Broken.json");
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(result.value.has_value());
    ASSERT_EQ(result.errors.size(), 1u) << testing::PrintToString(result.errors);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // checks that the line begins with the file.
    EXPECT_EQ(result.errors[0].rfind("content/audio/Broken.json: ", 0), 0u) << result.errors[0];
    EXPECT_NE(result.errors[0].find(GetParam().field), std::string::npos) << result.errors[0];
    EXPECT_EQ(log.Count(engine::LogLevel::Error, result.errors[0]), 1);
}

// Positions in the messages count from 0. ParentAfterChild shows that order matters: Z names S,
// which comes later in the list, so groups[1].parent is reported even though S exists.
// ParameterValueOutOfRange shows that files are stricter than SetFloat, which clamps such a value.
// Rows whose text starts with "Broken.json: " also pin that the message follows the file name
// directly.
INSTANTIATE_TEST_SUITE_P(
    Assets, AudioMixerBadAsset,
    ::testing::Values(
        BadAsset{"NotJson", "{\"groups\": [", "Broken.json: malformed JSON ("},
        BadAsset{"NotAnObject", "[1, 2]", "Broken.json: expected an object at the top level"},
        BadAsset{"UnknownTopField", R"({"groups": [{"name": "Master"}], "grups": []})", "Broken.json: grups: unknown field"},
        BadAsset{"NoGroups", R"({"name": "M"})", "groups: required field missing"},
        BadAsset{"GroupsNotList", R"({"groups": {"name": "M"}})", "groups: expected an array"},
        BadAsset{"EmptyGroups", R"({"groups": []})", "groups: must hold at least one group"},
        BadAsset{"GroupNotObject", R"({"groups": ["Master"]})", "groups[0]: expected an object"},
        BadAsset{"GroupWithoutName", R"({"groups": [{"volume": 0}]})", "groups[0].name: required field missing"},
        BadAsset{"GroupNameNotText", R"({"groups": [{"name": 5}]})", "groups[0].name: expected a string"},
        BadAsset{"DuplicateGroup", R"({"groups": [{"name": "M"}, {"name": "M", "parent": "M"}]})", "groups[1].name: \"M\" is already"},
        BadAsset{"RootWithParent", R"({"groups": [{"name": "M", "parent": "X"}]})", "groups[0].parent"},
        BadAsset{"SecondRoot", R"({"groups": [{"name": "M"}, {"name": "N"}]})", "groups[1].parent: missing"},
        BadAsset{"ParentAfterChild",
                 R"({"groups": [{"name": "M"}, {"name": "Z", "parent": "S"}, {"name": "S", "parent": "M"}]})",
                 "groups[1].parent: no group named \"S\""},
        BadAsset{"VolumeNotNumber", R"({"groups": [{"name": "M", "volume": "loud"}]})", "groups[0].volume: expected a number"},
        BadAsset{"VolumeTooHigh", R"({"groups": [{"name": "M", "volume": 40}]})",
                 "groups[0].volume: must be between -80 and 20"},
        BadAsset{"MisspelledGroupField", R"({"groups": [{"name": "M", "volum": -3}]})", "groups[0].volum: unknown field"},
        BadAsset{"ParametersNotList", R"({"groups": [{"name": "M"}], "parameters": {}})", "parameters: expected an array"},
        BadAsset{"ParameterWithoutGroup", R"({"groups": [{"name": "M"}], "parameters": [{"name": "V"}]})",
                 "parameters[0].group: required field missing"},
        BadAsset{"ParameterOnUnknownGroup", R"({"groups": [{"name": "M"}], "parameters": [{"name": "V", "group": "Q"}]})",
                 "parameters[0].group: no group named \"Q\""},
        BadAsset{"DuplicateParameter",
                 R"({"groups": [{"name": "M"}], "parameters": [{"name": "V", "group": "M"}, {"name": "V", "group": "M"}]})",
                 "parameters[1].name: \"V\" is already exposed"},
        BadAsset{"ParameterValueOutOfRange",
                 R"({"groups": [{"name": "M"}], "parameters": [{"name": "V", "group": "M", "value": -120}]})",
                 "parameters[0].value: must be between -80 and 20"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened is reported the same way as a bad one. The line starts with the
// bare file name, and the full path follows in the message.
TEST(AudioMixerBadAsset, MissingFileIsNamed) {
    LogCapture log;
    const auto result = AudioMixer::Load("/nonexistent/dir/Mixer.json");
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(result.value.has_value());
    EXPECT_THAT(result.errors, testing::ElementsAre("Mixer.json: cannot open '/nonexistent/dir/Mixer.json'"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "/nonexistent/dir/Mixer.json"), 1);
}

TEST(AudioMixerBadAsset, AValidAssetWithValuesLoads) {
    const auto result = AudioMixer::Parse(
        R"({"groups": [{"name": "M", "volume": -6.0206}, {"name": "S", "parent": "M"}],
            "parameters": [{"name": "SVol", "group": "S", "value": -6.0206}]})",
        "inline.json");
    ASSERT_TRUE(result.Ok()) << testing::PrintToString(result.errors);
    ASSERT_TRUE(result.value.has_value());
    EXPECT_EQ(result.value->Name(), "inline");  // no name given: the file's stem
    EXPECT_NEAR(result.value->EffectiveGain("S"), 0.25f, 1e-5f);
}

}  // namespace
