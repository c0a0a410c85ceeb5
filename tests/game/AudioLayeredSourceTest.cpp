// Layered audio sources: the highest playing layer is heard, a looping layer under a one-shot
// comes back from where its own time got to, redrawing the same clip keeps the phase, stops,
// mutes (per layer and all), restarts, empty banks, routing, pauses and one source per
// character.
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/audio/LayeredAudioSource.h"

namespace {

using audio_test::AudioWorld;
using audio_test::kDt;
using audio_test::MakeClip;
using audio_test::MakeCollection;
using Morvane::LayeredAudioSource;

// Fixture for the single-character tests: one zombie with one audio source, which the manager
// wraps in three layers. Tests ask for sounds with Play, Stop or Mute, then step the world,
// because most requests reach the source on the next frame. A frame, kDt, is 0.02 s, so frame
// counts below turn into seconds by that factor.
class AudioLayered : public ::testing::Test {
protected:
    AudioLayered() : w(1) {
        character = w.world.CreateEntity("Zombie");
        source = character->Add<engine::AudioSource>();
        // Cast down to the concrete class because the tests read layer state through it. Three
        // layers make 0 to 2 the valid indices, and the out-of-range test relies on that.
        layered = dynamic_cast<LayeredAudioSource*>(w.manager->RegisterLayeredAudioSource(source, 3));
    }

    AudioWorld w;
    engine::Entity* character = nullptr;
    engine::AudioSource* source = nullptr;
    LayeredAudioSource* layered = nullptr;
};

// The frame that draws a clip puts its layer at time 0, and later frames add 0.02 s. Layer 0 is
// therefore at 0.5 s after the 25 further frames and at 0.52 s when the scream starts on layer 2.
TEST_F(AudioLayered, ALoopUnderAOneShotComesBackFromWhereItsOwnTimeGotTo) {
    const auto groan = MakeClip("Groan", 1.0);
    const auto scream = MakeClip("Scream", 0.3);
    const auto idle = MakeCollection("Zombies", {{groan}}, 0.6f);
    const auto alert = MakeCollection("Zombies", {{scream}}, 0.9f);
    ASSERT_TRUE(layered->Play(idle, 0, 0, true));
    w.world.Step(kDt);
    EXPECT_EQ(layered->ActiveLayer(), 0);
    EXPECT_EQ(source->Clip(), groan);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->settings.volume, 0.6f);

    w.world.StepFrames(25);
    ASSERT_TRUE(layered->Play(alert, 0, 2, false));
    w.world.Step(kDt);
    EXPECT_EQ(layered->ActiveLayer(), 2);
    EXPECT_EQ(source->Clip(), scream);
    EXPECT_NEAR(source->Time(), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(source->settings.volume, 0.9f);

    // The 0.3 s scream needs about 16 frames to run past its end, so the limit of 30 leaves room
    // without letting a stuck layer hang the test.
    ASSERT_TRUE(w.world.StepUntil([&] { return layered->ActiveLayer() != 2; }, 30));
    EXPECT_EQ(layered->ActiveLayer(), 0);
    EXPECT_EQ(source->Clip(), groan);
    // Worked through: 0.52 s when the scream began plus some 0.32 s of scream gives about 0.84 s.
    // A layer that stood still while unheard would read about 0.52 s and fail here.
    EXPECT_GT(layered->Layer(0).Time, 0.8f) << "layer 0 kept counting while layer 2 was heard";
    EXPECT_NEAR(source->Time(), layered->Layer(0).Time, 1e-4f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->settings.volume, 0.6f);
    EXPECT_EQ(layered->Layer(2).Collection, nullptr) << "the one-shot layer went idle";
}

// The bank holds a single clip, so a redraw can only pick that clip again. The overshoot is
// carried over: 0.12 s into a 0.1 s clip becomes 0.02 s.
TEST_F(AudioLayered, RedrawingTheSameClipKeepsThePhase) {
    const auto step = MakeClip("Step", 0.1);
    ASSERT_TRUE(layered->Play(MakeCollection("Zombies", {{step}}), 0, 0, true));
    w.world.Step(kDt);
    EXPECT_EQ(layered->Layer(0).Time, 0.0f);
    w.world.StepFrames(5);  // 0.1 s: the clip's whole length, still playing
    EXPECT_EQ(layered->Layer(0).Clip, step);
    w.world.Step(kDt);  // 0.12 s: past the end, the same clip is drawn again
    EXPECT_NEAR(layered->Layer(0).Time, 0.02f, 1e-5f);
    EXPECT_NEAR(source->Time(), 0.02f, 1e-5f) << "restarted at the kept phase, not at 0";
    EXPECT_TRUE(source->IsPlaying());
}

// The two clips differ in length so that redraws fall on different frames. From time 0, A runs out
// after 6 frames (0.12 s) and B after 8 (0.16 s), so 400 frames hold about fifty redraws or more.
TEST_F(AudioLayered, ADifferentClipStartsAtZeroAndTheSameOneAtThePhase) {
    const auto a = MakeClip("A", 0.1);
    const auto b = MakeClip("B", 0.15);
    ASSERT_TRUE(layered->Play(MakeCollection("Zombies", {{a, b}}), 0, 0, true));
    w.world.Step(kDt);
    int same = 0, different = 0;
    for (int frame = 0; frame < 400; ++frame) {
        // Clip, time and duration have to be read before the step, since a redraw overwrites all
        // three. The expected time is what the layer would reach if nothing were redrawn.
        const engine::AudioClipPtr before = layered->Layer(0).Clip;
        const float expected = layered->Layer(0).Time + kDt;
        const float duration = layered->Layer(0).Duration;
        w.world.Step(kDt);
        if (expected <= duration) continue;  // no redraw this frame
        if (layered->Layer(0).Clip == before) {
            ++same;
            // The phase is the time left over after whole clip lengths: A reaching 0.12 s goes on
            // at 0.02 s. A different clip has no phase to keep and must read exactly 0.
            EXPECT_NEAR(layered->Layer(0).Time, std::fmod(expected, before->LengthSeconds()), 1e-5f);
        } else {
            ++different;
            EXPECT_EQ(layered->Layer(0).Time, 0.0f);
        }
        EXPECT_EQ(source->Clip(), layered->Layer(0).Clip);
    }
    // Without these two counts the loop could pass while one of its branches had never run.
    EXPECT_GT(same, 0);
    EXPECT_GT(different, 0);
}

TEST_F(AudioLayered, StoppingTheOnlyLayerStopsTheSource) {
    ASSERT_TRUE(layered->Play(MakeCollection("Zombies", {{MakeClip("Groan", 1.0)}}), 0, 1, true));
    w.world.StepFrames(3);
    ASSERT_TRUE(source->IsPlaying());
    // Stop works in two stages. The looping flag drops at once, while the source goes quiet and
    // the layer loses its collection on the next step.
    layered->Stop(1);
    EXPECT_FALSE(layered->Layer(1).Looping);
    w.world.Step(kDt);
    EXPECT_EQ(layered->ActiveLayer(), -1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Clip(), nullptr);
    EXPECT_EQ(layered->Layer(1).Collection, nullptr);
}

// Bank 0 is empty and bank 1 holds the clip, so hearing anything shows that the bank index is
// honoured. It also makes the later check that Bank is back at 0 meaningful.
TEST_F(AudioLayered, AOneShotLayerEndsOnItsOwn) {
    const auto c = MakeCollection("Zombies", {{}, {MakeClip("Attack", 0.1)}});
    ASSERT_TRUE(layered->Play(c, 1, 1, false));
    w.world.Step(kDt);
    EXPECT_EQ(layered->ActiveLayer(), 1);
    ASSERT_TRUE(w.world.StepUntil([&] { return layered->ActiveLayer() == -1; }, 10));
    EXPECT_EQ(source->Clip(), nullptr);
    const Morvane::AudioLayer& l = layered->Layer(1);
    EXPECT_EQ(l.Collection, nullptr);
    EXPECT_EQ(l.Clip, nullptr);
    EXPECT_EQ(l.Bank, 0);
    EXPECT_FALSE(l.Looping);
    EXPECT_EQ(l.Time, 0.0f);
    EXPECT_EQ(l.Duration, 0.0f);
}

// Mute has two forms: with an index it sets one layer, and with just a flag it sets them all.
// Muting changes the volume and not playback, so unmuting brings back the collection's own volume,
// 0.7 here.
TEST_F(AudioLayered, MutingTakesEffectWithinAFramePerLayerOrForAll) {
    const auto low = MakeCollection("Zombies", {{MakeClip("Groan", 1.0)}}, 0.7f);
    const auto high = MakeCollection("Zombies", {{MakeClip("Chew", 1.0)}}, 0.4f);
    layered->Play(low, 0, 0, true);
    w.world.Step(kDt);
    EXPECT_FLOAT_EQ(source->settings.volume, 0.7f);
    layered->Mute(0, true);
    w.world.Step(kDt);
    EXPECT_EQ(source->settings.volume, 0.0f);
    EXPECT_TRUE(source->IsPlaying()) << "muted, not stopped";
    layered->Mute(0, false);
    w.world.Step(kDt);
    EXPECT_FLOAT_EQ(source->settings.volume, 0.7f);

    // A muted lower layer does not silence the higher one that is heard.
    layered->Mute(0, true);
    layered->Play(high, 0, 1, true);
    w.world.Step(kDt);
    EXPECT_EQ(layered->ActiveLayer(), 1);
    EXPECT_FLOAT_EQ(source->settings.volume, 0.4f);

    layered->Mute(true);
    w.world.Step(kDt);
    EXPECT_EQ(source->settings.volume, 0.0f);
    for (int i = 0; i < layered->LayerCount(); ++i) EXPECT_TRUE(layered->Layer(i).Muted) << i;
    layered->Mute(false);
    w.world.Step(kDt);
    EXPECT_FLOAT_EQ(source->settings.volume, 0.4f);

    // Playing something new on a layer unmutes it.
    layered->Mute(2, true);
    layered->Play(low, 0, 2, false);
    // No step comes between Play and this check, so it is Play itself that clears the flag and not
    // the next frame.
    EXPECT_FALSE(layered->Layer(2).Muted);
}

// A request counts as the same when collection, bank, layer and looping flag all match. It still
// returns true, but leaves the layer's time alone, so callers may repeat it each frame.
TEST_F(AudioLayered, AskingAgainForWhatPlaysDoesNotRestartIt) {
    const auto c = MakeCollection("Zombies", {{MakeClip("Groan", 1.0)}, {MakeClip("Scream", 1.0)}});
    layered->Play(c, 0, 0, true);
    w.world.StepFrames(10);
    const float t = layered->Layer(0).Time;
    // Ten frames bring the layer to 0.18 s. It has to be clearly past 0 here, or a restart would
    // go unnoticed in the next checks.
    ASSERT_GT(t, 0.1f);
    EXPECT_TRUE(layered->Play(c, 0, 0, true));
    EXPECT_EQ(layered->Layer(0).Time, t);
    w.world.Step(kDt);
    EXPECT_NEAR(layered->Layer(0).Time, t + kDt, 1e-6f);

    // Another bank (or looping flag) starts over.
    EXPECT_TRUE(layered->Play(c, 1, 0, true));
    // The new request empties the layer at once, but the clip is drawn on the next step. Until
    // then the layer has a collection and no clip.
    EXPECT_EQ(layered->Layer(0).Time, 0.0f);
    EXPECT_EQ(layered->Layer(0).Clip, nullptr);
    w.world.Step(kDt);
    EXPECT_EQ(source->ClipName(), "Scream");
}

// Play reports a bad index by returning false, while Stop and Mute have no result and just do
// nothing. The final loop shows that no bad index spilled over onto a real layer.
TEST_F(AudioLayered, LayerIndicesBeyondTheLayersAreRefusedOrIgnored) {
    const auto c = MakeCollection("Zombies", {{MakeClip("Groan", 1.0)}});
    EXPECT_FALSE(layered->Play(c, 0, 3, true));
    EXPECT_FALSE(layered->Play(c, 0, -1, true));
    layered->Stop(3);
    layered->Stop(-1);
    layered->Mute(7, true);
    layered->Mute(-2, true);
    w.world.Step(kDt);
    EXPECT_EQ(layered->ActiveLayer(), -1);
    for (int i = 0; i < layered->LayerCount(); ++i) EXPECT_FALSE(layered->Layer(i).Muted);
}

// Layer 0 asks for a bank that exists but is empty, layer 1 for bank 5 of a collection with one
// bank. Play accepts both, and a layer without a clip is never the active one.
TEST_F(AudioLayered, AnEmptyOrMissingBankLeavesTheLayerWaitingInSilence) {
    const auto c = MakeCollection("Zombies", {{}});
    ASSERT_TRUE(layered->Play(c, 0, 0, true));
    ASSERT_TRUE(layered->Play(c, 5, 1, true));
    w.world.StepFrames(5);
    EXPECT_EQ(layered->ActiveLayer(), -1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(layered->Layer(0).Collection, c) << "left as it is, not retired";
    EXPECT_EQ(layered->Layer(0).Clip, nullptr);
}

TEST_F(AudioLayered, TheSourceIsRoutedToTheCollectionsTrackAndPlaysItsBlend) {
    // Set to true beforehand so that the later check proves the flag is switched off. A looping
    // source would repeat its clip by itself and never leave the layers to redraw.
    source->settings.loop = true;
    layered->Play(MakeCollection("Zombies", {{MakeClip("Groan", 1.0)}}, 0.5f, 0.75f), 0, 0, true);
    w.world.Step(kDt);
    EXPECT_EQ(source->settings.mixerGroup, "Zombies");
    EXPECT_FLOAT_EQ(source->settings.spatialBlend, 0.75f);
    EXPECT_FALSE(source->settings.loop) << "the layers do the looping";
    // A collection on a track the mixer lacks plays through the master.
    layered->Play(MakeCollection("Nowhere", {{MakeClip("Odd", 1.0)}}), 0, 2, true);
    w.world.Step(kDt);
    EXPECT_EQ(source->settings.mixerGroup, "");
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioLayered, WhilePausedTheLayersStandStill) {
    layered->Play(MakeCollection("Zombies", {{MakeClip("Groan", 1.0)}}), 0, 0, true);
    w.world.StepFrames(5);
    const float t = layered->Layer(0).Time;
    w.world.GetTime().SetTimeScale(0.0f);
    // Fifty frames are 1 s of real time, as long as the clip itself. Layers counting real time
    // would have moved far from the 0.08 s they had reached.
    w.world.StepFrames(50);
    EXPECT_EQ(layered->Layer(0).Time, t);
    EXPECT_EQ(layered->ActiveLayer(), 0);
}

// Layers go on updating while the character is inactive, so the clip is already set on the source.
// The log check shows that the source was not even asked to play, which is stricter than finding
// it silent.
TEST_F(AudioLayered, AnInactiveCharacterIsSetUpWithoutPlaying) {
    character->Activate(false);
    engine::LogCapture log;
    layered->Play(MakeCollection("Zombies", {{MakeClip("Groan", 1.0)}}), 0, 0, true);
    w.world.StepFrames(3);
    EXPECT_EQ(layered->ActiveLayer(), 0);
    EXPECT_EQ(source->ClipName(), "Groan");
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Count("cannot play"), 0);
}

// The layer counts differ on purpose: layer 3 exists for the second character but not for the
// first. Muting all layers of one must leave the other at its full volume of 1.
TEST(AudioLayeredCharacters, EachCharacterHasItsOwnLayers) {
    AudioWorld w(1);
    engine::AudioSource* a = w.world.CreateEntity("ZombieA")->Add<engine::AudioSource>();
    engine::AudioSource* b = w.world.CreateEntity("ZombieB")->Add<engine::AudioSource>();
    auto* la = dynamic_cast<LayeredAudioSource*>(w.manager->RegisterLayeredAudioSource(a, 2));
    auto* lb = dynamic_cast<LayeredAudioSource*>(w.manager->RegisterLayeredAudioSource(b, 4));
    ASSERT_NE(la, nullptr);
    ASSERT_NE(lb, nullptr);
    la->Play(MakeCollection("Zombies", {{MakeClip("Groan", 1.0)}}), 0, 1, true);
    lb->Play(MakeCollection("Zombies", {{MakeClip("Chew", 1.0)}}), 0, 3, true);
    w.world.Step(kDt);
    EXPECT_EQ(a->ClipName(), "Groan");
    EXPECT_EQ(b->ClipName(), "Chew");
    EXPECT_EQ(la->ActiveLayer(), 1);
    EXPECT_EQ(lb->ActiveLayer(), 3);
    la->Mute(true);
    w.world.Step(kDt);
    EXPECT_EQ(a->settings.volume, 0.0f);
    EXPECT_FLOAT_EQ(b->settings.volume, 1.0f);
    EXPECT_EQ(lb->LayerCount(), 4);
}

}  // namespace
