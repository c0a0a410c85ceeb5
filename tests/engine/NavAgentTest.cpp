// Crowd agents on a baked navmesh, stepped with the exact clock: arriving, stopping, the
// position and rotation switches, root-motion velocities, teleports, enabling and disabling,
// a full crowd, areas, off-mesh links and rebakes.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"

namespace {

using engine::NavAgent;
using engine::NavPathStatus;

// Area index of the mud strip in the area tests. The strip is baked with it, and NavArea::Bit
// turns it into the mask bit those tests clear.
constexpr int kMud = 3;

// A floor reaching from -10 to 10 in x and z, with a block standing on its middle. The box takes
// half extents, so {2, 1, 2} round {0, 1, 0} covers -2 to 2 in x and z and 0 to 2 in y.
engine::NavGeometry FloorWithBlock() {
    engine::NavGeometry g;
    g.AddQuad({0, 0, 0}, 20, 20);
    g.AddBox({0, 1, 0}, {2, 1, 2});
    return g;
}

// Tests the agent's centre against the block's bare footprint, without the agent's radius. Height
// is ignored, so a point above the block counts as inside, while one exactly on a face does not.
bool InsideBlock(const glm::vec3& p) { return std::fabs(p.x) < 2.0f && std::fabs(p.z) < 2.0f; }

// Distance on the ground plane. Height is left out so that a small offset between the mesh surface
// and the floor can't upset the distance checks.
float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// googletest builds a new fixture for each test, so agents, crowd limits, links and rebakes made
// by one test don't reach the next. Tests that need another floor bake again over the one from
// SetUp.
class NavAgentTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without a mesh.
    void SetUp() override { ASSERT_TRUE(nav.Bake(FloorWithBlock(), {})); }

    // Places the entity before adding the agent, because the agent looks for the mesh where its
    // transform stands at that moment. Tests rely on it having joined the crowd on return, with no
    // step in between.
    NavAgent* Spawn(const glm::vec3& at, const char* name = "walker") {
        engine::Entity* e = world.CreateEntity(name);
        e->GetTransform().SetPosition(at);
        return e->Add<NavAgent>();
    }

    engine::TestWorld world;
    // Has to be declared after world: members are initialised in declaration order, and this
    // reference is taken from the world's module.
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
};

// The straight line from -6 to 6 runs through the block, so the agent has to plan round it, stay
// outside it on the way and brake short of the goal.
TEST_F(NavAgentTest, WalksAroundTheBlockAndHaltsWithinTheStoppingDistance) {
    NavAgent* a = Spawn({-6, 0, 0});
    a->stoppingDistance = 0.5f;
    ASSERT_TRUE(a->IsOnNavMesh());
    EXPECT_FALSE(a->HasPath());
    // Without a path the distance is infinite rather than zero, so a "close enough" comparison
    // can't pass for an agent that has nowhere to go.
    EXPECT_TRUE(std::isinf(a->RemainingDistance()));

    ASSERT_TRUE(a->SetDestination({6, 0, 0}));
    EXPECT_FALSE(a->PathPending()) << "planned at once";
    EXPECT_TRUE(a->HasPath());
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Complete);
    // The straight line is 12 m. Rounding two block corners at the 0.4 m agent radius gives about
    // 4.3 + 4.8 + 4.3 = 13.5 m, so the lower limit rules out a path through the block.
    EXPECT_GT(a->RemainingDistance(), 12.5f);
    EXPECT_LT(a->RemainingDistance(), 16.0f);
    EXPECT_NEAR(a->Destination().x, 6.0f, 0.05f);
    EXPECT_GT(Flat(a->SteeringTarget(), {-6, 0, 0}), 0.5f);

    glm::vec3 corners[64];
    const int n = a->GetPathCorners(corners, 64);
    // Start, at least one turn and the end: a two-corner path would be the straight line through
    // the block.
    ASSERT_GE(n, 3);
    EXPECT_NEAR(corners[0].x, -6.0f, 0.05f);
    EXPECT_NEAR(corners[n - 1].x, 6.0f, 0.05f);

    bool enteredBlock = false;
    const bool arrived = world.StepUntil(
        [&] {
            // The predicate also samples the position as the world steps, so a short cut through
            // the block is caught even if the agent ends up in the right place.
            enteredBlock = enteredBlock || InsideBlock(a->GetTransform().Position());
            return a->RemainingDistance() <= a->stoppingDistance;
        },
        400);  // 8 s for a ~14 m walk at 3.5 m/s
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(enteredBlock);
    // The wait ends as soon as the agent is within stoppingDistance, when it may still be moving.
    // These extra frames let it brake before its resting place is measured.
    world.StepFrames(60);
    const glm::vec3 p = a->GetTransform().Position();
    EXPECT_LT(Flat(p, {6, 0, 0}), 0.75f);
    EXPECT_GT(Flat(p, {6, 0, 0}), 0.3f) << "it stops short, at the stopping distance";
    EXPECT_LT(glm::length(a->Velocity()), 0.05f);
    EXPECT_TRUE(a->HasPath()) << "a halted agent keeps its path";
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Complete);
    EXPECT_NEAR(p.y, 0.0f, 0.1f);
    // With updatePosition on, the transform and the crowd's position are compared exactly, not
    // within a tolerance.
    EXPECT_EQ(p, a->NextPosition());
}

// The lane at z = -6 is clear of the block, so this is a plain straight walk that checks the final
// approach with stoppingDistance left at its default.
TEST_F(NavAgentTest, ReachesTheDestinationItselfWithoutAStoppingDistance) {
    NavAgent* a = Spawn({-6, 0, -6});
    ASSERT_TRUE(a->SetDestination({6, 0, -6}));
    ASSERT_TRUE(world.StepUntil([&] { return a->RemainingDistance() < 0.05f; }, 400));
    EXPECT_LT(Flat(a->GetTransform().Position(), {6, 0, -6}), 0.1f);
}

// Covers the three stages of separating body and agent: the agent walking alone, the agent put
// where the body is, and the body handed back to the agent.
TEST_F(NavAgentTest, WithoutUpdatePositionTheTransformStaysWhileTheAgentMoves) {
    NavAgent* a = Spawn({-6, 0, 5});
    a->updatePosition = false;
    ASSERT_TRUE(a->SetDestination({6, 0, 5}));
    world.StepFrames(50);
    EXPECT_EQ(a->GetTransform().Position(), glm::vec3(-6, 0, 5));
    // In one second at 3.5 m/s, with 8 m/s^2 to get up to speed, the agent covers about 2.7 m,
    // from -6 to roughly -3.3.
    EXPECT_GT(a->NextPosition().x, -3.5f) << "the agent walked on its own";

    // Root motion drives the body; the agent is resynced to it.
    a->GetTransform().SetPosition({-5, 0, 5});
    // Moves the agent to the body without writing the transform, which the next two checks confirm
    // from both sides.
    a->SetNextPosition(a->GetTransform().Position());
    EXPECT_NEAR(a->NextPosition().x, -5.0f, 0.01f);
    EXPECT_EQ(a->GetTransform().Position(), glm::vec3(-5, 0, 5));

    // Handing the body back: the agent takes up where the body stands.
    a->GetTransform().SetPosition({-4, 0, 5});
    // The body stands at -4 and the agent still at -5 when the switch goes on. The step must take
    // the body's place, not pull the body back; the 0.2 tolerance leaves room for that step's
    // walking.
    a->updatePosition = true;
    world.Step(0.02f);
    EXPECT_NEAR(a->NextPosition().x, -4.0f, 0.2f);
    EXPECT_TRUE(a->HasPath()) << "the destination survives the resync";
    EXPECT_NEAR(a->GetTransform().Position().x, a->NextPosition().x, 1e-4f);
}

// With updatePosition on, a transform moved from outside wins over the crowd's position at the
// next step, and the agent keeps its destination from the new place.
TEST_F(NavAgentTest, MovingTheTransformTakesTheAgentAlong) {
    NavAgent* a = Spawn({-6, 0, 5});
    ASSERT_TRUE(a->SetDestination({6, 0, 5}));
    world.StepFrames(5);
    a->GetTransform().SetPosition({5, 0, -6});
    world.Step(0.02f);
    EXPECT_LT(Flat(a->NextPosition(), {5, 0, -6}), 0.2f);
    EXPECT_TRUE(a->HasPath());
    EXPECT_NEAR(a->Destination().x, 6.0f, 0.05f);
}

// Facing +z and walking along +x makes a quarter turn, so the heading is measured as atan2(x, z),
// which is zero at +z and grows towards +x.
TEST_F(NavAgentTest, TurnsTowardsItsDesiredVelocityAtItsTurnRate) {
    NavAgent* a = Spawn({-6, 0, 5});  // facing +z
    a->angularSpeed = 90.0f;
    ASSERT_TRUE(a->SetDestination({6, 0, 5}));  // walks along +x
    world.Step(0.02f);
    const glm::vec3 f1 = a->GetTransform().Forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f1.x, f1.z)), 1.8f, 0.1f) << "90 degrees/s for 0.02 s";
    // Sixty more frames allow 108 degrees of turning, enough for the whole 90, yet the agent is
    // still on its way. That matters because normalising a zero desired velocity would give NaN.
    world.StepFrames(60);
    const glm::vec3 f = a->GetTransform().Forward();
    EXPECT_GT(glm::dot(f, glm::normalize(a->DesiredVelocity())), 0.98f);
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);

    NavAgent* b = Spawn({-6, 0, -5}, "still");
    b->updateRotation = false;
    ASSERT_TRUE(b->SetDestination({6, 0, -5}));
    world.StepFrames(30);
    EXPECT_EQ(b->GetTransform().Forward(), glm::vec3(0, 0, 1));
}

// The velocity is set again before every step, as root motion would do, and has to override the
// steering: the destination lies along -z while the agent moves along +x.
TEST_F(NavAgentTest, SetVelocityMovesTheAgentByTheBodysOwnMotion) {
    NavAgent* a = Spawn({-6, 0, 5});
    a->updateRotation = false;
    ASSERT_TRUE(a->SetDestination({-6, 0, -8}));  // its own steering would go -z
    for (int i = 0; i < 50; ++i) {
        a->SetVelocity({1, 0, 0});
        world.Step(0.02f);
    }
    const glm::vec3 p = a->GetTransform().Position();
    // 50 steps of 0.02 s at 1 m/s make 1 m, from -6 to -5, and z must not drift towards the
    // destination.
    EXPECT_NEAR(p.x, -5.0f, 0.05f);
    EXPECT_NEAR(p.z, 5.0f, 0.05f);
    EXPECT_NEAR(a->Velocity().x, 1.0f, 1e-4f);
    // Into the block: kept on the mesh, outside it.
    a->Teleport({-4, 0, 0});
    // Unhindered, 100 steps at 3 m/s would carry the agent 6 m, from -4 to +2 and through the
    // block. The mesh ends about a radius before the face, near -2.4, so the limit of -2.2 leaves
    // some slack.
    for (int i = 0; i < 100; ++i) {
        a->SetVelocity({3, 0, 0});
        world.Step(0.02f);
    }
    EXPECT_FALSE(InsideBlock(a->GetTransform().Position()));
    EXPECT_LT(a->GetTransform().Position().x, -2.2f);
}

// The way a zombie walks: the agent plans and steers, the body turns towards the desired
// velocity itself and the animation's motion (forward at the gait's speed) moves it.
TEST_F(NavAgentTest, ARootMotionWalkerFollowsThePathRoundTheBlock) {
    NavAgent* a = Spawn({-6, 0, 0});
    a->updateRotation = false;
    a->speed = 1.5f;
    ASSERT_TRUE(a->SetDestination({6, 0, 0}));
    engine::Transform& body = a->GetTransform();
    bool enteredBlock = false;
    int frames = 0;
    // 1500 frames are 30 s, or 36 m at 1.2 m/s, against a route of about 13.5 m. The cap ends the
    // loop if the walker gets stuck, and the check on frames then reports it.
    while (a->RemainingDistance() > 1.0f && frames < 1500) {
        const glm::vec3 dv = a->DesiredVelocity();
        // A near-zero desired velocity has no direction to normalise, so the body keeps its
        // heading for that frame.
        if (glm::length(dv) > 0.05f) {
            // The height is dropped so the body stays upright. The left-handed look-at turns +z,
            // the body's forward axis, towards the wanted direction.
            const glm::quat want = glm::quatLookAtLH(glm::normalize(glm::vec3(dv.x, 0, dv.z)), glm::vec3(0, 1, 0));
            // Each step closes a tenth of the remaining angle (0.02 * 5), so the body swings round
            // gradually and its motion lags behind the steering.
            body.SetRotation(glm::slerp(body.Rotation(), want, 0.02f * 5.0f));
        }
        // Uses the direction the body faces now, not the desired one, so the agent moves on an arc
        // while it turns and the path has to cope with that.
        a->SetVelocity(body.Forward() * 1.2f);
        world.Step(0.02f);
        enteredBlock = enteredBlock || InsideBlock(body.Position());
        ++frames;
    }
    EXPECT_LT(frames, 1500);
    EXPECT_FALSE(enteredBlock);
    EXPECT_LT(Flat(body.Position(), {6, 0, 0}), 1.2f);
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Complete);
}

TEST_F(NavAgentTest, WarpTeleportsOntoTheMeshAndKeepsTheDestination) {
    NavAgent* a = Spawn({-6, 0, 5});
    ASSERT_TRUE(a->SetDestination({6, 0, 5}));
    world.StepFrames(20);
    EXPECT_GT(glm::length(a->Velocity()), 1.0f);
    // The target is half a metre above the floor: the agent must land on the mesh at y = 0, with
    // body and agent together and no velocity left over.
    ASSERT_TRUE(a->Teleport({5, 0.5f, -6}));
    EXPECT_LT(glm::distance(a->NextPosition(), glm::vec3(5, 0, -6)), 0.1f);
    EXPECT_EQ(a->GetTransform().Position(), a->NextPosition());
    EXPECT_EQ(a->Velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(a->HasPath());
    EXPECT_NEAR(a->Destination().x, 6.0f, 0.05f);
    // The path now runs from the new place: from (5, -6) to (6, 5) is about 11.05 m.
    EXPECT_LT(a->RemainingDistance(), 12.0f);

    engine::LogCapture log;
    const glm::vec3 before = a->NextPosition();
    // Nothing is walkable near a point 30 m up, so the teleport fails, logs the point and leaves
    // the agent where it was, still on the mesh.
    EXPECT_FALSE(a->Teleport({0, 30, 0}));
    EXPECT_TRUE(log.Contains("Teleport to (0.00, 30.00, 0.00) failed"));
    EXPECT_EQ(a->NextPosition(), before);
    EXPECT_TRUE(a->IsOnNavMesh());
}

// Three ways out of the crowd are checked: disabling the component, deactivating its entity and
// destroying the entity. The counts change at once, without a step.
TEST_F(NavAgentTest, DisablingLeavesTheCrowdAndEnablingRejoinsIt) {
    NavAgent* a = Spawn({-6, 0, 5});
    NavAgent* b = Spawn({6, 0, 5}, "other");
    EXPECT_EQ(nav.AgentsOnMesh(), 2);
    ASSERT_TRUE(a->SetDestination({6, 0, -5}));
    a->SetEnabled(false);
    EXPECT_EQ(nav.AgentsOnMesh(), 1);
    EXPECT_EQ(nav.RegisteredAgents(), 1);
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->HasPath());
    world.StepFrames(10);
    EXPECT_EQ(a->GetTransform().Position(), glm::vec3(-6, 0, 5));

    // Moved while disabled, so rejoining must read the transform afresh instead of returning to
    // the old place. The path dropped on disabling doesn't come back.
    a->GetTransform().SetPosition({-3, 0, 7});
    a->SetEnabled(true);
    EXPECT_EQ(nav.AgentsOnMesh(), 2);
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_FALSE(a->HasPath());
    EXPECT_LT(glm::distance(a->NextPosition(), glm::vec3(-3, 0, 7)), 0.05f);

    b->GetEntity().Activate(false);  // a pooled copy going back to the pool
    EXPECT_EQ(nav.AgentsOnMesh(), 1);
    b->GetEntity().Activate(true);
    EXPECT_EQ(nav.AgentsOnMesh(), 2);
    world.DestroyNow(&b->GetEntity());
    EXPECT_EQ(nav.AgentsOnMesh(), 1);
    EXPECT_EQ(nav.RegisteredAgents(), 1);
}

TEST_F(NavAgentTest, AnAgentOffTheMeshWarnsOnceAndJoinsWhenItComesNear) {
    // The capture has to exist before the spawn, because the first warning is logged while the
    // agent is being added.
    engine::LogCapture log;
    NavAgent* a = Spawn({40, 0, 40}, "lost");
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_TRUE(log.Contains("NavAgent 'lost': no navigation mesh within"));
    EXPECT_FALSE(a->SetDestination({0, 0, 5}));
    EXPECT_TRUE(log.Contains("SetDestination needs an agent on the navigation mesh"));
    world.StepFrames(5);
    // The agent goes on waiting through these steps, but the message must not repeat every frame.
    EXPECT_EQ(log.Count("stays off the mesh"), 1);
    EXPECT_EQ(a->GetTransform().Position(), glm::vec3(40, 0, 40));
    EXPECT_TRUE(std::isinf(a->RemainingDistance()));
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Invalid);

    // Coming near is enough: the next step finds the mesh below and sets the body down from 0.5 to
    // the floor, with no call on the agent.
    a->GetTransform().SetPosition({5, 0.5f, 5});
    world.Step(0.02f);
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_NEAR(a->GetTransform().Position().y, 0.0f, 0.1f) << "set down on the mesh";
}

TEST_F(NavAgentTest, ADestinationOffTheMeshIsSnappedOrRefused) {
    NavAgent* a = Spawn({-6, 0, 5});
    ASSERT_TRUE(a->SetDestination({11, 0, 5}));  // a metre past the floor's edge
    // The floor ends at 10 and the mesh about one 0.4 m radius before it, hence 9.6. Destination()
    // reports the snapped point, not the one asked for.
    EXPECT_NEAR(a->Destination().x, 9.6f, 0.25f);
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Complete);

    engine::LogCapture log;
    EXPECT_FALSE(a->SetDestination({0, 0, 40}));
    EXPECT_TRUE(log.Contains("destination (0.00, 0.00, 40.00) has no navigation mesh within"));
    EXPECT_NEAR(a->Destination().x, 9.6f, 0.25f) << "the old destination stands";

    NavAgent* b = Spawn({-6, 0, -5}, "idle");
    // Unlike the first agent, this one has no earlier destination to fall back on, so a refusal
    // must leave it without a path and standing still.
    EXPECT_FALSE(b->SetDestination({0, 20, 0}));
    world.StepFrames(20);
    EXPECT_FALSE(b->HasPath());
    EXPECT_LT(Flat(b->GetTransform().Position(), {-6, 0, -5}), 1e-4f) << "it keeps still";
}

// Accepts either outcome, a partial path or a snapped goal, as long as the agent comes to rest
// outside the block and close to it.
TEST_F(NavAgentTest, TargetInsideTheBlockGivesAPartialOrSnappedPath) {
    NavAgent* a = Spawn({-6, 0, 0});
    ASSERT_TRUE(a->SetDestination({0, 0.5f, 0}));
    EXPECT_NE(a->PathStatus(), NavPathStatus::Invalid);
    // The velocity is also zero before the agent sets off, so the frame check keeps the wait from
    // ending at the start.
    ASSERT_TRUE(world.StepUntil([&] { return glm::length(a->Velocity()) < 0.01f && world.GetTime().Frame() > 10; }, 500));
    EXPECT_FALSE(InsideBlock(a->GetTransform().Position()));
    // The agent starts 6 m from the centre, so it must have walked. The mesh outline's corners,
    // 2.4 m out both ways, lie about 3.39 m away and still fit.
    EXPECT_LT(Flat(a->GetTransform().Position(), {0, 0, 0}), 3.5f);
}

// Stopping is a pause, unlike ResetPath: the path and next corner stay, so clearing the flag is
// enough to walk on without a new SetDestination.
TEST_F(NavAgentTest, StoppedAgentsBrakeKeepTheirPathAndResume) {
    NavAgent* a = Spawn({-6, 0, 5});
    ASSERT_TRUE(a->SetDestination({6, 0, 5}));
    world.StepFrames(50);
    a->SetIsStopped(true);
    EXPECT_TRUE(a->IsStopped());
    world.StepFrames(50);  // 3.5 m/s at 8 m/s^2 brakes in under half a second
    EXPECT_LT(glm::length(a->Velocity()), 0.01f);
    const glm::vec3 held = a->GetTransform().Position();
    world.StepFrames(20);
    EXPECT_LT(glm::distance(a->GetTransform().Position(), held), 1e-3f);
    EXPECT_TRUE(a->HasPath());
    EXPECT_EQ(glm::length(a->DesiredVelocity()), 0.0f);
    EXPECT_GT(Flat(a->SteeringTarget(), held), 0.5f) << "the next corner is still known";

    a->SetIsStopped(false);
    world.StepFrames(20);
    // From rest at 8 m/s^2, 0.4 s gives about 0.64 m, so half a metre shows the agent really set
    // off again.
    EXPECT_GT(a->GetTransform().Position().x, held.x + 0.5f);
}

// Everything that describes the path is cleared within the call, while the velocity needs the
// following frames to brake.
TEST_F(NavAgentTest, ResetPathDropsThePathAndTheAgentHalts) {
    NavAgent* a = Spawn({-6, 0, 5});
    ASSERT_TRUE(a->SetDestination({6, 0, 5}));
    world.StepFrames(30);
    a->ResetPath();
    EXPECT_FALSE(a->HasPath());
    EXPECT_FALSE(a->PathPending());
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Invalid);
    EXPECT_TRUE(std::isinf(a->RemainingDistance()));
    glm::vec3 corners[4];
    EXPECT_EQ(a->GetPathCorners(corners, 4), 0);
    world.StepFrames(40);
    EXPECT_LT(glm::length(a->Velocity()), 0.05f);
}

// Frames still run at time scale zero but no time passes in them, so the positions are compared
// exactly. The path survives, and the walk goes on once the scale is back.
TEST_F(NavAgentTest, NothingMovesAtTimeScaleZero) {
    NavAgent* a = Spawn({-6, 0, 5});
    ASSERT_TRUE(a->SetDestination({6, 0, 5}));
    world.StepFrames(10);
    const glm::vec3 p = a->GetTransform().Position();
    const glm::vec3 next = a->NextPosition();
    world.GetTime().SetTimeScale(0.0f);
    world.StepFrames(30);
    EXPECT_EQ(a->GetTransform().Position(), p);
    EXPECT_EQ(a->NextPosition(), next);
    world.GetTime().SetTimeScale(1.0f);
    world.StepFrames(5);
    EXPECT_GT(a->GetTransform().Position().x, p.x);
}

TEST_F(NavAgentTest, AFullCrowdLogsAndTakesTheWaitingAgentWhenOneLeaves) {
    // The limit is lowered and the floor baked again before the first spawn, so the third agent is
    // the one that finds no room.
    nav.SetMaxAgents(2);
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    NavAgent* a = Spawn({-6, 0, 5}, "a");
    Spawn({-6, 0, -5}, "b");
    engine::LogCapture log;
    NavAgent* c = Spawn({6, 0, 5}, "c");
    EXPECT_FALSE(c->IsOnNavMesh());
    EXPECT_TRUE(log.Contains("Navigation crowd is full (2 agents): NavAgent 'c' stays off the mesh"));
    world.StepFrames(3);
    EXPECT_EQ(log.Count("crowd is full"), 1);
    a->SetEnabled(false);
    // Nothing is called on the waiting agent: it takes the freed place by itself during the next
    // step.
    world.Step(0.02f);
    EXPECT_TRUE(c->IsOnNavMesh());
    EXPECT_EQ(nav.AgentsOnMesh(), 2);
}

// Two large floors joined by a strip at z from -1 to 1: mud for x from -10 to 4, plain ground from
// 4 to 10. An agent without mud in its mask has to go round by the plain part.
TEST_F(NavAgentTest, AreaMaskKeepsTheAgentOffAnArea) {
    engine::NavGeometry g;
    g.AddQuad({0, 0, -5.5f}, 20, 9);
    g.AddQuad({0, 0, 5.5f}, 20, 9);
    g.AddQuad({-3, 0, 0}, 14, 2, kMud);
    g.AddQuad({7, 0, 0}, 6, 2);
    ASSERT_TRUE(nav.Bake(g, {}));
    NavAgent* a = Spawn({-6, 0, -5});
    a->areaMask &= ~engine::NavArea::Bit(kMud);
    world.Step(0.02f);  // the mask reaches the crowd
    ASSERT_TRUE(a->SetDestination({-6, 0, 5}));
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Complete);
    // Straight across is 10 m. By way of x = 4 it is about 10.8 + 2 + 10.8 = 23.5 m, so 20
    // separates the two routes.
    EXPECT_GT(a->RemainingDistance(), 20.0f);
    bool inMud = false;
    ASSERT_TRUE(world.StepUntil(
        [&] {
            const glm::vec3 p = a->GetTransform().Position();
            // The zone is 0.2 m smaller than the mud at its open edges, so brushing the border on
            // the way round doesn't count as entering.
            inMud = inMud || (p.x < 3.8f && std::fabs(p.z) < 0.8f);
            return a->RemainingDistance() < 0.1f;
        },
        1000));
    EXPECT_FALSE(inMud);

    NavAgent* b = Spawn({-6, 0, -5}, "muddy");
    ASSERT_TRUE(b->SetDestination({-6, 0, 5}));
    EXPECT_LT(b->RemainingDistance(), 10.5f) << "an agent allowed in the mud goes straight";
}

// Same floor as the test above, but the mask changes under way. The path planned through the mud
// has to be replaced without another SetDestination.
TEST_F(NavAgentTest, AnAreaTakenOutOfTheMaskOnTheWayIsWalkedAround) {
    engine::NavGeometry g;
    g.AddQuad({0, 0, -5.5f}, 20, 9);
    g.AddQuad({0, 0, 5.5f}, 20, 9);
    g.AddQuad({-3, 0, 0}, 14, 2, kMud);
    g.AddQuad({7, 0, 0}, 6, 2);
    ASSERT_TRUE(nav.Bake(g, {}));
    NavAgent* a = Spawn({-6, 0, -5});
    ASSERT_TRUE(a->SetDestination({-6, 0, 5}));
    EXPECT_LT(a->RemainingDistance(), 10.5f);
    // After 0.4 s the agent has covered about 0.6 m, so it is near z = -4.4 and well short of the
    // mud when the mask changes.
    world.StepFrames(20);
    a->areaMask &= ~engine::NavArea::Bit(kMud);  // a crawler may not cross the mud
    bool inMud = false;
    ASSERT_TRUE(world.StepUntil(
        [&] {
            const glm::vec3 p = a->GetTransform().Position();
            inMud = inMud || (p.x < 3.8f && std::fabs(p.z) < 0.8f);
            // The path may be missing or stale while it is planned again, so a distance counts as
            // arrival only with a current path.
            return a->HasPath() && !a->IsPathStale() && a->RemainingDistance() < 0.1f;
        },
        1500));
    EXPECT_FALSE(inMud);
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Complete);
}

// The box top at y = 2 ends at x = -2 and the lower floor begins at x = 2. With no ground between
// them, the link is the one way across.
TEST_F(NavAgentTest, DropsOverAnOffMeshLinkOnItsOwn) {
    engine::NavGeometry g;
    g.AddBox({-6, 1, 0}, {4, 1, 4});
    g.AddQuad({6, 0, 0}, 8, 8);
    // The ends lie half a metre in from the edges, beyond the 0.4 m margin the mesh keeps, so both
    // are on walkable ground. The link is added before the bake that is to include it.
    nav.AddOffMeshLink({-2.5f, 2, 0}, {2.5f, 0, 0}, 0.5f, false);
    ASSERT_TRUE(nav.Bake(g, {}));
    NavAgent* a = Spawn({-6, 2, 0});
    ASSERT_TRUE(a->IsOnNavMesh());
    ASSERT_TRUE(a->SetDestination({6, 0, 0}));
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Complete);
    bool crossed = false;
    ASSERT_TRUE(world.StepUntil(
        [&] {
            // Being on the link is a passing state, so it is gathered while stepping; by arrival
            // it is over.
            crossed = crossed || a->IsOnOffMeshLink();
            return a->RemainingDistance() < 0.05f;
        },
        600));
    EXPECT_TRUE(crossed);
    EXPECT_NEAR(a->GetTransform().Position().y, 0.0f, 0.1f);
    EXPECT_LT(Flat(a->GetTransform().Position(), {6, 0, 0}), 0.1f);
}

TEST_F(NavAgentTest, ARebakeKeepsAgentsWhereTheyStandWithTheirDestinations) {
    NavAgent* a = Spawn({-6, 0, 5});
    ASSERT_TRUE(a->SetDestination({6, 0, 5}));
    world.StepFrames(20);
    const glm::vec3 p = a->NextPosition();
    // The checks follow without a step: the bake itself must put the agents back on the new mesh
    // and plan their paths again.
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_LT(glm::distance(a->NextPosition(), p), 0.05f);
    EXPECT_TRUE(a->HasPath());
    EXPECT_FALSE(a->PathPending());

    // Clearing the mesh takes the agents off it and drops their paths, but they stay registered,
    // so the next bake picks them up where they stand.
    nav.Clear();
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->HasPath());
    world.StepFrames(3);
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    EXPECT_TRUE(a->IsOnNavMesh());
}

// Both walk the same line in opposite directions, so without avoidance they would meet head-on
// near x = 0.
TEST_F(NavAgentTest, AgentsKeepApartWhileCrossing) {
    NavAgent* a = Spawn({-6, 0, 5}, "a");
    NavAgent* b = Spawn({6, 0, 5}, "b");
    ASSERT_TRUE(a->SetDestination({6, 0, 5}));
    ASSERT_TRUE(b->SetDestination({-6, 0, 5}));
    float closest = 1e9f;
    // 300 steps are 6 s. The 12 m walk takes about 4 s at full speed, which leaves time for
    // stepping aside before both must have arrived.
    for (int i = 0; i < 300; ++i) {
        world.Step(0.02f);
        closest = std::min(closest, Flat(a->GetTransform().Position(), b->GetTransform().Position()));
    }
    EXPECT_GT(closest, 0.6f) << "two radii of 0.4 m, give or take the avoidance";
    EXPECT_LT(Flat(a->GetTransform().Position(), {6, 0, 5}), 0.3f);
    EXPECT_LT(Flat(b->GetTransform().Position(), {-6, 0, 5}), 0.3f);
}

// The original is given a path and stopped before cloning, so the copy would show either if it
// took over run-time state along with the tuning.
TEST_F(NavAgentTest, ACloneTakesTheTuningButNotThePath) {
    NavAgent* a = Spawn({-6, 0, 5});
    a->speed = 1.5f;
    a->stoppingDistance = 2.0f;
    ASSERT_TRUE(a->SetDestination({6, 0, 5}));
    a->SetIsStopped(true);
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    engine::Entity* copy = world.Clone(a->GetEntity(), {6, 0, -6}, glm::quat(1, 0, 0, 0));
    auto* b = copy->Get<NavAgent>();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->speed, 1.5f);
    EXPECT_FLOAT_EQ(b->stoppingDistance, 2.0f);
    EXPECT_FALSE(b->HasPath());
    EXPECT_FALSE(b->IsStopped());
    EXPECT_TRUE(b->IsOnNavMesh());
    EXPECT_EQ(nav.AgentsOnMesh(), 2);
    EXPECT_LT(glm::distance(b->NextPosition(), glm::vec3(6, 0, -6)), 0.05f);
}

// A pure query: the path goes to the caller's object, and the agent neither takes it up nor moves
// in the frames that follow.
TEST_F(NavAgentTest, FindPathFromTheAgentWithoutFollowingIt) {
    NavAgent* a = Spawn({-6, 0, 0});
    engine::NavPath path;
    ASSERT_TRUE(a->FindPath({6, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_GE(path.corners.size(), 3u);
    EXPECT_FALSE(a->HasPath());
    world.StepFrames(10);
    EXPECT_EQ(a->GetTransform().Position(), glm::vec3(-6, 0, 0));
}

}  // namespace
