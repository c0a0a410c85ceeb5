// Audio sources in a world with the null backend and the exact clock: effective gain from
// volume, mixer group and distance; pan; one-shots without a listener; once vs loop; pitch;
// pausing; seeking; unknown mixer groups; what enabling, disabling and cloning do.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioListener;
using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Entity;
using engine::LogCapture;
using engine::NullAudioBackend;
using engine::TestWorld;

// 1/32 s is exact in binary, so frame counts and clip lengths meet exactly.
constexpr float kDt = 1.0f / 32.0f;

// A clip of `seconds` at 1 kHz (so lengths are exact too).
AudioClipPtr Clip(const std::string& name, double seconds) {
    // The cast cuts off any fraction, so a length should be a whole number of milliseconds: 0.25 s
    // gives 250 values. What the samples hold does not matter here, as the tests read gain, pan
    // and time and not sound.
    return AudioClip::FromFloat(name, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000.0), 0.25f));
}

// A chain of three, added parent first. Zombies has no parameter of its own, so a source in it
// changes level only through SFX and Master, which shows that gain is taken from the whole path.
AudioMixer TestMixer() {
    AudioMixer m;
    m.AddGroup("Master");
    m.AddGroup("SFX", "Master");
    m.AddGroup("Zombies", "SFX");
    m.ExposeParameter("MasterVolume", "Master");
    m.ExposeParameter("SFXVolume", "SFX");
    return m;
}

// A world with its audio system and mixer, which most tests drive by adding sources and stepping.
// The world must be declared before the reference that is taken from it. There is no listener
// until AddListener is called, and several tests depend on that.
struct AudioWorld {
    TestWorld world;
    AudioMixer mixer = TestMixer();
    AudioSystem& audio = world.Module<AudioSystem>();
    Entity* ears = nullptr;

    // The system is given the address of the member, so tests can change w.mixer later and hear
    // it. The object must therefore stay where it was built.
    AudioWorld() { audio.SetMixer(&mixer); }

    // Keeps the entity in ears so that a test can turn the listener afterwards.
    AudioListener* AddListener(glm::vec3 at = glm::vec3(0.0f)) {
        ears = world.CreateEntity("Ears");
        ears->GetTransform().SetPosition(at);
        return ears->Add<AudioListener>();
    }
    // The clip may be null. Nothing starts here: the caller adjusts the fields first and then
    // calls Play.
    AudioSource* AddSource(const std::string& name, glm::vec3 at, AudioClipPtr clip) {
        Entity* e = world.CreateEntity(name);
        e->GetTransform().SetPosition(at);
        AudioSource* s = e->Add<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }
    // Needs the null backend to be in use, since the pointer is not checked.
    NullAudioBackend& Null() { return *audio.NullBackend(); }
    // Moves the world on by whole frames of kDt, so 32 frames are exactly one second.
    void Step(int frames = 1) { world.StepFrames(frames, kDt); }
};

// --- gain ----------------------------------------------------------------------------------

struct GainCase {
    const char* name;
    float volume;
    float sfxDb;
    float distance;
    float minDistance;
    float maxDistance;
    float blend;
    // The clamped volume, times the gain of the group path, times the distance gain mixed with 1
    // according to blend.
    float expected;
};

std::ostream& operator<<(std::ostream& os, const GainCase& c) { return os << c.name; }

class AudioSourceGain : public ::testing::TestWithParam<GainCase> {};

// The spatial part is (1 - blend) + blend * distance gain. For HalfBlendMixesFlatAndPositional the
// distance gain is 1/4, so the result is 0.5 + 0.5 * 0.25 = 0.625.
TEST_P(AudioSourceGain, IsVolumeTimesGroupTimesBlendedDistance) {
    const GainCase& c = GetParam();
    AudioWorld w;
    w.AddListener();
    ASSERT_TRUE(w.mixer.SetFloat("SFXVolume", c.sfxDb));
    AudioSource* s = w.AddSource("Emitter", {0.0f, 0.0f, c.distance}, Clip("tone", 2.0));
    s->volume = c.volume;
    // The group is Zombies while the decibels went to its parent SFX, so the expected gain comes
    // out right only if the parents are counted.
    s->mixerGroup = "Zombies";
    s->minDistance = c.minDistance;
    s->maxDistance = c.maxDistance;
    s->spatialBlend = c.blend;
    s->loop = true;
    s->Play();
    w.Step();
    EXPECT_NEAR(s->EffectiveGain(), c.expected, 1e-4f);
    // A flat source reports a distance of 0 wherever it stands.
    EXPECT_NEAR(s->Distance(), c.blend > 0.0f ? c.distance : 0.0f, 1e-4f);
    // The backend is told the same gain.
    const int voice = w.Null().FindVoice("tone");
    // FindVoice gives -1 when there is none, which must not reach GetVoice. GroupAtFloorIsSilent
    // passes here too, so a source at gain 0 still has its voice.
    ASSERT_GE(voice, 0);
    EXPECT_NEAR(w.Null().GetVoice(voice).params.gain, c.expected, 1e-4f);
}

// BeyondMaxStaysAtMax holds the distance at 10, so the gain stops at 1/10 and does not fade to
// silence. HalfBlendBeyondMax is then 0.5 + 0.5 * 0.1 = 0.55. AllThreeMultiply is 0.5 for volume,
// 0.5 for SFX and 1/2 for distance, together 0.125. VolumeAboveOneIsClamped treats 3 as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSourceGain,
    ::testing::Values(GainCase{"InsideMinIsFull", 1.0f, 0.0f, 0.5f, 1.0f, 10.0f, 1.0f, 1.0f},
                      GainCase{"AtMinIsFull", 1.0f, 0.0f, 1.0f, 1.0f, 10.0f, 1.0f, 1.0f},
                      GainCase{"BetweenFallsAsMinOverDistance", 1.0f, 0.0f, 4.0f, 1.0f, 10.0f, 1.0f, 0.25f},
                      GainCase{"LargerMinDistance", 1.0f, 0.0f, 8.0f, 2.0f, 50.0f, 1.0f, 0.25f},
                      GainCase{"BeyondMaxStaysAtMax", 1.0f, 0.0f, 50.0f, 1.0f, 10.0f, 1.0f, 0.1f},
                      GainCase{"FlatIgnoresDistance", 1.0f, 0.0f, 4.0f, 1.0f, 10.0f, 0.0f, 1.0f},
                      GainCase{"HalfBlendMixesFlatAndPositional", 1.0f, 0.0f, 4.0f, 1.0f, 10.0f, 0.5f, 0.625f},
                      GainCase{"HalfBlendBeyondMax", 1.0f, 0.0f, 40.0f, 1.0f, 10.0f, 0.5f, 0.55f},
                      GainCase{"VolumeScales", 0.5f, 0.0f, 0.0f, 1.0f, 10.0f, 1.0f, 0.5f},
                      GainCase{"GroupAboveScales", 1.0f, -6.0206f, 0.0f, 1.0f, 10.0f, 0.0f, 0.5f},
                      GainCase{"AllThreeMultiply", 0.5f, -6.0206f, 2.0f, 1.0f, 10.0f, 1.0f, 0.125f},
                      GainCase{"GroupAtFloorIsSilent", 1.0f, -80.0f, 0.0f, 1.0f, 10.0f, 1.0f, 0.0f},
                      GainCase{"VolumeAboveOneIsClamped", 3.0f, 0.0f, 0.0f, 1.0f, 10.0f, 0.0f, 1.0f}),
    [](const ::testing::TestParamInfo<GainCase>& info) { return std::string(info.param.name); });

// Checks the curve by itself, without a world. The gain is the minimum distance divided by the
// distance, so each doubling halves it: with a minimum of 3, a distance of 6 gives 0.5.
TEST(AudioSourceGain, DistanceCurveIsLogarithmicAndClamped) {
    struct Row {
        float distance, minDistance, maxDistance, gain;
    };
    const Row rows[] = {{0.0f, 1.0f, 10.0f, 1.0f},  {1.0f, 1.0f, 10.0f, 1.0f},   {2.0f, 1.0f, 10.0f, 0.5f},
                        {10.0f, 1.0f, 10.0f, 0.1f}, {100.0f, 1.0f, 10.0f, 0.1f}, {6.0f, 3.0f, 100.0f, 0.5f},
                        // A maximum below the minimum: nothing falls off at all.
                        {20.0f, 5.0f, 2.0f, 1.0f}};
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(AudioSystem::DistanceGain(r.distance, r.minDistance, r.maxDistance), r.gain)
            << "distance " << r.distance << " min " << r.minDistance << " max " << r.maxDistance;
}

// Mute works on the gain and not on the playback, so the position still advances: 8 frames are
// 0.25 s. Sound comes back at the point it would have reached anyway.
TEST(AudioSourceGain, MuteSilencesButTimeGoesOn) {
    AudioWorld w;
    w.AddListener();
    AudioSource* s = w.AddSource("Muted", {}, Clip("tone", 2.0));
    s->mute = true;
    s->Play();
    w.Step(8);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->EffectiveGain(), 0.0f);
    EXPECT_FLOAT_EQ(s->Time(), 0.25f);
    s->mute = false;
    w.Step();
    EXPECT_FLOAT_EQ(s->EffectiveGain(), 1.0f);
}

// The source is in SFX and the change is made on Master, so it has to come down the tree: -20 dB
// is a gain of 0.1. With no listener, distance plays no part.
TEST(AudioSourceGain, MixerChangesAreHeardNextFrame) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Emitter", {}, Clip("tone", 2.0));
    s->mixerGroup = "SFX";
    s->Play();
    w.Step();
    EXPECT_FLOAT_EQ(s->EffectiveGain(), 1.0f);
    w.mixer.SetFloat("MasterVolume", -20.0f);
    w.Step();
    EXPECT_NEAR(s->EffectiveGain(), 0.1f, 1e-5f);
}

// --- pan and direction -----------------------------------------------------------------------

struct PanCase {
    const char* name;
    glm::vec3 at;
    // A turn about the vertical +Y axis. A positive angle swings the view from +Z, which is ahead,
    // towards +X, which is right.
    float listenerYawDegrees;
    float blend;
    // From -1, fully left, to 1, fully right.
    float pan;
};

std::ostream& operator<<(std::ostream& os, const PanCase& c) { return os << c.name; }

class AudioSourcePan : public ::testing::TestWithParam<PanCase> {};

// Pan comes from where the source lies relative to the listener's own axes and is then scaled by
// the blend. The backend must be given the same value the source reports.
TEST_P(AudioSourcePan, FollowsTheListenersFrame) {
    const PanCase& c = GetParam();
    AudioWorld w;
    w.AddListener();
    w.ears->GetTransform().SetRotation(glm::angleAxis(glm::radians(c.listenerYawDegrees), glm::vec3(0, 1, 0)));
    AudioSource* s = w.AddSource("Emitter", c.at, Clip("tone", 2.0));
    s->spatialBlend = c.blend;
    s->Play();
    w.Step();
    EXPECT_NEAR(s->Pan(), c.pan, 1e-4f);
    const int voice = w.Null().FindVoice("tone");
    ASSERT_GE(voice, 0);
    EXPECT_NEAR(w.Null().GetVoice(voice).params.pan, c.pan, 1e-4f);
}

// At 90 degrees the listener faces +X, so a source there is straight ahead and its pan is 0. At
// 180 degrees the same source is on the left. HalfBlendHalfPan scales a full 1 down to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSourcePan,
    ::testing::Values(PanCase{"RightIsRight", {5, 0, 0}, 0.0f, 1.0f, 1.0f},
                      PanCase{"LeftIsLeft", {-5, 0, 0}, 0.0f, 1.0f, -1.0f},
                      PanCase{"AheadIsCentre", {0, 0, 5}, 0.0f, 1.0f, 0.0f},
                      PanCase{"HalfBlendHalfPan", {5, 0, 0}, 0.0f, 0.5f, 0.5f},
                      PanCase{"FlatIsCentre", {5, 0, 0}, 0.0f, 0.0f, 0.0f},
                      PanCase{"TurnedAroundSwapsSides", {5, 0, 0}, 180.0f, 1.0f, -1.0f},
                      PanCase{"TurnedRightPutsItAhead", {5, 0, 0}, 90.0f, 1.0f, 0.0f}),
    [](const ::testing::TestParamInfo<PanCase>& info) { return std::string(info.param.name); });

// The half-blended source lies midway between right (1, 0, 0) and ahead (0, 0, 1). Brought back to
// unit length, that gives sqrt(0.5), about 0.707, on both axes.
TEST(AudioSourcePan, DirectionIsInTheListenersFrameAndBlendedTowardsAhead) {
    AudioWorld w;
    w.AddListener();
    AudioSource* right = w.AddSource("Right", {3, 0, 0}, Clip("right", 2.0));
    right->spatialBlend = 1.0f;
    AudioSource* half = w.AddSource("Half", {3, 0, 0}, Clip("half", 2.0));
    half->spatialBlend = 0.5f;
    // Keeps the default blend, which is flat. Its direction is expected to be exactly zero and not
    // the vector for ahead.
    AudioSource* flat = w.AddSource("Flat", {3, 0, 0}, Clip("flat", 2.0));
    right->Play();
    half->Play();
    flat->Play();
    w.Step();
    // Voices are found by clip name, which is why each source has a clip with a name of its own.
    const auto dir = [&](const char* clip) { return w.Null().GetVoice(w.Null().FindVoice(clip)).params.direction; };
    EXPECT_NEAR(dir("right").x, 1.0f, 1e-5f);
    EXPECT_NEAR(dir("half").x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(dir("half").z, std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(dir("flat"), glm::vec3(0.0f));
}

// --- no listener -----------------------------------------------------------------------------

TEST(AudioSourceNoListener, OneShotPlaysAsIfAtTheListener) {
    AudioWorld w;  // no listener at all
    // No clip on the source itself, because PlayOnce brings its own.
    AudioSource* s = w.AddSource("FarAway", {0, 0, 100}, nullptr);
    s->spatialBlend = 1.0f;
    s->minDistance = 1.0f;
    s->maxDistance = 500.0f;
    LogCapture log;
    // At 100 units with a minimum of 1, distance would cut this to a hundredth. Without a listener
    // the 0.8 given here must come through whole.
    ASSERT_TRUE(s->PlayOnce(Clip("shot", 0.5), 0.8f));
    // A one-shot alone makes the source count as playing, before any frame has run.
    EXPECT_TRUE(s->IsPlaying());
    w.Step();
    std::vector<AudioSystem::PlaybackInfo> playing;
    w.audio.GetPlaybacks(playing);
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_TRUE(playing[0].oneShot);
    EXPECT_EQ(playing[0].distance, 0.0f);
    EXPECT_FLOAT_EQ(playing[0].gain, 0.8f);
    EXPECT_EQ(playing[0].pan, 0.0f);
    EXPECT_TRUE(playing[0].audible);
    // Told once, not on each frame.
    EXPECT_EQ(log.Count("no audio listener"), 1);
    // It still ends after its length.
    w.Step(16);
    // 17 frames have run by now, one more than the 16 that half a second takes.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(w.audio.PlaybackCount(), 0);
}

// The source's own clip follows the same rule as one-shots, and a listener added later is picked
// up by a sound that is already playing.
TEST(AudioSourceNoListener, TheClipToo) {
    AudioWorld w;
    AudioSource* s = w.AddSource("FarAway", {40, 0, 0}, Clip("tone", 1.0));
    s->spatialBlend = 1.0f;
    s->Play();
    w.Step();
    EXPECT_FLOAT_EQ(s->EffectiveGain(), 1.0f);
    EXPECT_EQ(s->Distance(), 0.0f);
    // Once a listener is there, distance counts.
    w.AddListener();
    w.Step();
    EXPECT_FLOAT_EQ(s->Distance(), 40.0f);
    // The minimum distance was left at its default of 1, so the gain is 1/40.
    EXPECT_FLOAT_EQ(s->EffectiveGain(), 1.0f / 40.0f);
}

// --- timing ----------------------------------------------------------------------------------

TEST(AudioSourceTiming, OnceEndsAfterTheClipLength) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Once", {}, Clip("tone", 1.0));
    s->Play();
    // One frame short of the clip's 32, to show that it does not end early.
    w.Step(31);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Time(), 31.0f / 32.0f);
    w.Step();
    EXPECT_FALSE(s->IsPlaying());
    // A finished source goes back to the start instead of staying at the clip's length.
    EXPECT_EQ(s->Time(), 0.0f);
    // The log has the play at 0 and the end at 1 s.
    ASSERT_EQ(w.audio.PlayLogCount(), 2);
    EXPECT_EQ(w.audio.PlayLogAt(0).kind, AudioSystem::PlayEventKind::Play);
    EXPECT_EQ(w.audio.PlayLogAt(0).time, 0.0);
    EXPECT_EQ(w.audio.PlayLogAt(1).kind, AudioSystem::PlayEventKind::End);
    // Exactly 1.0: the end is logged at the moment the clip runs out, with no frame of delay.
    EXPECT_DOUBLE_EQ(w.audio.PlayLogAt(1).time, 1.0);
    EXPECT_EQ(w.audio.PlayLogAt(1).clip->Name(), "tone");
    // The backend's voice played exactly one second and is free again.
    EXPECT_EQ(w.Null().PlayingVoiceCount(), 0);
}

TEST(AudioSourceTiming, LoopGoesRoundAndKeepsItsPhase) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Loop", {}, Clip("tone", 1.0));
    s->loop = true;
    s->Play();
    // 104 frames are 3.25 s, so the 1 s clip has gone round three times and stands at 0.25.
    w.Step(32 * 3 + 8);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Time(), 0.25f);
    const NullAudioBackend::Voice& v = w.Null().GetVoice(w.Null().FindVoice("tone"));
    EXPECT_TRUE(v.params.loop);
    EXPECT_DOUBLE_EQ(v.position, 0.25);
    // The voice started at the first audio frame, one frame into the clip.
    EXPECT_DOUBLE_EQ(v.startOffset, kDt);
    // The offset of one frame plus the 103 frames played by the voice make up the whole 3.25 s, so
    // no time is lost where the clip wraps.
    EXPECT_DOUBLE_EQ(v.startOffset + v.playedFor, 3.25);
    // Turning the loop off lets it end at the end of this round.
    s->loop = false;
    // From 0.25 there are 24 frames left in the round. After 23 the source is still playing, and
    // the next one ends it.
    w.Step(23);
    EXPECT_TRUE(s->IsPlaying());
    w.Step();
    EXPECT_FALSE(s->IsPlaying());
}

struct PitchCase {
    const char* name;
    float pitch;
    // 32 divided by the pitch after clamping.
    int framesToEnd;  // of 1/32 s, for a 1 s clip
};

std::ostream& operator<<(std::ostream& os, const PitchCase& c) { return os << c.name; }

class AudioSourcePitch : public ::testing::TestWithParam<PitchCase> {};

// Time is a position in the clip, so each frame moves it by pitch * kDt. At double pitch the clip
// is over after 16 frames.
TEST_P(AudioSourcePitch, ChangesHowLongTheClipLasts) {
    const PitchCase& c = GetParam();
    AudioWorld w;
    AudioSource* s = w.AddSource("Pitched", {}, Clip("tone", 1.0));
    s->pitch = c.pitch;
    s->Play();
    w.Step(c.framesToEnd - 1);
    EXPECT_TRUE(s->IsPlaying());
    // The expected time uses the clamped pitch. The row with 16 ends in 8 frames, which is a rate
    // of 4, so after 7 frames it stands at 4 * 7/32 = 0.875.
    EXPECT_FLOAT_EQ(s->Time(), std::min(c.pitch, engine::AudioSource::kMaxPitch) * (c.framesToEnd - 1) * kDt);
    w.Step();
    EXPECT_FALSE(s->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioSourcePitch,
                         ::testing::Values(PitchCase{"Normal", 1.0f, 32}, PitchCase{"Double", 2.0f, 16},
                                           PitchCase{"Half", 0.5f, 64}, PitchCase{"Quarter", 0.25f, 128},
                                           PitchCase{"AboveTheLimitIsClamped", 16.0f, 8}),
                         [](const ::testing::TestParamInfo<PitchCase>& info) { return std::string(info.param.name); });

TEST(AudioSourceTiming, PlaysOnRealTimeNotGameTime) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Music", {}, Clip("tone", 1.0));
    s->Play();
    w.world.GetTime().SetTimeScale(0.0f);  // the game's pause does not stop audio by itself
    // With the time scale at 0, game time stands still, yet 16 frames still move the clip by half
    // a second.
    w.Step(16);
    EXPECT_FLOAT_EQ(s->Time(), 0.5f);
}

// Time set on a stopped source is where the next Play starts. On a playing source it is a jump
// that the backend voice must follow, so both positions are compared after it.
TEST(AudioSourceTiming, SetTimeBeforePlayStartsThereAndWhilePlayingSeeks) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Seek", {}, Clip("tone", 1.0));
    s->SetTime(0.5f);
    EXPECT_FLOAT_EQ(s->Time(), 0.5f);
    s->Play();
    // 0.5 plus 8/32 is 0.75.
    w.Step(8);
    EXPECT_FLOAT_EQ(s->Time(), 0.75f);
    const int voice = w.Null().FindVoice("tone");
    ASSERT_GE(voice, 0);
    EXPECT_DOUBLE_EQ(w.Null().GetVoice(voice).startOffset, 0.5 + kDt);
    // The source shows the new position at once, while the voice is checked after the next frame.
    s->SetTime(0.125f);
    EXPECT_FLOAT_EQ(s->Time(), 0.125f);
    w.Step();
    EXPECT_FLOAT_EQ(s->Time(), 0.125f + kDt);
    // The same voice index as before the jump: the voice is moved and not replaced by a new one.
    EXPECT_DOUBLE_EQ(w.Null().GetVoice(voice).position, 0.125 + kDt);
    w.Step(4);
    EXPECT_FLOAT_EQ(s->Time(), 0.125f + 5 * kDt);
    EXPECT_DOUBLE_EQ(w.Null().GetVoice(voice).position, 0.125 + 5 * kDt);
    const NullAudioBackend& null = w.Null();
    // The position alone would not show how the voice got there, so the event list is searched for
    // a seek. Comparing the offset with == works because 0.125 and kDt are both exact in binary.
    bool sawSeek = false;
    for (int i = 0; i < null.EventCount(); ++i)
        sawSeek |= null.EventAt(i).kind == NullAudioBackend::EventKind::Seek && null.EventAt(i).offset == 0.125 + kDt;
    EXPECT_TRUE(sawSeek);
    // Past the end of the clip is clamped to it, so the clip ends.
    s->SetTime(7.0f);
    // 7 s is held to the clip's length of 1 s, so the next frame finds the sound finished.
    w.Step();
    EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioSourceTiming, PlayRestartsAndANewClipStopsTheOld) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Restart", {}, Clip("first", 1.0));
    s->Play();
    w.Step(10);
    // Play on a source that is already playing starts again from 0 instead of being ignored.
    s->Play();
    EXPECT_EQ(s->Time(), 0.0f);
    w.Step(2);
    EXPECT_FLOAT_EQ(s->Time(), 2 * kDt);
    // Changing the clip stops the playback at once and does not start the new one. The backend is
    // checked after a further frame, by when the old voice must be gone.
    s->SetClip(Clip("second", 1.0));
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->ClipName(), "second");
    w.Step();
    EXPECT_EQ(w.Null().FindVoice("first"), -1);
}

// Each bang lasts 8 frames. The first starts at frame 0 and the second at frame 4, so they end at
// frames 8 and 12 while the looping hum continues.
TEST(AudioSourceTiming, OneShotsLayerAndEndOnTheirOwn) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Gun", {}, Clip("hum", 2.0));
    s->loop = true;
    s->Play();
    s->PlayOnce(Clip("bang", 0.25));
    w.Step(4);
    s->PlayOnce(Clip("bang", 0.25));
    EXPECT_EQ(s->OneShotCount(), 2);
    // The hum and the two bangs: one-shots add to the source's clip and to each other.
    EXPECT_EQ(w.audio.PlayingCount(), 3);
    w.Step(4);  // the first bang is over
    EXPECT_EQ(s->OneShotCount(), 1);
    w.Step(4);
    EXPECT_EQ(s->OneShotCount(), 0);
    EXPECT_TRUE(s->IsPlaying());  // the hum goes on
    s->PlayOnce(Clip("bang", 0.25));
    s->Stop();  // stops one-shots too
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(w.audio.PlaybackCount(), 0);
}

// --- pause -----------------------------------------------------------------------------------

TEST(AudioSourcePause, ListenerPauseHoldsAllButThoseThatIgnoreIt) {
    // Frames are counted per source. Game runs 8, is held for 20, then runs 8 more: 16/32 = 0.5.
    // Menu ignores the pause and runs all 36: 36/32 = 1.125. Late starts during the pause and gets
    // just the last 8: 0.25.
    AudioWorld w;
    AudioSource* game = w.AddSource("Game", {}, Clip("zombie", 4.0));
    AudioSource* menu = w.AddSource("Menu", {}, Clip("menu", 4.0));
    menu->ignoreListenerPause = true;
    game->Play();
    menu->Play();
    w.Step(8);
    w.audio.SetPaused(true);
    w.Step(16);
    EXPECT_FLOAT_EQ(game->Time(), 0.25f);
    EXPECT_FLOAT_EQ(menu->Time(), 0.75f);
    // Held by the listener pause still counts as playing; the backend voice is paused.
    EXPECT_TRUE(game->IsPlaying());
    EXPECT_TRUE(w.Null().GetVoice(w.Null().FindVoice("zombie")).params.paused);
    EXPECT_FALSE(w.Null().GetVoice(w.Null().FindVoice("menu")).params.paused);
    // The voice is held in place along with the source, so the two still agree after the pause.
    EXPECT_DOUBLE_EQ(w.Null().GetVoice(w.Null().FindVoice("zombie")).position, 0.25);
    // A sound started during the pause waits too.
    AudioSource* late = w.AddSource("Late", {}, Clip("late", 1.0));
    late->Play();
    w.Step(4);
    EXPECT_EQ(late->Time(), 0.0f);
    w.audio.SetPaused(false);
    w.Step(8);
    EXPECT_FLOAT_EQ(game->Time(), 0.5f);
    EXPECT_FLOAT_EQ(menu->Time(), 1.125f);
    EXPECT_FLOAT_EQ(late->Time(), 0.25f);
    EXPECT_DOUBLE_EQ(w.Null().GetVoice(w.Null().FindVoice("zombie")).position, 0.5);
}

// Pausing a single source differs from the listener pause: IsPlaying turns false and PlayingCount
// drops to 0. The playback itself is kept, as PlaybackCount shows, so Resume can go on from the
// same place.
TEST(AudioSourcePause, PauseAndUnPauseOfOneSource) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Radio", {}, Clip("tone", 2.0));
    s->Pause();  // not playing: nothing to pause
    EXPECT_FALSE(s->IsPaused());
    s->Play();
    w.Step(4);
    s->Pause();
    EXPECT_TRUE(s->IsPaused());
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(w.audio.PlayingCount(), 0);
    EXPECT_EQ(w.audio.PlaybackCount(), 1);
    w.Step(8);
    EXPECT_FLOAT_EQ(s->Time(), 4 * kDt);
    s->Resume();
    w.Step(4);
    // 4 frames before the pause and 4 after it. The 8 in between do not count.
    EXPECT_FLOAT_EQ(s->Time(), 8 * kDt);
    EXPECT_TRUE(s->IsPlaying());
}

// --- mixer groups ----------------------------------------------------------------------------

TEST(AudioSourceGroup, UnknownGroupIsToldOnceAndPlaysThroughTheMaster) {
    AudioWorld w;
    // Half. With the -20 dB of SFX as well, the gain would be 0.05, which is what the end of the
    // test expects once the source is moved there.
    w.mixer.SetFloat("MasterVolume", -6.0206f);
    w.mixer.SetFloat("SFXVolume", -20.0f);  // must not apply: the source is not in SFX
    LogCapture log;
    AudioSource* a = w.AddSource("A", {}, Clip("a", 2.0));
    AudioSource* b = w.AddSource("B", {}, Clip("b", 2.0));
    // Two sources share the wrong name for five frames, and one warning in total is expected, not
    // one per source or per frame.
    a->mixerGroup = "Zombiez";
    b->mixerGroup = "Zombiez";
    a->Play();
    b->Play();
    w.Step(5);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "no group \"Zombiez\""), 1);
    EXPECT_TRUE(log.Contains("plays through \"Master\""));
    EXPECT_NEAR(a->EffectiveGain(), 0.5f, 1e-4f);
    EXPECT_NEAR(b->EffectiveGain(), 0.5f, 1e-4f);
    // Fixing the name takes effect at once.
    a->mixerGroup = "SFX";
    w.Step();
    EXPECT_NEAR(a->EffectiveGain(), 0.05f, 1e-4f);
}

// Leaving the group unset is normal and logs nothing, unlike a wrong name, though both play
// through Master.
TEST(AudioSourceGroup, NoGroupPlaysThroughTheMasterAndNoMixerMeansUnity) {
    AudioWorld w;
    w.mixer.SetFloat("MasterVolume", -6.0206f);
    LogCapture log;
    AudioSource* s = w.AddSource("Plain", {}, Clip("tone", 2.0));
    s->Play();
    w.Step();
    EXPECT_NEAR(s->EffectiveGain(), 0.5f, 1e-4f);
    EXPECT_EQ(log.Count("no group"), 0);
    // The mixer may be taken away while a sound plays. The gain is then 1 from the next frame,
    // without Master's half.
    w.audio.SetMixer(nullptr);
    w.Step();
    EXPECT_FLOAT_EQ(s->EffectiveGain(), 1.0f);
}

// --- lifecycle -------------------------------------------------------------------------------

TEST(AudioSourceLifecycle, DisabledSourcesRefuseToPlayAndDisablingStops) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Door", {}, Clip("tone", 2.0));
    // Disables the component by itself. Further down, the whole entity is deactivated, and both
    // must keep the source from playing.
    s->SetEnabled(false);
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->PlayOnce(Clip("x", 1.0)));
    EXPECT_FALSE(s->IsPlaying());
    // One line for Play and one for PlayOnce.
    EXPECT_EQ(log.Count("cannot play"), 2);
    s->SetEnabled(true);
    s->Play();
    w.Step();
    EXPECT_TRUE(s->IsPlaying());
    // The playback is gone at once, without a frame in between. The backend's voice is checked
    // after the next step.
    s->GetEntity().Activate(false);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(w.audio.PlaybackCount(), 0);
    w.Step();
    EXPECT_EQ(w.Null().PlayingVoiceCount(), 0);
}

// The two calls word their messages differently, so each count of 1 belongs to one call: "no clip"
// to Play and "without a clip" to PlayOnce.
TEST(AudioSourceLifecycle, NoClipIsALogLineNotACrash) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Empty", {}, nullptr);
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->PlayOnce(nullptr));
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(log.Count("no clip"), 1);
    EXPECT_EQ(log.Count("without a clip"), 1);
    s->SetTime(3.0f);  // no clip: ignored
    EXPECT_EQ(s->Time(), 0.0f);
}

TEST(AudioSourceLifecycle, DestroyingTheEntityStopsItsSounds) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Zombie", {}, Clip("groan", 2.0));
    s->loop = true;
    s->Play();
    s->PlayOnce(Clip("bite", 1.0));
    w.Step();
    // The looping clip and the one-shot each have a voice of their own.
    EXPECT_EQ(w.Null().PlayingVoiceCount(), 2);
    // From here on the test asks the audio system and the backend and no longer uses s, whose
    // entity is being destroyed.
    w.world.Destroy(&s->GetEntity());
    w.Step();
    EXPECT_EQ(w.audio.PlaybackCount(), 0);
    EXPECT_EQ(w.Null().PlayingVoiceCount(), 0);
}

TEST(AudioSourceLifecycle, PlayOnAwakePlaysWhenEnabled) {
    AudioWorld w;
    Entity* e = w.world.CreateEntity("Ambience");
    // Deactivated before the source is added, so the clip and playOnEnable are in place when the
    // first enable comes.
    e->Activate(false);
    AudioSource* s = e->Add<AudioSource>();
    s->SetClip(Clip("wind", 2.0));
    s->playOnEnable = true;
    EXPECT_FALSE(s->IsPlaying());
    e->Activate(true);
    EXPECT_TRUE(s->IsPlaying());
    e->Activate(false);
    e->Activate(true);  // again on each enable, from the start
    EXPECT_EQ(s->Time(), 0.0f);
    EXPECT_TRUE(s->IsPlaying());
}

// The original is playing when it is cloned, so a copy that took over the playback would show up
// as playing. The settings are compared exactly, since they are copied and not computed.
TEST(AudioSourceLifecycle, CloneCopiesSettingsAndClipButNotThePlayback) {
    AudioWorld w;
    AudioSource* s = w.AddSource("Template", {}, Clip("groan", 2.0));
    s->volume = 0.4f;
    s->pitch = 1.5f;
    s->spatialBlend = 1.0f;
    s->minDistance = 2.0f;
    s->maxDistance = 30.0f;
    s->priority = 64;
    s->mixerGroup = "Zombies";
    s->loop = true;
    s->ignoreListenerPause = true;
    s->Play();
    Entity* copy = w.world.Clone(s->GetEntity(), {1, 0, 0}, glm::quat(1, 0, 0, 0));
    AudioSource* c = copy->Get<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->IsPlaying());
    EXPECT_EQ(c->ClipName(), "groan");
    EXPECT_EQ(c->volume, 0.4f);
    EXPECT_EQ(c->pitch, 1.5f);
    EXPECT_EQ(c->spatialBlend, 1.0f);
    EXPECT_EQ(c->minDistance, 2.0f);
    EXPECT_EQ(c->maxDistance, 30.0f);
    EXPECT_EQ(c->priority, 64);
    EXPECT_EQ(c->mixerGroup, "Zombies");
    EXPECT_TRUE(c->loop);
    EXPECT_TRUE(c->ignoreListenerPause);
    // The copy starts a playback of its own beside the original's, which makes two.
    c->Play();
    EXPECT_EQ(w.audio.PlaybackCount(), 2);
}

}  // namespace
