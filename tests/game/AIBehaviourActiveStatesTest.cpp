// The active states on a bare zombie in the yard: Pursuit's gait table (no running before day
// 5), following a player who moves in sight at a pace set by the distance, the one slow-down
// within 3 units and the 40 s give-up; Attack in and out of the melee zone; Feeding until
// satisfied; and the rises, each ending with its animation on the "Cinematic" layer. A zombie
// kept from the player for a minute is sent to them.
#include "AIBehaviourTestSupport.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <map>
#include <set>

#include "game/core/GameManager.h"
#include "game/environment/DayAndNightControl.h"
#include "game/level/LevelManager.h"

namespace {

using namespace behaviour_test;
using Morvane::AIZombieState_Pursuit;
using Morvane::RiseType;

// A level manager with its clock, so the zombies can read the day.
DayAndNightControl* MakeClock(engine::World& world, int day) {
    engine::World::BuildScope build(world);
    engine::Entity* e = world.CreateEntity("LevelManager");
    VEZID::LevelManager* lm = e->Add<VEZID::LevelManager>();
    DayAndNightControl* clock = e->Add<DayAndNightControl>();
    clock->settings.levelManager = lm;
    clock->settings.currentDay = day;
    return clock;
}

// Enters Pursuit `trials` times after a target at `distance` and counts the gaits drawn.
std::map<float, int> DrawGaits(int day, float distance, int trials) {
    YardWorld y(17);
    DayAndNightControl* clock = MakeClock(y.world, day);
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Alerted));
    y.GiveWaypoints(z, {{0, 0, -8}});
    y.world.Step(kDt);
    clock->settings.currentDay = day;
    std::map<float, int> gaits;
    auto* pursuit = z.Get<AIZombieState_Pursuit>();
    for (int i = 0; i < trials; ++i) {
        z.brain->SetStateOverride(AIStateType::Alerted);
        z.brain->SetTarget(AITargetType::Audio, nullptr, glm::vec3(0, 0, 1), distance);
        z.brain->SetStateOverride(AIStateType::Pursuit);
        ++gaits[pursuit->gait()];
    }
    return gaits;
}

TEST(AIBehaviourPursuit, GaitTableStaysBelowRunningBeforeDayFive) {
    // With 400 draws a share of 0.5 has a standard deviation of 0.025, so the tolerance of 0.08 is
    // about three deviations wide.
    const int n = 400;
    std::map<float, int> day4 = DrawGaits(4, 15.0f, n);
    // The keys are the exact gait speeds: 1 walks, 2 jogs, 3 runs. A gait that was not drawn reads
    // as 0, because operator[] inserts it.
    EXPECT_EQ(day4[3.0f], 0) << "no running on day 4";
    // On day 5 a far target gives 0.1 walk and 0.5 run, which leaves 0.4 for the jog; with running
    // barred the jog gets 0.4 + 0.5 = 0.9.
    EXPECT_NEAR(day4[2.0f] / double(n), 0.9, 0.06) << "jog takes the run's share";
    std::map<float, int> day5 = DrawGaits(5, 15.0f, n);
    EXPECT_NEAR(day5[3.0f] / double(n), 0.5, 0.08) << "a far target is run at half the time";
    EXPECT_NEAR(day5[1.0f] / double(n), 0.1, 0.05);
    std::map<float, int> near = DrawGaits(5, 4.0f, n);
    EXPECT_NEAR(near[1.0f] / double(n), 0.7, 0.07) << "a near target is mostly walked to";
    EXPECT_NEAR(near[3.0f] / double(n), 0.1, 0.05);
}

TEST(AIBehaviourPursuit, SlowsDownOnceWithinThreeUnits) {
    YardWorld y(23);
    DayAndNightControl* clock = MakeClock(y.world, 5);
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Alerted));
    y.GiveWaypoints(z, {{0, 0, -8}});
    z.agent->settings.speed = 0.0f;  // stands, so the distance stays 2
    auto* pursuit = z.Get<AIZombieState_Pursuit>();
    pursuit->settings.rateTable1 = {0.0f, 0.0f, 1.0f};  // always runs
    y.world.Step(kDt);
    clock->settings.currentDay = 5;
    int halved = 0;
    const int n = 100;
    for (int i = 0; i < n; ++i) {
        z.brain->SetStateOverride(AIStateType::Alerted);
        z.brain->SetTarget(AITargetType::Audio, nullptr, glm::vec3(0, 0, 2), 2.0f);
        z.brain->SetStateOverride(AIStateType::Pursuit);
        ASSERT_EQ(pursuit->gait(), 3.0f);
        y.world.Step(kDt);
        ASSERT_EQ(z.State(), AIStateType::Pursuit);
        const float first = z.brain->speed();
        ASSERT_TRUE(first == 1.5f || first == 1.0f) << first;
        halved += first == 1.5f;
        y.world.StepFrames(5);
        EXPECT_EQ(z.brain->speed(), first) << "decided once per approach";
    }
    EXPECT_NEAR(halved / double(n), 0.8, 0.1);

    // Farther than 3 it goes at its gait.
    z.brain->SetStateOverride(AIStateType::Alerted);
    z.brain->SetTarget(AITargetType::Audio, nullptr, glm::vec3(0, 0, 6), 6.0f);
    z.brain->SetStateOverride(AIStateType::Pursuit);
    y.world.Step(kDt);
    EXPECT_EQ(z.brain->speed(), pursuit->gait());
}

// The target is the very record of the visual slot (as every hand-over makes it), so the
// target always equals the player; the agent's destination tells whether the player moved. A
// player who stands is not re-pathed to; one who walks off to the side is followed.
TEST(AIBehaviourPursuit, FollowsAPlayerWhoMovesInSightAndLeavesOneWhoStands) {
    YardWorld y;
    Zombie z = y.MakeZombie({0, 0, 0});
    z.agent->settings.speed = 0.0f;
    VEZID::TestPlayer* p = y.MakePlayer({0, 0, 8});
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Pursuit; }, 10));
    auto* pursuit = z.Get<AIZombieState_Pursuit>();
    y.world.StepFrames(100);
    ASSERT_EQ(z.State(), AIStateType::Pursuit);
    EXPECT_EQ(pursuit->repaths(), 0) << "the player stood where the agent is headed";

    // Two metres aside, still in sight: the agent is sent where the player now stands.
    for (int i = 1; i <= 50; ++i) {
        p->GetTransform().SetPosition({2.0f * static_cast<float>(i) / 50.0f, 0, 8});
        y.world.Step(kDt);
    }
    y.world.StepFrames(25);
    ASSERT_EQ(z.State(), AIStateType::Pursuit);
    EXPECT_GT(pursuit->repaths(), 0);
    const glm::vec3 to = z.agent->Destination();
    EXPECT_LT(glm::distance(glm::vec2(to.x, to.z), glm::vec2(2, 8)), AIZombieState_Pursuit::kRepathTolerance);
}

struct Pace {
    float distance;  // of the seen player from the sensor
    // Simulated time over which re-paths are counted; the longer interval gets the longer run, so
    // both cases see several.
    float seconds;
};

// A player who keeps moving in sight at a steady distance (to and fro along an arc round the
// zombie, 2 m/s) is re-pathed to once every clamp(distance x 0.035, 0.05, 5) seconds.
TEST(AIBehaviourPursuit, RepathPacingGrowsWithTheDistance) {
    for (const Pace& c : {Pace{9.0f, 3.0f}, Pace{4.0f, 2.0f}}) {
        YardWorld y;
        Zombie z = y.MakeZombie({0, 0, 0});
        z.agent->settings.speed = 0.0f;
        const float h = kSensorHeight;
        const float r = std::sqrt(c.distance * c.distance - h * h);
        VEZID::TestPlayer* p = y.MakePlayer({0, 0, r});
        ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Pursuit; }, 10));
        const float swing = 0.3f;                  // radians either side, inside the view
        const float step = 2.0f * kDt / r;         // radians per frame at 2 m/s
        float angle = 0.0f, turn = 1.0f;
        const int frames = static_cast<int>(c.seconds / kDt);
        for (int i = 0; i < frames; ++i) {
            angle += turn * step;
            if (std::fabs(angle) > swing) turn = -turn;
            p->GetTransform().SetPosition({r * std::sin(angle), 0, r * std::cos(angle)});
            y.world.Step(kDt);
        }
        ASSERT_EQ(z.State(), AIStateType::Pursuit);
        const float interval = std::clamp(c.distance * 0.035f, 0.05f, 5.0f);
        // A re-path goes out on the first frame whose count exceeds the interval; at a turn the
        // player may come back to where the agent is headed and one goes missing.
        const int perRepath = static_cast<int>(std::floor(interval / kDt + 1e-4f)) + 1;
        const int expected = frames / perRepath;
        EXPECT_NEAR(z.Get<AIZombieState_Pursuit>()->repaths(), expected, 2) << "at " << c.distance;
    }
}

TEST(AIBehaviourPursuit, GivesUpAfterFortySeconds) {
    YardWorld y;
    Zombie z = y.MakeZombie({0, 0, 0});
    y.GiveWaypoints(z, {{0, 0, -8}});
    z.agent->settings.speed = 0.0f;
    y.MakePlayer({0, 0, 7});
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Pursuit; }, 10));
    const float start = y.world.GetTime().TimeSinceStart();
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() != AIStateType::Pursuit; }, 3000));
    EXPECT_NEAR(y.world.GetTime().TimeSinceStart() - start, 40.0f, 0.1f);
    EXPECT_EQ(z.State(), AIStateType::Patrol);
}

// A zombie that neither sees the player nor comes within reach for a minute (here it patrols a
// far corner, facing away) hears the player where they stand and goes for them.
TEST(AIBehaviourPursuit, AZombieLostFromThePlayerForAMinuteIsSentToThem) {
    YardWorld y;
    engine::Entity* gm = y.world.CreateEntity("GameManager");
    gm->Add<Velmora::GameManager>();
    Zombie z = y.MakeZombie({-15, 0, -15}, ZombieOptions().Yaw(180.0f));
    y.GiveWaypoints(z, {{-15, 0, -17}, {-17, 0, -15}});
    VEZID::TestPlayer* p = y.MakePlayer({15, 0, 15});
    Velmora::GameManager::SetPlayer(&p->GetEntity());
    const float lost = z.brain->settings._lostPlayerSeconds;
    ASSERT_EQ(lost, 60.0f);

    y.world.StepSeconds(lost - 1.0f);
    EXPECT_NE(z.State(), AIStateType::Pursuit) << "it never came near the player";
    EXPECT_NEAR(z.brain->lostPlayerTimer(), lost - 1.0f, 0.1f);
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Pursuit; }, static_cast<int>(2.0f / kDt)));
    EXPECT_EQ(z.brain->targetType(), AITargetType::Audio);
    EXPECT_EQ(z.brain->targetPosition(), glm::vec3(15, 0, 15));
    EXPECT_LT(glm::distance(z.agent->Destination(), glm::vec3(15, 0, 15)), 0.5f);
    EXPECT_NEAR(z.brain->lostPlayerTimer(), 0.0f, 0.05f);

    const float before = glm::distance(z.root->GetTransform().Position(), p->GetTransform().Position());
    y.world.StepSeconds(10.0f);
    EXPECT_LT(glm::distance(z.root->GetTransform().Position(), p->GetTransform().Position()), before - 10.0f)
        << "on its way to the player";
    Velmora::GameManager::SetPlayer(nullptr);
}

TEST(AIBehaviourPursuit, ATargetWithNoMeshToWalkToIsGivenUpWithOneLine) {
    YardWorld y;
    engine::LogCapture log;
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Alerted));
    y.GiveWaypoints(z, {{0, 0, -8}});
    y.world.Step(kDt);
    for (int i = 0; i < 3; ++i) {
        z.brain->SetStateOverride(AIStateType::Alerted);
        // Accepted as a target (mesh within 5) but outside the yard's mesh by more than the
        // agent's snap reach: the destination goes to the mesh point nearest to it.
        z.brain->SetTarget(AITargetType::Audio, nullptr, glm::vec3(0, 0, 23), 23.0f);
        z.brain->SetStateOverride(AIStateType::Pursuit);
        y.world.Step(kDt);
    }
    EXPECT_TRUE(z.agent->HasPath());
    EXPECT_LT(glm::distance(z.agent->Destination(), glm::vec3(0, 0, 20)), 1.0f);
    // An empty target (one off the navmesh was cleared) sends the zombie back on patrol.
    z.brain->SetStateOverride(AIStateType::Alerted);
    // Cleared between the two overrides, so that Pursuit is entered with the target already empty.
    z.brain->ClearTarget();
    z.brain->SetStateOverride(AIStateType::Pursuit);
    y.world.Step(kDt);
    EXPECT_EQ(z.State(), AIStateType::Patrol);
    // One line over all four entries into Pursuit: the three far targets and the empty one
    // together.
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "has nothing to chase"), 1);
}

TEST(AIBehaviourAttack, EnteredInMeleeRangeAndLeftWhenOutOfIt) {
    YardWorld y(31);
    Zombie z = y.MakeZombie({0, 0, 0});
    VEZID::TestPlayer* p = y.MakePlayer({0, 0, 1.2f});
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Attack; }, 20));
    EXPECT_TRUE(z.brain->inMeleeRange());
    // A set, because two frames may draw the same number; ten draws need only show five different
    // ones.
    std::set<int> attacks;
    for (int i = 0; i < 10; ++i) {
        const int a = z.brain->attackType();
        EXPECT_GE(a, 1);
        EXPECT_LE(a, 99);
        attacks.insert(a);
        y.world.Step(kDt);
        ASSERT_EQ(z.State(), AIStateType::Attack);
    }
    EXPECT_GE(attacks.size(), 5u) << "a new attack every frame";
    EXPECT_EQ(z.brain->speed(), 0.0f) << "the default attack speed stands still";

    // Out of melee reach but still in sight, which is why the zombie goes on to Pursuit here and
    // not to Alerted or Idle.
    p->GetTransform().SetPosition({0, 0, 6});
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() != AIStateType::Attack; }, 10));
    EXPECT_EQ(z.State(), AIStateType::Pursuit);
    EXPECT_FALSE(z.brain->inMeleeRange());
    EXPECT_EQ(z.brain->attackType(), 0);
}

TEST(AIBehaviourAttack, APlayerNoLongerSeenLeavesItAlertedOrIdle) {
    std::set<AIStateType> after;
    for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        YardWorld y(seed);
        Zombie z = y.MakeZombie({0, 0, 0});
        y.GiveWaypoints(z, {{0, 0, -8}});
        VEZID::TestPlayer* p = y.MakePlayer({0, 0, 1.2f});
        ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Attack; }, 20));
        // Gone between two steps, while the melee zone still counts it in reach.
        z.brain->StopTrackingPlayer();
        p->GetEntity().Activate(false);
        z.brain->setInMeleeRange(true);
        y.world.Step(kDt);
        after.insert(z.State());
    }
    EXPECT_TRUE(after.count(AIStateType::Alerted) && after.count(AIStateType::Idle)) << "an even chance of each";
    EXPECT_EQ(after.size(), 2u);
}

TEST(AIBehaviourFeeding, EatsUntilSatisfiedThenLeaves) {
    YardWorld y;
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().WithAnimator());
    y.GiveWaypoints(z, {{0, 0, -8}});
    z.brain->setSatisfaction(0.5f);
    z.brain->settings._replenishRate = 50.0f;  // half a unit a second, so the meal is short
    y.MakeFood({0, 0.2f, 3});
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Feeding; }, 300));
    EXPECT_TRUE(z.brain->feeding());
    EXPECT_EQ(z.brain->speed(), 0.0f);
    // Satisfaction grows only once the eating animation plays.
    ASSERT_TRUE(y.world.StepUntil([&] { return z.State() != AIStateType::Feeding; }, 600));
    EXPECT_EQ(z.State(), AIStateType::Alerted);
    EXPECT_GT(z.brain->satisfaction(), 0.9f);
    EXPECT_FALSE(z.brain->feeding());
    EXPECT_EQ(z.brain->targetType(), AITargetType::Waypoint);
}

TEST(AIBehaviourFeeding, ASoundOrVanishedFoodEndsTheMeal) {
    {
        YardWorld y;
        Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().WithAnimator());
        y.GiveWaypoints(z, {{0, 0, -8}});
        z.brain->setSatisfaction(0.2f);
        y.MakeFood({0, 0.2f, 3});
        ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Feeding; }, 300));
        y.MakeNoise({-5, kSensorHeight, 0}, 10.0f);
        y.world.StepFrames(2);
        EXPECT_EQ(z.State(), AIStateType::Alerted);
        EXPECT_EQ(z.brain->targetType(), AITargetType::Audio);
    }
    {
        YardWorld y;
        engine::LogCapture log;
        Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().WithAnimator());
        y.GiveWaypoints(z, {{0, 0, -8}});
        z.brain->setSatisfaction(0.2f);
        engine::Entity* food = y.MakeFood({0, 0.2f, 3});
        ASSERT_TRUE(y.world.StepUntil([&] { return z.State() == AIStateType::Feeding; }, 300));
        // Its patrol then leads on past where the food was.
        AIWaypointNetwork* network = z.brain->AIStateMachine::settings._waypointNetwork.Get();
        network->settings.Waypoints[0]->GetTransform().SetPosition({0, 0, 12});
        y.world.Destroy(food);
        y.world.StepFrames(3);
        EXPECT_EQ(z.State(), AIStateType::Patrol);
        EXPECT_EQ(log.Count(engine::LogLevel::Warn, "feeds on food that has no collider"), 1);
    }
}

struct RiseCase {
    RiseType type;
    // Both reanimations read 0, the same as no rise at all, so the parameter cannot tell them
    // apart; the name of the playing state does.
    int riseTypeParameter;  // what "RiseType" reads during the rise
    const char* state;      // the cinematic state that plays
};

TEST(AIBehaviourRise, EachRiseEndsAtTheEndOfItsCinematicState) {
    const RiseCase cases[] = {
        {RiseType::Arise_2, 1, "Arise 2"},
        {RiseType::Arise_3, 2, "Arise 3"},
        {RiseType::Arise_4, 3, "Arise 4"},
        {RiseType::ReanimateFromBack, 0, "Reanimate From Back"},
        {RiseType::ReanimateFromFront, 0, "Reanimate From Front"},
    };
    for (const RiseCase& c : cases) {
        YardWorld y;
        Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Rise).WithAnimator());
        y.GiveWaypoints(z, {{0, 0, -8}});
        auto* rise = z.Get<Morvane::AIZombieState_Rise>();
        rise->settings._riseType = c.type;
        engine::Animator* animator = z.root->Get<engine::Animator>();
        const int layer = animator->GetLayerIndex("Cinematic");
        ASSERT_GE(layer, 0);
        y.world.Step(kDt);
        ASSERT_EQ(z.State(), AIStateType::Rise) << c.state;
        EXPECT_EQ(rise->riseType(), c.type);
        EXPECT_EQ(animator->GetInt("RiseType"), c.riseTypeParameter) << c.state;
        EXPECT_FALSE(z.brain->TriggerCollider()->Enabled());
        EXPECT_FALSE(z.brain->IsLayerActive("Base Layer"));
        float lastTime = 0.0f;
        bool sawState = false;
        const bool ended = y.world.StepUntil(
            [&] {
                const engine::StatePlayback info = animator->CurrentState(layer);
                if (z.State() == AIStateType::Rise && info.IsName(c.state)) {
                    sawState = true;
                    lastTime = info.normalizedTime;
                }
                return z.State() != AIStateType::Rise;
            },
            1000);
        ASSERT_TRUE(ended) << c.state;
        EXPECT_TRUE(sawState) << c.state << " played";
        EXPECT_GT(lastTime, 0.9f) << c.state << " ran to its end";
        EXPECT_LT(lastTime, 0.99f + 2 * kDt) << c.state;
        EXPECT_EQ(z.State(), AIStateType::Idle);
        EXPECT_EQ(rise->settings._riseType, RiseType::None) << "an editor-set rise is used once";
        EXPECT_EQ(animator->GetInt("RiseType"), 0);
        EXPECT_TRUE(z.brain->IsLayerActive("Base Layer"));
        EXPECT_TRUE(z.brain->TriggerCollider()->Enabled()) << "Idle turns the collider back on";
    }
}

TEST(AIBehaviourRise, ARiseLeftToChanceDrawsOneOfTheFive) {
    std::set<RiseType> drawn;
    // One draw per seed. Four of the five types are enough, so a type that thirty draws happen to
    // miss does not fail the test.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        YardWorld y(seed);
        Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Rise).WithAnimator());
        y.world.Step(kDt);
        drawn.insert(z.Get<Morvane::AIZombieState_Rise>()->riseType());
    }
    EXPECT_EQ(drawn.count(RiseType::None), 0u);
    EXPECT_GE(drawn.size(), 4u);
}

TEST(AIBehaviourRise, WithoutAnAnimatorItStandsUpAtOnce) {
    YardWorld y;
    engine::LogCapture log;
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().Initial(AIStateType::Rise));
    // With no animator there is no cinematic state whose end could finish the rise, so it has to
    // finish by itself within these two frames.
    y.world.StepFrames(2);
    EXPECT_EQ(z.State(), AIStateType::Idle);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "to rise on"), 1);
}

}  // namespace
