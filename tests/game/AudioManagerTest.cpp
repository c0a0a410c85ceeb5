// The pooled audio manager: voice hand-out and takeover by priority and distance, sound ids,
// voice ends in game time, real-time track fades while paused, the listener (and playing
// without one), unknown tracks and mixers, delayed sounds, the lazy instance and layered
// source registration.
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "game/audio/ILayeredAudioSource.h"
#include "game/audio/LayeredAudioSource.h"

namespace {

using audio_test::AudioWorld;
using audio_test::kDt;
using audio_test::MakeClip;
using engine::LogCapture;
using Morvane::AudioManager;
using Morvane::AudioPoolItem;

// The test world's listener sits at the origin, so the size of x is the distance to it, and At(-5)
// is as far away as At(5).
glm::vec3 At(float x) { return {x, 0.0f, 0.0f}; }

// The x positions of the voices that play, sorted.
std::vector<float> PlayingDistances(const AudioManager& m) {
    std::vector<float> out;
    for (const AudioPoolItem& v : m.Pool())
        if (v.Playing) out.push_back(v.entity->GetTransform().Position().x);
    // Which voice holds which sound depends on the order of takeovers, so the distances are sorted
    // before they are compared with a plain ascending list.
    std::sort(out.begin(), out.end());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Takeover: a 10-voice pool and 32 requests.

struct Request {
    float distance;
    int priority;
};

// One row of the takeover table: a function that makes request i, and what must come of all 32.
// The final distances have to be listed in ascending order, as they are compared with the sorted
// result.
struct TakeoverCase {
    const char* name;
    std::function<Request(int)> request;  // request i of 32
    int played;                           // requests that got a voice
    std::vector<float> finalDistances;    // what the 10 voices play at the end
};

// GoogleTest finds this overload by argument type and uses it to print a failing parameter.
// Without it the struct would show up as raw bytes.
void PrintTo(const TakeoverCase& c, std::ostream* os) { *os << c.name; }

// Both ends are included, so Range(1, 10) has ten entries, one per voice. Whole numbers of this
// size are exact in a float, so the running sum does not drift.
std::vector<float> Range(float from, float to) {
    std::vector<float> v;
    for (float d = from; d <= to; d += 1.0f) v.push_back(d);
    return v;
}

class AudioPoolTakeover : public ::testing::TestWithParam<TakeoverCase> {};

// All 32 requests fall within one frame, with no step between them, so no voice frees itself and
// the eleventh request onwards can succeed only by takeover.
TEST_P(AudioPoolTakeover, TenVoicesAndThirtyTwoRequests) {
    const TakeoverCase& c = GetParam();
    AudioWorld w(10);
    const auto clip = MakeClip("Groan", 5.0);
    int played = 0;
    uint64_t lastId = 0;
    for (int i = 0; i < 32; ++i) {
        const Request r = c.request(i);
        const uint64_t id = w.manager->PlayOneShotSound("Zombies", clip, At(r.distance), 1.0f, 1.0f, r.priority);
        // An id of 0 means the request got no voice. Refused requests use up no id, so the granted
        // ones must follow each other without gaps however many refusals lie between.
        if (id == 0) continue;
        ++played;
        EXPECT_EQ(id, lastId + 1) << "request " << i << ": ids are handed out in turn";
        lastId = id;
        ASSERT_NE(w.manager->FindPlaying(id), nullptr);
    }
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(w.manager->PlayingCount(), 10);
    EXPECT_EQ(PlayingDistances(*w.manager), c.finalDistances);
}

// Runs from distance 32 down to 1, so the last ten requests, at 10 to 1, are the ones left
// playing.
Request NearerEachTime(int i) { return Request{32.0f - static_cast<float>(i), 128}; }
// Runs from distance 1 up to 32. Request 11 weighs 121/128 against 100/128 for the farthest voice,
// so it is refused, and so are the later ones.
Request FartherEachTime(int i) { return Request{1.0f + static_cast<float>(i), 128}; }
Request NearLowThenFarHigh(int i) {
    if (i < 10) return Request{2.0f, 1};
    return Request{10.0f, 200};
}
// Taken as 1, both priorities leave the distance to decide: 2.9 squared is 8.41, which beats 9.
// Unclamped, 0 would divide by zero and -5 would give a negative unimportance. Once ten sounds sit
// at 2.9, the remaining twelve requests are ties and get nothing.
Request PrioritiesBelowOne(int i) {
    if (i < 10) return Request{3.0f, 0};
    return Request{2.9f, -5};
}

const TakeoverCase kTakeoverCases[] = {
    // Each request is nearer than everything playing, so each takes the farthest voice.
    {"NearerEachTime", NearerEachTime, 32, Range(1, 10)},
    // Each request is farther than everything playing: only the first ten play.
    {"FartherEachTime", FartherEachTime, 10, Range(1, 10)},
    // Ten near sounds of priority 1, then far ones of priority 200: 100/200 < 4/1, so the far
    // ones take every voice, and then (equal unimportance) nothing more gets in.
    {"PriorityOutweighsDistance", NearLowThenFarHigh, 20, std::vector<float>(10, 10.0f)},
    // A priority of 0 or below counts as 1.
    {"PriorityBelowOneCountsAsOne", PrioritiesBelowOne, 20, std::vector<float>(10, 2.9f)},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, AudioPoolTakeover, ::testing::ValuesIn(kTakeoverCases),
                         [](const ::testing::TestParamInfo<TakeoverCase>& info) { return std::string(info.param.name); });

// Ten sounds fill the voices at distances 32 down to 23, so voice 0 is the farthest. Each takeover
// puts a sound at distance 1 there, which makes the next voice the farthest.
TEST(AudioPool, TheFarthestVoiceIsTheOneTakenOver) {
    AudioWorld w(10);
    const auto far = MakeClip("Far", 5.0);
    const auto near = MakeClip("Near", 5.0);
    for (int i = 0; i < 10; ++i) w.manager->PlayOneShotSound("Zombies", far, At(32.0f - i), 1.0f, 1.0f, 128);
    // Voice i plays at 32 - i; the eleventh and later requests take voices 0, 1, 2, ... in turn.
    for (int k = 11; k <= 14; ++k) {
        const uint64_t id = w.manager->PlayOneShotSound("Zombies", near, At(1.0f), 1.0f, 1.0f, 128);
        ASSERT_EQ(id, static_cast<uint64_t>(k));
        EXPECT_EQ(w.manager->FindPlaying(id), &w.manager->Pool()[static_cast<size_t>(k - 11)]);
    }
    // The dropped ids are gone; the voice plays the new clip from its new place.
    EXPECT_EQ(w.manager->FindPlaying(1), nullptr);
    const AudioPoolItem& v0 = w.manager->Pool()[0];
    EXPECT_EQ(v0.ID, 11u);
    EXPECT_EQ(v0.Source->Clip(), near);
    EXPECT_TRUE(v0.Source->IsPlaying());
    EXPECT_EQ(v0.entity->GetTransform().Position(), At(1.0f));
    // Unimportance is the squared distance to the listener divided by the priority, and the voice
    // with the highest value gives way first. Here it is 1 over 128.
    EXPECT_FLOAT_EQ(v0.Unimportance, 1.0f / 128.0f);
}

// All ten voices weigh 25/128, and so does the request at -5. A newcomer must be strictly less
// unimportant than the voice it replaces, which keeps equal sounds from cutting each other off.
TEST(AudioPool, OnTiesTheFirstVoiceGivesWayAndEqualUnimportanceIsDropped) {
    AudioWorld w(10);
    const auto clip = MakeClip("Step", 5.0);
    for (int i = 0; i < 10; ++i) ASSERT_NE(w.manager->PlayOneShotSound("Zombies", clip, At(5.0f), 1.0f, 1.0f, 128), 0u);
    EXPECT_EQ(w.manager->PlayOneShotSound("Zombies", clip, At(-5.0f), 1.0f, 1.0f, 128), 0u)
        << "as unimportant as the least important playing: dropped";
    const uint64_t a = w.manager->PlayOneShotSound("Zombies", clip, At(1.0f), 1.0f, 1.0f, 128);
    // Voice 0 now weighs 1/128 while voices 1 to 9 still weigh 25/128, so the second near sound
    // takes voice 1.
    const uint64_t b = w.manager->PlayOneShotSound("Zombies", clip, At(1.0f), 1.0f, 1.0f, 128);
    EXPECT_EQ(w.manager->FindPlaying(a), &w.manager->Pool()[0]);
    EXPECT_EQ(w.manager->FindPlaying(b), &w.manager->Pool()[1]);
}

// Ids count granted requests and do not depend on the frame: two calls in the same frame differ,
// and a step in between leaves no gap. Zero is kept free to mean that nothing was played.
TEST(AudioPool, IdsStartAtOneAndFollowEachOtherWithinAFrame) {
    AudioWorld w(10);
    const auto clip = MakeClip("Shot", 0.5);
    EXPECT_EQ(w.manager->LastId(), 0u);
    EXPECT_EQ(w.manager->PlayOneShotSound("Player", clip, At(0), 1.0f, 0.0f, 128), 1u);
    EXPECT_EQ(w.manager->PlayOneShotSound("Player", clip, At(0), 1.0f, 0.0f, 128), 2u);
    w.world.Step(kDt);
    EXPECT_EQ(w.manager->PlayOneShotSound("Player", clip, At(0), 1.0f, 0.0f, 128), 3u);
}

TEST(AudioPool, RefusedRequestsPlayNothingAndUseNoId) {
    AudioWorld w(10);
    const auto clip = MakeClip("Shot", 0.5);
    struct Case {
        const char* name;
        const char* track;
        engine::AudioClipPtr clip;
        float volume;
    };
    const Case cases[] = {
        {"UnknownTrack", "Nowhere", clip, 1.0f},
        {"NoClip", "Zombies", nullptr, 1.0f},
        {"ZeroVolume", "Zombies", clip, 0.0f},
    };
    // The cases share one manager, so LastId staying at 0 also shows that the earlier refusals
    // left nothing behind.
    for (const Case& c : cases) {
        EXPECT_EQ(w.manager->PlayOneShotSound(c.track, c.clip, At(1), c.volume, 1.0f, 128), 0u) << c.name;
        EXPECT_EQ(w.manager->LastId(), 0u) << c.name;
        EXPECT_EQ(w.PlayingVoices(), 0) << c.name;
    }
    // A hair above zero still plays.
    EXPECT_EQ(w.manager->PlayOneShotSound("Zombies", clip, At(1), 1e-6f, 1.0f, 128), 1u);
}

// The warning is given once per unknown name, not once per request, so a misspelt track in a
// frequent sound cannot flood the log. The capture has to exist before the first request to count
// it.
TEST(AudioPool, AnUnknownTrackIsToldOnceAndPlayGoesOn) {
    AudioWorld w(10);
    const auto clip = MakeClip("Shot", 0.5);
    LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.manager->PlayOneShotSound("Zombeis", clip, At(1), 1.0f, 1.0f, 128), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "unknown track \"Zombeis\""), 1);
    EXPECT_EQ(w.manager->PlayOneShotSound("Zombies", clip, At(1), 1.0f, 1.0f, 128), 1u);
}

// A voice ends in the frame where its age reaches the clip's length: the fifth frame for 0.1 s.
// Layered sources differ, as a layer still holds its clip at exactly that length.
TEST(AudioPool, AVoiceSleepsAgainOnceItsClipsLengthOfGameTimeHasPassed) {
    AudioWorld w(10);
    const auto clip = MakeClip("Blip", 0.1);
    const uint64_t id = w.manager->PlayOneShotSound("UI", clip, At(0), 1.0f, 0.0f, 128);
    const AudioPoolItem& v = w.manager->Pool()[0];
    // The voice's entity is awake straight after the request, before any step. When the sound ends
    // it is put back to sleep and its clip is dropped.
    EXPECT_TRUE(v.entity->IsActive());
    w.world.StepFrames(4);  // 0.08 s
    EXPECT_TRUE(v.Playing);
    EXPECT_NE(w.manager->FindPlaying(id), nullptr);
    w.world.Step(kDt);  // 0.1 s
    EXPECT_FALSE(v.Playing);
    EXPECT_EQ(w.manager->FindPlaying(id), nullptr);
    EXPECT_EQ(w.manager->PlayingCount(), 0);
    EXPECT_FALSE(v.entity->IsActive());
    EXPECT_EQ(v.Source->Clip(), nullptr);
}

// The pause lasts 2 s of real time, twenty times the clip's length, yet the voice stays taken. It
// is freed within the clip's length of game time after the pause.
TEST(AudioPool, WhilePausedVoicesHoldTheirSoundsUntilGameTimeMovesOn) {
    AudioWorld w(10);
    const auto clip = MakeClip("Blip", 0.1);
    w.manager->PlayOneShotSound("UI", clip, At(0), 1.0f, 0.0f, 128);
    w.world.GetTime().SetTimeScale(0.0f);
    w.world.StepFrames(100);
    EXPECT_EQ(w.manager->PlayingCount(), 1);
    w.world.GetTime().SetTimeScale(1.0f);
    w.world.StepFrames(5);
    EXPECT_EQ(w.manager->PlayingCount(), 0);
}

// With a single voice, the second sound has to take over the first one 0.04 s into its 0.1 s. The
// end time must then follow the new clip, or the long sound would be cut off at the short one's
// end.
TEST(AudioPool, ATakenOverVoiceKeepsItsNewSoundPastTheOldOnesEnd) {
    AudioWorld w(1);
    const auto shortClip = MakeClip("Short", 0.1);
    const auto longClip = MakeClip("Long", 1.0);
    const uint64_t a = w.manager->PlayOneShotSound("Zombies", shortClip, At(10), 1.0f, 1.0f, 128);
    w.world.StepFrames(2);
    const uint64_t b = w.manager->PlayOneShotSound("Zombies", longClip, At(1), 1.0f, 1.0f, 128);
    ASSERT_EQ(b, a + 1);
    w.world.StepFrames(10);  // 0.2 s: well past where the short clip would have ended
    EXPECT_NE(w.manager->FindPlaying(b), nullptr);
    EXPECT_TRUE(w.manager->Pool()[0].Source->IsPlaying());
    // Together with the ten frames before, this makes 49 frames since the takeover. The 50th
    // reaches the clip's full 1 s and frees the voice.
    w.world.StepFrames(39);  // 0.98 s after b
    EXPECT_NE(w.manager->FindPlaying(b), nullptr);
    w.world.Step(kDt);
    EXPECT_EQ(w.manager->FindPlaying(b), nullptr);
}

TEST(AudioPool, TheVoicesPlayThroughTheEngineOnTheirTracksGroup) {
    AudioWorld w(10);
    const auto clip = MakeClip("Groan", 1.0);
    w.manager->PlayOneShotSound("Zombies", clip, At(2), 0.5f, 1.0f, 128);
    w.world.Step(kDt);
    const engine::AudioSource* s = w.VoiceSource(0);
    EXPECT_EQ(s->settings.mixerGroup, "Zombies");
    EXPECT_FLOAT_EQ(s->settings.volume, 0.5f);
    EXPECT_FLOAT_EQ(s->settings.spatialBlend, 1.0f);
    EXPECT_TRUE(s->IsAudible());
    EXPECT_FLOAT_EQ(s->Distance(), 2.0f);
    // The track's volume reaches the voice: -6.02 dB on "Zombies" halves its gain.
    const float before = s->EffectiveGain();
    w.manager->SetTrackVolume("Zombies", -6.0206f, 0.0f);
    w.world.Step(kDt);
    EXPECT_NEAR(s->EffectiveGain(), before * 0.5f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// The listener.

TEST(AudioListenerLookup, WithoutAListenerASoundCountsAsAtTheListener) {
    AudioWorld w(2, /*listener=*/false);
    const auto clip = MakeClip("Scream", 1.0);
    const uint64_t id = w.manager->PlayOneShotSound("Zombies", clip, At(1000), 0.5f, 1.0f, 128);
    ASSERT_NE(id, 0u);
    EXPECT_FLOAT_EQ(w.manager->FindPlaying(id)->Unimportance, 0.0f);
    w.world.Step(kDt);
    // Full volume: no distance to fall off over.
    EXPECT_FLOAT_EQ(w.VoiceSource(0)->EffectiveGain(), 0.5f);
}

// The listener existed when the manager was set up and is destroyed afterwards, so the manager has
// to notice that it is gone. A distance of 50 would otherwise give 2500/128, about 19.5.
TEST(AudioListenerLookup, ADestroyedListenerLeavesDistanceZeroInsteadOfFailing) {
    AudioWorld w(2);
    w.world.DestroyNow(w.listenerEntity);
    const auto clip = MakeClip("Scream", 1.0);
    const uint64_t id = w.manager->PlayOneShotSound("Zombies", clip, At(50), 1.0f, 1.0f, 128);
    ASSERT_NE(id, 0u);
    EXPECT_FLOAT_EQ(w.manager->FindPlaying(id)->Unimportance, 0.0f);
}

TEST(AudioListenerLookup, EachSceneLoadFindsThatScenesListener) {
    AudioWorld w(2);
    w.world.GetScenes().Register("Yard", [](engine::World& world) {
        engine::Entity* cam = world.CreateEntity("Camera");
        cam->GetTransform().SetPosition(At(100));
        cam->Add<engine::AudioListener>();
    });
    w.world.GetScenes().Load("Yard");
    w.world.Step(kDt);
    ASSERT_NE(w.manager->Listener(), nullptr);
    EXPECT_EQ(w.manager->Listener()->Name(), "Camera");
    const auto clip = MakeClip("Groan", 1.0);
    // The sound is 4 away from the new camera, which gives 16/64 or 0.25. Measured from the first
    // listener at the origin it would be 10016/64, about 156.
    const uint64_t id = w.manager->PlayOneShotSound("Zombies", clip, {100.0f, 0.0f, 4.0f}, 1.0f, 1.0f, 64);
    EXPECT_FLOAT_EQ(w.manager->FindPlaying(id)->Unimportance, 16.0f / 64.0f);
}

// ---------------------------------------------------------------------------------------------
// Tracks and fades.

TEST(AudioTracks, EveryMixerGroupIsATrack) {
    AudioWorld w(1);
    EXPECT_EQ(w.manager->TrackCount(), w.mixer.GroupCount());
    for (const auto& g : w.mixer.Groups()) {
        EXPECT_TRUE(w.manager->HasTrack(g.name)) << g.name;
        const engine::AudioMixer::Group* group = w.manager->GetAudioGroupFromTrackName(g.name);
        ASSERT_NE(group, nullptr) << g.name;
        EXPECT_EQ(group->name, g.name);
    }
    EXPECT_EQ(w.manager->GetAudioGroupFromTrackName("Nowhere"), nullptr);
}

// A fade time of 0 writes the value during the call, so no step is needed before reading it. The
// mixer's parameter has the same name as the track, and both must agree.
TEST(AudioTracks, SetAtOnceAndReadBack) {
    AudioWorld w(1);
    w.manager->SetTrackVolume("Music", -12.5f, 0.0f);
    EXPECT_FLOAT_EQ(w.manager->GetTrackVolume("Music"), -12.5f);
    float dB = 0.0f;
    ASSERT_TRUE(w.mixer.GetFloat("Music", dB));
    EXPECT_FLOAT_EQ(dB, -12.5f);
    EXPECT_FALSE(w.manager->IsFading("Music"));
}

// The lowest float marks an unknown track because 0 dB is an ordinary volume. The read and the
// write share a single warning, and the closing loop shows that no parameter was touched.
TEST(AudioTracks, UnknownTracksReadTheLowestFloatAndChangeNothing) {
    AudioWorld w(1);
    LogCapture log;
    EXPECT_EQ(w.manager->GetTrackVolume("Nowhere"), std::numeric_limits<float>::lowest());
    w.manager->SetTrackVolume("Nowhere", -10.0f, 1.0f);
    EXPECT_FALSE(w.manager->IsFading("Nowhere"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "unknown track \"Nowhere\""), 1);
    for (const auto& p : w.mixer.Parameters()) EXPECT_EQ(p.valueDb, 0.0f) << p.name;
}

// The fade counts real time, so it runs to its end with the game paused.
TEST(AudioTracks, AFadeRunsInRealTimeWhilePaused) {
    AudioWorld w(1);
    w.world.GetTime().SetTimeScale(0.0f);
    const double gameTime = w.world.GetTime().GameTimeExact();
    w.manager->SetTrackVolume("Zombies", -40.0f, 1.0f);
    EXPECT_TRUE(w.manager->IsFading("Zombies"));
    EXPECT_FLOAT_EQ(w.manager->GetTrackVolume("Zombies"), 0.0f) << "nothing moves before the next frame";
    // The fade is linear in dB over 50 frames, so frame 10 must read -8 and frame 25 must read
    // -20. Frame 50 is left out of the loop because the fade finishes there.
    for (int frame = 1; frame < 50; ++frame) {
        w.world.Step(kDt);
        EXPECT_NEAR(w.manager->GetTrackVolume("Zombies"), -40.0f * frame / 50.0f, 1e-3f) << "frame " << frame;
        EXPECT_TRUE(w.manager->IsFading("Zombies"));
    }
    w.world.Step(kDt);
    // Compared exactly, unlike the steps before: the end of a fade has to land on the target
    // itself, without rounding left over from the frames.
    EXPECT_EQ(w.manager->GetTrackVolume("Zombies"), -40.0f);
    EXPECT_FALSE(w.manager->IsFading("Zombies"));
    EXPECT_EQ(w.world.GetTime().GameTimeExact(), gameTime);
    w.world.StepFrames(10);
    EXPECT_EQ(w.manager->GetTrackVolume("Zombies"), -40.0f);
}

TEST(AudioTracks, ANewFadeStartsFromWhereTheRunningOneGotTo) {
    AudioWorld w(1);
    w.manager->SetTrackVolume("SFX", -40.0f, 1.0f);
    w.world.StepFrames(10);  // -8 dB
    ASSERT_NEAR(w.manager->GetTrackVolume("SFX"), -8.0f, 1e-3f);
    // The new fade goes from -8 to 0 in 20 frames, so it reads -4 halfway. Starting from the first
    // fade's target of -40 would read -20 there.
    w.manager->SetTrackVolume("SFX", 0.0f, 0.4f);
    w.world.StepFrames(10);
    EXPECT_NEAR(w.manager->GetTrackVolume("SFX"), -4.0f, 1e-3f);
    w.world.StepFrames(10);
    EXPECT_EQ(w.manager->GetTrackVolume("SFX"), 0.0f);
    // By now 70 frames have passed since the first fade began, well over its 50. Had it gone on
    // running, it would have pulled the track to -40.
    w.world.StepFrames(40);
    EXPECT_EQ(w.manager->GetTrackVolume("SFX"), 0.0f) << "the first fade was stopped";
}

// Sixty more frames cover the rest of the cancelled fade, so a routine still running would have
// overwritten the -10.
TEST(AudioTracks, AnImmediateSetDuringAFadeCancelsIt) {
    AudioWorld w(1);
    w.manager->SetTrackVolume("Zombies", -40.0f, 1.0f);
    w.world.StepFrames(10);
    w.manager->SetTrackVolume("Zombies", -10.0f, 0.0f);
    EXPECT_FLOAT_EQ(w.manager->GetTrackVolume("Zombies"), -10.0f);
    EXPECT_FALSE(w.manager->IsFading("Zombies"));
    w.world.StepFrames(60);
    EXPECT_FLOAT_EQ(w.manager->GetTrackVolume("Zombies"), -10.0f);
}

// The first fade ends after 10 frames, when the second, twice as long, is halfway at -5. Finishing
// one must not stop or hurry the other.
TEST(AudioTracks, FadesOnDifferentTracksRunSideBySide) {
    AudioWorld w(1);
    w.manager->SetTrackVolume("Zombies", -20.0f, 0.2f);
    w.manager->SetTrackVolume("Music", -10.0f, 0.4f);
    w.world.StepFrames(10);
    EXPECT_EQ(w.manager->GetTrackVolume("Zombies"), -20.0f);
    EXPECT_NEAR(w.manager->GetTrackVolume("Music"), -5.0f, 1e-3f);
    w.world.StepFrames(10);
    EXPECT_EQ(w.manager->GetTrackVolume("Music"), -10.0f);
}

// ---------------------------------------------------------------------------------------------
// Mixers that are missing or incomplete.

TEST(AudioManagerMixer, WithoutAMixerThereAreNoTracksNoVoicesAndNothingPlays) {
    engine::TestWorld world;
    LogCapture log;
    AudioManager* m = AddAudioManager(world, nullptr, std::make_shared<engine::AudioClips>());
    world.Step(kDt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "[AudioManager] no mixer is set"), 1);
    EXPECT_EQ(m->TrackCount(), 0);
    EXPECT_TRUE(m->Pool().empty());
    EXPECT_EQ(m->PlayOneShotSound("Zombies", MakeClip("Groan", 1.0), At(1), 1.0f, 1.0f, 128), 0u);
    m->SetTrackVolume("Zombies", -10.0f, 1.0f);
    EXPECT_EQ(m->GetTrackVolume("Zombies"), AudioManager::kUnknownTrackVolume);
    EXPECT_EQ(m->RegisterLayeredAudioSource(nullptr, 2), nullptr);
    world.StepFrames(5);
}

TEST(AudioManagerMixer, AGroupWithoutItsVolumeParameterIsToldAtStartAndStillPlays) {
    // Declared before the world so that it is destroyed after it, since the manager in that world
    // holds a pointer to this mixer.
    engine::AudioMixer mixer = audio_test::MakeMixer();
    ASSERT_NE(mixer.AddGroup("Ghosts", "SFX"), engine::AudioMixer::kNoGroup);
    engine::TestWorld world;
    LogCapture log;
    AudioManager* m = AddAudioManager(world, &mixer, std::make_shared<engine::AudioClips>(), 2);
    world.Step(kDt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "exposes no parameter \"Ghosts\""), 1);
    // The group exists, yet its volume cannot be read, so it answers like an unknown track.
    // Playing needs the group alone and still works.
    EXPECT_EQ(m->GetTrackVolume("Ghosts"), AudioManager::kUnknownTrackVolume);
    m->SetTrackVolume("Ghosts", -10.0f, 0.5f);
    world.StepFrames(30);
    EXPECT_NE(m->PlayOneShotSound("Ghosts", MakeClip("Boo", 1.0), At(1), 1.0f, 1.0f, 128), 0u);
    // Tearing the world down with the mixer still alive.
}

// ---------------------------------------------------------------------------------------------
// Delayed sounds, the instance, persistence.

// Starts routines handed to it, as the player's pain sound does.
class RoutineStarter : public engine::Component {
public:
    // PlayOneShotSoundDelayed hands back a routine, and a component has to start it. The routine
    // is taken by value and moved on, so callers can pass the returned temporary straight in.
    void Run(engine::Routine r) { StartRoutine(std::move(r), "Delayed"); }
};

// The 0.5 s delay takes 25 frames of game time. After 24 frames it stands at 0.48 s, the pause
// adds nothing, and one more frame plays the sound. No id is given out while it waits.
TEST(AudioDelayed, PlaysAfterTheDelayInGameTime) {
    AudioWorld w(2);
    RoutineStarter* starter = w.world.CreateEntity("Player")->Add<RoutineStarter>();
    starter->Run(w.manager->PlayOneShotSoundDelayed("Player", MakeClip("Pain", 1.0), At(0), 0.8f, 0.0f, 0.5f, 200));
    w.world.StepFrames(24);
    EXPECT_EQ(w.manager->LastId(), 0u);
    w.world.GetTime().SetTimeScale(0.0f);
    w.world.StepFrames(100);
    EXPECT_EQ(w.manager->LastId(), 0u) << "the wait is in game time";
    w.world.GetTime().SetTimeScale(1.0f);
    w.world.Step(kDt);
    EXPECT_EQ(w.manager->LastId(), 1u);
    ASSERT_NE(w.manager->FindPlaying(1), nullptr);
    EXPECT_FLOAT_EQ(w.manager->FindPlaying(1)->Source->settings.volume, 0.8f);
}

// The routine runs on the player's entity, so it outlives the manager and resumes after 0.1 s with
// nothing to play through. Ten frames take it past that point.
TEST(AudioDelayed, AManagerGoneBeforeTheDelayEndsPlaysNothing) {
    AudioWorld w(2);
    RoutineStarter* starter = w.world.CreateEntity("Player")->Add<RoutineStarter>();
    starter->Run(w.manager->PlayOneShotSoundDelayed("Player", MakeClip("Pain", 1.0), At(0), 0.8f, 0.0f, 0.1f, 200));
    w.world.DestroyNow(&w.manager->GetEntity());
    w.world.StepFrames(10);
    EXPECT_EQ(AudioManager::instance(w.world), nullptr);
}

TEST(AudioInstance, FoundLazilyInItsOwnWorldAndGoneWithIt) {
    engine::TestWorld empty;
    EXPECT_EQ(AudioManager::instance(empty), nullptr);
    AudioWorld a(1);
    AudioWorld b(1);
    EXPECT_EQ(AudioManager::instance(a.world), a.manager);
    EXPECT_EQ(AudioManager::instance(b.world), b.manager);
    // Asked again after another world's lookup: the answer must belong to the world passed in and
    // not to the one asked about last.
    EXPECT_EQ(AudioManager::instance(a.world), a.manager);
    EXPECT_EQ(AudioManager::instance(empty), nullptr);
    EXPECT_EQ(AddAudioManager(a.world, &a.mixer, a.clips), a.manager) << "one manager per world";
    a.world.DestroyNow(&a.manager->GetEntity());
    EXPECT_EQ(AudioManager::instance(a.world), nullptr);
}

TEST(AudioInstance, TheManagerAndItsVoicesSurviveSceneLoads) {
    AudioWorld w(3);
    w.world.GetScenes().Register("Level", [](engine::World& world) { world.CreateEntity("Ground"); });
    // Started before the load, so that the checks afterwards cover a sound in progress as well as
    // the manager and its voices.
    const uint64_t id = w.manager->PlayOneShotSound("Zombies", MakeClip("Long", 2.0), At(1), 1.0f, 1.0f, 128);
    w.world.GetScenes().Load("Level");
    w.world.StepFrames(2);
    ASSERT_EQ(AudioManager::instance(w.world), w.manager);
    EXPECT_EQ(w.manager->Pool().size(), 3u);
    EXPECT_NE(w.manager->FindPlaying(id), nullptr);
    EXPECT_TRUE(w.VoiceSource(0)->IsPlaying());
}

// ---------------------------------------------------------------------------------------------
// Layered source registration.

TEST(AudioLayeredRegistration, OnePerSourceAndNoneForNothing) {
    AudioWorld w(1);
    engine::AudioSource* a = w.world.CreateEntity("ZombieA")->Add<engine::AudioSource>();
    engine::AudioSource* b = w.world.CreateEntity("ZombieB")->Add<engine::AudioSource>();
    EXPECT_EQ(w.manager->RegisterLayeredAudioSource(nullptr, 3), nullptr);
    EXPECT_EQ(w.manager->RegisterLayeredAudioSource(a, 0), nullptr);
    EXPECT_EQ(w.manager->RegisterLayeredAudioSource(a, -1), nullptr);
    Morvane::ILayeredAudioSource* la = w.manager->RegisterLayeredAudioSource(a, 3);
    ASSERT_NE(la, nullptr);
    // The layer count of a repeated registration is ignored: the existing object comes back and
    // still has 3 layers, as checked further down.
    EXPECT_EQ(w.manager->RegisterLayeredAudioSource(a, 5), la) << "the source already has one";
    Morvane::ILayeredAudioSource* lb = w.manager->RegisterLayeredAudioSource(b, 2);
    EXPECT_NE(lb, la);
    EXPECT_EQ(w.manager->LayeredSourceCount(), 2);
    auto* layered = dynamic_cast<Morvane::LayeredAudioSource*>(la);
    ASSERT_NE(layered, nullptr);
    EXPECT_EQ(layered->LayerCount(), 3);
    EXPECT_EQ(layered->audioSource(), a);
    EXPECT_EQ(layered->ActiveLayer(), -1);
}

TEST(AudioLayeredRegistration, UnregisteringByInterfaceOrBySource) {
    AudioWorld w(1);
    engine::AudioSource* a = w.world.CreateEntity("ZombieA")->Add<engine::AudioSource>();
    engine::AudioSource* b = w.world.CreateEntity("ZombieB")->Add<engine::AudioSource>();
    engine::Ref<Morvane::ILayeredAudioSource> la = w.manager->RegisterLayeredAudioSource(a, 2);
    engine::Ref<Morvane::ILayeredAudioSource> lb = w.manager->RegisterLayeredAudioSource(b, 2);
    w.manager->UnregisterLayeredAudioSource(la.Get());
    EXPECT_EQ(w.manager->LayeredSourceCount(), 1);
    w.manager->UnregisterLayeredAudioSource(b);
    EXPECT_EQ(w.manager->LayeredSourceCount(), 0);
    w.manager->UnregisterLayeredAudioSource(b);  // twice is harmless
    // The cast picks the overload that takes a source. A bare nullptr would fit both pointer types
    // and would not compile.
    w.manager->UnregisterLayeredAudioSource(static_cast<engine::AudioSource*>(nullptr));
    w.world.Step(kDt);
    // Read after a step, so that the unregistered objects have had a frame in which to go. From
    // then on the handles test as false instead of dangling.
    EXPECT_FALSE(la);
    EXPECT_FALSE(lb);
    EXPECT_NE(w.manager->RegisterLayeredAudioSource(a, 2), nullptr) << "registering again makes a fresh one";
}

// Two ways for a handle to go stale without an unregister call. A destroyed character is noticed
// by the manager as frames pass, whereas destroying the manager at once takes its layered sources
// along, with no step needed.
TEST(AudioLayeredRegistration, HandlesReadNullOnceTheManagerOrTheCharacterIsGone) {
    AudioWorld w(1);
    engine::Entity* zombie = w.world.CreateEntity("Zombie");
    engine::AudioSource* s = zombie->Add<engine::AudioSource>();
    engine::Ref<Morvane::ILayeredAudioSource> l = w.manager->RegisterLayeredAudioSource(s, 2);
    w.world.Destroy(zombie);  // without unregistering
    w.world.StepFrames(2);
    EXPECT_EQ(w.manager->LayeredSourceCount(), 0) << "dropped once its source is gone";
    EXPECT_FALSE(l);

    engine::AudioSource* s2 = w.world.CreateEntity("Zombie2")->Add<engine::AudioSource>();
    engine::Ref<Morvane::ILayeredAudioSource> l2 = w.manager->RegisterLayeredAudioSource(s2, 2);
    ASSERT_TRUE(l2);
    w.world.DestroyNow(&w.manager->GetEntity());
    EXPECT_FALSE(l2);
}

}  // namespace
