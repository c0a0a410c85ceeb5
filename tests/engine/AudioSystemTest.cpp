// The audio system as a whole: the hardware voice limit and who gets the voices, listeners,
// the play log, switching backends mid-play, clip libraries, and the OpenAL backend itself
// (on the null driver or a loopback device; skipped where no OpenAL device opens at all).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/audio/SynthLayers.h"
#include "engine/audio/SynthRecipe.h"
#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioBackendKind;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioClips;
using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Entity;
using engine::LogCapture;
using engine::NullAudioBackend;
using engine::OpenALBackend;
using engine::TestWorld;

// A thirty-second of a second is a power of two, so multiples such as 4 * kDt or 9 * kDt have no
// rounding error and the tests can compare times with EXPECT_DOUBLE_EQ. A step like 0.02 would
// drift as the frames add up.
constexpr float kDt = 1.0f / 32.0f;

// At 1000 samples a second the length in seconds gives the sample count directly: 0.125 s is 125
// samples and 4.0 s is 4000. The constant level of 0.25 means the content never matters to the
// null backend tests.
AudioClipPtr Clip(const std::string& name, double seconds) {
    return AudioClip::FromFloat(name, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000.0), 0.25f));
}

// Half a second of a struck bell at 44.1 kHz, loud from its first millisecond: a real sound for
// the OpenAL backend to mix.
AudioClipPtr Bell(const char* name) {
    const engine::SynthRecipe recipe{name, false, [](engine::SynthContext& c) {
                                         engine::SynthBuffer b = c.Make(0.5f);
                                         engine::AddBell(c, b, 0.0f, 880.0f, 0.08f, 1.0f);
                                         // FinishSound takes the buffer over by move, so b must
                                         // not be touched after this call.
                                         return engine::FinishSound(c, std::move(b), 0.0f, 0.8f);
                                     }};
    return recipe.Make(1);
}

// Sources loop, so a clip started here does not run out in the middle of a test; a test that needs
// an end clears loop or uses PlayOnce. Nothing sounds until the caller calls Play. A lower
// priority number is more important: 10 wins over the default 128, and 128 over 200.
AudioSource* AddSource(TestWorld& w, const std::string& name, glm::vec3 at, AudioClipPtr clip, int priority = 128) {
    Entity* e = w.CreateEntity(name);
    e->GetTransform().SetPosition(at);
    AudioSource* s = e->Add<AudioSource>();
    s->SetClip(std::move(clip));
    s->priority = priority;
    s->loop = true;
    return s;
}

// A fresh world must need no sound device. Most tests below rely on this, because they read voices
// straight from NullBackend(), and the ASSERT stops the test before a null pointer could be used.
TEST(AudioSystemBackend, NullIsTheDefault) {
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    EXPECT_EQ(audio.BackendKind(), AudioBackendKind::Null);
    ASSERT_NE(audio.NullBackend(), nullptr);
    EXPECT_EQ(audio.VoiceLimit(), AudioSystem::kDefaultVoices);
    EXPECT_EQ(audio.Backend().Description(), "null");
}

// --- voices ----------------------------------------------------------------------------------

TEST(AudioSystemVoices, TheMostImportantGetTheVoicesAndTheRestWaitInSilence) {
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    std::vector<AudioSource*> important, minor;
    // The clips get distinct names so that a single voice can be found by its clip name further
    // down.
    for (int i = 0; i < 30; ++i) important.push_back(AddSource(w, "Important", {}, Clip("important" + std::to_string(i), 4.0), 10));
    for (int i = 0; i < 10; ++i) minor.push_back(AddSource(w, "Minor", {}, Clip("minor" + std::to_string(i), 4.0), 200));
    for (AudioSource* s : minor) s->Play();  // started first, but less important
    for (AudioSource* s : important) s->Play();
    // Voices are handed out in the audio frame, so the counts are read after stepping. All 40
    // sounds count as playing, but only 32 hold a voice: the 30 important ones take theirs and two
    // are left for the ten minor ones.
    w.StepFrames(4, kDt);
    EXPECT_EQ(audio.PlaybackCount(), 40);
    EXPECT_EQ(audio.PlayingCount(), 40);
    EXPECT_EQ(audio.AudibleCount(), 32);
    EXPECT_EQ(audio.NullBackend()->PlayingVoiceCount(), 32);
    for (AudioSource* s : important) EXPECT_TRUE(s->IsAudible());
    // Among the equally minor ones, the earlier start wins.
    EXPECT_TRUE(minor[0]->IsAudible());
    EXPECT_TRUE(minor[1]->IsAudible());
    // The size_t cast only avoids a signed index; the streamed i names the failing source in the
    // test output.
    for (int i = 2; i < 10; ++i) EXPECT_FALSE(minor[static_cast<size_t>(i)]->IsAudible()) << i;
    // Silent ones still advance, and take a voice from where they are once one is free.
    EXPECT_FLOAT_EQ(minor[9]->Time(), 4 * kDt);
    // Eight stops free eight voices, exactly enough for minor 2 to 9, so even the last in line
    // must become audible in the next frame.
    for (int i = 0; i < 8; ++i) important[static_cast<size_t>(i)]->Stop();
    w.StepFrames(1, kDt);
    EXPECT_EQ(audio.AudibleCount(), 32);
    EXPECT_TRUE(minor[9]->IsAudible());
    const int voice = audio.NullBackend()->FindVoice("minor9");
    ASSERT_GE(voice, 0);
    // minor9 was silent for four frames and gets its voice in the fifth, after that frame has
    // moved it on. It therefore starts 5 * kDt = 0.15625 s into the clip, not at the beginning.
    EXPECT_DOUBLE_EQ(audio.NullBackend()->GetVoice(voice).startOffset, 5 * kDt);
}

// With two voices for three sources of the same priority, loudness at the listener decides. The
// listener stands at the origin, so the z positions are the distances: 50, 2 and 10.
TEST(AudioSystemVoices, AtEqualPriorityTheLouderKeepTheVoices) {
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    audio.SetMaxVoices(2);
    w.CreateEntity("Ears")->Add<AudioListener>();
    AudioSource* far = AddSource(w, "Far", {0, 0, 50}, Clip("far", 4.0));
    AudioSource* near = AddSource(w, "Near", {0, 0, 2}, Clip("near", 4.0));
    AudioSource* mid = AddSource(w, "Mid", {0, 0, 10}, Clip("mid", 4.0));
    for (AudioSource* s : {far, near, mid}) {
        // Made fully spatial before Play, so that distance affects the loudness; the ranking in
        // this test depends on it.
        s->spatialBlend = 1.0f;
        s->Play();
    }
    w.StepFrames(1, kDt);
    EXPECT_TRUE(near->IsAudible());
    EXPECT_TRUE(mid->IsAudible());
    EXPECT_FALSE(far->IsAudible());
    // The far one walks up close: it takes the voice of the one now farthest.
    far->GetTransform().SetPosition({0, 0, 1});
    // The distances are now far 1, near 2 and mid 10, so mid is the quietest and loses its voice.
    // The ranking is made anew in the frame, and a sound that already holds a voice has no right
    // to keep it.
    w.StepFrames(1, kDt);
    EXPECT_TRUE(far->IsAudible());
    EXPECT_TRUE(near->IsAudible());
    EXPECT_FALSE(mid->IsAudible());
    EXPECT_EQ(audio.NullBackend()->PlayingVoiceCount(), 2);
}

// The new limit takes effect by the next frame. Three of the six sources lose their voices but go
// on playing in silence, which is why PlayingCount stays at 6 while AudibleCount falls to 3.
TEST(AudioSystemVoices, LoweringTheLimitFreesVoices) {
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    for (int i = 0; i < 6; ++i) AddSource(w, "S", {}, Clip("s" + std::to_string(i), 4.0))->Play();
    w.StepFrames(1, kDt);
    EXPECT_EQ(audio.AudibleCount(), 6);
    audio.SetMaxVoices(3);
    w.StepFrames(1, kDt);
    EXPECT_EQ(audio.VoiceLimit(), 3);
    EXPECT_EQ(audio.AudibleCount(), 3);
    EXPECT_EQ(audio.NullBackend()->PlayingVoiceCount(), 3);
    EXPECT_EQ(audio.PlayingCount(), 6);
}

// --- listeners -------------------------------------------------------------------------------

TEST(AudioSystemListener, TheLastEnabledHearsAndGivesTheEarsBack) {
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    Entity* player = w.CreateEntity("Player");
    AudioListener* first = player->Add<AudioListener>();
    // The listener becomes active as soon as it is added, without a frame in between.
    EXPECT_EQ(audio.ActiveListener(), first);
    Entity* deathCam = w.CreateEntity("DeathCam");
    deathCam->GetTransform().SetPosition({10, 0, 0});
    // The capture has to exist before the second listener is added, since the warning is logged
    // during that Add.
    LogCapture log;
    AudioListener* second = deathCam->Add<AudioListener>();
    EXPECT_EQ(audio.ActiveListener(), second);
    EXPECT_TRUE(second->IsActiveListener());
    EXPECT_FALSE(first->IsActiveListener());
    EXPECT_EQ(log.Count("2 audio listeners"), 1);
    AudioSource* s = AddSource(w, "Zombie", {0, 0, 0}, Clip("groan", 4.0));
    s->spatialBlend = 1.0f;
    s->Play();
    // The source sits at the origin and the death camera at x = 10, so the measured distance tells
    // which listener is hearing: 10 for the second, 0 for the first.
    w.StepFrames(1, kDt);
    EXPECT_FLOAT_EQ(s->Distance(), 10.0f);
    // Deactivating the entity takes its listener out, and the earlier one, which was never
    // disabled, takes over again.
    deathCam->Activate(false);
    w.StepFrames(1, kDt);
    EXPECT_EQ(audio.ActiveListener(), first);
    EXPECT_FLOAT_EQ(s->Distance(), 0.0f);
    // Warned once per world, not on every change.
    deathCam->Activate(true);
    EXPECT_EQ(log.Count("audio listeners"), 1);
}

// --- log and queries -------------------------------------------------------------------------

TEST(AudioSystemLog, RecordsPlaysOneShotsStopsAndEndsInOrder) {
    // Times in the log follow the stepped clock. The play is at 0, the one-shot at 2 * kDt, and
    // its 0.125 s last four frames, so its End falls at 6 * kDt = 0.1875 s.
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    AudioSource* s = AddSource(w, "Gun", {}, Clip("idle", 4.0));
    s->Play();
    w.StepFrames(2, kDt);
    // The source itself loops, yet a one-shot played through it still ends on its own and leaves
    // the idle clip running.
    s->PlayOnce(Clip("shot", 0.125));
    w.StepFrames(4, kDt);
    // By now the shot has ended, so Stop adds a single entry, the one for the idle clip, and the
    // total is four.
    s->Stop();
    // The count is asserted so that the four indexed reads below stay within the log. All of them
    // are done before ClearPlayLog empties it.
    ASSERT_EQ(audio.PlayLogCount(), 4);
    const auto& e0 = audio.PlayLogAt(0);
    const auto& e1 = audio.PlayLogAt(1);
    const auto& e2 = audio.PlayLogAt(2);
    const auto& e3 = audio.PlayLogAt(3);
    EXPECT_EQ(e0.kind, AudioSystem::PlayEventKind::Play);
    EXPECT_EQ(e0.clip->Name(), "idle");
    EXPECT_EQ(e0.source.Get(), s);
    EXPECT_EQ(e1.kind, AudioSystem::PlayEventKind::PlayOnce);
    EXPECT_DOUBLE_EQ(e1.time, 2 * kDt);
    EXPECT_EQ(e2.kind, AudioSystem::PlayEventKind::End);
    EXPECT_EQ(e2.clip->Name(), "shot");
    EXPECT_DOUBLE_EQ(e2.time, 6 * kDt);
    EXPECT_EQ(e3.kind, AudioSystem::PlayEventKind::Stop);
    EXPECT_EQ(e3.clip->Name(), "idle");
    audio.ClearPlayLog();
    EXPECT_EQ(audio.PlayLogCount(), 0);
}

// Index 0 is the oldest entry kept and kPlayLogCapacity - 1 the newest; a full log drops from the
// old end.
TEST(AudioSystemLog, KeepsTheNewestWhenFull) {
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    AudioSource* s = AddSource(w, "Spam", {}, Clip("tick", 4.0));
    for (int i = 0; i < AudioSystem::kPlayLogCapacity; ++i) s->Play();  // each restart: Stop + Play
    EXPECT_EQ(audio.PlayLogCount(), AudioSystem::kPlayLogCapacity);
    // 511 events went in (a Play, then a Stop and a Play per restart): the last 256 are kept,
    // so the oldest kept is a Stop and the newest the last Play.
    EXPECT_EQ(audio.PlayLogAt(AudioSystem::kPlayLogCapacity - 1).kind, AudioSystem::PlayEventKind::Play);
    // Counting the events from 0, the first is a Play, odd ones are Stops and even ones are Plays.
    // Of 511 the first 255 are dropped, so the oldest kept is number 255, a Stop, and number 256
    // after it is a Play.
    EXPECT_EQ(audio.PlayLogAt(0).kind, AudioSystem::PlayEventKind::Stop);
    EXPECT_EQ(audio.PlayLogAt(1).kind, AudioSystem::PlayEventKind::Play);
}

// GetPlaybacks fills the caller's vector with one entry per sound. The looping source is not a
// one-shot, holds the first voice, and has a gain equal to its volume of 0.5.
TEST(AudioSystemQueries, PlaybacksDescribeWhatPlays) {
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    AudioSource* s = AddSource(w, "Radio", {}, Clip("song", 4.0));
    s->volume = 0.5f;
    s->Play();
    w.StepFrames(3, kDt);
    std::vector<AudioSystem::PlaybackInfo> out;
    audio.GetPlaybacks(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].source.Get(), s);
    EXPECT_EQ(out[0].clip->Name(), "song");
    EXPECT_FALSE(out[0].oneShot);
    EXPECT_TRUE(out[0].audible);
    EXPECT_EQ(out[0].voice, 0);
    EXPECT_DOUBLE_EQ(out[0].time, 3 * kDt);
    EXPECT_DOUBLE_EQ(out[0].startedAt, 0.0);
    EXPECT_FLOAT_EQ(out[0].gain, 0.5f);
}

// --- backends --------------------------------------------------------------------------------

TEST(AudioSystemBackend, SwitchingBackendsKeepsPlayingFromWhereItWas) {
    // The play position belongs to the audio system and not to the backend, so a new backend can
    // pick the sound up without another Play.
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    AudioSource* s = AddSource(w, "Music", {}, Clip("loop", 4.0));
    s->Play();
    w.StepFrames(8, kDt);
    // The limit comes from the new backend's four voices. None of them has been started yet, so
    // the source is playing but not audible until a frame gives it one.
    audio.SetBackend(std::make_unique<NullAudioBackend>(4));
    EXPECT_EQ(audio.VoiceLimit(), 4);
    EXPECT_FALSE(s->IsAudible());  // until the next audio frame
    w.StepFrames(1, kDt);
    EXPECT_TRUE(s->IsAudible());
    // NullBackend() is asked again here, as the backend from before the switch has been replaced.
    const NullAudioBackend::Voice& v = audio.NullBackend()->GetVoice(0);
    EXPECT_EQ(v.clip->Name(), "loop");
    // Eight frames ran on the old backend and one on the new, so the voice starts 9 * kDt =
    // 0.28125 s into the clip. The start time on the clock is the same number because the source
    // was played at time 0.
    EXPECT_DOUBLE_EQ(v.startOffset, 9 * kDt);
    EXPECT_DOUBLE_EQ(v.startedAt, 9 * kDt);
}

// A lookup without a matching clip gives null, also before a library has been set, so callers must
// check the result.
TEST(AudioSystemClips, LibraryLookupsByName) {
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    EXPECT_EQ(audio.FindClip("PistolShot"), nullptr);
    auto clips = std::make_shared<AudioClips>();
    clips->Add(Clip("PistolShot", 0.5));
    audio.SetClips(clips);
    ASSERT_NE(audio.FindClip("PistolShot"), nullptr);
    EXPECT_EQ(audio.Clips().Count(), 1);
    audio.SetClips(nullptr);  // back to an empty library, never a null one
    EXPECT_EQ(audio.Clips().Count(), 0);
}

// Add refuses a null clip and says so by returning false; replacing a clip of the same name still
// returns true.
TEST(AudioClipLibrary, AddFindReplace) {
    AudioClips clips;
    EXPECT_FALSE(clips.Add(nullptr));
    EXPECT_TRUE(clips.Add(Clip("a", 1.0)));
    EXPECT_TRUE(clips.Add(Clip("b", 2.0)));
    EXPECT_TRUE(clips.Add(Clip("a", 3.0)));  // the newest wins
    EXPECT_EQ(clips.Count(), 2);
    EXPECT_DOUBLE_EQ(clips.Find("a")->Length(), 3.0);
    EXPECT_TRUE(clips.Contains("b"));
    EXPECT_FALSE(clips.Contains("c"));
    // The second "a" takes the first one's place, and the first one's 1000 samples leave the
    // total: 3000 for "a" and 2000 for "b" make 5000.
    EXPECT_EQ(clips.TotalSamples(), 5000u);
}

TEST(AudioClipFormat, FloatAndInt16SamplesAndBadClips) {
    // Samples are cleaned as the clip is made: 2.0 and -3.0 are clamped to 1 and -1, and a NaN
    // becomes 0.
    auto f = AudioClip::FromFloat("f", 8000, {0.5f, 2.0f, -3.0f, std::nanf("")});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetFormat(), AudioClip::Format::Float32);
    EXPECT_EQ(f->SampleCount(), 4);
    EXPECT_DOUBLE_EQ(f->Length(), 4.0 / 8000.0);
    EXPECT_EQ(f->Sample(0), 0.5f);
    EXPECT_EQ(f->Sample(1), 1.0f);
    EXPECT_EQ(f->Sample(2), -1.0f);
    EXPECT_EQ(f->Sample(3), 0.0f);
    // Index 4 is one past the last sample and reads as silence.
    EXPECT_EQ(f->Sample(4), 0.0f);
    auto i = AudioClip::FromInt16("i", 22050, {32767, -32768, 0, 16384});
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->GetFormat(), AudioClip::Format::Int16);
    // Both ends of the 16-bit range must map to exactly 1 and -1, although the range is not
    // symmetric. The tolerance for 16384 accepts 0.5 as well as 16384 / 32767, about 0.50002.
    EXPECT_EQ(i->Sample(0), 1.0f);
    EXPECT_EQ(i->Sample(1), -1.0f);
    EXPECT_NEAR(i->Sample(3), 0.5f, 1e-4f);
    EXPECT_NE(f->Serial(), i->Serial());
    LogCapture log;
    EXPECT_EQ(AudioClip::FromFloat("", 44100, {0.0f}), nullptr);
    EXPECT_EQ(AudioClip::FromFloat("slow", 10, {0.0f}), nullptr);
    EXPECT_EQ(AudioClip::FromInt16("fast", 1000000, {0}), nullptr);
    // Each of the three calls returns null and logs one error. Sample rates of 10 and 1000000 are
    // outside what a clip accepts, while 1000, 8000, 22050 and 44100 are used by clips in this
    // file.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "refused"), 3);
}

// Opens an OpenAL device (the null driver when ALSOFT_DRIVERS=null, else whatever the machine
// has), falling back to a loopback device; null when there is none of either.
std::unique_ptr<OpenALBackend> OpenAnyOpenAL() {
    auto al = std::make_unique<OpenALBackend>();
    // Ownership passes to the caller only when a device opened; on failure the backend is
    // destroyed on return.
    if (al->Open(OpenALBackend::Device::DefaultThenLoopback, 8)) return al;
    return nullptr;
}

TEST(AudioOpenAL, OpensAndPlaysAClipWithoutError) {
    // Capturing starts before the device opens, so the final check also covers errors logged while
    // opening.
    LogCapture log;
    std::unique_ptr<OpenALBackend> al = OpenAnyOpenAL();
    // GTEST_SKIP returns from the test, so al is not null below this line.
    if (!al) GTEST_SKIP() << "no OpenAL device of any kind opens here";
    EXPECT_TRUE(al->IsOpen());
    EXPECT_EQ(al->VoiceCount(), 8);
    const AudioClipPtr bell = Bell("Bell");
    ASSERT_NE(bell, nullptr);
    engine::VoiceParams p;
    p.gain = 0.5f;
    p.direction = {1.0f, 0.0f, 0.0f};
    al->Start(0, bell, 0.0, p, 0.0);
    EXPECT_TRUE(al->VoiceIsPlaying(0));
    p.paused = true;
    // Changes to the parameters reach the voice through Update, not by editing p. A paused voice
    // reports that it is not playing, though it keeps its clip and resumes with the next Update.
    al->Update(0, p, 0.1);
    EXPECT_FALSE(al->VoiceIsPlaying(0));
    p.paused = false;
    al->Update(0, p, 0.2);
    EXPECT_TRUE(al->VoiceIsPlaying(0));
    al->Seek(0, 0.1, 0.2);
    al->EndFrame(0.2, 0.02f);
    al->Stop(0, 0.3);
    EXPECT_FALSE(al->VoiceIsPlaying(0));
    // One clip needs one OpenAL buffer, and it is still counted after its voice has stopped.
    EXPECT_EQ(al->BufferCount(), 1);
    EXPECT_EQ(al->ErrorCount(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "OpenAL"), 0);
}

// A loopback device renders into memory when asked, so the test can measure what was mixed without
// hardware. EndFrame does the mixing, for the length given as its second argument.
TEST(AudioOpenAL, LoopbackMixesTheClipIntoMemory) {
    auto al = std::make_unique<OpenALBackend>();
    if (!al->Open(OpenALBackend::Device::Loopback, 4)) GTEST_SKIP() << "no loopback device: " << al->Error();
    EXPECT_TRUE(al->IsLoopback());
    EXPECT_EQ(al->Description(), "OpenAL loopback");
    al->EndFrame(0.0, 0.1f);
    EXPECT_EQ(al->LastPeak(), 0.0f);  // nothing plays yet
    const AudioClipPtr clip = Bell("Notify");
    engine::VoiceParams p;
    al->Start(0, clip, 0.0, p, 0.1);
    al->EndFrame(0.2, 0.1f);
    // Two calls to EndFrame of 0.1 s have run by now, the silent one and the one with the bell, so
    // the total is two tenths of a second of frames.
    EXPECT_EQ(al->MixedFrames(), 2u * OpenALBackend::kLoopbackRate / 10u);
    EXPECT_GT(al->LastPeak(), 0.05f);
    // A muted voice mixes silence.
    p.gain = 0.0f;
    al->Update(0, p, 0.2);
    al->EndFrame(0.3, 0.1f);  // OpenAL ramps the gain down within this mix
    al->EndFrame(0.4, 0.1f);
    // The peak is that of the latest mix alone. Only 0.3 s of the half-second bell have been mixed
    // since Start, so the silence comes from the gain and not from the clip having ended.
    EXPECT_LT(al->LastPeak(), 1e-3f);
    EXPECT_EQ(al->ErrorCount(), 0);
}

TEST(AudioOpenAL, TheSystemPlaysThroughIt) {
    {
        // The probe lives in its own block so that its device is closed before the audio system
        // opens one. A skip inside the block still leaves the whole test.
        OpenALBackend probe;
        if (!probe.Open(OpenALBackend::Device::DefaultThenLoopback, 1)) GTEST_SKIP() << "no OpenAL device of any kind opens here";
    }
    TestWorld w;
    AudioSystem& audio = w.Module<AudioSystem>();
    LogCapture log;
    // This must be an ASSERT: the cast below is valid only if the backend in use really is the
    // OpenAL one.
    ASSERT_EQ(audio.SetBackend(AudioBackendKind::OpenAL), AudioBackendKind::OpenAL);
    EXPECT_EQ(log.Count("Audio: OpenAL"), 1);
    // The audio system keeps ownership, so al may be used only until the backend is switched again
    // at the end.
    auto* al = static_cast<OpenALBackend*>(&audio.Backend());
    EXPECT_EQ(audio.VoiceLimit(), AudioSystem::kDefaultVoices);
    AudioSource* s = AddSource(w, "Gun", {}, Bell("Gun"));
    // AddSource turns looping on; it is cleared here so that the bell can end by itself.
    s->loop = false;
    s->Play();
    w.StepFrames(1, kDt);
    EXPECT_TRUE(s->IsAudible());
    EXPECT_TRUE(al->VoiceIsPlaying(0));
    // One second is well past the half-second bell, so both the source and the backend's voice
    // must report that they are done.
    w.StepSeconds(1.0f, kDt);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FALSE(al->VoiceIsPlaying(0));
    EXPECT_EQ(al->ErrorCount(), 0);
    // And back to the null backend.
    EXPECT_EQ(audio.SetBackend(AudioBackendKind::Null), AudioBackendKind::Null);
}

}  // namespace
