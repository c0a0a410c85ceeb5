// The clip player: play, stop, cross-fade, queue, wrap modes, speed, states by name, events,
// curves, posing children by name, update modes and clips from the library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "AnimTestSupport.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"

using engine::ClipPlayer;
using engine::WrapMode;

namespace {

// Room for the float error of adding many steps of 0.02 s, the frame length that the comments on
// the frame counts below assume.
constexpr float kTol = 1e-4f;

// A pistol: the player on the weapon, the slide below a body.
struct Pistol {
    engine::Entity* entity = nullptr;
    // Stays null when Make is called without bones, so those tests must not read it.
    engine::Entity* slide = nullptr;
    ClipPlayer* player = nullptr;
};

// Googletest builds a new fixture for each test, so no clip, time scale or library carries over
// from one to the next.
struct ClipPlayerFixture : testing::Test {
    engine::TestWorld world;

    Pistol Make(bool withBones = true) {
        Pistol p;
        p.entity = world.CreateEntity("pistol");
        if (withBones) {
            engine::Entity* body = world.CreateEntity("Body", p.entity);
            // The slide is two levels below the player, so posing it shows that bones are found by
            // name among deeper descendants, not just direct children.
            p.slide = world.CreateEntity("Slide", body);
            p.slide->GetTransform().SetLocalPosition({0, 0.03f, 0});
        }
        p.player = p.entity->Add<ClipPlayer>();
        // Turned off so that nothing plays until the test asks for it.
        p.player->settings.playAutomatically = false;
        // Slide back 4 cm and home again over 0.2 s; an event when the case flies.
        p.player->AddClip(animtest::Clip(R"({"name": "fire", "rig": "generic", "length": 0.2,
            "bones": {"Slide": {"position": [[0, 0, 0.03, 0], [0.1, 0, 0.03, -0.04], [0.2, 0, 0.03, 0]]}},
            "events": [{"time": 0.1, "function": "Eject"}]})"));
        // The slide stays at z = -0.02 for the whole clip, while idle keeps it at 0. In a blend of
        // the two, its z therefore shows the weight of reload directly.
        p.player->AddClip(animtest::Clip(R"({"name": "reload", "rig": "generic", "length": 1.0,
            "bones": {"Slide": {"position": [[0, 0, 0.03, -0.02], [1, 0, 0.03, -0.02]]}}})"));
        p.player->AddClip(animtest::Clip(R"({"name": "idle", "rig": "generic", "length": 2.0, "loop": true,
            "bones": {"Slide": {"position": [[0, 0, 0.03, 0], [2, 0, 0.03, 0]]}},
            "curves": {"Sway": {"keys": [[0, 0], [1, 1], [2, 0]]}}})"));
        return p;
    }
};

TEST_F(ClipPlayerFixture, PlayRunsOnceAndStopsAtTheEndKeepingTheLastPose) {
    Pistol p = Make();
    EXPECT_EQ(p.player->ClipCount(), 3);
    EXPECT_FALSE(p.player->IsPlaying());
    ASSERT_TRUE(p.player->Play("fire"));
    EXPECT_TRUE(p.player->IsPlaying());
    EXPECT_TRUE(p.player->IsPlaying("fire"));
    EXPECT_FALSE(p.player->IsPlaying("reload"));
    world.StepFrames(5);  // 0.1 s: the slide is all the way back
    // The key at 0.1 s puts the slide at z = -0.04, and 0.1 of 0.2 s is a normalized time of 0.5.
    EXPECT_NEAR(p.slide->GetTransform().LocalPosition().z, -0.04f, kTol);
    EXPECT_NEAR(p.player->State("fire")->NormalizedTime(), 0.5f, kTol);
    world.StepFrames(4);
    // After nine frames the clip is at 0.18 s and still running; the tenth brings it to its end.
    EXPECT_TRUE(p.player->IsPlaying("fire"));
    world.StepFrames(1);  // 0.2 s
    EXPECT_FALSE(p.player->IsPlaying());
    EXPECT_NEAR(p.slide->GetTransform().LocalPosition().z, 0.0f, kTol);
    // Ending rewinds the state's time to 0, but the last pose stays on the slide.
    EXPECT_FLOAT_EQ(p.player->State("fire")->time, 0.0f);
}

TEST_F(ClipPlayerFixture, PlayStopsTheOthersAndDoesNotRewindAPlayingClip) {
    Pistol p = Make();
    p.player->Play("idle");
    world.StepFrames(10);
    // Playing a clip that is already playing leaves its time alone, so it stays at the 0.2 s
    // reached in ten frames.
    p.player->Play("idle");
    EXPECT_NEAR(p.player->State("idle")->time, 0.2f, kTol);
    p.player->Play("reload");
    EXPECT_FALSE(p.player->IsPlaying("idle"));
    // Play switches at once, with full weight and no fade; BlendTo is the call that fades.
    EXPECT_FLOAT_EQ(p.player->State("reload")->weight, 1.0f);
    world.Step(0.02f);
    EXPECT_NEAR(p.slide->GetTransform().LocalPosition().z, -0.02f, kTol);
    p.player->Stop();
    EXPECT_FALSE(p.player->IsPlaying());
    // An unknown clip name is reported by the return value.
    EXPECT_FALSE(p.player->Play("nope"));
}

TEST_F(ClipPlayerFixture, BlendToMovesTheWeightsOverTheFadeLength) {
    Pistol p = Make();
    p.player->Play("idle");
    world.Step(0.02f);
    p.player->BlendTo("reload", 0.5f);
    world.StepFrames(13);  // 0.26 s
    EXPECT_TRUE(p.player->IsPlaying("idle"));
    // Thirteen frames are 0.26 s of a 0.5 s fade: 0.26 / 0.5 = 0.52 for reload and 0.48 for idle.
    // The slide follows the weights to -0.02 * 0.52 = -0.0104.
    EXPECT_NEAR((*p.player)["reload"].weight, 0.52f, 1e-3f);
    EXPECT_NEAR((*p.player)["idle"].weight, 0.48f, 1e-3f);
    EXPECT_NEAR(p.slide->GetTransform().LocalPosition().z, -0.02f * 0.52f, 1e-4f);
    world.StepFrames(12);  // 0.5 s
    // A clip that has been faded out completely is stopped, not left running at zero weight.
    EXPECT_FALSE(p.player->IsPlaying("idle"));
    EXPECT_TRUE(p.player->IsPlaying("reload"));
    EXPECT_FLOAT_EQ((*p.player)["reload"].weight, 1.0f);
    EXPECT_NEAR(p.slide->GetTransform().LocalPosition().z, -0.02f, kTol);
}

TEST_F(ClipPlayerFixture, PlayQueuedWaitsForWhatIsPlaying) {
    Pistol p = Make();
    p.player->Play("fire");
    p.player->PlayQueued("reload");
    // The same clip can be queued while it is still playing; it gets a turn of its own after
    // reload.
    p.player->PlayQueued("fire");
    EXPECT_FALSE(p.player->IsPlaying("reload"));
    world.StepFrames(10);  // fire ends
    // The next clip is already playing in the frame in which the one before it ends, so there is
    // no frame without a clip between them.
    EXPECT_TRUE(p.player->IsPlaying("reload"));
    world.StepFrames(50);  // reload ends
    EXPECT_TRUE(p.player->IsPlaying("fire"));
    world.StepFrames(10);
    EXPECT_FALSE(p.player->IsPlaying());
    // With nothing playing it starts at once.
    p.player->PlayQueued("idle");
    EXPECT_TRUE(p.player->IsPlaying("idle"));
}

TEST_F(ClipPlayerFixture, WrapModesAndSpeed) {
    Pistol p = Make();
    // This is a reference to the player's own state, so the changes made through it below take
    // effect in playback.
    engine::ClipState& fire = (*p.player)["fire"];
    // Without an override the clip's own loop flag decides: fire has none and plays once, idle
    // sets it and loops.
    EXPECT_EQ(fire.EffectiveWrap(), WrapMode::Once);
    EXPECT_EQ((*p.player)["idle"].EffectiveWrap(), WrapMode::Loop);
    EXPECT_FLOAT_EQ(fire.Length(), 0.2f);
    fire.wrapMode = WrapMode::ClampForever;
    p.player->Play("fire");
    world.StepFrames(20);
    EXPECT_TRUE(p.player->IsPlaying("fire"));
    // Under ClampForever the time runs on past the end, 0.4 s of a 0.2 s clip giving 2.0, while
    // the pose stays on the last key and the clip counts as playing.
    EXPECT_NEAR(fire.NormalizedTime(), 2.0f, 1e-3f);
    EXPECT_NEAR(p.slide->GetTransform().LocalPosition().z, 0.0f, kTol);  // held at the end
    fire.wrapMode = WrapMode::Loop;
    fire.SetNormalizedTime(0.25f);
    world.StepFrames(5);  // 0.35 of a 0.2 s loop = 0.15 in
    // A normalized 0.25 is 0.05 s, and five frames bring it to 0.15 s. That is halfway from the
    // key at -0.04 to the one at 0, hence -0.02.
    EXPECT_NEAR(p.slide->GetTransform().LocalPosition().z, -0.02f, kTol);
    fire.wrapMode = WrapMode::Default;
    // Stop also rewinds. Without that the next Play would start at 0.15 s and finish before the
    // four frames checked below.
    p.player->Stop();
    fire.speed = 2.0f;
    p.player->Play("fire");
    world.StepFrames(4);
    // At double speed four frames cover 0.16 s of the clip and the fifth reaches 0.2 s.
    EXPECT_TRUE(p.player->IsPlaying("fire"));
    world.StepFrames(1);  // 0.1 s at double speed
    EXPECT_FALSE(p.player->IsPlaying("fire"));
}

// Counts the messages the clips send to the weapon.
struct Ejector : engine::Component {
    int cases = 0;
    void Eject() { ++cases; }
    // The name registered here must match the event's function in the clip's JSON, as that string
    // is what connects the event to the method.
    static void DeclareReceivers(engine::Receivers<Ejector>& r) { r.Add("Eject", &Ejector::Eject); }
};

TEST_F(ClipPlayerFixture, EventsFireOncePerPlayAndCurvesAreReadable) {
    Pistol p = Make();
    Ejector* e = p.entity->Add<Ejector>();
    p.player->Play("fire");
    // Twenty frames go well past the end, so this also shows that the event does not repeat after
    // the clip has stopped.
    world.StepFrames(20);
    EXPECT_EQ(e->cases, 1);
    p.player->Play("fire");
    // The step jumps over both the event at 0.1 s and the end at 0.2 s. Events are found by the
    // span of time a frame covers, so none is lost to a slow frame.
    world.Step(0.25f);  // one long frame past the whole clip
    EXPECT_EQ(e->cases, 2);
    p.player->Play("idle");
    world.StepFrames(25);
    // After 25 frames idle is at 0.5 s, halfway between the Sway keys (0, 0) and (1, 1).
    EXPECT_NEAR(p.player->CurveValue("Sway"), 0.5f, 1e-3f);
    // A curve that does not exist gives the fallback passed by the caller.
    EXPECT_FLOAT_EQ(p.player->CurveValue("Nope", -1.0f), -1.0f);
}

TEST_F(ClipPlayerFixture, AnEventAtTheVeryEndFiresOnceBeforeTheClipStops) {
    Pistol p = Make();
    p.player->AddClip(animtest::Clip(R"({"name": "last", "rig": "generic", "length": 0.2,
        "curves": {"x": {"keys": [[0, 0]]}}, "events": [{"time": 0.2, "function": "Eject"}]})"));
    Ejector* e = p.entity->Add<Ejector>();
    p.player->Play("last");
    world.StepFrames(10);  // ten float steps of 0.02 fall a hair short of 0.2
    EXPECT_FALSE(p.player->IsPlaying());
    EXPECT_EQ(e->cases, 1);
    // The clip has stopped by now, so ten more frames must not deliver the event again.
    world.StepFrames(10);
    EXPECT_EQ(e->cases, 1);
}

// Code may wait for a clip to finish even if the entity has nothing to pose, so time advances and
// the clip ends after 50 frames as usual.
TEST_F(ClipPlayerFixture, WithoutMatchingBonesItOnlyKeepsTime) {
    Pistol p = Make(false);
    p.player->Play("reload");
    world.StepFrames(25);
    EXPECT_NEAR((*p.player)["reload"].NormalizedTime(), 0.5f, kTol);
    world.StepFrames(25);
    EXPECT_FALSE(p.player->IsPlaying());
}

TEST_F(ClipPlayerFixture, AnUnknownStateNameGivesADetachedState) {
    Pistol p = Make();
    engine::LogCapture log;
    // The index operator returns a reference and so cannot answer with null. An unknown name is
    // logged and gives a state the player does not know, where writes have no effect on playback.
    // State() is the way to test for a name.
    engine::ClipState& s = (*p.player)["laser"];
    s.speed = 9.0f;
    EXPECT_TRUE(log.Contains("\"laser\""));
    EXPECT_EQ(p.player->State("laser"), nullptr);
    EXPECT_FLOAT_EQ(s.Length(), 0.0f);
}

TEST_F(ClipPlayerFixture, UnscaledTimePlaysWhilePaused) {
    Pistol game = Make();
    Pistol screen = Make();
    screen.player->settings.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    // Scaled time stands still at 0, so the first pistol stays at its start while the one on
    // unscaled time advances by ten frames, 0.2 s.
    world.GetTime().SetTimeScale(0.0f);
    game.player->Play("reload");
    screen.player->Play("reload");
    world.StepFrames(10);
    EXPECT_FLOAT_EQ((*game.player)["reload"].time, 0.0f);
    EXPECT_NEAR((*screen.player)["reload"].time, 0.2f, kTol);
}

TEST_F(ClipPlayerFixture, PlaysItsDefaultClipWhenEnabledAndStopsWhenDisabled) {
    auto lib = std::make_shared<engine::AnimationLibrary>();
    lib->LoadFolder(animtest::ContentAnimationDir());
    // The library has to be set before the player looks up its clip names in the first frame.
    world.Module<engine::AnimationSystem>().SetLibrary(lib);
    engine::Entity* gun = world.CreateEntity("gun");
    engine::Entity* body = world.CreateEntity("Body", gun);
    auto* player = gun->Add<ClipPlayer>();
    player->settings.clipNames = {"weapon_draw", "weapon_fire", "weapon_holster", "nope"};
    player->settings.clip = "weapon_draw";
    engine::LogCapture log;
    world.Step(0.02f);  // the fields arrived after the first enable: the first frame starts the draw
    EXPECT_TRUE(player->IsPlaying("weapon_draw"));
    EXPECT_TRUE(log.Contains("\"nope\" not found"));
    // The unknown name is logged and left out, and the other three clips are still loaded.
    EXPECT_EQ(player->ClipCount(), 3);
    ASSERT_NE(player->DefaultClip(), nullptr);
    // This ties the test to the content folder: a weapon_draw of another length needs new numbers
    // here.
    EXPECT_FLOAT_EQ(player->DefaultClip()->length, 0.5f);
    world.StepSeconds(0.5f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(glm::length(body->GetTransform().LocalPosition()), 0.0f, 1e-4f);  // drawn: at rest
    gun->Activate(false);
    gun->Activate(true);
    // Enabling again starts the default clip at once, before a frame has run.
    EXPECT_TRUE(player->IsPlaying("weapon_draw"));
    world.Step(0.02f);
    EXPECT_LT(body->GetTransform().LocalPosition().y, -0.2f);  // starts from below
    player->Play("weapon_holster");
    gun->Activate(false);
    // Disabling stops whatever is playing, here a clip other than the default one.
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(ClipPlayerFixture, ACloneHasTheClipsAndPlaysOnItsOwn) {
    Pistol p = Make();
    p.player->Play("idle");
    engine::Entity* copy = world.Clone(*p.entity, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* player = copy->Get<ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->ClipCount(), 3);
    // The clone takes over the clips but not the playback, although idle was running on the
    // original.
    EXPECT_FALSE(player->IsPlaying());
    player->Play("reload");
    world.Step(0.02f);
    EXPECT_NEAR(copy->FindChild("Slide")->GetTransform().LocalPosition().z, -0.02f, kTol);
    // The original is still held at 0 by idle, so the clone's reload moved only its own slide.
    EXPECT_NEAR(p.slide->GetTransform().LocalPosition().z, 0.0f, kTol);
}

}  // namespace

namespace {

// A looping clip never "plays once": code waiting for a clip to end is not held by an idle sway.
TEST_F(ClipPlayerFixture, PlayingOnceCountsClipsThatEndNotLoops) {
    Pistol p = Make();
    EXPECT_FALSE(p.player->IsPlayingOnce());
    p.player->Play("idle");
    world.StepFrames(3);
    EXPECT_TRUE(p.player->IsPlaying());
    EXPECT_FALSE(p.player->IsPlayingOnce());
    // Play stops the idle loop as well, so the answer now depends on fire alone.
    p.player->Play("fire");
    EXPECT_TRUE(p.player->IsPlayingOnce());
    world.StepSeconds(0.3f);
    EXPECT_FALSE(p.player->IsPlayingOnce());
    // A clip made to loop by its wrap mode is a loop too.
    p.player->State("fire")->wrapMode = WrapMode::Loop;
    // The override is kept in the state across plays, so it applies to this new start.
    p.player->Play("fire");
    EXPECT_FALSE(p.player->IsPlayingOnce());
}

}  // namespace
