// What a zombie's sensor makes of what is around it in one physics step: the player in sight
// (no line-of-sight ray: inside the sensor is in sight unless sight is negative and the player
// is outside the field of view), sounds heard up to r / (2 - hearing), and food when nothing
// else holds its attention; the nearest of each kind wins, the player over food.
#include "AIBehaviourTestSupport.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace behaviour_test;

// One row of the sight table: where the player stands, the zombie's sight setting, and whether a
// single step must put the player in the visual slot. The zombie stands at the origin facing +z,
// so a negative z is behind it.
struct Sight {
    const char* name;
    glm::vec3 player;
    float sight;
    bool seen;
};

TEST(AIBehaviourPerception, PlayerInSightTable) {
    // Positions are chosen so that one rule decides each row. {6, 0, 1} is about 6.1 units away,
    // well inside the sensor's radius of 10, but about 81 degrees off the nose, so only the cone
    // can rule it out. {0, 0, 12} lies straight ahead, so only the range can.
    const Sight cases[] = {
        {"ahead", {0, 0, 5}, 0.5f, true},
        {"behind, seen without a ray", {0, 0, -5}, 0.5f, true},
        {"beside", {6, 0, 0}, 0.5f, true},
        {"ahead with negative sight, inside the cone", {0, 0, 5}, -1.0f, true},
        {"behind with negative sight", {0, 0, -5}, -1.0f, false},
        {"beside with negative sight, outside the cone", {6, 0, 1}, -1.0f, false},
        {"out of the sensor's range", {0, 0, 12}, 0.5f, false},
    };
    for (const Sight& c : cases) {
        // A fresh world for each row, because tracking started by a seen player would otherwise
        // carry over and keep the next one in sight.
        YardWorld y;
        Zombie z = y.MakeZombie({0, 0, 0});
        z.brain->settings._sight = c.sight;
        y.MakePlayer(c.player);
        y.world.Step(kDt);
        const Morvane::AITarget& v = z.brain->VisualThreat;
        EXPECT_EQ(v.type() == AITargetType::Visual_Player, c.seen) << c.name;
        EXPECT_EQ(z.brain->isTrackingPlayer(), c.seen) << c.name;
        if (c.seen) {
            // The distance is measured from the sensor's centre, kSensorHeight above the feet,
            // while the stored position is the player's own root. Measuring from the zombie's root
            // would give a smaller number.
            EXPECT_NEAR(v.distance(), glm::distance(glm::vec3(0, kSensorHeight, 0), c.player), 1e-3f) << c.name;
            EXPECT_EQ(v.position(), c.player) << c.name;
            EXPECT_EQ(&v.collider()->GetEntity(), &y.player->GetEntity()) << c.name;
        }
    }
}

// Once seen, the player stays in sight for the tracking time even where it would not be.
TEST(AIBehaviourPerception, TrackingKeepsThePlayerInSightBehind) {
    YardWorld y;
    Zombie z = y.MakeZombie({0, 0, 0});
    z.brain->settings._sight = -1.0f;
    y.MakePlayer({0, 0, 5});
    y.world.Step(kDt);
    ASSERT_TRUE(z.brain->isTrackingPlayer());
    y.player->GetTransform().SetPosition({0, 0, -5});
    // Undoes any turn the zombie made in the first step, so the player is really behind it.
    z.root->GetTransform().SetRotation(Yaw(0.0f));
    y.world.Step(kDt);
    EXPECT_EQ(z.brain->VisualThreat.type(), AITargetType::Visual_Player);
}

struct Hearing {
    float hearing;
    float distance;  // from the sensor's centre to the noise's centre
    bool heard;
};

TEST(AIBehaviourPerception, SoundHeardWithinRadiusOverTwoMinusHearing) {
    // All noises have radius 20, so the limits are 20 / (2 - 1) = 20, 20 / 1.5 = 13.3 and 20 / 2 =
    // 10, with one row just inside and one just outside each. Even at 21 the noise's sphere
    // overlaps the sensor's (20 + 10), so it is the formula that refuses it and not a lack of
    // contact.
    const Hearing cases[] = {
        {1.0f, 19.0f, true},  {1.0f, 21.0f, false},  {0.5f, 13.0f, true},
        {0.5f, 13.5f, false}, {0.0f, 9.9f, true},    {0.0f, 10.1f, false},
    };
    for (const Hearing& c : cases) {
        YardWorld y;
        Zombie z = y.MakeZombie({0, 0, 0});
        z.brain->settings._hearing = c.hearing;
        // Placed at the sensor's own height, so the distance between the centres is exactly the
        // row's z.
        engine::Entity* noise = y.MakeNoise({0, kSensorHeight, c.distance}, 20.0f);
        y.world.Step(kDt);
        const Morvane::AITarget& a = z.brain->AudioThreat;
        EXPECT_EQ(a.type() == AITargetType::Audio, c.heard) << "hearing " << c.hearing << " at " << c.distance;
        if (c.heard) {
            EXPECT_NEAR(a.distance(), c.distance, 1e-3f);
            EXPECT_EQ(&a.collider()->GetEntity(), noise);
        }
    }
}

TEST(AIBehaviourPerception, NearestNoiseWinsAndASilentEmitterIsNeverHeard) {
    YardWorld y;
    Zombie z = y.MakeZombie({0, 0, 0});
    y.MakeNoise({0, kSensorHeight, 12}, 20.0f);
    // The nearer noise is also the quieter one and is made second, so neither loudness nor order
    // of creation can explain its winning.
    engine::Entity* nearer = y.MakeNoise({0, kSensorHeight, -6}, 8.0f);
    y.world.Step(kDt);
    EXPECT_EQ(&z.brain->AudioThreat.collider()->GetEntity(), nearer);

    // The player's own emitter, silent while it does not shoot, then a shot.
    YardWorld y2;
    Zombie z2 = y2.MakeZombie({0, 0, 0});
    // At 17 units the player is beyond the sensor's radius of 10 and can't be seen, so anything
    // noticed later must come from its emitter.
    y2.MakePlayer({0, 0, -17});
    y2.world.StepFrames(3);
    EXPECT_TRUE(z2.brain->AudioThreat.IsEmpty());
    y2.player->gunshotRadius = 30.0f;
    y2.player->Fire();
    // The first step brings the emitter up to the shot's radius; the second lets the sensor meet
    // the enlarged sphere.
    y2.world.StepFrames(2);
    EXPECT_EQ(z2.brain->AudioThreat.type(), AITargetType::Audio);
    EXPECT_FALSE(z2.brain->VisualThreat.type() == AITargetType::Visual_Player) << "heard, not seen";
}

struct Food {
    const char* name;
    float satisfaction;
    bool withNoise;
    bool withPlayer;
    AITargetType visual;
};

TEST(AIBehaviourPerception, FoodTable) {
    // Being full doesn't empty the slot: satisfaction only matters when a state decides whether to
    // go for the food. In the last row the player stands about 6.7 units off and the food 4, so
    // the kind of target outranks the distance.
    const Food cases[] = {
        {"hungry", 0.5f, false, false, AITargetType::Visual_Food},
        {"full still sees it", 1.0f, false, false, AITargetType::Visual_Food},
        {"a sound takes its mind off food", 0.0f, true, false, AITargetType::None},
        {"the player wins over food", 0.0f, false, true, AITargetType::Visual_Player},
    };
    for (const Food& c : cases) {
        YardWorld y;
        Zombie z = y.MakeZombie({0, 0, 0});
        z.brain->setSatisfaction(c.satisfaction);
        y.MakeFood({0, 0.2f, 4});
        if (c.withNoise) y.MakeNoise({0, kSensorHeight, -5}, 10.0f);
        if (c.withPlayer) y.MakePlayer({3, 0, 6});
        y.world.Step(kDt);
        EXPECT_EQ(z.brain->VisualThreat.type(), c.visual) << c.name;
    }
}

TEST(AIBehaviourPerception, NearerFoodWins) {
    YardWorld y;
    Zombie z = y.MakeZombie({0, 0, 0});
    z.brain->setSatisfaction(0.2f);
    y.MakeFood({0, 0.2f, 7});
    // About 2.8 units away on the ground against 7, and made second, so a slot that simply kept
    // its first find would fail here.
    engine::Entity* nearer = y.MakeFood({2, 0.2f, -2});
    y.world.Step(kDt);
    ASSERT_EQ(z.brain->VisualThreat.type(), AITargetType::Visual_Food);
    EXPECT_EQ(&z.brain->VisualThreat.collider()->GetEntity(), nearer);
}

TEST(AIBehaviourPerception, SlotsHoldOnlyThisStepsContacts) {
    YardWorld y;
    // With Rise as its only state the zombie has no chase to switch to, so the test looks at the
    // slot alone.
    Zombie z = y.MakeZombie({0, 0, 0}, ZombieOptions().States(kRise).Initial(AIStateType::Rise));
    VEZID::TestPlayer* p = y.MakePlayer({0, 0, 5});
    y.world.Step(kDt);
    ASSERT_EQ(z.brain->VisualThreat.type(), AITargetType::Visual_Player);
    p->GetTransform().SetPosition({0, 0, 30});
    y.world.StepFrames(2);
    // The tracking time doesn't refill the slot by itself: without a contact in the step it ends
    // up empty.
    EXPECT_TRUE(z.brain->VisualThreat.IsEmpty());
}

TEST(AIBehaviourPerception, PlayerOffTheNavmeshIsIgnoredWithOneLine) {
    YardWorld y;
    engine::LogCapture log;
    Zombie z = y.MakeZombie({0, 0, 0});
    // Still within about 8.6 units of the zombie, so the sensor does reach the player and the
    // missing navmesh is the reason for ignoring it.
    y.MakePlayer({0, 7, 5});  // high above the yard: no mesh within 5 units
    y.world.StepFrames(5);
    EXPECT_TRUE(z.brain->VisualThreat.IsEmpty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "off the navmesh and ignores it"), 1);
    EXPECT_NE(z.State(), AIStateType::Pursuit);
}

TEST(AIBehaviourPerception, AStateBoundToAnotherMachineIgnoresEverything) {
    YardWorld y;
    engine::Entity* e = nullptr;
    Morvane::AIZombieState_Idle* idle = nullptr;
    {
        engine::World::BuildScope build(y.world);
        e = y.world.CreateEntity("Plain");
        // A plain AIStateMachine, not the zombie one. The state must refuse to bind to it, leaving
        // both of its machine pointers null.
        e->Add<Morvane::AIStateMachine>();
        idle = e->Add<Morvane::AIZombieState_Idle>();
    }
    y.world.Step(kDt);
    EXPECT_EQ(idle->zombieStateMachine(), nullptr);
    EXPECT_EQ(idle->stateMachine(), nullptr);
    // With no machine to ask, OnUpdate has to answer with its own type and not reach through the
    // null pointers.
    EXPECT_EQ(idle->OnUpdate(), AIStateType::Idle);
}

}  // namespace
