// Animation-state links and state-method dispatch on real animators: root-motion requests
// counted while their states play (and not undone when entered before the machine bound the
// link), logical layers and the layered sound they stop, the root-motion pass handing the
// animation's motion to the navigation agent, and the order of state methods (exits, enters,
// updates).
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavAgent.h"
#include "game/ai/AnimatorStateMachineUtil.h"
#include "game/ai/LayerEnabler.h"
#include "game/ai/RootMotionConfigurator.h"
#include "tests/engine/AnimTestSupport.h"
#include "tests/game/AITestSupport.h"

namespace {

using Morvane::AIStateMachine;
using Morvane::AIStateType;

// The Link tests below share this controller. Each transition has duration 0 and waits on one
// trigger, so a single Step after SetTrigger completes the change of state. Lunge carries the
// root-motion link and Scream the layer link; Idle and Empty carry none, so returning to them
// shows what the links do on exit.
constexpr const char* kLinkController = R"({
  "name": "Links",
  "parameters": [ { "name": "Go", "type": "trigger" }, { "name": "Back", "type": "trigger" },
                  { "name": "Shout", "type": "trigger" }, { "name": "Calm", "type": "trigger" } ],
  "layers": [
    { "name": "Base Layer", "defaultState": "Idle", "states": [
        { "name": "Idle" },
        { "name": "Lunge", "behaviours": [ { "name": "RootMotionConfigurator",
                                             "settings": { "rootPosition": 1, "rootRotation": 1 } } ] } ],
      "transitions": [ { "from": "Idle", "to": "Lunge", "conditions": [ { "parameter": "Go", "mode": "If" } ], "duration": 0 },
                       { "from": "Lunge", "to": "Idle", "conditions": [ { "parameter": "Back", "mode": "If" } ], "duration": 0 } ] },
    { "name": "Cinematic", "weight": 1, "defaultState": "Empty", "states": [
        { "name": "Empty" },
        { "name": "Scream", "behaviours": [ { "name": "LayerEnabler", "settings": { "onEnter": true, "onExit": false } } ] } ],
      "transitions": [ { "from": "Empty", "to": "Scream", "conditions": [ { "parameter": "Shout", "mode": "If" } ], "duration": 0 },
                       { "from": "Scream", "to": "Empty", "conditions": [ { "parameter": "Calm", "mode": "If" } ], "duration": 0 } ] }
  ]
})";

struct LinkFixture {
    ai_test::AIWorld w;
    AIStateMachine* m = nullptr;
    engine::Animator* animator = nullptr;
    // The Idle state added in the constructor keeps this member's address, so the fixture has to
    // stay where it was built; a copy's states would still write to the original's log.
    std::vector<std::string> log;

    LinkFixture() {
        // Comes before the controller is built, because its JSON refers to RootMotionConfigurator
        // and LayerEnabler by name.
        Morvane::RegisterAIStateMachineLinks();
        engine::ClipLibrary clips;
        // Stays open until the constructor returns, so the machine, the animator with its
        // controller and the Idle state are all in place before a test takes its first Step.
        engine::World::BuildScope build(w.world);
        m = w.MakeCharacter({0, 0, 0}, "Zombie");
        animator = m->GetEntity().Add<engine::Animator>();
        animator->settings.controller = animtest::Controller(kLinkController, clips);
        m->GetEntity().Add<ai_test::RecordingState>(AIStateType::Idle, &log);
    }
};

TEST(AIAnimationLinks, RootMotionIsRequestedWhileTheStatePlays) {
    LinkFixture f;
    // The links get their machine when it starts, which takes this Step; reading them straight
    // after the fixture is built would be too early.
    f.w.world.Step(0.02f);
    std::vector<Morvane::RootMotionConfigurator*> links;
    f.animator->GetBehaviours(links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->stateMachine(), f.m) << "bound at the machine's start";
    // The 1 comes from the "rootPosition" setting in the controller's JSON, which shows that the
    // settings reached the link object.
    EXPECT_EQ(links[0]->_rootPosition, 1);

    f.animator->SetTrigger("Go");
    f.w.world.Step(0.02f);
    EXPECT_TRUE(f.m->useRootPosition());
    EXPECT_TRUE(f.m->useRootRotation());
    // Entering Lunge asks for position and rotation together, yet that counts as one request: the
    // count goes from 0 to 1, not to 2, and back to 0 on exit.
    EXPECT_EQ(f.m->rootMotionRequestCount(), 1);
    f.animator->SetTrigger("Back");
    f.w.world.Step(0.02f);
    EXPECT_FALSE(f.m->useRootPosition());
    EXPECT_FALSE(f.m->useRootRotation());
    EXPECT_EQ(f.m->rootMotionRequestCount(), 0);
}

TEST(AIAnimationLinks, LeavingAStateEnteredBeforeBindingDoesNotDecrement) {
    LinkFixture f;
    f.w.world.Step(0.02f);
    std::vector<Morvane::RootMotionConfigurator*> links;
    f.animator->GetBehaviours(links);
    ASSERT_EQ(links.size(), 1u);
    // Takes the binding away again to recreate a state entered too early: Lunge is entered with no
    // machine to ask, so the link adds no request and rootMotionProcessed() stays false.
    links[0]->setStateMachine(nullptr);
    f.animator->SetTrigger("Go");
    f.w.world.Step(0.02f);
    EXPECT_FALSE(links[0]->rootMotionProcessed());
    links[0]->setStateMachine(f.m);
    // Gives a wrong decrement something to damage. This request puts the position count at 1; if
    // leaving Lunge subtracted a request the link never made, the count would drop to 0 and the
    // other requester would lose its root motion.
    f.m->AddRootMotionRequest(1, 0, true);  // someone else's request
    f.animator->SetTrigger("Back");
    f.w.world.Step(0.02f);
    EXPECT_EQ(f.m->rootPositionRefCount(), 1);
    EXPECT_EQ(f.m->rootMotionRequestCount(), 1);
}

TEST(AIAnimationLinks, TheLayerEnablerMarksItsLayer) {
    LinkFixture f;
    f.w.world.Step(0.02f);
    // The Cinematic layer has weight 1 in the controller and still reads as inactive, so this
    // logical mark is separate from the animator's blend weight.
    EXPECT_FALSE(f.m->IsLayerActive("Cinematic"));
    f.animator->SetTrigger("Shout");
    f.w.world.Step(0.02f);
    // The link's settings name no layer; the mark lands on the one that Scream belongs to. onEnter
    // and onExit are the values written at each end, here true and then false.
    EXPECT_TRUE(f.m->IsLayerActive("Cinematic"));
    f.animator->SetTrigger("Calm");
    f.w.world.Step(0.02f);
    EXPECT_FALSE(f.m->IsLayerActive("Cinematic"));
}

// A state whose root motion drives the agent: the animation's motion over the frame becomes
// the agent's velocity.
class LungeState : public ai_test::RecordingState {
public:
    using RecordingState::RecordingState;
    // Counts the pass and then still runs the base handler, so the recording state's own handling
    // is kept.
    void OnAnimatorUpdated() override {
        ++passes;
        RecordingState::OnAnimatorUpdated();
    }
    int passes = 0;
};

TEST(AIAnimationLinks, TheRootMotionPassReachesTheStateAndTheMoveEvent) {
    ai_test::AIWorld w;
    engine::ClipLibrary clips;
    AIStateMachine* m = nullptr;
    LungeState* state = nullptr;
    engine::Animator* animator = nullptr;
    {
        engine::World::BuildScope build(w.world);
        m = w.MakeCharacter({0, 0, 0}, "Zombie");
        animator = m->GetEntity().Add<engine::Animator>();
        animator->settings.controller = animtest::Controller(kLinkController, clips);
        m->GetEntity().Add<engine::NavAgent>();
        state = m->GetEntity().Add<LungeState>(AIStateType::Idle, nullptr);
    }
    int moves = 0;
    // The arguments are compared by address, so the event has to hand over this character's own
    // machine and animator. The handler counts separately from the state, which shows that both
    // are reached once a frame.
    engine::EventToken token = m->AnimatorMoveEvent->Subscribe([&](AIStateMachine& sm, engine::Animator& a) {
        EXPECT_EQ(&sm, m);
        EXPECT_EQ(&a, animator);
        ++moves;
    });
    w.world.StepFrames(3);
    EXPECT_EQ(state->passes, 3);
    EXPECT_EQ(moves, 3);
    // Disabling the machine is enough to stop the passes: two more frames leave the count at 3
    // instead of 5.
    m->Disable();
    w.world.StepFrames(2);
    EXPECT_EQ(state->passes, 3) << "a disabled animator runs no pass";
}

// The IK pass reaches the current state and the IK event with the layer.
class LookingState : public ai_test::RecordingState {
public:
    using RecordingState::RecordingState;
    void OnAnimatorIKUpdated() override { ++passes; }
    int passes = 0;
};

TEST(AIAnimationLinks, TheIKPassReachesTheStateAndTheIKEvent) {
    // The only layer has ikPass set, so each frame gives one pass with layer index 0, and two
    // frames give {0, 0}.
    constexpr const char* kIK = R"({ "name": "IK", "layers": [
        { "name": "Base Layer", "ikPass": true, "defaultState": "Idle", "states": [ { "name": "Idle" } ] } ] })";
    ai_test::AIWorld w;
    engine::ClipLibrary clips;
    AIStateMachine* m = nullptr;
    LookingState* state = nullptr;
    {
        engine::World::BuildScope build(w.world);
        m = w.MakeCharacter({0, 0, 0}, "Zombie");
        m->GetEntity().Add<engine::Animator>()->settings.controller = animtest::Controller(kIK, clips);
        state = m->GetEntity().Add<LookingState>(AIStateType::Idle, nullptr);
    }
    std::vector<int> layers;
    engine::EventToken token =
        m->AnimatorIKEvent->Subscribe([&](AIStateMachine&, int layer, engine::Animator&) { layers.push_back(layer); });
    w.world.StepFrames(2);
    EXPECT_EQ(state->passes, 2);
    EXPECT_EQ(layers, (std::vector<int>{0, 0}));
}

// --- state-method dispatch ---------------------------------------------------------------------

constexpr const char* kDispatchController = R"({
  "name": "Brute",
  "parameters": [ { "name": "Attack", "type": "trigger" } ],
  "layers": [
    { "name": "Base Layer", "defaultState": "idle", "states": [ { "name": "idle" }, { "name": "attack" } ],
      "transitions": [ { "from": "idle", "to": "attack", "conditions": [ { "parameter": "Attack", "mode": "If" } ], "duration": 0 } ] },
    { "name": "Upper", "defaultState": "look", "states": [ { "name": "look" } ] }
  ]
})";

// Two of these sit on one entity and share a log; the tag tells them apart, so the log shows the
// order of components as well as that of methods.
class Brute : public engine::Component, public VEZID::StateMethodSource {
public:
    Brute(std::vector<std::string>* log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}
    void IdleEnter() { Write("enter idle"); }
    void IdleUpdate() { Write("update idle"); }
    void IdleExit() { Write("exit idle"); }
    void AttackEnter() { Write("enter attack"); }
    void AttackUpdate() { Write("update attack"); }
    void LookEnter() { Write("enter look"); }
    void WithDamage(int) { Write("with parameter"); }
    // Keys are the layer's name, a dot and the state's name. Several methods may share a key and a
    // phase: they add up and run in the order declared here.
    void DeclareStateMethods(VEZID::StateMethodTable& t) override {
        t.Enter("Base Layer.idle", &Brute::IdleEnter);
        t.Update("Base Layer.idle", &Brute::IdleUpdate);
        t.Exit("Base Layer.idle", &Brute::IdleExit);
        t.Enter("Base Layer.attack", &Brute::AttackEnter);
        t.Update("Base Layer.attack", &Brute::AttackEnter);  // enter and update: twice on entry
        t.Update("Base Layer.attack", &Brute::AttackUpdate);
        t.Enter("Upper.look", &Brute::LookEnter);
        // Takes an int, so the table accepts the declaration but the method is neither counted nor
        // called. Of the eight declarations here, seven remain.
        t.Enter("Base Layer.attack", &Brute::WithDamage);
    }

private:
    void Write(const std::string& s) { m_log->push_back(m_tag + ": " + s); }
    std::vector<std::string>* m_log;
    std::string m_tag;
};

struct DispatchFixture {
    engine::TestWorld world;
    engine::Animator* animator = nullptr;
    VEZID::AnimatorStateMachineUtil* util = nullptr;
    std::vector<std::string> log;

    explicit DispatchFixture(bool autoUpdate) {
        engine::ClipLibrary clips;
        engine::World::BuildScope build(world);
        engine::Entity* e = world.CreateEntity("Brute");
        animator = e->Add<engine::Animator>();
        animator->settings.controller = animtest::Controller(kDispatchController, clips);
        // A is added before B, and the expected logs rely on that order within each phase.
        e->Add<Brute>(&log, "A");
        e->Add<Brute>(&log, "B");
        util = e->Add<VEZID::AnimatorStateMachineUtil>();
        util->settings.autoUpdate = autoUpdate;
    }
};

TEST(AnimatorStateMachineUtilTest, ExitsThenEntersThenUpdatesInComponentOrder) {
    DispatchFixture f(true);
    f.world.Step(0.02f);
    // Layers are handled one after the other: Base Layer runs its enters and updates before Upper
    // begins. Upper.look has no update method, so it adds only its two enters, and nothing on the
    // second step.
    EXPECT_EQ(f.log, (std::vector<std::string>{"A: enter idle", "B: enter idle", "A: update idle", "B: update idle",
                                               "A: enter look", "B: enter look"}));
    f.log.clear();
    f.world.Step(0.02f);
    EXPECT_EQ(f.log, (std::vector<std::string>{"A: update idle", "B: update idle"}));
    f.log.clear();
    f.animator->SetTrigger("Attack");
    f.world.Step(0.02f);  // the animator moves on after this frame's dispatch
    // Drops what the step logged while the dispatcher still saw idle, leaving the next step to
    // show the change of state alone.
    f.log.clear();
    f.world.Step(0.02f);
    // Exits finish for both components before any enter, and enters before any update. Updates are
    // grouped by component: A runs both of its attack updates before B starts. The second "enter
    // attack" of each comes from AttackEnter being declared as an update too.
    EXPECT_EQ(f.log, (std::vector<std::string>{"A: exit idle", "B: exit idle", "A: enter attack", "B: enter attack",
                                               "A: enter attack", "A: update attack", "B: enter attack",
                                               "B: update attack"}));
    EXPECT_EQ(f.util->StateName(engine::Animator::HashName("Base Layer.attack")), "Base Layer.attack");
    // The log was cleared before the step that entered attack, the one state WithDamage is
    // declared for, so a call to it would show up here.
    for (const std::string& line : f.log) EXPECT_EQ(line.find("with parameter"), std::string::npos);
}

TEST(AnimatorStateMachineUtilTest, WithoutAutoUpdateNothingIsCalledUntilAsked) {
    DispatchFixture f(false);
    f.world.StepFrames(3);
    EXPECT_TRUE(f.log.empty());
    f.util->StateMachineUpdate();
    // One call by hand does the work of one first frame: two idle enters, two idle updates and two
    // look enters. The three frames before it are not made up for.
    EXPECT_EQ(f.log.size(), 6u);
    EXPECT_EQ(f.util->MethodCount(), 2 * 7) << "the method with a parameter is left out";
}

}  // namespace
