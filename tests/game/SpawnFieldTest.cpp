// Spawn fields: a point's raised position and its log line, and an area's random places
// inside its rectangle, laid out in world axes and replayed by the world's seed.
#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "game/level/SpawnArea.h"
#include "game/level/SpawnPoint.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SpawnPoint, GivesItsWorldPositionRaisedByBaseYAndLogsIt) {
    engine::TestWorld world;
    engine::Entity* parent = world.CreateEntity("Parent");
    parent->GetTransform().SetPosition(glm::vec3(10.0f, 1.0f, 0.0f));
    engine::Entity* e = world.CreateEntity("Point", parent);
    e->GetTransform().SetLocalPosition(glm::vec3(-2.5f, 0.5f, 4.0f));
    VEZID::SpawnPoint* p = e->Add<VEZID::SpawnPoint>();
    EXPECT_EQ(p->baseY, 0.0f);
    p->baseY = 0.25f;
    // Capture opens after the setup and one call is made before the count, so exactly one line is
    // expected. The calls further down would add more.
    engine::LogCapture log;
    EXPECT_EQ(p->GetPosition(), glm::vec3(7.5f, 1.75f, 4.0f));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "[SpawnPoint] GetPosition (7.50, 1.75, 4.00)");
    EXPECT_EQ(p->GetPosition(), p->GetPosition()) << "a point never moves";
}

struct AreaCase {
    float width;
    float height;
    glm::vec3 center;
    float yawDegrees;
};

class SpawnAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(SpawnAreaTest, PlacesStayInsideTheRectangleAtTheAreasHeightAndFillIt) {
    const AreaCase c = GetParam();
    engine::TestWorld world(11);
    engine::Entity* e = world.CreateEntity("Area");
    // A turned area is still laid out along world x and z.
    e->GetTransform().SetPositionAndRotation(c.center,
                                             glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0)));
    VEZID::SpawnArea* a = e->Add<VEZID::SpawnArea>();
    a->width = c.width;
    a->height = c.height;
    // The bounds start inverted and far outside the area, so the first draw sets both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 p = a->GetPosition();
        ASSERT_EQ(p.y, c.center.y);
        // The small slack covers float rounding. With width 0 it is the whole allowance, so x must
        // stay on the centre.
        ASSERT_LE(std::abs(p.x - c.center.x), c.width * 0.5f + 1e-4f);
        ASSERT_LE(std::abs(p.z - c.center.z), c.height * 0.5f + 1e-4f);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The draws reach close to every edge.
    EXPECT_NEAR(hi.x - lo.x, c.width, c.width * 0.02f + 1e-5f);
    // The tolerance is 2% of the extent, 0.12 for a height of 6. The added 1e-5 keeps it above
    // zero for a flat side.
    EXPECT_NEAR(hi.z - lo.z, c.height, c.height * 0.02f + 1e-5f);
}

// The two turned cases have unequal sides, so a layout that followed the yaw would fail. At 90
// degrees the 0 by 4 area would spread along x instead of z.
INSTANTIATE_TEST_SUITE_P(Shapes, SpawnAreaTest,
                         ::testing::Values(AreaCase{1.0f, 1.0f, {0, 0, 0}, 0.0f}, AreaCase{6.0f, 2.0f, {0, 0, 12}, 0.0f},
                                           AreaCase{2.0f, 6.0f, {-12, 0.5f, 3}, 45.0f},
                                           AreaCase{0.0f, 4.0f, {5, 0, -5}, 90.0f}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SpawnArea, DefaultsToOneMetreSquareAndReplaysWithTheWorldSeed) {
    // Each call builds and drops its own world, so the seed is all that two runs share.
    auto draws = [](uint64_t seed) {
        engine::TestWorld world(seed);
        VEZID::SpawnArea* a = world.CreateEntity("Area")->Add<VEZID::SpawnArea>();
        EXPECT_EQ(a->width, 1.0f);
        EXPECT_EQ(a->height, 1.0f);
        std::vector<glm::vec3> out;
        for (int i = 0; i < 20; ++i) out.push_back(a->GetPosition());
        return out;
    };
    EXPECT_EQ(draws(3), draws(3));
    EXPECT_NE(draws(3), draws(4));
}

// A zero rectangle leaves no room for a random offset, so the result is compared exactly.
TEST(SpawnArea, AnAreaWithoutExtentIsItsOwnPosition) {
    engine::TestWorld world;
    engine::Entity* e = world.CreateEntity("Area");
    e->GetTransform().SetPosition(glm::vec3(2.0f, 0.0f, 3.0f));
    VEZID::SpawnArea* a = e->Add<VEZID::SpawnArea>();
    a->width = 0.0f;
    a->height = 0.0f;
    EXPECT_EQ(a->GetPosition(), glm::vec3(2.0f, 0.0f, 3.0f));
}

}  // namespace
