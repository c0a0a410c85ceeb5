// The AI state machine framework: the state table (first of a type wins, missing states fall
// back to Idle, overrides, resets, a state that drops itself), targets and the threat slots,
// arrival through the target trigger with real bodies, waypoints and points around the player,
// root-motion bookkeeping, logical layers, the geometry helpers, and the missing-piece lines.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/ai/AIWaypointNetwork.h"
#include "game/core/GameManager.h"
#include "tests/game/AITestSupport.h"

namespace {

using Morvane::AIStateMachine;
using Morvane::AIStateType;
using Morvane::AITargetType;
using ai_test::RecordingState;

// Checks the base state machine through what its states are told and in which order. Make builds
// one character whose RecordingState components write to a shared log, and the first step of the
// world then starts the machine. A typical test clears the log, sets what a state will answer or
// calls the machine directly, steps again and compares the log with the machine's own view.
// Targets, waypoints and root motion are checked through the machine's accessors, and the free
// tests at the end call static geometry helpers that need no character.
class AIStateMachineTest : public ::testing::Test {
protected:
    // The initial type is written before the world has stepped, because starting the machine reads
    // it. The states are added in the order given, which decides which one is bound when a type
    // occurs twice.
    AIStateMachine* Make(std::initializer_list<AIStateType> types, AIStateType initial = AIStateType::Idle) {
        m = w.MakeCharacter({0, 0, 0});
        m->settings._currentStateType = initial;
        for (AIStateType t : types) states.push_back(m->GetEntity().Add<RecordingState>(t, &log));
        return m;
    }
    // Searches just the states added by Make and returns the first match, or null. A state added
    // by hand in a test is not found here.
    RecordingState* State(AIStateType t) {
        for (RecordingState* s : states)
            if (s->GetStateType() == t) return s;
        return nullptr;
    }

    ai_test::AIWorld w;
    AIStateMachine* m = nullptr;
    std::vector<RecordingState*> states;
    std::vector<std::string> log;
};

TEST_F(AIStateMachineTest, StartEntersTheInitialStateAndBindsTheFirstStateOfEachType) {
    Make({AIStateType::Idle, AIStateType::Patrol}, AIStateType::Patrol);
    auto* duplicate = m->GetEntity().Add<RecordingState>(AIStateType::Patrol, &log);
    // A single step both starts the machine and runs its first update, which is why the log holds
    // the enter and the update afterwards.
    w.world.Step(0.02f);
    EXPECT_EQ(m->currentState(), State(AIStateType::Patrol));
    EXPECT_EQ(m->FindState(AIStateType::Patrol), State(AIStateType::Patrol));
    EXPECT_EQ(State(AIStateType::Idle)->stateMachine(), m);
    EXPECT_EQ(duplicate->stateMachine(), nullptr) << "later duplicates are ignored";
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "enter Patrol");
    EXPECT_EQ(log[1], "update Patrol");
}

TEST_F(AIStateMachineTest, AMissingStateFallsBackToIdleButTheRequestedTypeIsRecorded) {
    Make({AIStateType::Idle, AIStateType::Patrol}, AIStateType::Patrol);
    w.world.Step(0.02f);
    // The recording state returns this from its next update, which is how a state asks for a
    // change.
    State(AIStateType::Patrol)->next = AIStateType::Attack;
    log.clear();
    w.world.Step(0.02f);
    // Update, exit and enter happen within one step, and the new state gets its first update in
    // the step after.
    EXPECT_EQ(log, (std::vector<std::string>{"update Patrol", "exit Patrol", "enter Idle"}));
    EXPECT_EQ(m->currentState(), State(AIStateType::Idle));
    // The running state and the recorded type differ from here on: Idle runs, but the type says
    // Attack. Code that reads the type alone cannot tell which state is active.
    EXPECT_EQ(m->currentStateType(), AIStateType::Attack);
}

TEST_F(AIStateMachineTest, WithoutIdleTheStateStaysAndOnlyTheTypeChanges) {
    Make({AIStateType::Patrol}, AIStateType::Patrol);
    w.world.Step(0.02f);
    State(AIStateType::Patrol)->next = AIStateType::Feeding;
    log.clear();
    w.world.Step(0.02f);
    // No exit is logged, as there is nothing to change to: a state is left only once a replacement
    // has been found.
    EXPECT_EQ(log, (std::vector<std::string>{"update Patrol"}));
    EXPECT_EQ(m->currentState(), State(AIStateType::Patrol));
    EXPECT_EQ(m->currentStateType(), AIStateType::Feeding);
}

TEST_F(AIStateMachineTest, NoInitialStateMeansNothingRuns) {
    // Idle is present but is not used as a fallback at the start, unlike a change requested while
    // running. The machine stays without a current state.
    Make({AIStateType::Idle}, AIStateType::Pursuit);
    w.world.StepFrames(3);
    EXPECT_EQ(m->currentState(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(AIStateMachineTest, OverrideSwitchesAtOnceUnlessSameOrMissing) {
    Make({AIStateType::Idle, AIStateType::Alerted});
    w.world.Step(0.02f);
    log.clear();
    m->SetStateOverride(AIStateType::Idle);
    // A missing state is ignored here and does not lead to Idle, so an override is stricter than a
    // state's own request.
    m->SetStateOverride(AIStateType::Dead);
    EXPECT_TRUE(log.empty());
    // No step runs between this call and the check of the log, so exit and enter must happen
    // inside the call.
    m->SetStateOverride(AIStateType::Alerted);
    EXPECT_EQ(log, (std::vector<std::string>{"exit Idle", "enter Alerted"}));
    EXPECT_EQ(m->currentStateType(), AIStateType::Alerted);
}

TEST_F(AIStateMachineTest, AStateWhoseUpdateDropsTheCurrentStateIsNotLeftAgain) {
    Make({AIStateType::Idle, AIStateType::Patrol}, AIStateType::Patrol);
    w.world.Step(0.02f);
    RecordingState* patrol = State(AIStateType::Patrol);
    patrol->next = AIStateType::Idle;
    // Disable runs in the middle of the state's own update, which then still returns Idle. The
    // machine has to notice that its current state is gone and drop that answer, or Patrol would
    // be left twice and Idle entered on a disabled character.
    patrol->onUpdate = [this] { m->Disable(); };
    log.clear();
    w.world.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"update Patrol", "exit Patrol"})) << "one exit, from Disable";
    EXPECT_EQ(m->currentState(), nullptr);
    EXPECT_EQ(m->currentStateType(), AIStateType::Patrol);
    EXPECT_FALSE(m->animator());
    EXPECT_FALSE(m->TriggerCollider()->Enabled());
}

TEST_F(AIStateMachineTest, ResetBeforeStartOnlyResetsAndStartStillEntersTheInitialState) {
    Make({AIStateType::Idle, AIStateType::Patrol});
    m->AddRootMotionRequest(1, 1, true);
    m->setInMeleeRange(true);
    // Before the start this clears the root-motion counts and the melee mark but enters nothing.
    // The requested Patrol is not remembered either, as the step below enters Idle.
    m->ResetState(AIStateType::Patrol);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(m->useRootPosition());
    EXPECT_EQ(m->rootMotionRequestCount(), 0);
    EXPECT_FALSE(m->inMeleeRange());
    w.world.Step(0.02f);
    EXPECT_EQ(log.front(), "enter Idle");
    log.clear();
    // After the start the same call also changes the state at once, without waiting for a step.
    m->ResetState(AIStateType::Patrol);
    EXPECT_EQ(log, (std::vector<std::string>{"exit Idle", "enter Patrol"}));
    m->Disable();
    EXPECT_FALSE(m->TriggerCollider()->Enabled());
    // Reverses Disable: the collider comes back on and the given state is entered, although there
    // was no current state to leave.
    m->ResetState(AIStateType::Idle);
    EXPECT_TRUE(m->TriggerCollider()->Enabled());
    EXPECT_EQ(m->currentState(), State(AIStateType::Idle));
}

TEST_F(AIStateMachineTest, ATargetTakenFromAThreatSlotEmptiesAtTheNextPhysicsStep) {
    Make({AIStateType::Idle});
    w.world.Step(0.02f);
    m->VisualThreat.Set(w.world, AITargetType::Visual_Player, nullptr, {3, 0, 4}, 5.0f);
    ASSERT_EQ(m->VisualThreat.type(), AITargetType::Visual_Player);
    // The machine keeps a reference to the slot itself, so whatever happens to the slot happens to
    // the target.
    m->SetTarget(m->VisualThreat);
    EXPECT_EQ(&m->target(), &m->VisualThreat) << "the very record, not a copy";
    EXPECT_EQ(m->targetType(), AITargetType::Visual_Player);
    EXPECT_TRUE(m->settings._targetTrigger->Enabled());
    // The threat slots are emptied at each physics step and have to be filled again by the sensor.
    // As the target is that very slot, it becomes None without a call to ClearTarget.
    w.world.Step(0.02f);
    EXPECT_EQ(m->targetType(), AITargetType::None);
    EXPECT_FALSE(m->isTargetReached());
    // Without a target the distance is infinite, so a test for "closer than" fails by itself.
    EXPECT_TRUE(std::isinf(m->TargetDistance()));
}

TEST_F(AIStateMachineTest, ATargetFarFromTheMeshIsClearedButTheTriggerIsStillPlaced) {
    Make({AIStateType::Idle});
    w.world.Step(0.02f);
    // The point lies 30 units above the ground, too far to be matched to the mesh. The target is
    // dropped, yet the trigger is enabled with the radius of 2.5, and it sits at the origin and
    // not at the requested height.
    m->SetTarget(AITargetType::Audio, nullptr, {0, 30, 0}, 30.0f, 2.5f);
    EXPECT_EQ(m->targetType(), AITargetType::None);
    EXPECT_TRUE(m->settings._targetTrigger->Enabled());
    EXPECT_EQ(m->settings._targetTrigger->GetTransform().Position(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(m->settings._targetTrigger->Radius(), 2.5f);
    m->SetTarget(AITargetType::Audio, nullptr, {6, 0, 0}, 6.0f);
    EXPECT_EQ(m->targetType(), AITargetType::Audio);
    EXPECT_EQ(m->targetPosition(), glm::vec3(6, 0, 0));
    EXPECT_FLOAT_EQ(m->target().time(), w.world.GetTime().TimeSinceStart());
    // No collider was passed, and -1 stands for that.
    EXPECT_EQ(m->targetColliderID(), -1);
    m->ClearTarget();
    EXPECT_FALSE(m->settings._targetTrigger->Enabled());
}

TEST_F(AIStateMachineTest, TheTargetTriggerReportsArrivalAndLeavingOtherTriggersDoNot) {
    Make({AIStateType::Idle});
    m->settings._stoppingDistance = 0.5f;
    // A stray trigger right on the character changes nothing.
    engine::Entity* stray = w.world.CreateEntity("Stray");
    stray->Add<engine::RigidBody>()->SetIsKinematic(true);
    // Overlaps the character just as a target trigger would, but it is not the one in the
    // machine's settings, so arrival must not be reported.
    stray->Add<engine::SphereShape>(1.0f)->SetIsTrigger(true);
    w.world.StepFrames(2);
    EXPECT_FALSE(m->isTargetReached());
    log.clear();

    // The trigger (radius 1) reaches the character while the distance (0.28) is still beyond
    // the stopping distance (0.1): arrival comes from the trigger.
    m->settings._stoppingDistance = 0.1f;
    m->SetTarget(AITargetType::Waypoint, nullptr, {0.2f, 0, 0.2f}, 0.3f, 1.0f);
    w.world.StepFrames(2);
    EXPECT_TRUE(m->isTargetReached());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(std::find(log.begin(), log.end(), "reached Idle"), log.end());

    // Moves the collider directly and leaves the target record alone, so the report of leaving can
    // come only from the physics contact.
    m->settings._targetTrigger->GetTransform().SetPosition({10, 0, 0});
    log.clear();
    w.world.StepFrames(2);
    EXPECT_NE(std::find(log.begin(), log.end(), "left Idle"), log.end());
    EXPECT_FALSE(m->isTargetReached());
}

TEST_F(AIStateMachineTest, TheSensorForwardsItsContactsToTheCurrentState) {
    Make({AIStateType::Idle});
    w.world.Step(0.02f);
    engine::Entity* noise = w.world.CreateEntity("Noise");
    // The sensor has its centre at height 1 and a radius of 5, so a noise 2 units to the side is
    // well inside; at x = 20 it is out.
    noise->GetTransform().SetPosition({2, 1, 0});
    noise->Add<engine::RigidBody>()->SetIsKinematic(true);
    noise->Add<engine::SphereShape>(0.5f)->SetIsTrigger(true);
    auto& seen = State(AIStateType::Idle)->sensorLog;
    // Two frames are needed: the first contact step gives Enter, and Stay follows in the next.
    w.world.StepFrames(2);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Enter Noise"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Stay Noise"), seen.end());
    noise->GetTransform().SetPosition({20, 1, 0});
    w.world.StepFrames(2);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Exit Noise"), seen.end());
    EXPECT_NEAR(m->sensorRadius(), 5.0f, 1e-5f);
    EXPECT_NEAR(m->sensorPosition().y, 1.0f, 1e-5f);
}

TEST_F(AIStateMachineTest, WaypointsInOrderWrapAndAnEmptyNetworkGivesNothing) {
    Make({AIStateType::Idle});
    engine::Entity* netEntity = w.world.CreateEntity("Waypoints");
    auto* net = netEntity->Add<AIWaypointNetwork>();
    m->settings._waypointNetwork = net;
    w.world.Step(0.02f);

    EXPECT_EQ(m->GetWaypointPosition(true), glm::vec3(0.0f));
    EXPECT_EQ(m->targetType(), AITargetType::None) << "empty network: target unchanged";

    for (int i = 0; i < 3; ++i) {
        engine::Entity* wp = w.world.CreateEntity("WP", netEntity);
        // Gives (3, 0, 5), (6, 0, 5) and (9, 0, 5), so the x value tells which waypoint was
        // chosen.
        wp->GetTransform().SetPosition({float(i) * 3.0f + 3.0f, 0, 5});
        net->settings.Waypoints.emplace_back(wp);
    }
    // With -1 no waypoint has been chosen, and the first call moves on to index 0. Starting from 0
    // it would skip to the second point.
    m->settings._currentWaypoint = -1;
    EXPECT_EQ(m->GetWaypointPosition(true), glm::vec3(3, 0, 5)) << "first call starts at 0";
    EXPECT_EQ(m->targetType(), AITargetType::Waypoint);
    // The character stands at the origin, so the distance to (3, 0, 5) is the root of 9 + 25,
    // about 5.83.
    EXPECT_NEAR(m->TargetDistance(), std::sqrt(34.0f), 1e-4f);
    // False asks for the current waypoint without moving on.
    EXPECT_EQ(m->GetWaypointPosition(false), glm::vec3(3, 0, 5));
    EXPECT_EQ(m->GetWaypointPosition(true), glm::vec3(6, 0, 5));
    EXPECT_EQ(m->GetWaypointPosition(true), glm::vec3(9, 0, 5));
    EXPECT_EQ(m->GetWaypointPosition(true), glm::vec3(3, 0, 5)) << "wraps";

    net->settings.Waypoints.resize(1);
    m->settings._randomPatrol = true;
    m->settings._currentWaypoint = -1;
    // With a single waypoint there is no other index to choose, so a draw that insists on a new
    // one would never end. The calls must return and keep index 0.
    for (int i = 0; i < 5; ++i) m->GetWaypointPosition(true);
    EXPECT_EQ(m->settings._currentWaypoint, 0) << "random patrol with one waypoint stays";

    net->settings.Waypoints.clear();
    m->ClearTarget();
    // The index still holds 0 from before while the list is empty, so the size has to be checked
    // before the index is used.
    EXPECT_EQ(m->GetWaypointPosition(true), glm::vec3(0.0f));
}

TEST_F(AIStateMachineTest, RandomPatrolNeverPicksTheSameWaypointTwiceInARow) {
    Make({AIStateType::Idle});
    engine::Entity* netEntity = w.world.CreateEntity("Waypoints");
    auto* net = netEntity->Add<AIWaypointNetwork>();
    for (int i = 0; i < 3; ++i) {
        engine::Entity* wp = w.world.CreateEntity("WP", netEntity);
        wp->GetTransform().SetPosition({float(i), 0, 0});
        net->settings.Waypoints.emplace_back(wp);
    }
    m->settings._waypointNetwork = net;
    m->settings._randomPatrol = true;
    w.world.Step(0.02f);
    m->GetWaypointPosition(false);
    // A plain draw from three repeats itself one time in three, so it would get through 30 rounds
    // by luck in about 5 of a million runs.
    for (int i = 0; i < 30; ++i) {
        const int before = m->settings._currentWaypoint;
        m->GetWaypointPosition(true);
        EXPECT_NE(m->settings._currentWaypoint, before);
        EXPECT_GE(m->settings._currentWaypoint, 0);
        EXPECT_LT(m->settings._currentWaypoint, 3);
    }
}

TEST_F(AIStateMachineTest, WithoutANetworkThePointsLieAroundThePlayer) {
    Make({AIStateType::Idle});
    engine::Entity* gmEntity = w.world.CreateEntity("GameManager");
    gmEntity->Add<Velmora::GameManager>();
    engine::Entity* player = w.world.CreateEntity("Player");
    player->GetTransform().SetPosition({5, 0, 5});
    // Held in static state and not in this world, so it has to be set for the test and taken back
    // at its end.
    Velmora::GameManager::SetPlayer(player);
    w.world.Step(0.02f);

    // The points are spread around a spot one unit in front of the player, not around the player
    // itself, and lie at most 2 units from it.
    const glm::vec3 ahead = glm::vec3(5, 0, 5) + player->GetTransform().Forward();
    const glm::vec3 first = m->GetWaypointPosition(false);
    EXPECT_LE(glm::distance(first, ahead), 2.0f + 1e-4f);
    EXPECT_EQ(m->GetWaypointPosition(false), first) << "remembered";
    EXPECT_EQ(m->targetType(), AITargetType::Waypoint);
    EXPECT_EQ(m->targetPosition(), first);
    bool moved = false;
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 p = m->GetWaypointPosition(true);
        EXPECT_LE(glm::distance(p, ahead), 2.0f + 1e-4f);
        // One new point could happen to equal the first, so the test asks merely that at least one
        // of the five differs.
        moved = moved || p != first;
    }
    EXPECT_TRUE(moved);
    // The static pointer would otherwise outlive this world and leave later tests with a dead
    // entity.
    Velmora::GameManager::SetPlayer(nullptr);
}

TEST_F(AIStateMachineTest, RootMotionRequestsBalanceAndExtraRemovalsAreHarmless) {
    Make({AIStateType::Idle});
    // Adds one position and one rotation request. The matching call with -1 and -1 takes them
    // back, and the flags stay on while the counts are above zero.
    m->AddRootMotionRequest(1, 1, true);
    EXPECT_TRUE(m->useRootPosition());
    EXPECT_TRUE(m->useRootRotation());
    m->AddRootMotionRequest(-1, -1, false);
    EXPECT_EQ(m->rootPositionRefCount(), 0);
    EXPECT_EQ(m->rootRotationRefCount(), 0);
    EXPECT_EQ(m->rootMotionRequestCount(), 0);
    // Removing from nothing leaves the counts at zero.
    m->AddRootMotionRequest(-1, -1, false);
    EXPECT_EQ(m->rootPositionRefCount(), 0);
    EXPECT_EQ(m->rootMotionRequestCount(), 0);
    // A reset between an add and its removal: the removal finds nothing to undo.
    m->AddRootMotionRequest(1, 0, true);
    m->ResetState(AIStateType::Idle);
    m->AddRootMotionRequest(-1, 0, false);
    EXPECT_EQ(m->rootPositionRefCount(), 0);
    // Shows that the late removal left no debt: had the count gone to -1, this request would bring
    // it to 0 and root motion would stay off.
    m->AddRootMotionRequest(1, 0, true);
    EXPECT_EQ(m->rootPositionRefCount(), 1);
}

TEST_F(AIStateMachineTest, LogicalLayersAreOffUntilSet) {
    Make({AIStateType::Idle});
    // A name that was never set reads as inactive, so callers need not register a layer first.
    EXPECT_FALSE(m->IsLayerActive("Cinematic"));
    m->SetLayerActive("Cinematic", true);
    EXPECT_TRUE(m->IsLayerActive("Cinematic"));
    m->SetLayerActive("Cinematic", false);
    EXPECT_FALSE(m->IsLayerActive("Cinematic"));
    EXPECT_FALSE(m->PlayAudio(nullptr, 0, 0, true)) << "no layered source";
}

TEST_F(AIStateMachineTest, MissingPiecesAreNamedOnceEach) {
    // Must exist before the character is built and stepped, or the first and only lines would be
    // missed.
    engine::LogCapture capture;
    Make({AIStateType::Idle});
    m->settings._sensorTrigger = nullptr;
    // Five frames give a message written per frame the chance to repeat, so a count of 1 shows it
    // is held back after the first time.
    w.world.StepFrames(5);
    EXPECT_EQ(capture.Count("'Character' has no animator"), 1);
    EXPECT_EQ(capture.Count("'Character' has no navigation agent"), 1);
    EXPECT_EQ(capture.Count("'Character' has no sensor"), 1);
    EXPECT_EQ(capture.Count("'Character' has no audio source"), 1);
}

struct AngleCase {
    glm::vec3 from, to;
    float expected;
};

TEST(AIStateHelpers, SignedAngles) {
    // Seen from +Z, a turn towards +X is positive and one towards -X negative; straight back
    // counts as +180. A zero vector has no direction and gives 0. In the last case rounding can
    // push the cosine just above 1, where acos gives NaN, so the helper has to guard against that.
    const AngleCase cases[] = {
        {{0, 0, 1}, {0, 0, 1}, 0.0f},  {{0, 0, 1}, {1, 0, 0}, 90.0f},  {{0, 0, 1}, {-1, 0, 0}, -90.0f},
        {{0, 0, 1}, {0, 0, -1}, 180.0f}, {{0, 0, 0}, {1, 0, 0}, 0.0f}, {{1, 0, 0}, {0, 0, 0}, 0.0f},
        {{0, 0, 1}, {0, 0, 1.0000001f}, 0.0f},
    };
    for (const AngleCase& c : cases) {
        const float a = Morvane::AIState::FindSignedAngle(c.from, c.to);
        EXPECT_FALSE(std::isnan(a));
        EXPECT_NEAR(a, c.expected, 1e-3f) << c.from.x << "," << c.from.z << " -> " << c.to.x << "," << c.to.z;
    }
}

TEST(AIStateHelpers, SphereInWorldSpace) {
    engine::TestWorld world;
    // Both values start at 1, so reading 0 after the call shows that a null sphere makes the
    // helper write zeros and not leave its outputs alone.
    glm::vec3 p(1.0f);
    float r = 1.0f;
    Morvane::AIState::ConvertSphereColliderToWorldSpace(nullptr, p, r);
    EXPECT_EQ(p, glm::vec3(0.0f));
    EXPECT_EQ(r, 0.0f);
    engine::Entity* e = world.CreateEntity("S");
    e->GetTransform().SetPosition({1, 2, 3});
    e->GetTransform().SetLocalScale({1, 3, 2});
    auto* s = e->Add<engine::SphereShape>(2.0f, glm::vec3(1, 1, 1));
    Morvane::AIState::ConvertSphereColliderToWorldSpace(s, p, r);
    // The local centre (1, 1, 1) is scaled to (1, 3, 2) and then moved by (1, 2, 3). A sphere has
    // one radius, so the largest scale counts: 2 * 3 = 6.
    EXPECT_EQ(p, glm::vec3(2, 5, 5));
    EXPECT_FLOAT_EQ(r, 6.0f);
}

}  // namespace
