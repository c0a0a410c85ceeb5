// Music and the small sound components: the cross-fading audioFader, the musicPlayer that never
// repeats the loop that just played, randompitch, the read-only SoundList and the audio
// manager's diagnostic component.
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/audio/AudioManagerTest.h"
#include "game/audio/SoundList.h"
#include "game/audio/audioFader.h"
#include "game/audio/musicPlayer.h"
#include "game/audio/randompitch.h"

namespace {

using audio_test::kDt;
using audio_test::MakeClip;
using engine::LogCapture;
using FadeState = audioFader::FadeState;

// ---------------------------------------------------------------------------------------------
// audioFader.

class AudioFaderTest : public ::testing::Test {
protected:
    // The source is added before the fader because the fader looks for one as soon as it is added:
    // the first test reads its effect without stepping a frame, and a fader added alone warns at
    // once.
    AudioFaderTest() {
        engine::Entity* e = world.CreateEntity("Music");
        source = e->Add<engine::AudioSource>();
        // A volume other than zero at the start lets the first test prove that the fader itself
        // silences the source.
        source->settings.volume = 0.8f;
        fader = e->Add<audioFader>();
        fader->settings.FadeSpeed = 1.0f;  // a volume unit per second keeps the tests short
    }

    engine::TestWorld world;
    engine::AudioSource* source = nullptr;
    audioFader* fader = nullptr;
    const engine::AudioClipPtr a = MakeClip("LoopA", 30.0);
    const engine::AudioClipPtr b = MakeClip("LoopB", 30.0);
};

TEST_F(AudioFaderTest, StartsSilentAndFadingInWithNothingToPlay) {
    EXPECT_EQ(source->settings.volume, 0.0f);
    EXPECT_EQ(fader->GetFadeState(), FadeState::FadingIn);
    EXPECT_FALSE(fader->IsPlaying());
    world.StepFrames(3);
    EXPECT_EQ(fader->GetFadeState(), FadeState::None) << "already at the (zero) target";
}

TEST_F(AudioFaderTest, FadingWhileSilentSwitchesAtOnceAndRaisesTheVolumeToTheTarget) {
    // Nothing is audible yet, so there is nothing to fade out: the clip, the loop flag and the
    // playing state all change inside the call, before any frame runs.
    fader->Fade(a, 0.5f, true);
    EXPECT_EQ(fader->Clip(), a);
    EXPECT_TRUE(fader->Loop());
    EXPECT_TRUE(fader->IsPlaying());
    EXPECT_EQ(fader->GetFadeState(), FadeState::FadingIn);
    // A frame lasts 0.02 s, so ten frames at one unit per second raise the volume from 0 to 0.2.
    world.StepFrames(10);
    EXPECT_NEAR(fader->Volume(), 0.2f, 1e-5f);
    ASSERT_TRUE(world.StepUntil([&] { return fader->GetFadeState() == FadeState::None; }, 100));
    // The last step may carry the volume past the target by up to one frame's worth, 0.02, which
    // is why the tolerance is 0.021. The next check allows no such slack below the target.
    EXPECT_NEAR(fader->Volume(), 0.5f, 0.021f);
    EXPECT_GE(fader->Volume(), 0.5f - 1e-5f);
}

TEST_F(AudioFaderTest, FadingToThePlayingClipChangesNothingNotEvenTheTarget) {
    fader->Fade(a, 0.5f, true);
    // Forty frames are 0.8 s, longer than the 0.5 s that the rise to 0.5 takes, so the fader is at
    // rest when the second request comes.
    world.StepFrames(40);
    const float volume = fader->Volume();
    // The clip alone decides whether a request counts. The new volume and loop flag are dropped
    // with it, so calling Fade again with the same clip is no way to change the volume of what
    // plays.
    fader->Fade(a, 0.9f, false);
    EXPECT_EQ(fader->NextClipVolume(), 0.5f);
    EXPECT_TRUE(fader->Loop());
    EXPECT_EQ(fader->GetFadeState(), FadeState::None);
    world.StepFrames(20);
    EXPECT_EQ(fader->Volume(), volume);
    // A null clip is ignored in the same way and does not stop the music.
    fader->Fade(nullptr, 0.9f, false);
    EXPECT_EQ(fader->Clip(), a);
}

TEST_F(AudioFaderTest, FadingWhilePlayingGoesDownToTheThresholdBeforeTheNewClipStarts) {
    fader->Fade(a, 0.5f, true);
    world.StepFrames(40);
    // This request is only remembered for now: the old clip stays on the source while its volume
    // falls, and the new clip and loop flag take over at the switch.
    fader->Fade(b, 0.8f, false);
    EXPECT_EQ(fader->GetFadeState(), FadeState::FadingOut);
    EXPECT_EQ(fader->Clip(), a);
    float last = fader->Volume();
    int frames = 0;
    // The limit of 200 frames ends the loop if the switch never comes, so the assertion below
    // fails instead of the test hanging.
    while (fader->Clip() == a && frames++ < 200) {
        world.Step(kDt);
        // The volume must fall in each frame that still plays the old clip. The frame that makes
        // the switch is left out here and judged against the threshold after the loop.
        if (fader->Clip() == a) {
            EXPECT_LT(fader->Volume(), last) << "frame " << frames;
            last = fader->Volume();
        }
    }
    ASSERT_EQ(fader->Clip(), b);
    EXPECT_LE(fader->Volume(), fader->settings.FadeOutThreshold) << "the new clip starts at a whisper";
    EXPECT_FALSE(fader->Loop());
    EXPECT_TRUE(fader->IsPlaying());
    EXPECT_EQ(fader->GetFadeState(), FadeState::FadingIn);
    // The target is now the 0.8 given with the second request, not the 0.5 of the first, and again
    // at most one frame's step of overshoot is accepted.
    ASSERT_TRUE(world.StepUntil([&] { return fader->GetFadeState() == FadeState::None; }, 200));
    EXPECT_GE(fader->Volume(), 0.8f - 1e-5f);
    EXPECT_LT(fader->Volume(), 0.8f + 0.021f);
}

TEST_F(AudioFaderTest, FadesFollowGameTime) {
    fader->Fade(a, 0.5f, true);
    // With a time scale of zero the frames still run but no game time passes, so the fade that has
    // already begun adds nothing to the volume.
    world.GetTime().SetTimeScale(0.0f);
    world.StepFrames(20);
    EXPECT_EQ(fader->Volume(), 0.0f);
}

TEST_F(AudioFaderTest, DisablingStopsAndReEnablingFadesBackIn) {
    fader->Fade(a, 0.5f, true);
    world.StepFrames(5);
    // Disabling the fader takes the source down with it and drops the fade in progress. Enabling
    // it again resumes playback and fades in without a new call to Fade.
    fader->SetEnabled(false);
    EXPECT_FALSE(source->Enabled());
    EXPECT_FALSE(fader->IsPlaying());
    EXPECT_EQ(fader->GetFadeState(), FadeState::None);
    fader->SetEnabled(true);
    EXPECT_TRUE(source->Enabled());
    EXPECT_TRUE(fader->IsPlaying());
    EXPECT_EQ(fader->GetFadeState(), FadeState::FadingIn);
}

TEST(AudioFaderAlone, WithoutAnAudioSourceItSaysSoAndDoesNothing) {
    engine::TestWorld world;
    // The capture has to exist before the component is added, since the warning comes from the Add
    // itself and not from a later frame.
    LogCapture log;
    audioFader* f = world.CreateEntity("Mute")->Add<audioFader>();
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "has no audio source"), 1);
    // Fade, IsPlaying and Clip must all stay callable without a source; the request is dropped and
    // the clip reads as null.
    f->Fade(MakeClip("A", 1.0), 1.0f, true);
    world.StepFrames(3);
    EXPECT_FALSE(f->IsPlaying());
    EXPECT_EQ(f->Clip(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// musicPlayer.

struct MusicWorld {
    // The seed goes to the world, so a test can try several sequences of random picks and get the
    // same ones on every run. The player shares its entity with the source and the fader it works
    // through.
    explicit MusicWorld(std::vector<engine::AudioClipPtr> loops, uint64_t seed = 1) : world(seed) {
        engine::World::BuildScope build(world);
        engine::Entity* e = world.CreateEntity("Music");
        e->Add<engine::AudioSource>();
        e->Add<audioFader>();
        player = e->Add<musicPlayer>();
        player->settings.tensionLoops = std::move(loops);
    }
    // The clips started over `frames` frames, in order.
    std::vector<std::string> Run(int frames) {
        std::vector<std::string> started;
        engine::AudioClipPtr current;
        for (int i = 0; i < frames; ++i) {
            world.Step(kDt);
            const engine::AudioClipPtr& now = player->fader()->Clip();
            // A start is recognised as a change of the fader's clip between two frames. Frames
            // without a clip add no entry, but they reset what the next frame is compared with.
            if (now && now != current) started.push_back(now->Name());
            current = now;
        }
        return started;
    }

    engine::TestWorld world;
    musicPlayer* player = nullptr;
};

TEST(AudioMusicPlayer, TwoLoopsAlternate) {
    MusicWorld m({MakeClip("Tension1", 0.2), MakeClip("Tension2", 0.2)});
    // 150 frames are 3 s. Ten starts in that time allow 0.3 s for each loop of 0.2 s, which leaves
    // room for the change from one to the next.
    const std::vector<std::string> started = m.Run(150);
    ASSERT_GE(started.size(), 10u);
    // With two loops only slot 1 is left to pick, and the picked loop moves to slot 0. The first
    // pick is therefore Tension2, the second Tension1, and so on, whatever the seed.
    EXPECT_EQ(started[0], "Tension2") << "slot 0 is never picked";
    for (size_t i = 1; i < started.size(); ++i) EXPECT_NE(started[i], started[i - 1]) << i;
    EXPECT_FLOAT_EQ(m.player->fader()->NextClipVolume(), 0.5f);
    // The player asks for a clip that does not loop, so that it comes to an end and the next one
    // can be picked.
    EXPECT_FALSE(m.player->fader()->Loop());
}

TEST(AudioMusicPlayer, NoLoopComesTwiceInARowAndEveryLoopGetsItsTurn) {
    for (uint64_t seed : {1u, 2u, 3u, 42u}) {
        MusicWorld m({MakeClip("A", 0.1), MakeClip("B", 0.1), MakeClip("C", 0.1), MakeClip("D", 0.1)}, seed);
        // 600 frames are 12 s, enough for over 40 starts of a 0.1 s loop, so that all four loops
        // can be expected to appear for each of these seeds.
        const std::vector<std::string> started = m.Run(600);
        ASSERT_GE(started.size(), 40u) << "seed " << seed;
        for (size_t i = 1; i < started.size(); ++i) EXPECT_NE(started[i], started[i - 1]) << "seed " << seed;
        EXPECT_EQ(std::set<std::string>(started.begin(), started.end()).size(), 4u) << "seed " << seed;
        // Slot 0 holds what plays now.
        EXPECT_EQ(m.player->settings.tensionLoops[0], m.player->fader()->Clip());
    }
}

TEST(AudioMusicPlayer, FewerThanTwoLoopsIsToldOnceAndPlaysNothing) {
    LogCapture log;
    MusicWorld m({MakeClip("Only", 0.2)});
    // Twenty frames run with too few loops, so the count of one below also shows that the warning
    // is not repeated in each frame.
    EXPECT_TRUE(m.Run(20).empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "needs at least two tension loops"), 1);
}

TEST(AudioMusicPlayer, WithoutAFaderItSaysSo) {
    engine::TestWorld world;
    LogCapture log;
    musicPlayer* p = world.CreateEntity("Music")->Add<musicPlayer>();
    p->settings.tensionLoops = {MakeClip("A", 0.2), MakeClip("B", 0.2)};
    world.StepFrames(5);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "has no audioFader"), 1);
}

TEST(AudioMusicPlayer, TheMusicHelperBuildsAPlayerOnTheMusicTrack) {
    engine::TestWorld world;
    const SoundList loops({MakeClip("A", 0.2), MakeClip("B", 0.2)});
    musicPlayer* p = AddMusicPlayer(world, loops);
    ASSERT_NE(p, nullptr);
    const engine::AudioSource* s = p->Get<engine::AudioSource>();
    ASSERT_NE(s, nullptr);
    // The helper has to route the source to the music group and make it fully two-dimensional, so
    // that the listener's position does not affect it.
    EXPECT_EQ(s->settings.mixerGroup, "Music");
    EXPECT_EQ(s->settings.spatialBlend, 0.0f);
    EXPECT_EQ(p->settings.tensionLoops.size(), 2u);
    // One frame is enough: the player picks and starts its first loop in the first step after it
    // is built.
    world.Step(kDt);
    EXPECT_TRUE(p->fader()->IsPlaying());
}

// ---------------------------------------------------------------------------------------------
// randompitch.

TEST(AudioRandomPitch, PlaysItsClipAtAPitchBetweenNinetyAndAHundredAndTenPercent) {
    std::set<float> pitches;
    // Each seed gets a fresh world and so a draw of its own. More than 15 different values out of
    // 20 are required, which tolerates a few equal draws but not a constant pitch.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::TestWorld world(seed);
        engine::Entity* e = world.CreateEntity("Radio");
        randompitch* r = e->Add<randompitch>();
        // The source and the clip are set after the component is added but before the first step,
        // because the component uses them in that step.
        r->settings.myaudio = e->Add<engine::AudioSource>();
        r->settings.clip = MakeClip("Static", 1.0);
        world.Step(kDt);
        const engine::AudioSource* s = r->settings.myaudio.Get();
        EXPECT_EQ(s->Clip(), r->settings.clip);
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_GE(s->settings.pitch, 0.9f);
        EXPECT_LE(s->settings.pitch, 1.1f);
        pitches.insert(s->settings.pitch);
    }
    EXPECT_GT(pitches.size(), 15u) << "the pitch is drawn, not fixed";
}

TEST(AudioRandomPitch, WithoutASourceItSaysSo) {
    engine::TestWorld world;
    LogCapture log;
    world.CreateEntity("Radio")->Add<randompitch>();
    world.Step(kDt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "has no audio source set"), 1);
}

// ---------------------------------------------------------------------------------------------
// SoundList.

TEST(AudioSoundList, ReadsLikeAList) {
    const auto a = MakeClip("A", 1), b = MakeClip("B", 1), other = MakeClip("Other", 1);
    // The clip a is held twice on purpose: IndexOf must return the first position, while iterating
    // and copying must keep both.
    const SoundList list({a, b, a});
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.IsReadOnly());
    EXPECT_EQ(list[1], b);
    EXPECT_EQ(list.IndexOf(a), 0) << "the first index holding it";
    EXPECT_EQ(list.IndexOf(b), 1);
    EXPECT_EQ(list.IndexOf(other), -1);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    EXPECT_TRUE(list.Contains(b));
    EXPECT_FALSE(list.Contains(other));
    EXPECT_FALSE(list.Contains(nullptr));
    std::vector<std::string> names;
    for (const engine::AudioClipPtr& c : list) names.push_back(c->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "A"}));

    std::vector<engine::AudioClipPtr> array(5);
    // Three clips copied from index 2 fill slots 2, 3 and 4, an exact fit for five slots. The
    // slots before the start index stay untouched.
    EXPECT_TRUE(list.CopyTo(array, 2));
    EXPECT_EQ(array[0], nullptr);
    EXPECT_EQ(array[2], a);
    EXPECT_EQ(array[4], a);
    // The capture starts only here, so the four errors counted at the end are the two refused
    // copies and the two reads out of range.
    LogCapture log;
    // From index 2 this array has only two slots left for three clips. The copy is refused as a
    // whole and writes no part of the list.
    std::vector<engine::AudioClipPtr> small(4);
    EXPECT_FALSE(list.CopyTo(small, 2));
    EXPECT_FALSE(list.CopyTo(small, -1));
    EXPECT_EQ(small[2], nullptr);
    // An index just past the end or below zero gives a null clip and an error in the log.
    EXPECT_EQ(list[3], nullptr);
    EXPECT_EQ(list[-1], nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "SoundList:"), 4);
}

TEST(AudioSoundList, EveryChangeIsRefusedAsReadOnly) {
    const auto a = MakeClip("A", 1), b = MakeClip("B", 1);
    SoundList list({a, b});
    // Each entry wraps one changing call behind the same signature, so a single loop can hold them
    // all to the same rule. A new changing method needs a row here.
    const std::pair<const char*, std::function<bool(SoundList&)>> changes[] = {
        {"Set", [&](SoundList& l) { return l.Set(0, b); }},
        {"Insert", [&](SoundList& l) { return l.Insert(0, b); }},
        {"RemoveAt", [](SoundList& l) { return l.RemoveAt(0); }},
        {"Add", [&](SoundList& l) { return l.Add(b); }},
        {"Clear", [](SoundList& l) { return l.Clear(); }},
        {"Remove", [&](SoundList& l) { return l.Remove(a); }},
    };
    for (const auto& [name, change] : changes) {
        // A new capture in each round ties the single expected error to that one call.
        LogCapture log;
        EXPECT_FALSE(change(list)) << name;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Sound List is read only"), 1) << name;
        EXPECT_EQ(list.Count(), 2) << name;
        EXPECT_EQ(list[0], a) << name;
        EXPECT_EQ(list[1], b) << name;
    }
}

// ---------------------------------------------------------------------------------------------
// The audio manager's diagnostic.

TEST(AudioManagerDiagnostic, FadesTheZombiesTrackUpAndPlaysEverySecondOnThePlayerTrack) {
    audio_test::AudioWorld w(4);
    engine::Entity* e = w.world.CreateEntity("AudioManagerTest");
    e->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    AudioManagerTest* t = e->Add<AudioManagerTest>();
    t->settings.clip = MakeClip("Beep", 0.1);
    w.world.Step(kDt);  // its start
    EXPECT_TRUE(w.manager->IsFading("Zombies"));
    w.world.StepFrames(125);  // 2.5 s of fade: it takes its first step in the frame after its start
    EXPECT_NEAR(w.manager->GetTrackVolume("Zombies"), 5.0f, 1e-3f);
    EXPECT_EQ(w.manager->LastId(), 2u) << "at 1 s and 2 s";
    // The fade rises by 2 a second, so it read 5 after 2.5 s and reaches 10 after 5 s. The sounds
    // at 3, 4 and 5 s take the last id from 2 to 5.
    w.world.StepFrames(125);
    EXPECT_EQ(w.manager->GetTrackVolume("Zombies"), 10.0f);
    EXPECT_EQ(w.manager->LastId(), 5u);
    // The fifth sound began at 5 s and lasts 0.1 s, so it is still playing at this moment and its
    // voice can be looked up by id.
    const Morvane::AudioPoolItem* v = w.manager->FindPlaying(5);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Source->settings.mixerGroup, "Player");
    EXPECT_FLOAT_EQ(v->Source->settings.volume, 0.5f);
    EXPECT_EQ(v->Source->settings.spatialBlend, 0.0f);
    // The voice is placed where the diagnostic's entity stands, although a spatial blend of zero
    // makes the sound two-dimensional.
    EXPECT_EQ(v->entity->GetTransform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST(AudioManagerDiagnostic, WithoutAManagerItDoesNothing) {
    engine::TestWorld world;
    AudioManagerTest* t = world.CreateEntity("AudioManagerTest")->Add<AudioManagerTest>();
    t->settings.clip = MakeClip("Beep", 0.1);
    // There is nothing to compare here: the test passes if 200 frames, 4 s and so several of the
    // one-second marks, run without a manager and without a crash.
    world.StepFrames(200);
}

}  // namespace
