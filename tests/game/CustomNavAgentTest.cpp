// The rigid-body navigation agent: its fixed answers and path status, the navmesh path planned
// at once, its measurements, the avoidance turn against real sphere casts, the
// touching-another-character flag and the random waypoint around the player.
#include "GameTestSupport.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/CustomNavAgent.h"
#include "game/core/GameManager.h"
#include "game/damage/Health.h"
#include "game/player/PlayerHandler.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Morvane::CustomNavAgent;

// Drives CustomNavAgent frame by frame in small physics worlds built in code. The helpers make an
// agent with its capsule, and obstacles that the cases vary by body, layer, parent and distance.
// The tests then give a destination or a velocity, step, and read back the path, the heading or
// the collision flag. Each test steps the world once after building and before it queries the
// agent. Where the agent has to stay at a fixed distance from an obstacle, both its velocity and
// its position are set again before every step.
constexpr float kDt = engine::TestWorld::kDefaultDt;

// Taking x before z makes +Z read as 0 and +X as 90 degrees, which matches Yaw() below. The result
// stays within -180 to 180, so a difference of two readings can be off by a full turn and has to
// be wrapped.
float YawOf(const engine::Transform& t) {
    const glm::vec3 f = t.Forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// A character at `pos` heading `yawDeg`: a dynamic body without gravity (so it glides at the
// velocity it is given), a capsule of radius 0.3 centred 0.9 up, and the agent.
engine::Entity* MakeCharacter(engine::World& world, const std::string& name, const glm::vec3& pos,
                              float yawDeg = 0.0f, bool withBody = true) {
    engine::World::BuildScope build(world);
    engine::Entity* e = world.CreateEntity(name);
    e->GetTransform().SetPositionAndRotation(pos, Yaw(yawDeg));
    // The collision flag depends on this tag: the touching test retags an otherwise equal
    // character and expects its contact to be ignored.
    e->SetTag("AI Entity");
    if (withBody) {
        engine::RigidBody* rb = e->Add<engine::RigidBody>();
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0.0f);
    }
    e->Add<engine::CapsuleShape>(0.3f, 1.8f, engine::CapsuleShape::Y, glm::vec3(0, 0.9f, 0));
    e->Add<CustomNavAgent>();
    return e;
}

// Another character's body standing in the way: a kinematic sphere at chest height.
engine::Entity* MakeObstacle(engine::World& world, const glm::vec3& pos, bool withBody = true, int layer = 0,
                             engine::Entity* parent = nullptr) {
    engine::World::BuildScope build(world);
    engine::Entity* e = world.CreateEntity("Obstacle", parent);
    e->GetTransform().SetPosition(pos);
    e->SetLayer(layer);
    // The body is what makes an obstacle count as another character. With withBody false only the
    // shape is left, and the agent is expected not to turn for it.
    if (withBody) e->Add<engine::RigidBody>()->SetIsKinematic(true);
    e->Add<engine::SphereShape>(0.3f);
    return e;
}

class CustomNavAgentTest : public ::testing::Test {
protected:
    engine::Entity* MakeCharacter(const std::string& name, const glm::vec3& pos, float yawDeg = 0.0f,
                                  bool withBody = true) {
        // The :: is needed because this member hides the free function of the same name; an
        // unqualified call would look only at the member, which takes no world.
        return ::MakeCharacter(world, name, pos, yawDeg, withBody);
    }

    // Members are destroyed in reverse order, so declaring the services before the world keeps
    // them alive until the world and its entities are gone.
    game_test::ServicesFixture services;  // the game manager's save store, for the waypoint case
    engine::TestWorld world;
};

TEST_F(CustomNavAgentTest, FixedAnswersAndDefaults) {
    engine::Entity* e = MakeCharacter("Agent", {0, 0, 0});
    CustomNavAgent* agent = e->Get<CustomNavAgent>();
    world.Step(kDt);
    EXPECT_TRUE(agent->isStopped());
    agent->setIsStopped(false);
    EXPECT_FALSE(agent->isStopped());
    agent->SetDestination({4, 0, 4});
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->isPathStale());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->desiredVelocity(), glm::vec3(0.0f));
    EXPECT_EQ(agent->destination(), glm::vec3(4, 0, 4));
    EXPECT_EQ(agent->inteligence(), 0.0f);
    EXPECT_FALSE(agent->isColliding);
    // By default every layer except 2 is avoided; the IgnoredLayer case further down puts its
    // obstacle on layer 2 for that reason.
    EXPECT_EQ(agent->settings.avoidLayerMask, ~engine::LayerBit(2));
}

TEST_F(CustomNavAgentTest, PathStatusIsCompleteOnlyWithinHalfAUnit) {
    engine::Entity* e = MakeCharacter("Agent", {1, 0, 1});
    CustomNavAgent* agent = e->Get<CustomNavAgent>();
    world.Step(kDt);
    // The limit is strict and measured in all three dimensions: 0.49 is complete, exactly 0.5 is
    // partial, and so is 0.5 straight up. No mesh is baked here, so this status comes from the
    // distance to the destination and is separate from path().status, which the next test finds
    // Complete with the agent still 8 units away.
    struct Case {
        glm::vec3 offset;
        engine::NavPathStatus status;
    };
    const Case cases[] = {
        {{0, 0, 0}, engine::NavPathStatus::Complete},
        {{0.49f, 0, 0}, engine::NavPathStatus::Complete},
        {{0, 0, -0.3f}, engine::NavPathStatus::Complete},
        {{0.5f, 0, 0}, engine::NavPathStatus::Partial},
        {{0, 0.5f, 0}, engine::NavPathStatus::Partial},
        {{3, 0, 4}, engine::NavPathStatus::Partial},
    };
    for (const Case& c : cases) {
        agent->SetDestination(glm::vec3(1, 0, 1) + c.offset);
        EXPECT_EQ(agent->pathStatus(), c.status) << c.offset.x << "," << c.offset.y << "," << c.offset.z;
    }
}

TEST_F(CustomNavAgentTest, DestinationGetsANavmeshPathAtOnce) {
    engine::NavGeometry g;
    g.AddQuad({0, 0, 0}, 20, 20);
    g.AddBox({0, 1, 0}, {2, 1, 0.5f});  // a wall between the two ends
    ASSERT_TRUE(world.Module<engine::NavMesh>().Bake(g, {}));
    engine::Entity* e = MakeCharacter("Agent", {0, 0, -4});
    CustomNavAgent* agent = e->Get<CustomNavAgent>();
    world.Step(kDt);

    agent->SetDestination({0, 0, 4});
    // No frame in between: the corners are there as soon as the call returns.
    const engine::NavPath& path = agent->path();
    // The straight line from z -4 to z 4 runs through the wall at the origin, so a valid path
    // needs at least a start, a bend and an end.
    ASSERT_GE(path.corners.size(), 3u) << "the path goes round the wall";
    EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
    EXPECT_LT(glm::distance(path.corners.back(), glm::vec3(0, 0, 4)), 0.3f);
    const glm::vec3 steer = agent->steeringTarget();
    EXPECT_GT(std::abs(steer.x), 1.5f) << "first corner is beside the wall";
    EXPECT_FALSE(agent->pathPending());

    // Off the mesh: no path, one warning, the destination is still stored.
    engine::LogCapture log;
    agent->SetDestination({50, 0, 50});
    EXPECT_TRUE(agent->path().corners.empty());
    EXPECT_EQ(agent->path().status, engine::NavPathStatus::Invalid);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "no navmesh path"), 1);
    EXPECT_EQ(agent->destination(), glm::vec3(50, 0, 50));
    // With no corners to follow, the steering target falls back to the agent's own position, not
    // to the stored destination.
    EXPECT_EQ(agent->steeringTarget(), e->GetTransform().Position());
}

TEST_F(CustomNavAgentTest, WithoutAMeshTheDestinationIsStoredQuietly) {
    engine::Entity* e = MakeCharacter("Agent", {0, 0, 0});
    CustomNavAgent* agent = e->Get<CustomNavAgent>();
    // Nothing has been baked in this world. That is treated differently from a destination off an
    // existing mesh, which does log a warning.
    world.Step(kDt);
    engine::LogCapture log;
    agent->SetDestination({3, 0, 0});
    EXPECT_EQ(agent->destination(), glm::vec3(3, 0, 0));
    EXPECT_TRUE(agent->path().corners.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, ""), 0);
}

TEST_F(CustomNavAgentTest, MeasuresItsCapsuleAndBody) {
    engine::Entity* e = MakeCharacter("Agent", {3, 0, 0});
    e->GetTransform().SetLocalScale({1, 2, 1.5f});
    CustomNavAgent* agent = e->Get<CustomNavAgent>();
    world.Step(kDt);
    // The scale is uneven on purpose. The radius takes the largest component, here the height's 2,
    // giving 0.6; x and z alone would give at most 0.45. The capsule centre is scaled too, from
    // 0.9 to 1.8.
    EXPECT_FLOAT_EQ(agent->Radius(), 0.3f * 2.0f);
    EXPECT_NEAR(agent->ColliderPosition().y, 1.8f, 1e-4f);
    EXPECT_NEAR(agent->ColliderPosition().x, 3.0f, 1e-4f);
    agent->SetVelocity({1, 0, 0});
    EXPECT_NEAR(agent->Velocity().x, 1.0f, 1e-4f);

    engine::Entity* bare = MakeCharacter("Bare", {-3, 0, 0}, 0.0f, /*withBody=*/false);
    world.Step(kDt);
    // The capsule is still there, so -1 is the answer for a missing body, not for a missing shape.
    // Callers have to expect this negative radius.
    EXPECT_EQ(bare->Get<CustomNavAgent>()->Radius(), -1.0f);
    EXPECT_EQ(bare->Get<CustomNavAgent>()->Velocity(), glm::vec3(0.0f));
}

// The turn is a quarter turn from the heading the body has now. A body heading along +X would
// not turn at all if the goal were a fixed world heading of 90 degrees.
TEST_F(CustomNavAgentTest, AvoidanceTurnsAQuarterTurnFromTheCurrentHeading) {
    struct Case {
        float heading;
        glm::vec3 velocity;
        float turnSign;  // +1: the yaw grows (to the right)
    };
    const Case cases[] = {
        {90.0f, {1, 0, 0}, +1.0f},    // heading +X: turns right
        {-90.0f, {-1, 0, 0}, -1.0f},  // heading -X: turns left
        {45.0f, {0.7f, 0, 0.7f}, +1.0f},
        {-135.0f, {-0.7f, 0, -0.7f}, -1.0f},
        {0.0f, {0, 0, 1}, +1.0f},     // heading +Z: no sideways part counts as right
    };
    for (const Case& c : cases) {
        // A new world for each case, as the obstacles of earlier cases would otherwise stay around
        // the origin and be found by the casts.
        engine::TestWorld w;
        engine::Entity* e = ::MakeCharacter(w, "Agent", {0, 0, 0}, c.heading);
        const glm::vec3 ahead = glm::normalize(c.velocity);
        MakeObstacle(w, ahead * 1.0f + glm::vec3(0, 0.9f, 0));
        // This step runs with the agent at rest, which causes no turn, so the heading read below
        // is still the starting one.
        w.Step(kDt);
        e->Get<engine::RigidBody>()->SetVelocity(c.velocity);
        const float before = YawOf(e->GetTransform());
        w.StepFrames(5);
        const float after = YawOf(e->GetTransform());
        float turned = after - before;
        // Undoes the jump at 180 degrees. A left turn of 90 from -135 reads as 135 afterwards, so
        // the difference is 270, and taking off 360 gives the real -90.
        if (turned > 180.0f) turned -= 360.0f;
        if (turned < -180.0f) turned += 360.0f;
        EXPECT_GT(turned * c.turnSign, 20.0f) << "heading " << c.heading << " turned " << turned;
        EXPECT_LT(std::abs(turned), 90.5f) << "heading " << c.heading;
    }
}

TEST_F(CustomNavAgentTest, AvoidanceStopsOnceTheWayIsClear) {
    engine::Entity* e = MakeCharacter("Agent", {0, 0, 0}, 90.0f);
    MakeObstacle(world, {1.0f, 0.9f, 0});
    world.Step(kDt);
    engine::RigidBody* rb = e->Get<engine::RigidBody>();
    // Turning on the spot while creeping: the cast keeps finding the obstacle until the
    // heading has swung far enough away, then the turn stops.
    for (int i = 0; i < 60; ++i) {
        // 0.2 is just above the 0.1 that still counts as resting, so avoidance stays active. The
        // velocity keeps pointing along +X while the body turns, so only the change of heading can
        // clear the way.
        rb->SetVelocity(glm::vec3(0.2f, 0, 0));
        e->GetTransform().SetPosition({0, 0, 0});
        world.Step(kDt);
    }
    const float settled = YawOf(e->GetTransform());
    EXPECT_GT(settled, 120.0f);
    for (int i = 0; i < 20; ++i) {
        rb->SetVelocity(glm::vec3(0.2f, 0, 0));
        e->GetTransform().SetPosition({0, 0, 0});
        world.Step(kDt);
    }
    EXPECT_NEAR(YawOf(e->GetTransform()), settled, 0.5f) << "no obstacle ahead any more: no further turn";
}

TEST_F(CustomNavAgentTest, NoTurnWithoutAnotherCharactersBodyAhead) {
    enum What { Resting, OwnPart, StaticWall, IgnoredLayer, TooFar, Trigger };
    // Each case breaks one condition for avoidance and leaves the rest as in the turning tests, so
    // a failure points at the check that was lost.
    for (What what : {Resting, OwnPart, StaticWall, IgnoredLayer, TooFar, Trigger}) {
        engine::TestWorld w;
        engine::Entity* e = ::MakeCharacter(w, "Agent", {0, 0, 0}, 90.0f);
        glm::vec3 velocity(1, 0, 0);
        switch (what) {
            case Resting:
                MakeObstacle(w, {1.0f, 0.9f, 0});
                velocity = glm::vec3(0.1f, 0, 0);  // 0.1 is still resting
                break;
            case OwnPart:
                // The obstacle has a body of its own but is a child of the agent, so it must be
                // recognised as part of the same character.
                MakeObstacle(w, {1.0f, 0.9f, 0}, true, 0, e);
                break;
            case StaticWall:
                MakeObstacle(w, {1.0f, 0.9f, 0}, /*withBody=*/false);
                break;
            case IgnoredLayer:
                MakeObstacle(w, {1.0f, 0.9f, 0}, true, 2);
                break;
            case TooFar:
                // The centre is half a unit farther away than in the other cases, which leaves the
                // near side of the sphere at 1.2 instead of 0.7.
                MakeObstacle(w, {1.5f, 0.9f, 0});
                break;
            case Trigger:
                MakeObstacle(w, {1.0f, 0.9f, 0})->Get<engine::SphereShape>()->SetIsTrigger(true);
                break;
        }
        w.Step(kDt);
        engine::RigidBody* rb = e->Get<engine::RigidBody>();
        const float before = YawOf(e->GetTransform());
        for (int i = 0; i < 5; ++i) {
            rb->SetVelocity(velocity);
            // Moving back each frame keeps the gap as set up; otherwise the agent would glide
            // towards the obstacle and the TooFar case would no longer test its distance.
            e->GetTransform().SetPosition({0, 0, 0});
            w.Step(kDt);
        }
        EXPECT_NEAR(YawOf(e->GetTransform()), before, 0.01f) << "case " << what;
    }
}

TEST_F(CustomNavAgentTest, TouchingAnotherCharacterSetsTheFlagUntilTheyPart) {
    engine::Entity* a = MakeCharacter("A", {0, 0, 0});
    engine::Entity* b = MakeCharacter("B", {1.0f, 0, 0});
    engine::Entity* crate = MakeCharacter("Crate", {0, 0, 3.0f});
    // The crate keeps the same body, capsule and agent as the other two, so the tag is the only
    // thing that sets it apart.
    crate->SetTag("Untagged");
    world.Step(kDt);
    CustomNavAgent* agentA = a->Get<CustomNavAgent>();
    CustomNavAgent* agentB = b->Get<CustomNavAgent>();
    // Two radii of 0.3 leave a gap of 0.4 between A and B, closed in about 0.2 seconds at this
    // speed. Only B moves, yet both agents must raise their flag.
    b->Get<engine::RigidBody>()->SetVelocity({-2, 0, 0});
    ASSERT_TRUE(world.StepUntil([&] { return agentA->isColliding; }, 100));
    EXPECT_TRUE(agentB->isColliding);

    // Pulled apart: the next step finds nothing touching.
    b->Get<engine::RigidBody>()->SetVelocity({0, 0, 0});
    b->GetTransform().SetPosition({-5, 0, 0});
    world.StepFrames(2);
    EXPECT_FALSE(agentA->isColliding);
    EXPECT_FALSE(agentB->isColliding);

    // A collision with something that is not an AI character does not count.
    engine::RigidBody* rbA = a->Get<engine::RigidBody>();
    // Clears what the push from B left behind, so that a negative z velocity later on can only
    // come from the crate.
    rbA->SetVelocity({0, 0, 0});
    a->GetTransform().SetPosition({0, 0, 0});
    crate->Get<engine::RigidBody>()->SetVelocity({0, 0, -3});
    // A's change of speed proves that the contact took place. Without this check the flag would
    // also be false if the crate had missed.
    ASSERT_TRUE(world.StepUntil([&] { return rbA->Velocity().z < -0.1f; }, 100)) << "the crate reaches A";
    world.StepFrames(2);
    EXPECT_FALSE(agentA->isColliding);
}

TEST_F(CustomNavAgentTest, RandomWaypointLiesAroundThePointAheadOfThePlayer) {
    {
        engine::World::BuildScope build(world);
        world.CreateEntity("GameManager")->Add<Velmora::GameManager>();
        engine::Entity* player = world.CreateEntity("Player");
        player->SetTag("Player");
        player->GetTransform().SetPositionAndRotation({10, 0, 0}, Yaw(90.0f));  // facing +X
        player->Add<VEZID::Health>();
        player->Add<VEZID::PlayerHandler>();
    }
    engine::Entity* e = MakeCharacter("Agent", {0, 0, 0});
    CustomNavAgent* agent = e->Get<CustomNavAgent>();
    world.Step(kDt);

    // The player stands at x 10 facing +X, so the centres lie 3 units ahead at inteligence 0 and 2
    // units ahead at 1, while the spread shrinks from 6 to 4.
    struct Case {
        float inteligence;
        glm::vec3 centre;
        float spread;
    };
    for (const Case& c : {Case{0.0f, {13, 0, 0}, 6.0f}, Case{1.0f, {12, 0, 0}, 4.0f}}) {
        agent->SetInteligence(c.inteligence);
        float farthest = 0.0f;
        // Enough samples to make the lower bound below dependable: even with the distance picked
        // evenly, the chance that all 400 fall within 0.8 of the spread is 0.8 to the power of
        // 400.
        for (int i = 0; i < 400; ++i) {
            const glm::vec3 p = agent->GetRandomWaypointPosition();
            EXPECT_FLOAT_EQ(p.y, 0.0f);
            farthest = std::max(farthest, glm::distance(p, c.centre));
        }
        EXPECT_LE(farthest, c.spread + 1e-4f) << "inteligence " << c.inteligence;
        EXPECT_GT(farthest, c.spread * 0.8f) << "the whole circle is used";
    }
}

}  // namespace
