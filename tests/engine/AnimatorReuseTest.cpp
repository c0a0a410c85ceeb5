// What the Animator carries over from frame to frame so that quiet frames cost little: layers
// that skip transition checks while nothing they read has changed, blend weights kept while
// their inputs hold, curve parameters left at rest, one look over the entity's components for
// the root-motion and IK hooks, the root read as its own placement when it has no parent, and
// the bone writes through Transform::SetLocalPositionAndRotation. Each case drives the state
// the shortcut keeps into the moment it must give way.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

using animtest::Character;
using animtest::MakeCharacter;
using engine::Animator;
using engine::HumanBone;

namespace {

// Yaw of a bone's local rotation in degrees.
float LocalYaw(const engine::Transform& t) {
    const glm::vec3 f = t.LocalRotation() * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

std::string Hold(const char* name, const char* bone, float yaw, float length = 1.0f, bool loop = true) {
    return fmt::format(R"({{"name": "{}", "length": {}, "loop": {}, "bones": {{"{}": {{"rotation": [[0, 0, {}, 0]]}}}}}})",
                       name, length, loop ? "true" : "false", bone, yaw);
}

engine::ClipLibrary Clips() {
    engine::ClipLibrary lib;
    lib.Add(animtest::Clip(Hold("still", "Spine", 0)));
    lib.Add(animtest::Clip(Hold("turned", "Spine", 90)));
    lib.Add(animtest::Clip(Hold("short", "Spine", 30, 0.5f, false)));
    lib.Add(animtest::Clip(R"({"name": "walk", "length": 1, "loop": true,
        "bones": {"Spine": {"rotation": [[0, 0, 0, 0]]}},
        "rootMotion": {"position": [[0, 0, 0, 0], [1, 0, 0, 2]]}})"));
    lib.Add(animtest::Clip(R"({"name": "swing", "length": 1, "loop": false,
        "bones": {"RightUpperArm": {"rotation": [[0, 0, 0, 0], [1, 60, 0, 0]]}},
        "curves": {"Hand": {"keys": [[0, 0], [0.5, 1], [1, 1]]}}})"));
    return lib;
}

// Idle → Walk on "Go" or "Run" > 0.5; any state → Hit on the trigger (not into itself);
// Swing → Idle at its exit time; a 1D tree on "Blend". "Noise" is read by nothing.
const char* kController = R"({
  "name": "Reuse",
  "parameters": [ {"name": "Go", "type": "bool"}, {"name": "Run", "type": "float"}, {"name": "Hit", "type": "trigger"},
                  {"name": "Noise", "type": "float"}, {"name": "Blend", "type": "float"}, {"name": "Hand", "type": "float"} ],
  "layers": [ { "name": "Base Layer", "defaultState": "Idle",
    "states": [ {"name": "Idle", "clip": "still"}, {"name": "Walk", "clip": "walk"}, {"name": "Hit", "clip": "short"},
                {"name": "Swing", "clip": "swing"},
                {"name": "Tree", "blendTree": {"type": "1D", "parameter": "Blend",
                   "children": [{"clip": "still", "threshold": 0}, {"clip": "turned", "threshold": 1}]}} ],
    "transitions": [
      {"from": "Idle", "to": "Walk", "duration": 0, "conditions": [{"parameter": "Go", "mode": "If"}]},
      {"from": "Idle", "to": "Walk", "duration": 0, "conditions": [{"parameter": "Run", "mode": "Greater", "threshold": 0.5}]},
      {"from": "Swing", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0},
      {"from": "Hit", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0},
      {"anyState": true, "to": "Hit", "duration": 0, "canTransitionToSelf": false,
       "conditions": [{"parameter": "Hit", "mode": "If"}]} ] } ] })";

struct AnimatorReuse : testing::Test {
    engine::TestWorld world;
    engine::ClipLibrary clips = Clips();

    Character Make() { return MakeCharacter(world, animtest::Controller(kController, clips)); }
    static bool In(Animator* a, const char* state) { return a->CurrentState(0).IsName(state); }
};

// A settled layer must still leave as soon as a watched parameter changes, however many quiet
// frames came before and whatever unwatched parameter kept changing meanwhile.
TEST_F(AnimatorReuse, ASettledStateLeavesOnTheFrameAWatchedParameterChanges) {
    struct Case {
        const char* label;
        void (*change)(Animator&);
    };
    const Case cases[] = {
        {"bool", [](Animator& a) { a.SetBool("Go", true); }},
        {"float over its threshold", [](Animator& a) { a.SetFloat("Run", 0.75f); }},
        {"damped float", [](Animator& a) { a.SetFloat("Run", 10.0f, 0.1f, 0.1f); }},
        {"by hash", [](Animator& a) { a.SetBool(Animator::HashName("Go"), true); }},
    };
    for (const Case& k : cases) {
        Character c = Make();
        for (int i = 0; i < 30; ++i) {
            c.animator->SetFloat("Noise", static_cast<float>(i));
            c.animator->SetFloat("Run", 0.25f);  // written, but below the threshold
            c.animator->Update(0.02f);
        }
        ASSERT_TRUE(In(c.animator, "Idle")) << k.label;
        k.change(*c.animator);
        c.animator->Update(0.02f);
        EXPECT_TRUE(In(c.animator, "Walk")) << k.label;
    }
}

// A trigger set after many quiet frames fires the any-state transition. Set again in the
// state it leads to, it waits (no transition into itself) and fires once from Idle.
TEST_F(AnimatorReuse, ATriggerAfterQuietFramesFiresTheAnyStateTransition) {
    Character c = Make();
    for (int i = 0; i < 20; ++i) c.animator->Update(0.02f);
    c.animator->SetTrigger("Hit");
    c.animator->Update(0.02f);
    EXPECT_TRUE(In(c.animator, "Hit"));
    c.animator->SetTrigger("Hit");
    int frames = 0;
    while (In(c.animator, "Hit") && frames < 100) {
        c.animator->Update(0.02f);
        ++frames;
    }
    EXPECT_EQ(frames, 25);  // half a second of Hit, not cut short by the waiting trigger
    c.animator->Update(0.02f);
    EXPECT_TRUE(In(c.animator, "Hit"));
    for (int i = 0; i < 25; ++i) c.animator->Update(0.02f);
    for (int i = 0; i < 20; ++i) {
        c.animator->Update(0.02f);
        EXPECT_TRUE(In(c.animator, "Idle")) << "frame " << i;  // the trigger was used up
    }
}

// A state entered by a transition is checked whole on its first frame, even though the
// parameter that lets it go on was set while the state before it did not look at it.
TEST_F(AnimatorReuse, AStateEnteredLaterSeesAParameterSetBefore) {
    Character c = Make();
    c.animator->Play("Swing");
    c.animator->Update(0.0f);
    c.animator->SetBool("Go", true);  // Swing has no transition on Go
    for (int i = 0; i < 49; ++i) c.animator->Update(0.02f);
    EXPECT_TRUE(In(c.animator, "Swing"));
    c.animator->Update(0.02f);  // the exit time: back to Idle
    EXPECT_TRUE(In(c.animator, "Idle"));
    c.animator->Update(0.02f);  // nothing changed since, but Idle has not been checked yet
    EXPECT_TRUE(In(c.animator, "Walk"));
}

// Playing the state the layer already rests in counts as entering it again.
TEST_F(AnimatorReuse, PlayingTheSameStateAgainChecksItWhole) {
    Character c = Make();
    for (int i = 0; i < 5; ++i) c.animator->Update(0.02f);
    c.animator->Play("Idle");
    c.animator->Update(0.02f);
    EXPECT_TRUE(In(c.animator, "Idle"));
    c.animator->SetFloat("Run", 1.0f);
    c.animator->Play("Idle");
    c.animator->Update(0.02f);
    EXPECT_TRUE(In(c.animator, "Walk"));
}

// A transition that fired leaves its condition true: an any-state transition into the state
// itself on a held condition starts the state again on every frame, not just the first.
TEST_F(AnimatorReuse, AHeldSelfTransitionRestartsTheStateEveryFrame) {
    Character c = MakeCharacter(world, animtest::Controller(R"({"name": "Self",
      "parameters": [{"name": "Again", "type": "float"}],
      "layers": [{"name": "Base Layer", "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "still"}, {"name": "Spin", "clip": "turned"}],
        "transitions": [{"anyState": true, "to": "Spin", "duration": 0, "canTransitionToSelf": true,
                         "conditions": [{"parameter": "Again", "mode": "Greater", "threshold": 0.5}]}]}]})", clips));
    c.animator->SetFloat("Again", 1.0f);
    for (int i = 0; i < 5; ++i) {
        c.animator->Update(0.02f);
        EXPECT_TRUE(In(c.animator, "Spin"));
        EXPECT_FLOAT_EQ(c.animator->CurrentState(0).normalizedTime, 0.0f) << "frame " << i;
    }
    c.animator->SetFloat("Again", 0.0f);
    for (int i = 0; i < 5; ++i) c.animator->Update(0.02f);
    EXPECT_NEAR(c.animator->CurrentState(0).normalizedTime, 0.1f, 1e-5f);
}

// Tree weights follow their input every time it moves, back to an earlier value too, and stay
// put (pose and length) while it holds.
TEST_F(AnimatorReuse, TreeWeightsFollowTheirInputBackAndForth) {
    Character c = Make();
    c.animator->Play("Tree");
    for (const float blend : {0.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f}) {
        c.animator->SetFloat("Blend", blend);
        c.animator->Update(0.02f);
        EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 90.0f * blend, 0.05f) << "blend " << blend;
    }
    c.animator->SetFloat("Noise", 3.0f);
    c.animator->Update(0.02f);
    EXPECT_NEAR(LocalYaw(c.Bone(HumanBone::Spine)), 90.0f, 0.05f);
}

// With no curve playing, a curve-driven parameter reads 0 after every frame, however it was
// written from outside in between.
TEST_F(AnimatorReuse, ACurveParameterAtRestIsPutBackToZeroEveryFrame) {
    Character c = Make();
    for (int i = 0; i < 3; ++i) c.animator->Update(0.02f);
    ASSERT_FLOAT_EQ(c.animator->GetFloat("Hand"), 0.0f);
    c.animator->SetFloat("Hand", 0.7f);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("Hand"), 0.7f);
    c.animator->Update(0.02f);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("Hand"), 0.0f);
    c.animator->SetFloat(Animator::HashName("Hand"), 0.4f);
    c.animator->Update(0.02f);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("Hand"), 0.0f);
    c.animator->SetFloat("Hand", 1.0f, 0.5f, 0.5f);
    c.animator->Update(0.02f);
    EXPECT_FLOAT_EQ(c.animator->GetFloat("Hand"), 0.0f);
    // The curve takes over while its clip plays, and lets go again after.
    c.animator->Play("Swing");
    c.animator->Update(0.0f);
    c.animator->Update(0.5f);
    EXPECT_NEAR(c.animator->GetFloat("Hand"), 1.0f, 1e-4f);
    for (int i = 0; i < 30; ++i) c.animator->Update(0.02f);
    EXPECT_TRUE(In(c.animator, "Idle"));
    EXPECT_FLOAT_EQ(c.animator->GetFloat("Hand"), 0.0f);
}

// Takes the root motion, and on its third call adds a component with an IK hook: that one is
// called in the IK pass of the same frame.
struct LateIK : engine::Component {
    int calls = 0;
    void OnIKPass(int) override { ++calls; }
};

struct RootTaker : engine::Component {
    int calls = 0;
    LateIK* added = nullptr;
    void OnRootMotion() override {
        if (++calls == 3) added = GetEntity().Add<LateIK>();
    }
};

TEST_F(AnimatorReuse, AComponentAddedByTheRootMotionHookJoinsThatFramesIKPass) {
    Character c = MakeCharacter(world, animtest::Controller(R"({"name": "IK", "layers": [{"name": "Base Layer",
        "ikPass": true, "states": [{"name": "I", "clip": "still"}]}]})", clips));
    RootTaker* taker = c.entity->Add<RootTaker>();
    world.StepFrames(3);
    ASSERT_NE(taker->added, nullptr);
    EXPECT_EQ(taker->added->calls, 1);
    world.StepFrames(2);
    EXPECT_EQ(taker->added->calls, 3);
}

// Root motion in the entity's own facing, with and without a turned parent above it.
TEST_F(AnimatorReuse, RootMotionFollowsTheWorldFacingWithOrWithoutAParent) {
    for (const bool parented : {false, true}) {
        engine::Entity* holder = world.CreateEntity("holder");
        holder->GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
        Character c = Make();
        if (parented) {
            holder->GetTransform().SetRotation(engine::RotationFromEulerDegrees({0, 90, 0}));  // +Z becomes +X
            c.entity->GetTransform().SetParent(&holder->GetTransform(), false);
        } else {
            c.entity->GetTransform().SetRotation(engine::RotationFromEulerDegrees({0, 90, 0}));
        }
        const glm::vec3 start = c.entity->GetTransform().Position();
        c.animator->settings.useRootMotion = true;
        c.animator->Play("Walk");
        world.StepFrames(25);  // half a pass: 1 m along the world facing, +X
        const glm::vec3 moved = c.entity->GetTransform().Position() - start;
        EXPECT_NEAR(moved.x, 1.0f, 1e-3f) << (parented ? "parented" : "on its own");
        EXPECT_NEAR(moved.z, 0.0f, 1e-3f) << (parented ? "parented" : "on its own");
        EXPECT_NEAR(c.animator->RootDeltaPosition().x, 0.04f, 1e-4f);
        EXPECT_NEAR(c.animator->RootDeltaPosition().z, 0.0f, 1e-4f);
    }
}

// The bone writes go through SetLocalPositionAndRotation: on a transform whose matrix was
// asked for, it marks it and everything below it again; on one that is still dirty it counts as
// a change all the same.
TEST(TransformPoseWrite, SetLocalPositionAndRotationMarksCleanAndCountsDirtyTransforms) {
    engine::TestWorld world;
    engine::Entity* parent = world.CreateEntity("parent");
    engine::Entity* child = world.CreateEntity("child", parent);
    child->GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(child->GetTransform().Position().z, 1.0f, 1e-6f);  // both clean now

    uint64_t changes = engine::Transform::ChangeCount();
    parent->GetTransform().SetLocalPositionAndRotation({2.0f, 0.0f, 0.0f},
                                                       engine::RotationFromEulerDegrees({0, 90, 0}));
    EXPECT_GT(engine::Transform::ChangeCount(), changes);
    EXPECT_NEAR(parent->GetTransform().Position().x, 2.0f, 1e-6f);
    const glm::vec3 p = child->GetTransform().Position();  // the child's matrix follows
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);

    changes = engine::Transform::ChangeCount();
    child->GetTransform().SetLocalPositionAndRotation({0.0f, 1.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    child->GetTransform().SetLocalPositionAndRotation({0.0f, 2.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(engine::Transform::ChangeCount(), changes + 2);  // the second on a dirty transform
    EXPECT_NEAR(child->GetTransform().Position().y, 2.0f, 1e-6f);
    EXPECT_EQ(child->GetTransform().LocalPosition(), glm::vec3(0.0f, 2.0f, 0.0f));
}

}  // namespace
