// The calm states on a bare zombie in the yard: Idle's timer and hand-overs, Patrol between
// waypoints and to food, Alerted turning towards a sound, searching, handing back to Patrol,
// and screaming (at most once a visit and once in 120 s), all on a seeded random; and the bad
// input that leaves a zombie idle with one line instead of walking off or crashing.
#include "AIBehaviourTestSupport.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace behaviour_test;

float YawOf(const engine::Entity& e) {
    const glm::vec3 f = e.GetTransform().Forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST(AIBehaviourIdle, WaitsItsRandomTimeThenTurnsToItsWaypoint) {
    YardWorld y(3);
    Zombie z = y.MakeZombie({0, 0, 0});
    y.GiveWaypoints(z, {{0, 0, 8}, {8, 0, 8}});
    auto* idle = z.Get<Morvane::AIZombieState_Idle>();
    idle->settings._idleTimeRange = {1.0f, 2.0f};
    y.world.Step(kDt);
    ASSERT_EQ(z.State(), AIStateType::Idle);
    EXPECT_GE(idle->idleTime(), 1.0f);
    EXPECT_LE(idle->idleTime(), 2.0f);
    EXPECT_EQ(z.brain->speed(), 0.0f);
    const float wait = idle->idleTime();
    y.world.StepSeconds(wait - 0.1f);
    EXPECT_EQ(z.State(), AIStateType::Idle);
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() != AIStateType::Idle; }, 20));
    // Alerted finds the waypoint straight ahead and hands over to Patrol at once.
    EXPECT_TRUE(z.State() == AIStateType::Alerted || z.State() == AIStateType::Patrol);
    EXPECT_EQ(z.brain->targetType(), AITargetType::Waypoint);
    EXPECT_EQ(z.brain->targetPosition(), glm::vec3(0, 0, 8));
    y.world.Step(kDt);
    EXPECT_EQ(z.State(), AIStateType::Patrol);
}

TEST(AIBehaviourIdle, SeeingAndHearingHandOver) {
    {
        YardWorld y;
        Zombie z = y.MakeZombie({0, 0, 0});
        y.MakePlayer({0, 0, 6});
        y.world.StepFrames(2);
        EXPECT_EQ(z.State(), AIStateType::Pursuit);
        EXPECT_EQ(z.brain->targetType(), AITargetType::Visual_Player);
        EXPECT_EQ(&z.brain->target(), &z.brain->VisualThreat) << "the target is the threat slot itself";
    }
    {
        YardWorld y;
        Zombie z = y.MakeZombie({0, 0, 0});
        y.GiveWaypoints(z, {{0, 0, -8}});
        y.MakeNoise({6, kSensorHeight, 0}, 10.0f);
        y.world.StepFrames(2);
        EXPECT_EQ(z.State(), AIStateType::Alerted);
    }
}

TEST(AIBehaviourPatrol, WalksFromWaypointToWaypoint) {
    YardWorld y;
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Patrol));
    y.GiveWaypoints(z, {{0, 0, 6}, {6, 0, 6}, {6, 0, 0}});
    y.world.Step(kDt);
    ASSERT_EQ(z.State(), AIStateType::Patrol);
    EXPECT_EQ(z.brain->targetPosition(), glm::vec3(0, 0, 6));
    ASSERT_TRUE(y.world.StepUntil([&] { return z.brain->targetPosition() == glm::vec3(6, 0, 6); }, 600))
        << "reached the first and went on to the second";
    EXPECT_LT(glm::distance(z.root->GetTransform().Position(), glm::vec3(0, 0, 6)), 2.0f);
    EXPECT_GT(z.brain->speed(), 0.0f);
    // Through Alerted when the turn to the next corner is too sharp; it keeps going round.
    ASSERT_TRUE(y.world.StepUntil([&] { return z.brain->targetPosition() == glm::vec3(6, 0, 0); }, 900));
}

struct FoodCase {
    float satisfaction;
    glm::vec3 food;
    AIStateType expected;
};

TEST(AIBehaviourPatrol, GoesForFoodOnlyWhenHungryEnough) {
    // 1 - satisfaction must exceed the food's distance over the sensor radius (10).
    const FoodCase cases[] = {
        {1.0f, {0, 0.2f, -3}, AIStateType::Patrol},
        {0.0f, {0, 0.2f, -9}, AIStateType::Pursuit},
        {0.5f, {0, 0.2f, -3}, AIStateType::Pursuit},
        {0.5f, {0, 0.2f, -7}, AIStateType::Patrol},
    };
    for (const FoodCase& c : cases) {
        YardWorld y;
        // Facing its first waypoint, so the patrol goes straight on.
        Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Patrol).Yaw(180.0f));
        y.GiveWaypoints(z, {{0, 0, -8}, {-8, 0, -8}});
        z.brain->setSatisfaction(c.satisfaction);
        // Speed 0 keeps the hunger where it is set.
        z.brain->settings._depletionRate = 0.0f;
        y.MakeFood(c.food);
        y.world.StepFrames(3);
        EXPECT_EQ(z.State(), c.expected) << "satisfaction " << c.satisfaction << " food at " << c.food.z;
    }
}

TEST(AIBehaviourAlerted, TurnsTowardsASoundAndChasesItOnceFacingIt) {
    YardWorld y(5);
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Alerted));
    y.GiveWaypoints(z, {{0, 0, -8}});
    z.brain->settings._intelligence = 1.0f;  // always turns towards the noise
    y.MakeNoise({8, kSensorHeight, 0.5f}, 12.0f);
    y.world.StepFrames(2);
    ASSERT_EQ(z.State(), AIStateType::Alerted);
    EXPECT_EQ(z.brain->targetType(), AITargetType::Audio);
    auto* alerted = z.Get<Morvane::AIZombieState_Alerted>();
    EXPECT_EQ(z.brain->seeking(), 0) << "no decision before 1.5 s";
    y.world.StepSeconds(1.6f);
    EXPECT_EQ(z.brain->seeking(), 1) << "the noise is to the right";
    const float before = YawOf(*z.root);
    y.world.StepSeconds(0.5f);
    EXPECT_NEAR(YawOf(*z.root) - before, 45.0f * 0.5f, 2.0f) << "45 degrees a second";
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() != AIStateType::Alerted; }, 200));
    EXPECT_EQ(z.State(), AIStateType::Pursuit);
    // It walks towards its waypoint meanwhile (no animation holds it): the noise's bearing is
    // taken from where it stands now.
    const glm::vec3 to = glm::vec3(8, 0, 0.5f) - z.root->GetTransform().Position();
    EXPECT_LT(std::abs(YawOf(*z.root) - glm::degrees(std::atan2(to.x, to.z))), 10.5f) << "facing the noise";
    EXPECT_GT(alerted->timer(), 0.0f);
}

// A waypoint 80 to 90 degrees off the nose lies between the two hand-over angles (Patrol gives
// up on a corner past 80, Alerted resumes patrolling under 90): the zombie that meets one, as
// one standing up from a fall may, turns on the spot first and then walks there, instead of
// swapping states every frame and standing still.
TEST(AIBehaviourAlerted, AWaypointBetweenTheHandOverAnglesIsTurnedToAndWalked) {
    for (const float off : {82.0f, 85.0f, 89.0f, -86.0f}) {
        YardWorld y(4);
        Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Alerted));
        const glm::vec3 waypoint(10.0f * std::sin(glm::radians(off)), 0.0f, 10.0f * std::cos(glm::radians(off)));
        y.GiveWaypoints(z, {waypoint});
        int swaps = 0;
        AIStateType last = z.State();
        for (int i = 0; i < 5 * 50; ++i) {
            y.world.Step(kDt);
            if (z.State() != last) ++swaps;
            last = z.State();
        }
        EXPECT_LE(swaps, 4) << off << " degrees: it settles in one state";
        EXPECT_EQ(z.State(), AIStateType::Patrol) << off << " degrees";
        EXPECT_LT(glm::distance(z.root->GetTransform().Position(), waypoint), 8.0f) << off << " degrees: it walks";
    }
}

TEST(AIBehaviourAlerted, ADullZombieSearchesInRandomDirections) {
    YardWorld y(9);
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Alerted));
    y.GiveWaypoints(z, {{0, 0, -8}});
    z.brain->settings._intelligence = 0.0f;
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        y.world.StepSeconds(1.55f);
        if (z.State() != AIStateType::Alerted) break;
        seen.push_back(z.brain->seeking());
    }
    ASSERT_GE(seen.size(), 2u);
    for (int s : seen) EXPECT_TRUE(s == 1 || s == -1);
}

// The scream's emitter template counts its copies.
struct ScreamWorld : YardWorld {
    explicit ScreamWorld(uint64_t seed) : YardWorld(seed) {
        world.GetTemplates().Register("Scream", [this](engine::World& w) {
            ++screams;
            engine::Entity* e = w.CreateEntity("Scream");
            e->SetTag("AI Sound Emitter");
            e->Add<engine::RigidBody>()->SetIsKinematic(true);
            e->Add<engine::SphereShape>(0.1f)->SetIsTrigger(true);
            e->Add<AISoundEmitter>();
            return e;
        });
    }
    int screams = 0;
};

TEST(AIBehaviourAlerted, ScreamsOnceBeforeTheChaseAndNotAgainWithinTwoMinutes) {
    ScreamWorld y(21);
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Alerted).WithAnimator().Scream("Scream"));
    y.GiveWaypoints(z, {{0, 0, -8}});
    y.world.Step(kDt);
    auto* alerted = z.Get<Morvane::AIZombieState_Alerted>();
    ASSERT_GT(alerted->screamChance(), 0.0f) << "seed 21 draws a scream";
    VEZID::TestPlayer* p = y.MakePlayer({0, 0, 6});
    y.world.Step(kDt);
    EXPECT_EQ(y.screams, 1);
    EXPECT_EQ(z.State(), AIStateType::Alerted) << "it screams this frame";
    EXPECT_NEAR(alerted->nextScream(), y.world.GetTime().TimeSinceStart() + 120.0f, 0.05f);
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Pursuit; }, 10));
    EXPECT_EQ(y.screams, 1);

    // A new visit a minute later sees the player again: no second scream yet.
    p->GetTransform().SetPosition({0, 0, -30});
    z.brain->StopTrackingPlayer();
    y.world.StepSeconds(60.0f);
    z.brain->SetStateOverride(AIStateType::Idle);
    z.brain->SetStateOverride(AIStateType::Alerted);
    p->GetTransform().SetPosition(z.root->GetTransform().Position() + glm::vec3(2, 0, 0));
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Pursuit; }, 20));
    EXPECT_EQ(y.screams, 1);
}

TEST(AIBehaviourAlerted, NoScreamChanceNeverScreams) {
    ScreamWorld y(21);
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Alerted).WithAnimator().Scream("Scream"));
    z.brain->settings._screamChance = 0.0f;
    y.GiveWaypoints(z, {{0, 0, -8}});
    y.MakePlayer({0, 0, 6});
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Pursuit; }, 10));
    EXPECT_EQ(y.screams, 0);
    EXPECT_LE(z.Get<Morvane::AIZombieState_Alerted>()->screamChance(), 0.0f);
}

TEST(AIBehaviourBadInput, MissingStatesFallBackToIdleWithOneLine) {
    YardWorld y;
    engine::LogCapture log;
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().States(kIdle | kPatrol));
    y.MakePlayer({0, 0, 6});
    y.world.StepFrames(30);
    EXPECT_EQ(z.brain->currentState(), z.Get<Morvane::AIZombieState_Idle>());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "has no Pursuit state; falls back to Idle"), 1);

    // Without an Idle either, the state asking stays where it is.
    YardWorld y2;
    Zombie z2 = y2.MakeZombie({0, 0, 0}, ZombieOptions().States(kPatrol).Initial(AIStateType::Patrol));
    y2.GiveWaypoints(z2, {{0, 0, -8}});
    y2.MakePlayer({0, 0, 6});
    y2.world.StepFrames(30);
    EXPECT_EQ(z2.brain->currentState(), z2.Get<Morvane::AIZombieState_Patrol>());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "has no Pursuit state and no Idle state; stays in Patrol"), 1);
}

TEST(AIBehaviourBadInput, AnEmptyWaypointNetworkLeavesTheZombieIdle) {
    YardWorld y;
    engine::LogCapture log;
    Zombie z = y.MakeZombie({3, 0, 3}, ZombieOptions().Initial(AIStateType::Patrol));
    y.GiveWaypoints(z, {});
    z.Get<Morvane::AIZombieState_Idle>()->settings._idleTimeRange = {0.5f, 0.5f};
    y.world.StepSeconds(3.0f);
    EXPECT_EQ(z.State(), AIStateType::Idle);
    EXPECT_LT(glm::distance(z.root->GetTransform().Position(), glm::vec3(3, 0, 3)), 0.05f) << "it did not walk off";
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "Zombie has no waypoint to"), 1);
}

}  // namespace
