// The Animator: transitions by condition and exit time on the exact clock, triggers, any-state
// transitions, cross-fades and blend trees, layers, curves, events, root motion, behaviours,
// update modes, look-at and the IK pass, and bad assets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"

using animtest::Character;
using animtest::MakeCharacter;
using engine::Animator;
using engine::HumanBone;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Drives an Animator built from small JSON controllers and clips, steps it by known times, and
// compares states, parameters, bone yaws and messages with values worked out by hand. Controllers
// resolve their clip names against a clip library, MakeCharacter puts the result on an entity, and
// time then comes either from the world's step, which also runs the components, or from calling
// Update directly. Clips mostly hold one bone at a constant yaw, so a blend weight can be read
// back as an angle. Behaviours are created by name from a global registry, so the tests that need
// them register and unregister around their bodies and collect results in statics and globals that
// they clear first.
constexpr float kTol = 1e-3f;

// Yaw of a bone's local rotation in degrees (its +Z turned about Y).
float LocalYaw(const engine::Transform& t) {
    // Turning +Z and taking atan2(x, z) gives a signed angle in -180 to 180. A 90 degree yaw
    // carries +Z onto +X, so atan2(1, 0) reads 90. A pure pitch leaves x at 0 and reads as yaw 0
    // while it stays under 90 degrees.
    const glm::vec3 f = t.LocalRotation() * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

// The yaw a normalised weighted sum gives between yaw 0 (weight 1 - w) and `yaw` (weight w).
float BlendedYaw(float w, float yaw) {
    // A yaw a is the quaternion with real part cos(a/2) and Y part sin(a/2), so the sum with the
    // identity is built from half angles, and atan2 of the two parts makes normalising
    // unnecessary. For w = 0.25 and yaw 90 the parts are 0.177 and 0.927, which gives about 21.6
    // degrees, not the 22.5 of an even turn. At w = 0.5 both methods agree on 45.
    const float h = glm::radians(yaw) * 0.5f;
    return glm::degrees(2.0f * std::atan2(w * std::sin(h), (1.0f - w) + w * std::cos(h)));
}

// A clip that holds `bone` at a fixed yaw for `length` seconds.
std::string Hold(const char* name, const char* bone, float yaw, float length = 1.0f, bool loop = true) {
    // The doubled braces are fmt escapes for literal JSON braces; the single ones take the
    // arguments. The one rotation key reads time, then the three angles with yaw in the middle,
    // and a single key at time 0 holds the pose for the whole clip whatever its length.
    return fmt::format(R"({{"name": "{}", "length": {}, "loop": {}, "bones": {{"{}": {{"rotation": [[0, 0, {}, 0]]}}}}}})",
                       name, length, loop ? "true" : "false", bone, yaw);
}

// The clips every test controller below may name.
engine::ClipLibrary TestClips() {
    engine::ClipLibrary lib;
    lib.Add(animtest::Clip(Hold("spine0", "Spine", 0)));
    // The length of 3 s differs from the 1 s of "spine0" on purpose of the blend tree tests:
    // mixing the two shows in the state's length as well as in the yaw. At even weights the length
    // is 0.5 * 1 + 0.5 * 3 = 2 s.
    lib.Add(animtest::Clip(Hold("spine90", "Spine", 90, 3.0f)));
    lib.Add(animtest::Clip(Hold("spine30", "Spine", 30)));
    lib.Add(animtest::Clip(Hold("head40", "Head", 40)));
    lib.Add(animtest::Clip(Hold("idle", "Spine", 0, 2.0f)));
    // The root travels 2 m along +Z in one second, so a 0.02 s frame yields a delta of 0.04 m and
    // 25 frames yield 1 m. The event values 0 and 1 tell the two steps of a pass apart, which lets
    // a test notice a lost or doubled step by the order alone.
    lib.Add(animtest::Clip(R"({"name": "walk", "length": 1, "loop": true,
        "bones": {"LeftUpperLeg": {"rotation": [[0, -20, 0, 0], [0.5, 20, 0, 0], [1, -20, 0, 0]]}},
        "rootMotion": {"position": [[0, 0, 0, 0], [1, 0, 0, 2]]},
        "events": [{"time": 0.25, "function": "FootStep", "value": 0}, {"time": 0.75, "function": "FootStep", "value": 1}]})"));
    // The curve climbs from 0 to 1 between 0.4 and 0.5 s, stays at 1 until 0.6 and is back at 0 by
    // 0.7. A sample at 0.45 therefore reads 0.5, and one at 0.55 reads 1.
    lib.Add(animtest::Clip(R"({"name": "attack", "length": 1, "loop": false,
        "bones": {"RightUpperArm": {"rotation": [[0, 0, 0, 0], [1, 60, 0, 0]]}},
        "curves": {"RightHand": {"keys": [[0, 0], [0.4, 0], [0.5, 1], [0.6, 1], [0.7, 0]]}}})"));
    // The yaw starts at 0, reaches 20 at half a second and holds it to the end. Since it starts
    // from 0, the bend an additive layer takes from it at 0.6 s is the full 20 degrees; because
    // the clip loops, samples meant to read 20 must fall in the second half of a pass.
    lib.Add(animtest::Clip(R"({"name": "bend20", "length": 1, "loop": true,
        "bones": {"Spine": {"rotation": [[0, 0, 0, 0], [0.5, 0, 20, 0], [1, 0, 20, 0]]}}})"));
    return lib;
}

// Googletest builds a new fixture for each test, so the world and the clip library start fresh and
// a clip added in one test is not seen by the next. The global behaviour registry is not part of
// this and has to be cleaned up by the test that fills it.
struct AnimatorFixture : testing::Test {
    engine::TestWorld world;
    engine::ClipLibrary clips = TestClips();

    // Parses the controller against the library as it stands at this moment. A test with a clip of
    // its own has to add it to `clips` before calling this, because a clip name that is unknown
    // while parsing is dropped with a warning.
    Character Make(const std::string& controllerJson, const char* name = "zombie") {
        return MakeCharacter(world, animtest::Controller(controllerJson, clips), name);
    }
};

// Idle → Walk on the bool "Go" (instant), Walk → Idle when it clears (0.25 s), Attack → Idle
// at exit time 0.75, and an any-state Hit on a trigger.
const char* kBasic = R"({
  "name": "Basic",
  "parameters": [ {"name": "Go", "type": "bool"}, {"name": "Hit", "type": "trigger"}, {"name": "Speed", "type": "float"},
                  {"name": "Count", "type": "int", "default": 2}, {"name": "RightHand", "type": "float"},
                  {"name": "Mult", "type": "float", "default": 2} ],
  "layers": [ { "name": "Base Layer", "defaultState": "Idle",
    "states": [ {"name": "Idle", "tag": "Calm", "clip": "idle"}, {"name": "Walk", "tag": "Moving", "clip": "walk"},
                {"name": "Attack", "tag": "Attack", "clip": "attack"}, {"name": "Hit", "clip": "spine90"},
                {"name": "Fast", "clip": "walk", "speed": 0.5, "speedParameter": "Mult"} ],
    "transitions": [
      {"from": "Idle", "to": "Walk", "duration": 0, "conditions": [{"parameter": "Go", "mode": "If"}]},
      {"from": "Walk", "to": "Idle", "duration": 0.25, "conditions": [{"parameter": "Go", "mode": "IfNot"}]},
      {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 0.75, "duration": 0},
      {"anyState": true, "to": "Hit", "duration": 0, "canTransitionToSelf": false, "conditions": [{"parameter": "Hit", "mode": "If"}]},
      {"from": "Hit", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0} ] } ] })";

// Everything is read before the first update, so the animator has to bind its controller and stand
// in the default state at time 0 without a frame having run.
TEST_F(AnimatorFixture, StartsInTheDefaultStateWithItsNameTagAndLength) {
    Character c = Make(kBasic);
    const engine::StatePlayback info = c.animator->CurrentState(0);
    EXPECT_TRUE(info.IsName("Idle"));
    // A state answers to its short name and to the path made of layer name, dot and state name;
    // the two hashes below follow the same split. Code that compares hashes must pick the field
    // that matches the form it hashed.
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_FALSE(info.IsName("Walk"));
    EXPECT_TRUE(info.IsTag("Calm"));
    EXPECT_EQ(info.shortNameHash, Animator::HashName("Idle"));
    EXPECT_EQ(info.fullPathHash, Animator::HashName("Base Layer.Idle"));
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_TRUE(info.loop);
    EXPECT_EQ(c.animator->GetInt("Count"), 2);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("Mult"), 2.0f);
    // The controller has one layer, so index 5 is out of range. That yields a playback that
    // reports itself invalid, not a failure.
    EXPECT_FALSE(c.animator->CurrentState(5).Valid());
}

// Checks the frame on which each change becomes visible. A transition taken during an update shows
// directly after it, and a timed one keeps the old state as current, with the target as next,
// until the fade has run out.
TEST_F(AnimatorFixture, ConditionTransitionsAndTimedBlendOnTheWorldClock) {
    Character c = Make(kBasic);
    world.StepFrames(3);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
    // The first step already counts in full: three frames of 0.02 s are 0.06 s, and over Idle's 2
    // s length that is 0.03 of a pass.
    EXPECT_NEAR(c.animator->CurrentState(0).normalizedTime, 0.06f / 2.0f, 1e-5f);
    c.animator->SetBool("Go", true);
    world.Step(0.02f);
    EXPECT_TRUE(c.animator->CurrentState(0).IsTag("Moving"));
    EXPECT_FALSE(c.animator->IsBlending(0));
    c.animator->SetBool("Go", false);
    world.Step(0.02f);  // the 0.25 s fade back starts
    EXPECT_TRUE(c.animator->IsBlending(0));
    EXPECT_TRUE(c.animator->NextState(0).IsName("Idle"));
    // The frame that starts the fade adds nothing to it, so these 12 frames bring it to 0.24 s,
    // just under the 0.25 s duration. The 13th makes 0.26 s and ends it. Counting the starting
    // frame as well would end the fade one frame early.
    world.StepFrames(12);  // 0.24 s into the fade
    EXPECT_TRUE(c.animator->IsBlending(0));
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Walk"));
    world.Step(0.02f);
    EXPECT_FALSE(c.animator->IsBlending(0));
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
    EXPECT_FALSE(c.animator->NextState(0).Valid());
}

// The frame count is chosen to stop one step short of the exit time: 37 * 0.02 = 0.74 is below
// 0.75 and 0.76 is past it. The transition has no condition and no duration, so Idle is current
// directly after the step that crosses the mark.
TEST_F(AnimatorFixture, ExitTimeLeavesOnTheFrameThatReachesIt) {
    Character c = Make(kBasic);
    c.animator->Play("Attack");
    world.StepFrames(37);  // 0.74 of the one-second attack
    engine::StatePlayback info = c.animator->CurrentState(0);
    EXPECT_TRUE(info.IsName("Attack"));
    EXPECT_TRUE(info.IsTag("Attack"));
    EXPECT_FALSE(info.loop);
    EXPECT_NEAR(info.normalizedTime, 0.74f, 1e-4f);
    world.Step(0.02f);  // 0.76: past the exit time
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
}

TEST_F(AnimatorFixture, ExitTimeWithSixteenthSteps) {
    Character c = Make(kBasic);
    c.animator->Play("Attack");
    c.animator->Update(0.0f);
    for (int i = 0; i < 11; ++i) c.animator->Update(0.0625f);
    EXPECT_FLOAT_EQ(c.animator->CurrentState(0).normalizedTime, 0.6875f);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Attack"));
    c.animator->Update(0.0625f);  // lands exactly on 0.75
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
}

// An exit time below 1 on a looping state is a mark crossed once in each pass, not a threshold
// that stays met. Go is set at 0.6, after the first crossing, so Walk has to run on to 1.5.
// Comparing the running time with 0.5 alone would leave at once.
TEST_F(AnimatorFixture, ALoopingStateLeavesAtItsExitTimeOncePerPass) {
    Character c = Make(R"({"name": "Loop", "parameters": [{"name": "Go", "type": "bool"}],
      "layers": [{"name": "Base Layer", "states": [{"name": "Walk", "clip": "walk"}, {"name": "Idle", "clip": "idle"}],
        "transitions": [{"from": "Walk", "to": "Idle", "hasExitTime": true, "exitTime": 0.5, "duration": 0,
                         "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})");
    c.animator->Update(0.0f);
    for (int i = 0; i < 30; ++i) c.animator->Update(0.02f);  // 0.6: past this pass's 0.5
    c.animator->SetBool("Go", true);
    // 30 + 44 frames are 1.48 s. The two single updates after the checks bring the clock to 1.50
    // and 1.52, so the result does not hang on whether the rounded sum reaches 1.5 on the first of
    // them.
    for (int i = 0; i < 44; ++i) c.animator->Update(0.02f);  // 1.48
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Walk"));
    EXPECT_GT(c.animator->CurrentState(0).normalizedTime, 1.0f);
    c.animator->Update(0.02f);
    c.animator->Update(0.02f);  // 1.52: the next pass's 0.5
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
}

// The animator creates its behaviours itself from the registered type, so the count is static to
// be readable without an instance. It outlives a test for the same reason and is set to 0 before
// use.
struct Counter : engine::StateBehaviour {
    static inline int enters = 0;
    void OnEnter(Animator&, const engine::StatePlayback&, int) override { ++enters; }
};

TEST_F(AnimatorFixture, ATriggerIsUsedUpByTheTransitionThatFiresOnIt) {
    engine::AnimatorBehaviours::Register<Counter>("Counter");
    Counter::enters = 0;
    Character c = Make(R"({"name": "Trig", "parameters": [{"name": "Hit", "type": "trigger"}],
      "layers": [{"name": "Base Layer", "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "idle"}, {"name": "Hit", "clip": "spine0", "behaviours": ["Counter"]}],
        "transitions": [{"anyState": true, "to": "Hit", "duration": 0, "canTransitionToSelf": false,
                         "conditions": [{"parameter": "Hit", "mode": "If"}]},
                        {"from": "Hit", "to": "Idle", "hasExitTime": true, "exitTime": 0.5, "duration": 0}]}]})");
    c.animator->SetTrigger("Hit");
    world.Step(0.02f);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Hit"));
    // One second is enough for Hit to leave at 0.5 s and for Idle to run about as long again. Had
    // the trigger stayed set, the any-state transition would have fired from Idle and the count
    // would be 2.
    world.StepSeconds(1.0f);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
    EXPECT_EQ(Counter::enters, 1);
    // Reset before any update fires nothing.
    c.animator->SetTrigger("Hit");
    c.animator->ClearTrigger("Hit");
    world.StepFrames(5);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
    // Set while in the state that cannot re-enter itself: it waits, then fires once from Idle.
    c.animator->SetTrigger("Hit");
    world.Step(0.02f);
    c.animator->SetTrigger("Hit");
    // These 10 frames reach about 0.2 s of Hit, well before its exit at 0.5. The second trigger
    // stays pending because the transition may not lead into its own state, and the count stays at
    // 2.
    world.StepFrames(10);
    EXPECT_EQ(Counter::enters, 2);
    // Time in Hit passes 0.5 s here, Idle is entered, and the waiting trigger then fires from
    // there for the third entry. The further two seconds show that this firing used it up.
    world.StepSeconds(0.6f);
    EXPECT_EQ(Counter::enters, 3);
    world.StepSeconds(2.0f);
    EXPECT_EQ(Counter::enters, 3);
    // The registry is global, so the name is removed again to keep later tests from finding this
    // type under it.
    engine::AnimatorBehaviours::Unregister("Counter");
}

// Both transitions have the same condition and become possible on the same frame. The one out of
// Idle is listed first in the JSON, so reaching Panic shows that any-state transitions are tried
// first whatever the listing order.
TEST_F(AnimatorFixture, AnyStateTransitionsComeBeforeTheCurrentStates) {
    Character c = Make(R"({"name": "Prio", "parameters": [{"name": "Go", "type": "bool"}],
      "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"},
                                                    {"name": "Panic", "clip": "spine90"}],
        "transitions": [{"from": "Idle", "to": "Walk", "duration": 0, "conditions": [{"parameter": "Go", "mode": "If"}]},
                        {"anyState": true, "to": "Panic", "duration": 0, "canTransitionToSelf": false,
                         "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})");
    c.animator->SetBool("Go", true);
    c.animator->Update(0.02f);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Panic"));
    // Go is still true here. Were the self transition allowed, Panic would restart and its time
    // would read 0 again; a time above 0 shows it kept running.
    c.animator->Update(0.02f);  // no re-entry into itself
    EXPECT_GT(c.animator->CurrentState(0).normalizedTime, 0.0f);
}

// Steps a chain of states in which each link needs another comparison, and updates once more in B
// and C with the values unchanged, so that a link that fires too early is seen.
TEST_F(AnimatorFixture, ConditionModesCompareNumbers) {
    Character c = Make(R"({"name": "Modes",
      "parameters": [{"name": "F", "type": "float"}, {"name": "I", "type": "int"}],
      "layers": [{"name": "Base Layer", "states": [{"name": "A", "clip": "idle"}, {"name": "B", "clip": "spine0"},
                                                    {"name": "C", "clip": "spine30"}, {"name": "D", "clip": "spine90"}],
        "transitions": [
          {"from": "A", "to": "B", "duration": 0, "conditions": [{"parameter": "F", "mode": "Greater", "threshold": 0.5},
                                                                  {"parameter": "I", "mode": "Equals", "threshold": 3}]},
          {"from": "B", "to": "C", "duration": 0, "conditions": [{"parameter": "F", "mode": "Less", "threshold": 0.5}]},
          {"from": "C", "to": "D", "duration": 0, "conditions": [{"parameter": "I", "mode": "NotEqual", "threshold": 3}]}]}]})");
    const auto at = [&](const char* s) { return c.animator->CurrentState(0).IsName(s); };
    // Exactly on the threshold: Greater is strict, so 0.5 does not pass 0.5. The int condition
    // already holds, which also shows that one true condition out of two is not enough to leave A.
    c.animator->SetFloat("F", 0.5f);  // not greater
    c.animator->SetInt("I", 3);
    c.animator->Update(0.02f);
    EXPECT_TRUE(at("A"));
    c.animator->SetFloat("F", 0.6f);
    c.animator->Update(0.02f);
    EXPECT_TRUE(at("B"));
    c.animator->Update(0.02f);
    EXPECT_TRUE(at("B"));
    c.animator->SetFloat("F", 0.1f);
    c.animator->Update(0.02f);
    EXPECT_TRUE(at("C"));
    c.animator->Update(0.02f);
    EXPECT_TRUE(at("C"));
    c.animator->SetInt("I", 4);
    c.animator->Update(0.02f);
    EXPECT_TRUE(at("D"));
}

TEST_F(AnimatorFixture, BlendsMixTheTwoPosesByElapsedTime) {
    Character c = Make(R"({"name": "Fade", "parameters": [{"name": "Go", "type": "bool"}],
      "layers": [{"name": "Base Layer", "states": [{"name": "Straight", "clip": "spine0"}, {"name": "Turned", "clip": "spine90"}],
        "transitions": [{"from": "Straight", "to": "Turned", "duration": 1.0,
                         "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})");
    c.animator->Update(0.0f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 0.0f, kTol);
    c.animator->SetBool("Go", true);
    // An update of no length still evaluates transitions, so the fade starts here with nothing
    // elapsed. The following 0.25 s is then exactly a quarter of the one-second fade.
    c.animator->Update(0.0f);  // starts the fade
    ASSERT_TRUE(c.animator->IsBlending(0));
    c.animator->Update(0.25f);
    // A quarter of the way the expected yaw is about 21.6 degrees, since the poses are mixed as a
    // normalised weighted sum. The tolerance of 0.05 is tight enough to tell this from 22.5.
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), BlendedYaw(0.25f, 90.0f), 0.05f);
    c.animator->Update(0.25f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 45.0f, 0.05f);
    c.animator->Update(0.5f);
    EXPECT_FALSE(c.animator->IsBlending(0));
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 90.0f, 0.05f);
}

// BlendTo takes its duration as a share of the source state's length, BlendToInSeconds in seconds.
// A fade started from code is already running when the next update comes, so that update's time
// counts towards it, unlike a fade that a condition starts inside the update.
TEST_F(AnimatorFixture, BlendToByCodeUsesTheSourceLengthOrFixedSeconds) {
    Character c = Make(kBasic);
    c.animator->Update(0.0f);
    // 0.5 of Idle's 2 s makes a fade of 1 s. The 0.5 s update below is its middle, and the yaw
    // reads 45 between Idle's 0 and Hit's 90.
    c.animator->BlendTo("Hit", 0.5f);  // half of Idle's 2 s
    c.animator->Update(0.5f);
    EXPECT_TRUE(c.animator->IsBlending(0));
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 45.0f, 0.05f);
    c.animator->Update(0.5f);
    EXPECT_FALSE(c.animator->IsBlending(0));
    c.animator->Play("Idle");
    // The last argument is where the target starts, as a share of its own length, and it shows on
    // the next state before any update has run. The 0.1 s that follows is half of the 0.2 s fade,
    // so the yaw is 45 again.
    c.animator->BlendToInSeconds("Base Layer.Hit", 0.2f, 0, 0.5f);
    EXPECT_NEAR(c.animator->NextState(0).normalizedTime, 0.5f, 1e-5f);
    c.animator->Update(0.1f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 45.0f, 0.05f);
}

// Play takes effect at the call: the state and its start time are read back without an update
// between. It accepts a name, or the hash of a short name or of a full path.
TEST_F(AnimatorFixture, PlayJumpsAndUnknownStatesAreWarnedAbout) {
    Character c = Make(kBasic);
    engine::LogCapture log;
    c.animator->Play("Walk", 0, 0.5f);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Walk"));
    EXPECT_FLOAT_EQ(c.animator->CurrentState(0).normalizedTime, 0.5f);
    c.animator->Play(Animator::HashName("Base Layer.Attack"));
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Attack"));
    EXPECT_TRUE(c.animator->HasState(0, Animator::HashName("Hit")));
    EXPECT_FALSE(c.animator->HasState(0, Animator::HashName("Nope")));
    // An unknown state is logged with its name and leaves the layer where it was, so Attack is
    // still current afterwards.
    c.animator->Play("Nope");
    EXPECT_TRUE(log.Contains("Nope"));
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Attack"));
}

// The rate is the product of the animator's speed, the state's speed and the state's speed
// parameter: 2 * 0.5 * 2 = 2. In 0.1 s the one-second clip moves by 0.2. The playback reports the
// state's own two factors separately and leaves the animator's speed out of both.
TEST_F(AnimatorFixture, SpeedsMultiply) {
    Character c = Make(kBasic);
    c.animator->speed = 2.0f;
    c.animator->Play("Fast");  // state speed 0.5 × multiplier "Mult" 2
    c.animator->Update(0.0f);
    c.animator->Update(0.1f);
    engine::StatePlayback info = c.animator->CurrentState(0);
    EXPECT_NEAR(info.normalizedTime, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(info.speed, 0.5f);
    EXPECT_FLOAT_EQ(info.speedMultiplier, 2.0f);
    // A factor of 0 stops the state's clock; the time stays at 0.2 although the update had a
    // length.
    c.animator->SetFloat("Mult", 0.0f);
    c.animator->Update(0.1f);
    EXPECT_NEAR(c.animator->CurrentState(0).normalizedTime, 0.2f, 1e-5f);
}

// The children are listed with the higher threshold first, so weights have to be matched by
// threshold and not by position in the list.
const char* kTree = R"({"name": "Tree", "parameters": [{"name": "Speed", "type": "float"}],
  "layers": [{"name": "Base Layer", "states": [{"name": "Move",
    "blendTree": {"type": "1D", "parameter": "Speed", "children": [
      {"clip": "spine90", "threshold": 1}, {"clip": "spine0", "threshold": 0}]}}]}]})";

TEST_F(AnimatorFixture, OneDimensionalTreeWeightsAtAndBetweenThresholds) {
    Character c = Make(kTree);
    struct Case {
        float speed, yaw, length;
    };
    // At speed 0.25 the weights are 0.75 and 0.25: the yaw is about 21.6 degrees and the length
    // 0.75 * 1 + 0.25 * 3 = 1.5 s. The inputs 2 and -1 lie outside the thresholds and get the
    // nearest child at full weight, with no extrapolation.
    for (const Case& k : {Case{0.0f, 0.0f, 1.0f}, Case{1.0f, 90.0f, 3.0f}, Case{0.5f, 45.0f, 2.0f},
                          Case{0.25f, BlendedYaw(0.25f, 90.0f), 1.5f}, Case{2.0f, 90.0f, 3.0f}, Case{-1.0f, 0.0f, 1.0f}}) {
        c.animator->SetFloat("Speed", k.speed);
        c.animator->Update(0.01f);
        EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), k.yaw, 0.05f) << "speed " << k.speed;
        EXPECT_NEAR(c.animator->CurrentState(0).length, k.length, 1e-4f) << "speed " << k.speed;
    }
}

// The children sit at the centre and on the two axes, so an input on a child gives that child's
// pose alone. With Y at 0.5 the input is midway between the centre (yaw 0) and the child at (0, 1)
// (yaw 30), which gives 15.
TEST_F(AnimatorFixture, TwoDimensionalTreePosesByDirection) {
    Character c = Make(R"({"name": "Dir", "parameters": [{"name": "X", "type": "float"}, {"name": "Y", "type": "float"}],
      "layers": [{"name": "Base Layer", "states": [{"name": "Move",
        "blendTree": {"type": "SimpleDirectional2D", "parameter": "X", "parameterY": "Y", "children": [
          {"clip": "spine0", "position": [0, 0]}, {"clip": "spine90", "position": [1, 0]}, {"clip": "spine30", "position": [0, 1]}]}}]}]})");
    c.animator->SetFloat("X", 1.0f);
    c.animator->Update(0.01f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 90.0f, 0.05f);
    c.animator->SetFloat("X", 0.0f);
    c.animator->SetFloat("Y", 1.0f);
    c.animator->Update(0.01f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 30.0f, 0.05f);
    c.animator->SetFloat("Y", 0.5f);
    c.animator->Update(0.01f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 15.0f, 0.1f);
}

// Layers are applied in order on one pose: an override layer pulls the result so far towards its
// own pose by its weight, a mask limits the bones it may write, and an additive layer adds to what
// lies below. The updates of length 0 re-pose after a weight change without moving the clips.
TEST_F(AnimatorFixture, LayerWeightsOverrideMaskedBonesAndAddOnTop) {
    Character c = Make(R"({"name": "Layers",
      "layers": [{"name": "Base Layer", "states": [{"name": "Base", "clip": "spine30"}]},
                 {"name": "Upper", "weight": 0.5, "states": [{"name": "Turn", "clip": "spine90"}]},
                 {"name": "HeadOnly", "weight": 1, "mask": ["Head"], "states": [{"name": "Both", "clip": "spine0"}]},
                 {"name": "Add", "weight": 0, "blending": "additive", "states": [{"name": "Bend", "clip": "bend20"}]}]})");
    ASSERT_EQ(c.animator->LayerCount(), 4);
    EXPECT_EQ(c.animator->GetLayerIndex("Upper"), 1);
    EXPECT_EQ(c.animator->GetLayerIndex("Nope"), -1);
    EXPECT_EQ(c.animator->GetLayerName(3), "Add");
    c.animator->Update(0.0f);
    // The base gives 30 and the second layer moves it half of the way to 90, so 60. The third
    // layer has weight 1 and a clip that would set the spine to 0, but its mask contains just the
    // head.
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 60.0f, 0.05f);  // halfway from 30 to 90
    // Weights set from code are clamped to 0 to 1, so 1.7 is stored as 1. A weight of 3 written in
    // a controller asset is refused by the loader instead.
    c.animator->SetLayerWeight(1, 1.7f);
    EXPECT_FLOAT_EQ(c.animator->GetLayerWeight(1), 1.0f);
    c.animator->Update(0.0f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 90.0f, 0.05f);
    c.animator->SetLayerWeight(1, 0.0f);
    c.animator->Update(0.0f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 30.0f, 0.05f);  // "HeadOnly" may not touch the spine
    // The base layer's weight cannot be lowered; it still reads 1 after being set to 0. The
    // expected 50 and 40 degrees further down rely on its 30 being there in full.
    c.animator->SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(c.animator->GetLayerWeight(0), 1.0f);
    // The additive layer adds its bend (20 degrees once past half a second) on top.
    c.animator->SetLayerWeight(3, 1.0f);
    // The updates so far had no length, so this one puts the additive clip at 0.6 s, where its
    // bend is the full 20: 30 + 20 = 50. With weight 0.5 at 0.7 s it adds 10 and gives 40.
    c.animator->Update(0.6f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 50.0f, 0.05f);
    c.animator->SetLayerWeight(3, 0.5f);
    c.animator->Update(0.1f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 40.0f, 0.05f);
}

// The tree's clips have keys for the spine alone. A bone that no clip animates must not be written
// at all; putting it back to a rest pose each frame would undo rotations that other code has set.
TEST_F(AnimatorFixture, ABoneNoClipAnimatesKeepsItsPose) {
    Character c = Make(kTree);
    c.Bone(HumanBone::LeftHand).SetLocalRotation(engine::RotationFromEulerDegrees({0, 33, 0}));
    world.StepFrames(3);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::LeftHand)), 33.0f, 0.05f);
}

TEST_F(AnimatorFixture, CurvesWriteTheirParameterAndZeroWithoutACurve) {
    Character c = Make(kBasic);
    c.animator->Play("Attack");
    c.animator->Update(0.0f);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("RightHand"), 0.0f);
    // Time 0.45 is halfway up the curve's rise from 0.4 to 0.5, so the parameter reads 0.5.
    c.animator->Update(0.45f);
    EXPECT_NEAR(c.animator->GetFloat("RightHand"), 0.5f, 1e-4f);
    c.animator->Update(0.1f);  // 0.55: the strike window
    EXPECT_GT(c.animator->GetFloat("RightHand"), 0.9f);
    // This reaches the exit time of 0.75, so Idle takes over. Idle's clip has no curve for the
    // parameter, and the next update has to write 0 and not leave the last value of the attack
    // standing.
    c.animator->Update(0.2f);  // 0.75: Idle now, which has no such curve
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
    c.animator->Update(0.02f);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("RightHand"), 0.0f);
    // A parameter no curve drives is left alone.
    c.animator->SetFloat("Speed", 0.7f);
    c.animator->Update(0.02f);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("Speed"), 0.7f);
}

// Counts the "FootStep" messages the animator sends to its entity, with their values.
struct Feet : engine::Component {
    std::vector<int> steps;
    void OnStep(const engine::Value& v) { steps.push_back(v.AsInt(-1)); }
    // Binds the message name to the handler. The string has to equal the event's "function" in the
    // clip JSON, since that text is what the animator sends.
    static void DeclareReceivers(engine::Receivers<Feet>& r) { r.Add("FootStep", &Feet::OnStep); }
};

// The label becomes the suffix of the generated test's name, so it has to be unique and made of
// letters and digits.
struct EventStep {
    const char* label;
    float dt;
};

// Joins the shared fixture with a parameter, so each frame step runs as a test of its own with a
// fresh world and a fresh list of steps.
class AnimatorEvents : public AnimatorFixture, public testing::WithParamInterface<EventStep> {};

// Walk has steps at 0.25 and 0.75 of each one-second pass: over 4 seconds that is 8 steps,
// alternating, whatever the frame step (also one that jumps past an event).
TEST_P(AnimatorEvents, FireOncePerLoopPassWhateverTheFrameStep) {
    Character c = Make(kBasic);
    Feet* feet = c.entity->Add<Feet>();
    // Set before Play, because kBasic leads from Walk back to Idle as soon as Go is false. Without
    // it the first step would start a fade out of Walk.
    c.animator->SetBool("Go", true);  // stay in Walk
    c.animator->Play("Walk");
    const float dt = GetParam().dt;
    // Rounded and not cut off, because the float steps are inexact: 4.0 / 0.2f comes out slightly
    // below 20 and a plain cast would run 19 frames, stopping short of the four seconds.
    const int frames = static_cast<int>(std::lround(4.0 / dt));
    for (int i = 0; i < frames; ++i) world.Step(dt);
    ASSERT_EQ(feet->steps.size(), 8u);
    for (size_t i = 0; i < feet->steps.size(); ++i) EXPECT_EQ(feet->steps[i], static_cast<int>(i % 2)) << i;
}

INSTANTIATE_TEST_SUITE_P(Steps, AnimatorEvents,
                         testing::Values(EventStep{"At30fps", 1.0f / 30.0f}, EventStep{"AtFixedStep", 0.02f},
                                         EventStep{"LandingOnEvents", 0.25f}, EventStep{"SkippingPastEvents", 0.2f},
                                         EventStep{"LongFrames", 0.16f}),
                         [](const testing::TestParamInfo<EventStep>& i) { return i.param.label; });

// An event at time 0 has no earlier moment from which it could be crossed, so entering the state
// has to fire it. After that, each wrap of the loop does.
TEST_F(AnimatorFixture, AnEventAtTheStartFiresOnEntryAndOncePerPass) {
    clips.Add(animtest::Clip(R"({"name": "stomp", "length": 0.5, "loop": true,
        "bones": {"Hips": {"rotation": [[0, 0, 0, 0]]}}, "events": [{"time": 0, "function": "FootStep", "value": 7}]})"));
    Character c = Make(R"({"name": "S", "layers": [{"name": "Base Layer", "states": [{"name": "Stomp", "clip": "stomp"}]}]})");
    Feet* feet = c.entity->Add<Feet>();
    c.animator->Update(0.02f);
    EXPECT_EQ(feet->steps.size(), 1u);
    for (int i = 0; i < 23; ++i) c.animator->Update(0.02f);  // 0.48
    EXPECT_EQ(feet->steps.size(), 1u);
    // The clip is 0.5 s long, so going from 0.48 to 0.52 starts the second pass. The 25 frames
    // after it end at 1.02, just inside the third, which makes three in all.
    c.animator->Update(0.04f);  // 0.52: the second pass has started
    EXPECT_EQ(feet->steps.size(), 2u);
    for (int i = 0; i < 25; ++i) c.animator->Update(0.02f);
    EXPECT_EQ(feet->steps.size(), 3u);
}

// The event time, the clip's length and the exit time fall together at 0.2 s, so the frame that
// reaches the event is also the one that leaves the state. The event must still be sent, and the
// second run of 10 frames shows it is not sent again.
TEST_F(AnimatorFixture, AnEventAtTheEndOfAStateThatLeavesThereFiresOnce) {
    clips.Add(animtest::Clip(R"({"name": "land", "length": 0.2, "loop": false,
        "bones": {"Hips": {"rotation": [[0, 0, 0, 0]]}}, "events": [{"time": 0.2, "function": "FootStep", "value": 3}]})"));
    Character c = Make(R"({"name": "E", "layers": [{"name": "Base Layer", "states": [{"name": "Land", "clip": "land"},
        {"name": "Idle", "clip": "idle"}], "transitions": [{"from": "Land", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0}]}]})");
    Feet* feet = c.entity->Add<Feet>();
    world.StepFrames(10);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
    world.StepFrames(10);
    EXPECT_THAT(feet->steps, ElementsAre(3));
}

TEST_F(AnimatorFixture, ApplyRootMotionMovesTheEntityAlongItsFacing) {
    Character c = Make(kBasic);
    c.entity->GetTransform().SetRotation(engine::RotationFromEulerDegrees({0, 90, 0}));  // facing +X
    c.animator->useRootMotion = true;
    c.animator->SetBool("Go", true);
    c.animator->Play("Walk");
    // 25 frames are 0.5 s of a clip that covers 2 m per second along its own +Z. The entity is
    // turned by 90 degrees, so the metre has to appear on world X and nothing on Z.
    world.StepFrames(25);  // half a pass: 1 m
    const glm::vec3 p = c.entity->GetTransform().Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_NEAR(c.animator->RootDeltaPosition().x, 0.04f, 1e-4f);
    // The reported root position lies one frame's delta, 0.04 m, from where the entity stands now.
    EXPECT_NEAR(glm::length(c.animator->RootPosition() - p), 0.04f, 1e-4f);
    c.animator->useRootMotion = false;
    // With the flag off the entity stays at 1 m while the delta is still worked out each frame, so
    // code that moves the character in its own way can go on reading it.
    world.StepFrames(10);
    EXPECT_NEAR(c.entity->GetTransform().Position().x, 1.0f, 1e-3f);  // reported, not applied
    EXPECT_NEAR(c.animator->RootDeltaPosition().x, 0.04f, 1e-4f);
}

// Takes the root motion itself, as a navigation-driven character does.
struct Mover : engine::Component {
    int calls = 0;
    glm::vec3 total{0.0f};
    // Having this hook on an enabled component replaces the animator's own movement for that
    // frame: the delta is offered here and the entity stays put unless the hook moves it. The sum
    // makes visible that no frame's share is lost.
    void OnRootMotion() override {
        ++calls;
        total += Get<Animator>()->RootDeltaPosition();
    }
};

TEST_F(AnimatorFixture, AnOnRootMotionHookTakesTheDeltaInstead) {
    Character c = Make(kBasic);
    Mover* mover = c.entity->Add<Mover>();
    c.animator->useRootMotion = true;
    c.animator->SetBool("Go", true);
    c.animator->Play("Walk");
    world.StepFrames(25);
    // The hook runs once per frame, 25 times, and the deltas of 0.04 m add up to 1 m along +Z. The
    // entity stays at the origin although useRootMotion is set.
    EXPECT_EQ(mover->calls, 25);
    EXPECT_NEAR(mover->total.z, 1.0f, 1e-3f);
    EXPECT_NEAR(glm::length(c.entity->GetTransform().Position()), 0.0f, 1e-6f);
    // With no enabled hook left, the animator applies the motion itself again. Five frames of 0.04
    // m bring the entity from 0 to 0.2 m; the metre the hook had collected is not made up for.
    mover->SetEnabled(false);  // a disabled hook does not count
    world.StepFrames(5);
    EXPECT_NEAR(c.entity->GetTransform().Position().z, 0.2f, 1e-3f);
}

// Shared by the recording behaviours below, whose instances belong to the animators. It lives as
// long as the program, so each test clears it before its first step.
std::vector<std::string> g_log;

// Writes one line per call with the animator's name, the event, the state, the layer and the tag,
// so a single list shows the order across states. The tag starts as "?" and becomes "none" when
// the settings lack one, which separates a Configure that was not called from one without a
// setting.
struct Recorder : engine::StateBehaviour {
    std::string tag = "?";
    void Configure(const engine::BehaviourSettings& s) override { tag = s.GetString("tag", "none"); }
    void OnEnter(Animator& a, const engine::StatePlayback& i, int layer) override { Log(a, "enter", i, layer); }
    void OnUpdate(Animator& a, const engine::StatePlayback& i, int layer) override { Log(a, "update", i, layer); }
    void OnExit(Animator& a, const engine::StatePlayback& i, int layer) override { Log(a, "exit", i, layer); }
    void Log(Animator& a, const char* what, const engine::StatePlayback& i, int layer) {
        g_log.push_back(fmt::format("{} {} {} {} {}", a.Name(), what, i.name, layer, tag));
    }
};

// Follows one timed transition frame by frame from the side of the behaviours. The 0.04 s fade
// lasts two frames of 0.02 s after the one that starts it, so both states are active for a while.
TEST_F(AnimatorFixture, BehavioursHearEnterUpdateAndExitInOrder) {
    engine::AnimatorBehaviours::Register<Recorder>("Recorder");
    g_log.clear();
    Character c = Make(R"({"name": "B", "parameters": [{"name": "Go", "type": "bool"}],
      "layers": [{"name": "Base Layer", "states": [
          {"name": "Idle", "clip": "idle", "behaviours": [{"name": "Recorder", "settings": {"tag": "i"}}]},
          {"name": "Walk", "clip": "walk", "behaviours": ["Recorder"]}],
        "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.04, "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})");
    world.Step(0.02f);
    world.Step(0.02f);
    c.animator->SetBool("Go", true);
    world.Step(0.02f);  // the fade starts
    world.Step(0.02f);
    world.Step(0.02f);  // and ends
    world.Step(0.02f);
    // By frame: enter Idle; update Idle; enter Walk and update Idle as the fade starts; update
    // both; exit Idle and update Walk as it ends; update Walk. A state gets no update on the frame
    // it is entered, and the state being left is called before the one coming in.
    EXPECT_THAT(g_log, ElementsAre("zombie enter Idle 0 i", "zombie update Idle 0 i",
                                   "zombie enter Walk 0 none", "zombie update Idle 0 i",
                                   "zombie update Idle 0 i", "zombie update Walk 0 none",
                                   "zombie exit Idle 0 i", "zombie update Walk 0 none",
                                   "zombie update Walk 0 none"));
    // One instance per state and animator.
    Character other = Make(R"({"name": "B2", "layers": [{"name": "Base Layer", "states": [
          {"name": "A", "clip": "idle", "behaviours": ["Recorder"]}, {"name": "B", "clip": "idle", "behaviours": ["Recorder"]}]}]})",
                           "other");
    other.animator->Update(0.0f);
    std::vector<Recorder*> mine, theirs;
    c.animator->GetBehaviours(mine);
    other.animator->GetBehaviours(theirs);
    ASSERT_EQ(mine.size(), 2u);
    // Both states count, although this animator has only entered A: instances are made for all
    // states when the controller is bound, not when a state is first reached. The comparisons then
    // show that neither two animators nor two states share one.
    ASSERT_EQ(theirs.size(), 2u);
    EXPECT_NE(mine[0], theirs[0]);
    EXPECT_NE(theirs[0], theirs[1]);
    engine::AnimatorBehaviours::Unregister("Recorder");
}

// A behaviour that unbinds or swaps its animator's controller from inside the update must not
// pull the layers (and itself) away from under the update that is calling it: the change waits
// for the end of that update and the next frame runs on what was asked for.
struct Swapper : engine::StateBehaviour {
    // Static for lack of access to the instance the animator makes. The pointer also keeps the
    // next controller alive until the test clears it, and the flag picks which of the two
    // callbacks asks for the change.
    static inline std::shared_ptr<const engine::AnimatorController> next;
    static inline bool onEnter = false;
    void OnEnter(Animator& a, const engine::StatePlayback& i, int layer) override {
        g_log.push_back(fmt::format("enter {}", i.name));
        if (onEnter) Swap(a);
        (void)layer;
    }
    void OnUpdate(Animator& a, const engine::StatePlayback& i, int) override {
        g_log.push_back(fmt::format("update {}", i.name));
        if (!onEnter) Swap(a);
        // Logged after the change was asked for, from inside the same callback. It uses the
        // playback that the update passed in, so the layers behind it must not have been replaced
        // by now.
        g_log.push_back(fmt::format("still {}", i.name));  // this object is still whole
    }
    static void Swap(Animator& a) {
        // The order matters: Rebind binds what the `controller` field names, so the field is set
        // first. Called from inside an update, the pair works as a request that is carried out
        // once that update has finished.
        a.controller = next;
        a.Rebind();
    }
};

TEST_F(AnimatorFixture, ABehaviourThatRebindsItsAnimatorFinishesTheUpdateFirst) {
    engine::AnimatorBehaviours::Register<Swapper>("Swapper");
    const char* first = R"({"name": "First", "layers": [{"name": "Base Layer", "states": [
          {"name": "Idle", "clip": "idle", "behaviours": ["Swapper"]}]}]})";
    const auto second = animtest::Controller(R"({"name": "Second", "layers": [{"name": "Base Layer", "states": [
          {"name": "Walk", "clip": "walk"}]}]})", clips);
    struct Case {
        const char* what;
        bool onEnter;
        std::shared_ptr<const engine::AnimatorController> next;
        const char* stateAfter;  // "" when unbound
    };
    const Case cases[] = {{"unbound from OnUpdate", false, nullptr, ""},
                          {"swapped from OnUpdate", false, second, "Walk"},
                          {"swapped from OnEnter", true, second, "Walk"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        g_log.clear();
        Swapper::next = k.next;
        Swapper::onEnter = k.onEnter;
        Character c = Make(first, k.what);
        world.Step(0.02f);  // enters Idle
        // The frame that enters Idle calls no OnUpdate, so the cases that swap there need a second
        // frame. With the OnEnter case the request has already been made in the first.
        if (!k.onEnter) world.Step(0.02f);  // updates Idle, which swaps
        // Controller() returns the one in use, not the one asked for, so it is still the first
        // after the step in which the behaviour made its request. The next step runs on the new
        // one.
        EXPECT_EQ(c.animator->Controller()->name, "First");  // until the update is over
        world.Step(0.02f);
        EXPECT_EQ(std::string(c.animator->CurrentState(0).name), k.stateAfter);
        // In this case Idle is gone before it could be updated, so the entry is the sole line. The
        // other cases also log what follows the request, which shows that the callback ran to its
        // end.
        if (k.onEnter)
            EXPECT_THAT(g_log, ElementsAre("enter Idle"));
        else
            EXPECT_THAT(g_log, ElementsAre("enter Idle", "update Idle", "still Idle"));
        world.DestroyNow(c.entity);
    }
    // The static outlives the test, so the controller is let go here and not kept until the
    // program ends.
    Swapper::next = nullptr;
    engine::AnimatorBehaviours::Unregister("Swapper");
}

// Entering the default state is left to the first update, so a Play before it replaces that state
// altogether: the log has no line for Idle ahead of Walk. The second Play shows the usual order
// for a jump, exit of the old state and then enter of the new.
TEST_F(AnimatorFixture, PlayBeforeTheFirstFrameDoesNotEnterTheDefaultState) {
    engine::AnimatorBehaviours::Register<Recorder>("Recorder");
    g_log.clear();
    Character c = Make(R"({"name": "P", "layers": [{"name": "Base Layer", "states": [
          {"name": "Idle", "clip": "idle", "behaviours": ["Recorder"]}, {"name": "Walk", "clip": "walk", "behaviours": ["Recorder"]}]}]})");
    c.animator->Play("Walk");
    c.animator->Update(0.02f);
    c.animator->Play("Idle");
    c.animator->Update(0.02f);
    EXPECT_THAT(g_log, ElementsAre("zombie enter Walk 0 none", "zombie exit Walk 0 none", "zombie enter Idle 0 none"));
    engine::AnimatorBehaviours::Unregister("Recorder");
}

// Two characters in one world receive the same steps and differ in their update mode alone. At
// time scale 0 the unscaled one gains 10 * 0.02 = 0.2 s, a tenth of Idle's 2 s. At scale 0.5 the
// other gains 0.1 s, a twentieth.
TEST_F(AnimatorFixture, TheNormalModeStandsStillWhilePausedAndUnscaledGoesOn) {
    Character game = Make(kBasic, "game");
    Character screen = Make(kBasic, "screen");
    screen.animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    world.GetTime().SetTimeScale(0.0f);
    world.StepFrames(10);
    EXPECT_FLOAT_EQ(game.animator->CurrentState(0).normalizedTime, 0.0f);
    EXPECT_NEAR(screen.animator->CurrentState(0).normalizedTime, 0.2f / 2.0f, 1e-5f);
    world.GetTime().SetTimeScale(0.5f);
    world.StepFrames(10);
    EXPECT_NEAR(game.animator->CurrentState(0).normalizedTime, 0.1f / 2.0f, 1e-5f);
}

// The component sets Go in OnFrame and reads the state in OnAfterFrame of the same step. It finds
// Walk there, so a parameter set in OnFrame takes effect without a frame of delay and OnAfterFrame
// sees the finished animation.
TEST_F(AnimatorFixture, AnimationRunsAfterOnFrameAndBeforeOnAfterFrame) {
    struct Driver : engine::Component {
        std::string seenInAfterFrame;
        void OnFrame() override { Get<Animator>()->SetBool("Go", true); }
        void OnAfterFrame() override {
            seenInAfterFrame = std::string(Get<Animator>()->CurrentState(0).name);
        }
    };
    Character c = Make(kBasic);
    Driver* d = c.entity->Add<Driver>();
    world.Step(0.02f);
    EXPECT_EQ(d->seenInAfterFrame, "Walk");
    EXPECT_EQ(world.Module<engine::AnimationSystem>().AnimatorCount(), 1);
}

TEST_F(AnimatorFixture, ReEnablingReturnsToTheDefaultStateAndKeepsParameters) {
    Character c = Make(kBasic);
    c.animator->SetInt("Count", 9);
    c.animator->Play("Walk");
    world.StepFrames(2);
    // Disabling takes the animator out of the animation system, as the count of 0 shows after two
    // more frames.
    c.animator->SetEnabled(false);
    world.StepFrames(2);
    EXPECT_EQ(world.Module<engine::AnimationSystem>().AnimatorCount(), 0);
    // The return to Idle happens on enabling itself; no update lies between this and the check.
    // The parameters are kept, so Count still reads 9 and not its default of 2.
    c.animator->SetEnabled(true);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
    EXPECT_EQ(c.animator->GetInt("Count"), 9);
    // With this flag the state is kept through disabling as well. No step runs between the calls,
    // because Go is false and an update would start the fade from Walk to Idle.
    c.animator->keepStateOnDisable = true;
    c.animator->Play("Walk");
    c.animator->SetEnabled(false);
    c.animator->SetEnabled(true);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Walk"));
}

TEST_F(AnimatorFixture, LookAtTurnsTheHeadTowardsTheTargetWithinTheClamp) {
    Character c = Make(kBasic);
    // Poses the skeleton before the head's position is read, as the target is placed relative to
    // it. The offset (2, 0, 2) keeps the target level with the head, so the turn is a pure yaw of
    // 45 degrees.
    c.animator->Update(0.0f);
    const glm::vec3 head = c.Bone(HumanBone::Head).Position();
    const glm::vec3 right = head + glm::vec3(2, 0, 2);  // 45 degrees to the right
    c.animator->LookAt(right);
    c.animator->SetLookWeight(1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    c.animator->Update(0.02f);
    const glm::vec3 f = c.Bone(HumanBone::Head).Forward();
    EXPECT_NEAR(glm::dot(f, glm::normalize(right - head)), 1.0f, 1e-3f);
    // The head's 45 degrees are spread over the neck and the head: the neck turns 22.5 and the
    // head, its child, adds the rest, so the head still faces the target fully.
    EXPECT_NEAR(glm::degrees(std::atan2(c.Bone(HumanBone::Neck).Forward().x, c.Bone(HumanBone::Neck).Forward().z)),
                22.5f, 0.5f);  // the neck takes half
    // Behind, with clamp 0.5: at most 90 degrees.
    c.animator->LookAt(head + glm::vec3(-0.01f, 0, -3));
    // The request lasts for one update, so target and weight are given again. The target lies
    // almost straight behind, slightly off to one side, which settles the direction of the turn;
    // the last argument, 0.5, limits it to half of 180 degrees.
    c.animator->SetLookWeight(1.0f, 0.0f, 1.0f, 0.0f, 0.5f);
    c.animator->Update(0.02f);
    const glm::vec3 g = c.Bone(HumanBone::Head).Forward();
    // The dot product of two unit vectors can come out a hair above 1 through rounding, and acos
    // would then return NaN. Clamping keeps the angle defined.
    EXPECT_NEAR(glm::degrees(std::acos(std::clamp(glm::dot(g, glm::vec3(0, 0, 1)), -1.0f, 1.0f))), 90.0f, 1.0f);
    // Not set again: the head goes back to the animated pose.
    c.animator->Update(0.02f);
    EXPECT_NEAR(glm::dot(c.Bone(HumanBone::Head).Forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
}

// Filled by the hooks of the component below and cleared by the test before the step it looks at.
std::vector<std::string> g_order;

struct IKUser : engine::Component {
    void OnRootMotion() override { g_order.push_back("root motion"); }
    // The look-at request is made inside the pass and used in the same update, and it has to be
    // renewed each time since it does not carry over. The target is 5 m to +X of the entity and
    // 1.6 m up.
    void OnIKPass(int layer) override {
        g_order.push_back(fmt::format("ik {}", layer));
        Get<Animator>()->LookAt(GetTransform().Position() + glm::vec3(5, 1.6f, 0));
        Get<Animator>()->SetLookWeight(1.0f);
    }
};

TEST_F(AnimatorFixture, TheIKPassRunsForIKLayersAfterRootMotionAndFeedsLookAt) {
    Character c = Make(R"({"name": "IK", "layers": [{"name": "Base Layer", "ikPass": true, "states": [{"name": "I", "clip": "idle"}]},
                                                      {"name": "Plain", "states": [{"name": "P", "clip": "spine0"}]},
                                                      {"name": "Top", "ikPass": true, "states": [{"name": "T", "clip": "head40"}]}]})");
    c.entity->Add<IKUser>();
    g_order.clear();
    world.Step(0.02f);
    // The root motion hook comes once, ahead of the passes. Layer 1 has no ikPass and is skipped,
    // and the others report their own layer index, so the numbers run 0 and 2, not 0 and 1.
    EXPECT_THAT(g_order, ElementsAre("root motion", "ik 0", "ik 2"));
    EXPECT_GT(c.Bone(HumanBone::Head).Forward().x, 0.5f);  // turned towards +X despite the clip's 40 degrees
}

TEST_F(AnimatorFixture, BonesAndBodyPosition) {
    Character c = Make(kBasic);
    c.entity->GetTransform().SetPosition({1, 0, 2});
    EXPECT_EQ(c.animator->Bone(HumanBone::Head), &c.Bone(HumanBone::Head));
    // LastBone marks the end of the enum and is no bone itself; asking for it gives null, the same
    // answer as for a character that has no skeleton.
    EXPECT_EQ(c.animator->Bone(HumanBone::LastBone), nullptr);
    // Read before any update, and it already follows the entity: X is the entity's 1, and the
    // height is 0.95 m above its origin at 0.
    const glm::vec3 body = c.animator->BodyPosition();
    EXPECT_NEAR(body.x, 1.0f, 1e-4f);
    EXPECT_NEAR(body.y, 0.95f, 1e-4f);
    // A character without a skeleton has no bones.
    engine::Entity* bare = world.CreateEntity("bare");
    auto* a = bare->Add<Animator>();
    a->controller = animtest::Controller(kBasic, clips);
    EXPECT_EQ(a->Bone(HumanBone::Head), nullptr);
    world.StepFrames(2);  // and still runs its state machine
    EXPECT_GT(a->CurrentState(0).normalizedTime, 0.0f);
}

// Bones are looked up when the animator binds and are not searched for again each frame. Code that
// builds a skeleton later has to call Rebind, or the state machine runs on without moving it.
TEST_F(AnimatorFixture, RebindFindsASkeletonBuiltAfterTheFirstFrame) {
    engine::Entity* e = world.CreateEntity("late");
    auto* a = e->Add<Animator>();
    a->controller = animtest::Controller(kTree, clips);
    a->SetFloat("Speed", 1.0f);
    world.Step(0.02f);
    const engine::BoneEntityTable bones = engine::BuildSkeletonEntities(world, e);
    world.Step(0.02f);
    // Speed 1 asks for 90 degrees, yet the spine is still at 0 after a whole frame: the animator
    // bound without bones in the first step and has not noticed the new ones.
    EXPECT_NEAR(LocalYaw(bones[static_cast<size_t>(HumanBone::Spine)]->GetTransform()), 0.0f, kTol);
    a->Rebind();
    // Rebinding to the controller already in use keeps the parameter values. Speed would otherwise
    // fall back to 0 and the next frame would pose the spine at 0 instead of 90.
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.0f);  // same controller: values kept
    world.Step(0.02f);
    EXPECT_NEAR(LocalYaw(bones[static_cast<size_t>(HumanBone::Spine)]->GetTransform()), 90.0f, 0.05f);
}

// Asking for the behaviours is enough to have them created; no update has run. Code can therefore
// fetch a state's behaviour and set it up before the state is first entered.
TEST_F(AnimatorFixture, BehavioursExistBeforeTheFirstFrame) {
    engine::AnimatorBehaviours::Register<Recorder>("Recorder");
    Character c = Make(R"({"name": "Early", "layers": [{"name": "Base Layer", "states": [
          {"name": "A", "clip": "idle", "behaviours": ["Recorder"]}]}]})");
    std::vector<Recorder*> found;
    c.animator->GetBehaviours(found);
    EXPECT_EQ(found.size(), 1u);
    engine::AnimatorBehaviours::Unregister("Recorder");
}

TEST_F(AnimatorFixture, AClonedCharacterAnimatesOnItsOwn) {
    Character c = Make(kBasic);
    c.animator->useRootMotion = true;
    // The copy takes over the settings, such as useRootMotion, but needs bindings and state of its
    // own. If it still referred to the source's transform or layers, playing Walk on it would move
    // the original, which must stay in Idle at z = 0.
    engine::Entity* copy = world.Clone(*c.entity, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    Animator* a = copy->Get<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->useRootMotion);
    a->SetBool("Go", true);
    a->Play("Walk");
    world.StepFrames(25);
    EXPECT_NEAR(copy->GetTransform().Position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(c.entity->GetTransform().Position().z, 0.0f, 1e-6f);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Idle"));
}

TEST_F(AnimatorFixture, DampedFloatsFollowTheirTarget) {
    Character c = Make(kBasic);
    // Ten calls of 0.02 s stand for 0.2 s with a damping time of 0.1. Each call moves the value
    // part of the way from where it is now, so it ends above 0.5 and still below the target. The
    // bounds are loose so as not to fix the exact curve.
    for (int i = 0; i < 10; ++i) c.animator->SetFloat("Speed", 1.0f, 0.1f, 0.02f);
    const float after = c.animator->GetFloat("Speed");
    EXPECT_GT(after, 0.5f);
    EXPECT_LT(after, 1.0f);
    // A damping time of 0 sets the target at once.
    c.animator->SetFloat(Animator::HashName("Speed"), 3.0f, 0.0f, 0.02f);
    EXPECT_FLOAT_EQ(c.animator->GetFloat(Animator::HashName("Speed")), 3.0f);
}

// Parameters are usually set each frame, so a warning for each call would flood the log. The name
// is reported once, the value stays unchanged, and reading an unknown float gives 0.
TEST_F(AnimatorFixture, UnknownAndMistypedParametersWarnOnceAndChangeNothing) {
    Character c = Make(kBasic);
    engine::LogCapture log;
    c.animator->SetFloat("Nope", 1.0f);
    c.animator->SetFloat("Nope", 2.0f);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("Nope"), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "\"Nope\""), 1);
    // A float written to a bool is refused, not converted: Go stays false although 1 was passed.
    // The warning names both types, and the matching setter works directly after.
    c.animator->SetFloat("Go", 1.0f);  // a bool
    EXPECT_FALSE(c.animator->GetBool("Go"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "\"Go\" is a bool, not a float"), 1);
    c.animator->SetBool(Animator::HashName("Go"), true);
    EXPECT_TRUE(c.animator->GetBool("Go"));
    EXPECT_TRUE(c.animator->HasParameter("Hit"));
    EXPECT_FALSE(c.animator->HasParameter("Nope"));
    // kBasic declares six parameters, so writing to the unknown name has not created one.
    EXPECT_EQ(c.animator->ParameterCount(), 6);
}

// Bad assets: pieces that name unknown things are dropped with a warning naming the asset and
// field; the rest of the controller works.
TEST_F(AnimatorFixture, UnknownNamesInAControllerDropOnlyThatPiece) {
    // Makes sure the name is free whatever ran before, as the warning expected below depends on
    // it.
    engine::AnimatorBehaviours::Unregister("NoSuchBehaviour");
    engine::LogCapture log;
    const auto ctrl = animtest::Controller(R"({"name": "Broken",
      "parameters": [{"name": "Go", "type": "bool"}, {"name": "Go", "type": "float"}],
      "layers": [{"name": "Base Layer", "defaultState": "Missing", "mask": ["Spine", "Tentacle"],
        "states": [{"name": "Idle", "clip": "idle", "behaviours": ["NoSuchBehaviour"]},
                   {"name": "Walk", "clip": "no_such_clip", "speedParameter": "Nope"},
                   {"name": "Tree", "blendTree": {"type": "1D", "parameter": "Ghost", "children": [{"clip": "spine0"}, {"clip": "gone"}]}}],
        "transitions": [
          {"from": "Idle", "to": "Nowhere", "conditions": [{"parameter": "Go", "mode": "If"}]},
          {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Unknown", "mode": "If"}]},
          {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Go", "mode": "Greater"}]},
          {"from": "Ghost", "to": "Walk", "conditions": [{"parameter": "Go", "mode": "If"}]},
          {"anyState": true, "to": "Walk"},
          {"from": "Idle", "to": "Tree", "duration": 0, "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})",
                                           clips);
    // Parsing still yields a controller. Unknown names are warnings; what the loader refuses
    // outright is covered by the cases of ControllerLoaderRefuses.
    ASSERT_TRUE(ctrl);
    for (const char* field : {"test-controller.json: parameters[1].name", "layers[0].defaultState", "layers[0].mask[1]",
                              "layers[0].states[1].clip", "layers[0].states[1].speedParameter",
                              "layers[0].states[2].blendTree.parameter", "layers[0].states[2].blendTree.children[1].clip",
                              "layers[0].transitions[0].to", "layers[0].transitions[1].conditions[0].parameter",
                              "layers[0].transitions[2].conditions[0].mode", "layers[0].transitions[3].from",
                              "layers[0].transitions[4]"}) {
        // The warnings are searched for the field's path as a part of the text, so the wording may
        // change without touching the test. Each one has to be in the asset's own list and in the
        // log.
        bool found = false;
        for (const std::string& w : ctrl->warnings) found |= w.find(field) != std::string::npos;
        EXPECT_TRUE(found) << field;
        EXPECT_TRUE(log.Contains(field)) << field;
    }
    const engine::AnimatorLayer& layer = ctrl->layers[0];
    // The missing default falls back to the first state.
    EXPECT_EQ(layer.defaultState, 0);
    // Idle has four transitions in the JSON. One leads to an unknown state, one reads an unknown
    // parameter and one uses Greater on a bool; the one to Tree remains.
    EXPECT_EQ(layer.states[0].transitions.size(), 1u);  // only the usable one
    // The any-state transition has neither a condition nor an exit time, so nothing would say when
    // to take it, and it is dropped.
    EXPECT_TRUE(layer.anyStateTransitions.empty());
    EXPECT_TRUE(layer.states[1].motions.empty());
    // The tree loses the child whose clip is unknown and keeps the other, even though its
    // parameter is unknown as well.
    EXPECT_EQ(layer.states[2].motions.size(), 1u);

    Character c = MakeCharacter(world, ctrl);
    world.StepFrames(2);
    EXPECT_TRUE(log.Contains("unknown behaviour \"NoSuchBehaviour\""));
    // Go is declared twice with different types. The first declaration, the bool, is the one in
    // force, so SetBool works and the remaining transition fires.
    c.animator->SetBool("Go", true);
    world.StepFrames(2);
    EXPECT_TRUE(c.animator->CurrentState(0).IsName("Tree"));
    c.animator->Play("Walk");  // a state without its clip still plays (and poses nothing)
    // 60 frames are 1.2 s. The time has to pass 1.0, so a state without a clip still has a length
    // and its clock runs; exit times on such a state can still be reached.
    world.StepFrames(60);
    EXPECT_GT(c.animator->CurrentState(0).normalizedTime, 1.0f);
    // A second character on the same controller does not repeat the behaviour warning.
    const int before = log.Count("NoSuchBehaviour");
    // The controller is shared, so the missing behaviour is reported for the asset and not for
    // each character that uses it. The step makes sure the second one has been updated before the
    // counts are compared.
    MakeCharacter(world, ctrl, "second");
    world.StepFrames(1);
    EXPECT_EQ(log.Count("NoSuchBehaviour"), before);
}

// One JSON text the loader must refuse, with the part of the message that has to appear: a field
// path, or for broken JSON the description. The label names the generated test and follows the
// googletest rules for names.
struct BadController {
    const char* label;
    const char* json;
    const char* field;
};

class ControllerLoaderRefuses : public testing::TestWithParam<BadController> {};

// Checks the form of a refusal: no value, exactly one error that starts with the file's name, and
// the same text logged once as an error. The single error means a case has to contain one fault
// and no more.
TEST_P(ControllerLoaderRefuses, NamingTheFileAndField) {
    engine::LogCapture log;
    const engine::ClipLibrary clips = TestClips();
    const auto r = engine::AnimatorController::Parse(GetParam().json, "ctrl/bad.json", clips);
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(r.value);
    ASSERT_EQ(r.errors.size(), 1u) << testing::PrintToString(r.errors);
    EXPECT_THAT(r.errors[0], testing::StartsWith("ctrl/bad.json: "));
    EXPECT_THAT(r.errors[0], HasSubstr(GetParam().field));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, r.errors[0]), 1);
}

// The faults here are errors and not warnings, as the structure itself is in doubt: which of two
// states called "A" is meant, or whether a state plays its clip or its tree. The misspelt "wieght"
// is deliberate; an unknown key is refused so that a typing error cannot silently leave a default
// in place. A new case needs a path precise enough to tell its fault from others.
INSTANTIATE_TEST_SUITE_P(
    Controllers, ControllerLoaderRefuses,
    testing::Values(
        BadController{"NotJson", "[1, 2", "malformed JSON"},
        BadController{"NoLayers", R"({"name": "x", "layers": []})", "layers"},
        BadController{"BadParameterType", R"({"name": "x", "parameters": [{"name": "a", "type": "vector"}], "layers": [{"name": "L"}]})",
                      "parameters[0].type"},
        BadController{"BadMode", R"({"name": "x", "parameters": [{"name": "a", "type": "bool"}], "layers": [{"name": "L",
            "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "a", "mode": "Maybe"}]}]}]})",
                      "layers[0].transitions[0].conditions[0].mode"},
        BadController{"DuplicateState", R"({"name": "x", "layers": [{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}]})",
                      "layers[0].states[1].name"},
        BadController{"ClipAndTree", R"({"name": "x", "parameters": [{"name": "s", "type": "float"}], "layers": [{"name": "L",
            "states": [{"name": "A", "clip": "idle", "blendTree": {"type": "1D", "parameter": "s", "children": [{"clip": "idle"}]}}]}]})",
                      "layers[0].states[0]"},
        BadController{"TwoDWithoutY", R"({"name": "x", "parameters": [{"name": "s", "type": "float"}], "layers": [{"name": "L",
            "states": [{"name": "A", "blendTree": {"type": "FreeformCartesian2D", "parameter": "s", "children": [{"clip": "idle", "position": [0, 0]}]}}]}]})",
                      "layers[0].states[0].blendTree.parameterY"},
        BadController{"LayerWeight", R"({"name": "x", "layers": [{"name": "L"}, {"name": "M", "weight": 3}]})", "layers[1].weight"},
        BadController{"FromAndAny", R"({"name": "x", "layers": [{"name": "L", "states": [{"name": "A"}],
            "transitions": [{"from": "A", "anyState": true, "to": "A"}]}]})",
                      "layers[0].transitions[0]"},
        BadController{"UnknownField", R"({"name": "x", "layers": [{"name": "L", "wieght": 1}]})", "layers[0].wieght"}),
    [](const testing::TestParamInfo<BadController>& i) { return i.param.label; });

TEST_F(AnimatorFixture, WithoutAControllerNothingRunsAndTheMissingNameIsLoggedOnce) {
    engine::LogCapture log;
    engine::Entity* e = world.CreateEntity("nobody");
    auto* a = e->Add<Animator>();
    a->controllerName = "Ghost";
    // The name is looked for over three frames but reported once. An animator without a controller
    // has no layers and an invalid state, and the calls below do nothing and add no second
    // message.
    world.StepFrames(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "\"Ghost\" not found"), 1);
    EXPECT_EQ(a->LayerCount(), 0);
    EXPECT_FALSE(a->CurrentState(0).Valid());
    a->SetTrigger("Hit");
    a->Play("Idle");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "\"Ghost\" not found"), 1);
}

TEST_F(AnimatorFixture, ControllersByNameComeFromTheWorldsLibrary) {
    auto lib = std::make_shared<engine::AnimationLibrary>();
    ASSERT_GT(lib->LoadFolder(animtest::ContentAnimationDir()), 0);
    // The library is handed over before the first step, since the name on the animator is looked
    // up in the world's animation system when it binds. In the other tests the controller is
    // assigned directly and no library is needed.
    world.Module<engine::AnimationSystem>().SetLibrary(lib);
    engine::Entity* e = world.CreateEntity("zombie");
    engine::BuildSkeletonEntities(world, e);
    auto* a = e->Add<Animator>();
    a->controllerName = "ZombieSample";
    world.Step(0.02f);
    ASSERT_NE(a->Controller(), nullptr);
    EXPECT_EQ(a->GetLayerIndex("Cinematic"), 3);
    EXPECT_TRUE(a->CurrentState(0).IsName("Locomotion"));
    EXPECT_TRUE(a->CurrentState(a->GetLayerIndex("Cinematic")).IsName("Empty"));
}

// The sample zombie controller end to end: gait from "Speed", an attack whose hand parameter
// rises above 0.9, a scream with its event and curve, and a hit reaction on the cinematic layer.
struct ZombieEars : engine::Component {
    int screams = 0;
    int steps = 0;
    void OnScream() { ++screams; }
    void OnStep() { ++steps; }
    // The handlers take no value, unlike the one in Feet, because just the number of messages
    // matters here.
    static void DeclareReceivers(engine::Receivers<ZombieEars>& r) {
        r.Add("Scream", &ZombieEars::OnScream);
        r.Add("FootStep", &ZombieEars::OnStep);
    }
};

TEST_F(AnimatorFixture, TheSampleZombieWalksAttacksScreamsAndFlinches) {
    auto lib = std::make_shared<engine::AnimationLibrary>();
    lib->LoadFolder(animtest::ContentAnimationDir());
    Character z = MakeCharacter(world, lib->FindController("ZombieSample"));
    ZombieEars* ears = z.entity->Add<ZombieEars>();
    z.animator->useRootMotion = true;
    z.animator->SetFloat("Speed", 1.0f);
    world.StepSeconds(2.3f);
    // Speed 1 picks a gait of 1 m/s, so 2.3 s give 2.3 m. The tolerance of 0.05 is a little more
    // than two frames of walking.
    EXPECT_NEAR(z.entity->GetTransform().Position().z, 2.3f, 0.05f);  // walking at 1 m/s
    EXPECT_EQ(ears->steps, 4);  // at 0, 0.6, 1.2 and 1.8 s
    z.animator->SetFloat("Speed", 0.0f);
    // Attack is a held number and not a trigger. It stays at 20 for the second that follows, so
    // the zombie is still in a state tagged Attack at the end of it.
    z.animator->SetInt("Attack", 20);
    float peak = 0.0f;
    // The parameter is high for a short part of the swing, so one sample at the end could miss it.
    // The highest value over 50 frames, one second, is kept instead.
    for (int i = 0; i < 50; ++i) {
        world.Step(0.02f);
        peak = std::max(peak, z.animator->GetFloat("RightHand"));
    }
    EXPECT_GT(peak, 0.9f);
    EXPECT_TRUE(z.animator->CurrentState(0).IsTag("Attack"));
    z.animator->SetInt("Attack", 0);
    // Looked up by name, so the checks that follow do not depend on the order of the layers.
    const int cinematic = z.animator->GetLayerIndex("Cinematic");
    z.animator->SetTrigger("Scream");
    world.StepSeconds(0.5f);
    EXPECT_TRUE(z.animator->CurrentState(cinematic).IsName("Scream"));
    EXPECT_EQ(ears->screams, 1);
    EXPECT_GT(z.animator->GetFloat("Screaming"), 0.9f);
    // After two more seconds the scream has ended by itself: the layer is back in its empty state
    // and the curve's parameter has gone down with it.
    world.StepSeconds(2.0f);
    EXPECT_TRUE(z.animator->CurrentState(cinematic).IsName("Empty"));
    EXPECT_LT(z.animator->GetFloat("Screaming"), 0.1f);
    // The type is set before the trigger and both are in place for the same step, so the choice of
    // the reaction sees the new number. After that single step the fade has just begun, and the
    // reaction is therefore the next state, not the current one.
    z.animator->SetInt("HitType", 5);
    z.animator->SetTrigger("Hit");
    world.Step(0.02f);
    EXPECT_TRUE(z.animator->IsBlending(cinematic));
    EXPECT_TRUE(z.animator->NextState(cinematic).IsName("Hit Body Front"));
    EXPECT_TRUE(z.animator->NextState(cinematic).IsTag("Hit"));
    world.StepSeconds(1.0f);
    // Feeding plays on the cinematic layer, where the feeding state looks for it.
    z.animator->SetBool("Feeding", true);
    world.StepSeconds(0.6f);
    EXPECT_TRUE(z.animator->CurrentState(cinematic).IsName("Feeding State"));
    z.animator->SetBool("Feeding", false);
    world.StepSeconds(0.5f);
    EXPECT_TRUE(z.animator->CurrentState(cinematic).IsName("Empty"));
    // A rise by type runs to its end once, as the rise state waits for 0.99 of it.
    z.animator->SetInt("RiseType", 2);
    // The rise is current after one step, with no fade to wait for.
    world.Step(0.02f);
    EXPECT_TRUE(z.animator->CurrentState(cinematic).IsName("Arise 3"));
    // RiseType stays at 2 while the state runs and is cleared after 0.99 has been reached. The
    // limit of 200 keeps a state that gets stuck from holding up the test: the call then reports
    // failure.
    EXPECT_TRUE(world.StepUntil([&] { return z.animator->CurrentState(cinematic).normalizedTime >= 0.99f; }, 200));
    z.animator->SetInt("RiseType", 0);
    world.StepSeconds(0.5f);
    EXPECT_TRUE(z.animator->CurrentState(cinematic).IsName("Empty"));
}

}  // namespace
