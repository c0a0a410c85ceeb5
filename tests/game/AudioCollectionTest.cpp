// Audio collections and their asset: clip draws per bank, the loader's checks with errors that
// name the file and the field (missing clips, groups the mixer lacks, bad values, broken
// entries), the shipped collections against the synthesised sound set and the game mixer, and
// the state-enter one-shot behaviour.
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/audio/AudioAssets.h"
#include "game/audio/AudioOnEnter.h"
#include "game/audio/CustomCurve.h"
#include "game/core/ContentDir.h"
#include "game/audio/GameSounds.h"

namespace {

using audio_test::AudioWorld;
using audio_test::kDt;
using audio_test::MakeClip;
using audio_test::MakeCollection;
using engine::LogCapture;
using Morvane::AudioAssets;
using Morvane::AudioCollection;

// ---------------------------------------------------------------------------------------------
// Draws.

TEST(AudioCollectionDraw, NoClipForNoBanksABankOutOfRangeOrAnEmptyBank) {
    engine::Random random(7);
    const AudioCollection none;
    EXPECT_EQ(none.bankCount(), 0);
    EXPECT_EQ(none.GetClip(0, random), nullptr);
    EXPECT_EQ(none.audioClip(random), nullptr);
    // Two banks make 0 and 1 the valid indexes, so -1 and 2 test just outside each end. Bank 1
    // exists but holds no clips, and that too gives null instead of a clip from its neighbour.
    const auto c = MakeCollection("Zombies", {{MakeClip("A", 1)}, {}});
    EXPECT_EQ(c->bankCount(), 2);
    EXPECT_EQ(c->GetClip(-1, random), nullptr);
    EXPECT_EQ(c->GetClip(2, random), nullptr);
    EXPECT_EQ(c->GetClip(1, random), nullptr);
    EXPECT_NE(c->GetClip(0, random), nullptr);
}

// 3000 draws over three clips should give about 1000 each. The standard deviation is near 26, so
// the bounds of 900 and 1100 leave almost four deviations, and the fixed seed makes the result the
// same on each run.
TEST(AudioCollectionDraw, ClipsOfABankComeUniformlyAndOnlyFromThatBank) {
    const auto a = MakeClip("A", 1), b = MakeClip("B", 1), c = MakeClip("C", 1), d = MakeClip("D", 1);
    const auto col = MakeCollection("Zombies", {{a}, {b, c, d}});
    engine::Random random(12345);
    std::map<engine::AudioClipPtr, int> counts;
    for (int i = 0; i < 3000; ++i) ++counts[col->GetClip(1, random)];
    // Asked with count because operator[] would insert an entry for the clip it looks up.
    EXPECT_EQ(counts.count(a), 0u);
    for (const auto& clip : {b, c, d}) {
        EXPECT_GT(counts[clip], 900) << clip->Name();
        EXPECT_LT(counts[clip], 1100) << clip->Name();
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(col->audioClip(random), a) << "audioClip draws from bank 0";
}

// Two generators with one seed are drawn from in turn. The pairs match only if a draw depends on
// nothing but the generator passed in; a position remembered inside the collection would move on
// between the two calls and break the match.
TEST(AudioCollectionDraw, TheSameSeedDrawsTheSameClips) {
    const auto col = MakeCollection("Zombies", {{MakeClip("A", 1), MakeClip("B", 1), MakeClip("C", 1)}});
    engine::Random r1(99), r2(99);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(col->GetClip(0, r1), col->GetClip(0, r2));
}

TEST(AudioCustomCurve, FlatAtZeroByDefaultAndFollowsItsKeysOtherwise) {
    const Morvane::CustomCurve flat;
    for (float t : {-1.0f, 0.0f, 0.4f, 1.0f, 3.0f}) EXPECT_EQ(flat.Evaluate(t), 0.0f) << t;
    engine::FloatCurve ramp;
    ramp.keys = {{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 3.0f}};
    const Morvane::CustomCurve command(ramp);
    // 0.25 lies halfway between the keys at 0 and 0.5, so the value is halfway between 1 and 3,
    // which is 2. The last two keys are both 3, so 0.75 gives 3, and a time before the first key
    // holds that key's value, 1.
    EXPECT_FLOAT_EQ(command.Evaluate(0.25f), 2.0f);
    EXPECT_FLOAT_EQ(command.Evaluate(0.75f), 3.0f);
    EXPECT_FLOAT_EQ(command.Evaluate(-1.0f), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// The loader.

class AudioAssetsParse : public ::testing::Test {
protected:
    // Fixture for the loader tests, which need no files. The five clips added here are all the
    // loader can find, so any other name in the JSON counts as an unknown clip.
    AudioAssetsParse() : mixer(audio_test::MakeMixer()) {
        for (const char* name : {"ZombieGroan1", "ZombieGroan2", "HitFlesh1", "MusicLevel", "MusicMenu"})
            clips.Add(MakeClip(name, 0.5));
    }
    // The text is parsed straight from memory; the file name is passed along so that errors can
    // begin with it, which the bad cases below check.
    engine::LoadResult<AudioAssets> Parse(const std::string& text) {
        return AudioAssets::Parse(text, "AudioCollections.json", clips, &mixer);
    }

    engine::AudioClips clips;
    engine::AudioMixer mixer;
};

TEST_F(AudioAssetsParse, ReadsCollectionsAndSoundLists) {
    // "Groans" sets each optional field to something other than its default and has an empty bank
    // in the middle. "Defaults" leaves the optional fields out, so it shows what the loader fills
    // in: volume 1, spatial blend 1 and priority 128.
    const auto r = Parse(R"({
      "collections": [
        {"name": "Groans", "audioGroup": "Zombies", "volume": 0.25, "spatialBlend": 0.5, "priority": 64,
         "banks": [["ZombieGroan1", "ZombieGroan2"], [], ["HitFlesh1"]]},
        {"name": "Defaults", "audioGroup": "UI", "banks": [["HitFlesh1"]]}
      ],
      "soundLists": [{"name": "Loops", "sounds": ["MusicLevel", "MusicMenu", "MusicLevel"]}]
    })");
    EXPECT_TRUE(r.Ok()) << (r.errors.empty() ? "" : r.errors.front());
    ASSERT_EQ(r.value.CollectionCount(), 2);
    const auto g = r.value.FindCollection("Groans");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->audioGroup(), "Zombies");
    EXPECT_FLOAT_EQ(g->volume(), 0.25f);
    EXPECT_FLOAT_EQ(g->spatialBlend(), 0.5f);
    EXPECT_EQ(g->priority(), 64);
    // The empty bank is valid here and counts: it keeps index 1, so the bank with "HitFlesh1"
    // stays at 2. Callers pick banks by number, so dropping an empty one would shift those after
    // it.
    ASSERT_EQ(g->bankCount(), 3);
    EXPECT_EQ(g->_audioClipBanks[0].Clips.size(), 2u);
    // Clips are compared by pointer, which proves that the collection shares the clip from the set
    // and that the order within the bank is kept.
    EXPECT_EQ(g->_audioClipBanks[0].Clips[1], clips.Find("ZombieGroan2"));
    EXPECT_TRUE(g->_audioClipBanks[1].Clips.empty());
    EXPECT_EQ(g->_audioClipBanks[2].Clips[0], clips.Find("HitFlesh1"));
    const auto d = r.value.FindCollection("Defaults");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->volume(), 1.0f);
    EXPECT_EQ(d->spatialBlend(), 1.0f);
    EXPECT_EQ(d->priority(), 128);
    const auto loops = r.value.FindSoundList("Loops");
    ASSERT_NE(loops, nullptr);
    // A sound list keeps repeats and their order, so "MusicLevel" is counted twice and found again
    // at index 2.
    EXPECT_EQ(loops->Count(), 3);
    EXPECT_EQ((*loops)[2], clips.Find("MusicLevel"));
    EXPECT_EQ(r.value.FindCollection("Nothing"), nullptr);
    EXPECT_EQ(r.value.FindSoundList("Nothing"), nullptr);
}

// One faulty input, the error it must cause and a check of what survives. Each input holds a
// single mistake, because the test demands exactly one error. The name also becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct BadCase {
    const char* name;
    const char* json;
    const char* error;  // part of the one expected error line
    std::function<void(const AudioAssets&)> check;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failures;
// without it the struct would be shown as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

const char* kGroans = "Groans";

// Together the cases show how far one mistake reaches. A bad clip name costs only that clip, a bad
// optional value falls back to its default, an entry without a name is skipped, and malformed JSON
// leaves no collections. A group the mixer lacks is reported but still stored as written.
const BadCase kBadCases[] = {
    {"UnknownClipIsLeftOut",
     R"({"collections": [{"name": "Groans", "audioGroup": "Zombies", "banks": [["ZombieGroan1", "Nope", "ZombieGroan2"]]}]})",
     "AudioCollections.json: collections[0].banks[0][1]: unknown clip \"Nope\"",
     [](const AudioAssets& a) {
         ASSERT_NE(a.FindCollection(kGroans), nullptr);
         // Three names go in and two clips come out: the unknown one is left out, not stored as a
         // null that a draw could return.
         EXPECT_EQ(a.FindCollection(kGroans)->_audioClipBanks[0].Clips.size(), 2u);
     }},
    {"ClipNameNotAString",
     R"({"collections": [{"name": "Groans", "audioGroup": "Zombies", "banks": [[3, "ZombieGroan1"]]}]})",
     "collections[0].banks[0][0]: expected a clip name",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindCollection(kGroans)->_audioClipBanks[0].Clips.size(), 1u); }},
    {"GroupTheMixerLacks",
     R"({"collections": [{"name": "Groans", "audioGroup": "Zombeis", "banks": [["ZombieGroan1"]]}]})",
     "collections[0].audioGroup: the mixer \"TestMixer\" has no group \"Zombeis\"",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindCollection(kGroans)->audioGroup(), "Zombeis"); }},
    {"MissingGroup", R"({"collections": [{"name": "Groans", "banks": [["ZombieGroan1"]]}]})",
     "collections[0].audioGroup: required field missing",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindCollection(kGroans)->audioGroup(), ""); }},
    {"VolumeOutOfRangeKeepsTheDefault",
     R"({"collections": [{"name": "Groans", "audioGroup": "Zombies", "volume": 2, "banks": [["ZombieGroan1"]]}]})",
     "collections[0].volume: must be between 0 and 1",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindCollection(kGroans)->volume(), 1.0f); }},
    {"SpatialBlendNotANumber",
     R"({"collections": [{"name": "Groans", "audioGroup": "Zombies", "spatialBlend": "3d", "banks": [["ZombieGroan1"]]}]})",
     "collections[0].spatialBlend: expected a number",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindCollection(kGroans)->spatialBlend(), 1.0f); }},
    {"PriorityNotAnInteger",
     R"({"collections": [{"name": "Groans", "audioGroup": "Zombies", "priority": 12.5, "banks": [["ZombieGroan1"]]}]})",
     "collections[0].priority: expected an integer",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindCollection(kGroans)->priority(), 128); }},
    {"PriorityOutOfRange",
     R"({"collections": [{"name": "Groans", "audioGroup": "Zombies", "priority": 300, "banks": [["ZombieGroan1"]]}]})",
     "collections[0].priority: must be between 0 and 256",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindCollection(kGroans)->priority(), 128); }},
    {"MisspeltField",
     R"({"collections": [{"name": "Groans", "audioGroup": "Zombies", "colume": 0.5, "banks": [["ZombieGroan1"]]}]})",
     "collections[0].colume: unknown field",
     [](const AudioAssets& a) { EXPECT_NE(a.FindCollection(kGroans), nullptr); }},
    {"BankNotAnArrayStaysAnEmptyBank",
     R"({"collections": [{"name": "Groans", "audioGroup": "Zombies", "banks": ["ZombieGroan1", ["ZombieGroan2"]]}]})",
     "collections[0].banks[0]: expected an array of clip names",
     [](const AudioAssets& a) {
         // The bad bank is replaced by an empty one, so "ZombieGroan2" is still reached as bank 1.
         const auto c = a.FindCollection(kGroans);
         ASSERT_EQ(c->bankCount(), 2);
         EXPECT_TRUE(c->_audioClipBanks[0].Clips.empty());
         EXPECT_EQ(c->_audioClipBanks[1].Clips.size(), 1u) << "later banks keep their numbers";
     }},
    {"MissingBanks", R"({"collections": [{"name": "Groans", "audioGroup": "Zombies"}]})",
     "collections[0].banks: required field missing",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindCollection(kGroans)->bankCount(), 0); }},
    {"MissingNameSkipsTheEntry",
     R"({"collections": [{"audioGroup": "Zombies", "banks": [["ZombieGroan1"]]}, {"name": "Groans", "audioGroup": "Zombies", "banks": []}]})",
     "collections[0].name: required field missing",
     [](const AudioAssets& a) { EXPECT_EQ(a.CollectionCount(), 1); }},
    {"EntryNotAnObject", R"({"collections": ["Groans"]})", "collections[0]: expected an object",
     [](const AudioAssets& a) { EXPECT_EQ(a.CollectionCount(), 0); }},
    {"DuplicateNameKeepsTheFirst",
     R"({"collections": [{"name": "Groans", "audioGroup": "Zombies", "banks": [["ZombieGroan1"]]},
                         {"name": "Groans", "audioGroup": "UI", "banks": [["HitFlesh1"]]}]})",
     "collections[1].name: \"Groans\" is used twice",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindCollection(kGroans)->audioGroup(), "Zombies"); }},
    {"CollectionsNotAnArray", R"({"collections": {"Groans": {}}})", "AudioCollections.json: collections: expected an array",
     [](const AudioAssets& a) { EXPECT_EQ(a.CollectionCount(), 0); }},
    {"UnknownTopLevelField", R"({"collections": [], "mixer": "GameMixer"})", "AudioCollections.json: mixer: unknown field",
     [](const AudioAssets&) {}},
    {"SoundListUnknownClip", R"({"soundLists": [{"name": "Loops", "sounds": ["MusicLevel", "MusicJazz"]}]})",
     "soundLists[0].sounds[1]: unknown clip \"MusicJazz\"",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindSoundList("Loops")->Count(), 1); }},
    {"SoundListWithoutSounds", R"({"soundLists": [{"name": "Loops"}]})", "soundLists[0].sounds: required field missing",
     [](const AudioAssets& a) { EXPECT_EQ(a.FindSoundList("Loops")->Count(), 0); }},
    {"MalformedJson", R"({"collections": [)", "AudioCollections.json: malformed JSON",
     [](const AudioAssets& a) { EXPECT_EQ(a.CollectionCount(), 0); }},
    {"TopLevelNotAnObject", R"([1, 2])", "AudioCollections.json: expected an object at the top level",
     [](const AudioAssets& a) { EXPECT_EQ(a.CollectionCount(), 0); }},
};

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// Test base beside the one inherited from AudioAssetsParse.
class AudioAssetsBad : public AudioAssetsParse, public ::testing::WithParamInterface<BadCase> {};

TEST_P(AudioAssetsBad, OneClearErrorAndTheRestIsKept) {
    const BadCase& c = GetParam();
    // Must be in place before Parse runs, since the errors are logged during parsing. Each error
    // is expected twice over: once in the returned list and once in the log.
    LogCapture log;
    const auto r = Parse(c.json);
    // Exactly one error is required, so a mistake that also sets off follow-up errors fails here.
    // The message prints the first and last of them to show what was added.
    ASSERT_EQ(r.errors.size(), 1u) << (r.errors.empty() ? "no error" : r.errors.front() + " / " + r.errors.back());
    // Matched as a substring, so a case may leave out the leading file name and give only the
    // field path and the reason.
    EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1);
    c.check(r.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioAssetsBad, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(AudioAssetsLoad, AMissingFileGivesNothingAndOneErrorNamingIt) {
    engine::AudioClips clips;
    LogCapture log;
    // The mixer is null here, which the loader accepts. The file cannot be opened, so the result
    // is an empty set with one error, not an exception.
    const auto r = AudioAssets::Load("/nonexistent/AudioCollections.json", clips, nullptr);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("AudioCollections.json: cannot open"), std::string::npos) << r.errors[0];
    EXPECT_EQ(r.value.CollectionCount(), 0);
}

// The collections the game ships, against the real sound set and mixer.
TEST(AudioAssetsLoad, TheShippedCollectionsLoadCleanAgainstTheSoundSetAndTheGameMixer) {
    const auto mixerResult = engine::AudioMixer::Load(ContentDir() + "/audio/GameMixer.json");
    // An assertion and not an expectation, because the mixer is dereferenced on the next line.
    ASSERT_TRUE(mixerResult.value) << testing::PrintToString(mixerResult.errors);
    const engine::AudioMixer& mixer = *mixerResult.value;
    const auto clips = Morvane::GameSounds::Shared();
    const auto r = AudioAssets::Load(AudioAssets::DefaultPath(), *clips, &mixer);
    EXPECT_TRUE(r.Ok()) << (r.errors.empty() ? "" : r.errors.front());
    for (const auto& [name, c] : r.value.Collections()) {
        EXPECT_NE(mixer.FindGroup(c->audioGroup()), engine::AudioMixer::kNoGroup) << name;
        float dB = 0.0f;
        // The volume parameter is looked up under the group's own name, so the mixer has to offer
        // both a group and a parameter spelt the same way. Renaming one without the other fails
        // here.
        EXPECT_TRUE(mixer.GetFloat(c->audioGroup(), dB)) << name << ": its track's volume can be faded";
        ASSERT_GT(c->bankCount(), 0) << name;
        // Stricter than the loader, which accepts empty banks: in the shipped file an empty bank
        // would mean a sound that silently never plays.
        for (const auto& bank : c->_audioClipBanks) EXPECT_FALSE(bank.Clips.empty()) << name;
    }
    // What the rest of the game asks for by name.
    for (const char* name : {"ZombieGroans", "ZombieScreams", "ZombieAttacks", "ZombieFootsteps", "ZombieDeaths",
                             "PlayerPain", "PlayerDamage", "PlayerDeath", "PistolShot", "RifleShot", "ShotgunShot",
                             "PistolReload", "ShotgunReload", "UISounds"})
        EXPECT_NE(r.value.FindCollection(name), nullptr) << name;
    const auto ragdoll = r.value.FindCollection("Ragdoll");
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->bankCount(), 2) << "bank 0 falling, bank 1 hit";
    EXPECT_EQ(r.value.FindCollection("ZombieGroans")->audioGroup(), "Zombies");
    const auto loops = r.value.FindSoundList("TensionLoops");
    ASSERT_NE(loops, nullptr);
    EXPECT_GE(loops->Count(), 2) << "the music player needs two loops at least";
}

TEST(AudioAssetsLoad, LoadingTheGameAudioRegistersTheStateBehaviour) {
    // The registry is shared by all tests in the process. Removing the entry first makes sure the
    // check below sees the registration done by LoadGameAudio and not one left by an earlier test.
    engine::AnimatorBehaviours::Unregister(Morvane::AudioOnEnter::kName);
    auto clips = std::make_shared<engine::AudioClips>();
    clips->Add(MakeClip("ZombieGroan1", 0.5));
    LogCapture log;  // the shipped file names clips this small set lacks
    // The unknown clips are reported but do not stop the load: the assets still come back, and
    // bank 0 of "ZombieGroans" holds just the one clip that this set has.
    const auto assets = LoadGameAudio(clips, nullptr);
    ASSERT_NE(assets, nullptr);
    EXPECT_TRUE(engine::AnimatorBehaviours::Has(Morvane::AudioOnEnter::kName));
    EXPECT_GT(log.Count(engine::LogLevel::Error, "unknown clip"), 0);
    ASSERT_NE(assets->FindCollection("ZombieGroans"), nullptr);
    EXPECT_EQ(assets->FindCollection("ZombieGroans")->_audioClipBanks[0].Clips.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// The state-enter one-shot.

class AudioOnEnterTest : public ::testing::Test {
protected:
    // Fixture with one collection of two banks holding a single clip each, so the draw is certain
    // and the clip's name tells which bank was used. Volume, blend and priority all differ from
    // the loader's defaults, so a setting that is not passed on shows up.
    AudioOnEnterTest() : w(4) {
        auto assets = std::make_shared<AudioAssets>();
        assets->AddCollection("Bites", MakeCollection("Zombies", {{MakeClip("Lunge", 1)}, {MakeClip("Bite", 1)}}, 0.3f,
                                                      0.9f, 64));
        // Has to come before Make, which creates the behaviour by its registered name. It also
        // hands over the assets in which collection names are looked up.
        Morvane::AudioOnEnter::Register(assets);
        zombie = w.world.CreateEntity("Zombie");
        // Away from the origin, so that the position and distance checks mean something: 3 and 4
        // put the character 5 units out.
        zombie->GetTransform().SetPosition({3.0f, 0.0f, 4.0f});
        animator = zombie->Add<engine::Animator>();
    }
    // Builds the behaviour as configured by name and bank number. The collection name is resolved
    // during Configure, so an unknown one is reported here, before the state is ever entered.
    std::unique_ptr<engine::StateBehaviour> Make(const char* collection, int bank) {
        auto b = engine::AnimatorBehaviours::Create(Morvane::AudioOnEnter::kName);
        engine::BehaviourSettings s;
        s.Set("collection", collection);
        s.Set("bank", bank);
        b->Configure(s);
        return b;
    }

    AudioWorld w;
    engine::Entity* zombie = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(AudioOnEnterTest, PlaysTheBanksClipAtTheCharacterWithTheCollectionsSettings) {
    auto b = Make("Bites", 1);
    ASSERT_NE(b, nullptr);
    b->OnEnter(*animator, engine::StatePlayback{}, 0);
    // Ids count up from 1 and LastId is 0 until something has played, so 1 means exactly one sound
    // was started.
    ASSERT_EQ(w.manager->LastId(), 1u);
    const Morvane::AudioPoolItem* v = w.manager->FindPlaying(1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Source->ClipName(), "Bite");
    EXPECT_EQ(v->Source->settings.mixerGroup, "Zombies");
    EXPECT_FLOAT_EQ(v->Source->settings.volume, 0.3f);
    EXPECT_FLOAT_EQ(v->Source->settings.spatialBlend, 0.9f);
    EXPECT_EQ(v->entity->GetTransform().Position(), glm::vec3(3.0f, 0.0f, 4.0f));
    // 25 is 3 * 3 + 4 * 4, the character's squared distance from the origin, and 64 is the
    // collection's priority, giving about 0.39.
    EXPECT_FLOAT_EQ(v->Unimportance, 25.0f / 64.0f);
    b->OnUpdate(*animator, engine::StatePlayback{}, 0);
    b->OnExit(*animator, engine::StatePlayback{}, 0);
    EXPECT_EQ(w.manager->LastId(), 1u) << "only entering plays";
}

TEST_F(AudioOnEnterTest, AnUnknownCollectionIsToldAndPlaysNothing) {
    LogCapture log;
    auto b = Make("Bitez", 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "unknown audio collection \"Bitez\""), 1);
    // Entering with the unresolved collection must be harmless: the id stays at 0, so no sound was
    // started.
    b->OnEnter(*animator, engine::StatePlayback{}, 0);
    EXPECT_EQ(w.manager->LastId(), 0u);
}

TEST_F(AudioOnEnterTest, AnEmptyBankOrNoManagerPlaysNothing) {
    // The collection has banks 0 and 1 only, so bank 5 finds no clip and no id is used up.
    auto b = Make("Bites", 5);
    b->OnEnter(*animator, engine::StatePlayback{}, 0);
    EXPECT_EQ(w.manager->LastId(), 0u);
    auto ok = Make("Bites", 0);
    // With the manager's entity gone, w.manager must not be used again, so nothing is checked
    // after the call: the test passes if OnEnter simply returns. Bank 0 holds a clip, so the
    // missing manager is the only reason for silence.
    w.world.DestroyNow(&w.manager->GetEntity());
    ok->OnEnter(*animator, engine::StatePlayback{}, 0);
}

}  // namespace
