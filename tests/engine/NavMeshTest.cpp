// Navmesh bake and queries: paths around obstacles, nearest points, area masks and costs,
// navmesh rays, random points, off-mesh links, and bad bake input.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavLink.h"
#include "engine/navigation/NavMesh.h"

namespace {

using engine::NavArea::Bit;
using engine::NavArea::kAllAreas;

// An area number, not a mask. Masks are built from it with Bit(kMud).
constexpr int kMud = 3;

// A 20 x 20 m floor with a 4 x 4 m block, 2 m tall, in the middle.
engine::NavGeometry FloorWithBlock() {
    engine::NavGeometry g;
    g.AddQuad({0, 0, 0}, 20, 20);
    // AddBox takes half sizes: {2, 1, 2} around y = 1 gives a block 4 m wide and 2 m tall that
    // rests on the floor.
    g.AddBox({0, 1, 0}, {2, 1, 2});
    return g;
}

// The same floor, with a band of mud across it (x < 4, |z| < 1) and a dry gap at x > 4.
engine::NavGeometry FloorWithMud() {
    // The quads share edges but do not overlap, so each spot has one area: 9 + 2 + 9 m across z,
    // and 14 + 6 m across x inside the band.
    engine::NavGeometry g;
    g.AddQuad({0, 0, -5.5f}, 20, 9);      // z in [-10, -1]
    g.AddQuad({0, 0, 5.5f}, 20, 9);       // z in [1, 10]
    g.AddQuad({-3, 0, 0}, 14, 2, kMud);   // x in [-10, 4]
    g.AddQuad({7, 0, 0}, 6, 2);           // x in [4, 10]
    return g;
}

// A positive margin shrinks the tested square and a negative one grows it: -0.2 also catches
// points up to 2.2 m from the centre. Height is ignored.
bool InsideBlock(const glm::vec3& p, float margin = 0.0f) {
    return std::fabs(p.x) < 2.0f - margin && std::fabs(p.z) < 2.0f - margin;
}

// Pulled in by 0.2 m from the real edges of the band, so a path that only grazes the border does
// not count as crossing. No lower x limit is needed, as the mud runs to the floor's edge.
bool InMud(const glm::vec3& p) { return p.x < 3.8f && std::fabs(p.z) < 0.8f; }

// Points along the path's segments (every 10 cm).
template <class F>
bool AnyPointOnPath(const engine::NavPath& path, F&& pred) {
    // Works on pairs of neighbouring corners, so a path with fewer than two corners gives false
    // whatever the predicate. Check the path's status before relying on a false result.
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const glm::vec3 a = path.corners[i - 1], b = path.corners[i];
        // At least one step, so two equal corners do not cause a division by zero. The count
        // rounds down, which can stretch the spacing a little: 0.25 m gives 2 steps of 12.5 cm.
        const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 0.1f));
        for (int s = 0; s <= steps; ++s)
            if (pred(a + (b - a) * (static_cast<float>(s) / steps))) return true;
    }
    return false;
}

// The nav reference is initialised from world, so world must stay declared first. Each test gets
// its own world and starts with no mesh baked.
class NavMeshTest : public ::testing::Test {
protected:
    engine::TestWorld world;
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
};

TEST_F(NavMeshTest, PathBendsAroundABlockAndIsComplete) {
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    EXPECT_TRUE(nav.IsBaked());
    EXPECT_GT(nav.PolygonCount(), 0);

    engine::NavPath path;
    ASSERT_TRUE(nav.FindPath({-6, 0, 0}, {6, 0, 0}, kAllAreas, path));
    EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the block";
    EXPECT_NEAR(path.corners.front().x, -6.0f, 0.2f);
    EXPECT_NEAR(path.corners.back().x, 6.0f, 0.2f);
    // The straight line is 12 m. Rounding the block through corners near (-2.4, 2.4) and (2.4,
    // 2.4) takes about 4.3 + 4.8 + 4.3 = 13.4 m, so 12.5 separates the two clearly.
    EXPECT_GT(path.Length(), 12.5f);
    EXPECT_FALSE(AnyPointOnPath(path, [](const glm::vec3& p) { return InsideBlock(p, -0.2f); }))
        << "the path keeps the agent radius off the block";
}

TEST_F(NavMeshTest, TargetInsideTheBlockGivesAPartialPathOrASnappedEnd) {
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    engine::NavPath path;
    ASSERT_TRUE(nav.FindPath({-6, 0, 0}, {0, 0.5f, 0}, kAllAreas, path));
    ASSERT_FALSE(path.corners.empty());
    const glm::vec3 end = path.corners.back();
    EXPECT_TRUE(path.status == engine::NavPathStatus::Partial || path.status == engine::NavPathStatus::Complete);
    // Either way the walk ends on the floor beside the block, not in it.
    EXPECT_NEAR(end.y, 0.0f, 0.2f);
    EXPECT_FALSE(InsideBlock(end));
    // The mesh ends about 0.4 m from the block, so the farthest point of that rim is a corner at
    // (2.4, 2.4), 3.39 m from the centre. The limit of 3.5 admits any spot on the rim.
    EXPECT_LT(glm::distance(glm::vec3(end.x, 0, end.z), glm::vec3(0, 0, 0)), 3.5f);
}

TEST_F(NavMeshTest, PathReturnsInvalidWhenAnEndIsFarFromTheMesh) {
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    engine::NavPath path;
    // A leftover corner is planted so that the check below proves a failed FindPath empties the
    // path it was given.
    path.corners.push_back({1, 2, 3});
    EXPECT_FALSE(nav.FindPath({-6, 0, 0}, {40, 0, 40}, kAllAreas, path));
    EXPECT_EQ(path.status, engine::NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
    // Here the start is the bad end, 30 m above the floor; the first call failed on its target.
    EXPECT_FALSE(nav.FindPath({-6, 30, 0}, {6, 0, 0}, kAllAreas, path));
}

TEST_F(NavMeshTest, SnapExtentsDecideHowFarAnEndMayLieOffTheMesh) {
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    engine::NavPath path;
    EXPECT_FALSE(nav.FindPath({-6, 0, 0}, {13, 0, 0}, kAllAreas, path)) << "3.4 m past the edge";
    // The mesh ends near x = 9.6, so a target at x = 13 needs a reach of 3.4 m along x, which 4
    // covers. The path then ends on the mesh edge and not at the requested point.
    nav.SetSnapExtents({4, 2, 4});
    ASSERT_TRUE(nav.FindPath({-6, 0, 0}, {13, 0, 0}, kAllAreas, path));
    EXPECT_NEAR(path.corners.back().x, 9.6f, 0.25f);

    engine::LogCapture log;
    // One zero component is enough to refuse the whole vector. Refused values leave the earlier
    // setting in place: (4, 2, 4) from above, and the default crowd size.
    nav.SetSnapExtents({0, 1, 1});
    nav.SetMaxAgents(0);
    EXPECT_EQ(nav.SnapExtents(), glm::vec3(4, 2, 4));
    EXPECT_EQ(nav.MaxAgents(), engine::NavMesh::kDefaultMaxAgents);
    EXPECT_TRUE(log.Contains("snap extents (0, 1, 1) refused"));
    EXPECT_TRUE(log.Contains("crowd size 0 refused"));
}

// One query with its answer. When found is false the last two fields are only filler, and the test
// returns before it reads them.
struct SampleCase {
    const char* name;
    glm::vec3 pos;
    float maxDistance;
    bool found;
    glm::vec3 expected;  // when found
    float expectedDistance;
};

class NavSampleTest : public NavMeshTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(NavSampleTest, NearestMeshPointWithinRange) {
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    const SampleCase& c = GetParam();
    const auto hit = nav.NearestPoint(c.pos, c.maxDistance);
    ASSERT_EQ(hit.has_value(), c.found);
    if (!c.found) return;
    EXPECT_NEAR(hit->position.x, c.expected.x, 0.25f);
    EXPECT_NEAR(hit->position.y, c.expected.y, 0.15f);
    EXPECT_NEAR(hit->position.z, c.expected.z, 0.25f);
    EXPECT_NEAR(hit->distance, c.expectedDistance, 0.25f);
    // The position and distance checks have a tolerance, but the range itself is a hard limit on
    // the distance reported.
    EXPECT_LE(hit->distance, c.maxDistance);
    EXPECT_EQ(hit->area, engine::NavArea::kWalkable);
}

// The name of each case becomes part of the test name, so names must be unique and hold only
// letters, digits or underscores. A negative range finds nothing even for a point lying right on
// the floor.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavSampleTest,
    ::testing::Values(SampleCase{"OnTheFloor", {5, 0, 5}, 0.5f, true, {5, 0, 5}, 0.0f},
                      SampleCase{"AboveTheFloor", {5, 1, 5}, 1.5f, true, {5, 0, 5}, 1.0f},
                      SampleCase{"TooHighAbove", {5, 5, 5}, 1.0f, false, {}, 0.0f},
                      SampleCase{"BesideTheFloorInRange", {13, 0, 0}, 4.0f, true, {9.6f, 0, 0}, 3.4f},
                      SampleCase{"BesideTheFloorOutOfRange", {13, 0, 0}, 2.0f, false, {}, 0.0f},
                      SampleCase{"OnTheBlockTop", {0, 2, 0}, 0.5f, true, {0, 2, 0}, 0.0f},
                      SampleCase{"NegativeRange", {5, 0, 5}, -1.0f, false, {}, 0.0f}),
    [](const ::testing::TestParamInfo<SampleCase>& i) { return std::string(i.param.name); });

TEST_F(NavMeshTest, AreaMaskKeepsPathsAndSamplesOutOfAnArea) {
    ASSERT_TRUE(nav.Bake(FloorWithMud(), {}));
    engine::NavPath through, around;
    // Start and end face each other across the band, 10 m apart, so a length under 10.5 leaves
    // room for no real detour.
    ASSERT_TRUE(nav.FindPath({-6, 0, -5}, {-6, 0, 5}, kAllAreas, through));
    EXPECT_EQ(through.status, engine::NavPathStatus::Complete);
    EXPECT_TRUE(AnyPointOnPath(through, InMud)) << "with every area allowed the short way crosses the mud";
    EXPECT_LT(through.Length(), 10.5f);

    ASSERT_TRUE(nav.FindPath({-6, 0, -5}, {-6, 0, 5}, kAllAreas & ~Bit(kMud), around));
    EXPECT_EQ(around.status, engine::NavPathStatus::Complete);
    EXPECT_FALSE(AnyPointOnPath(around, InMud));
    // The gap starts at x = 4, 10 m to the side of both ends. Each leg is about 10.8 m, plus 2 m
    // through the gap: some 23.5 m in total.
    EXPECT_GT(around.Length(), 20.0f) << "it goes round by the dry gap";

    const auto inMud = nav.NearestPoint({0, 0, 0}, 0.5f);
    ASSERT_TRUE(inMud.has_value());
    EXPECT_EQ(inMud->area, kMud);
    // The same point now needs the larger range, because the nearest dry ground starts at |z| = 1.
    // The masked query skips the mud below it and looks further instead of failing.
    const auto dry = nav.NearestPoint({0, 0, 0}, 3.0f, kAllAreas & ~Bit(kMud));
    ASSERT_TRUE(dry.has_value());
    EXPECT_GE(std::fabs(dry->position.z), 0.9f);
    EXPECT_EQ(dry->area, engine::NavArea::kWalkable);
    EXPECT_FALSE(nav.NearestPoint({0, 0, 0}, 3.0f, 0u).has_value()) << "an empty mask allows nothing";
}

TEST_F(NavMeshTest, AreaCostSteersPathsAroundAnExpensiveArea) {
    ASSERT_TRUE(nav.Bake(FloorWithMud(), {}));
    // Straight across costs roughly 8 + 2 × 50 = 108, against about 23.5 for the detour at cost 1.
    // Setting the cost back to 1 below changes the route with no new bake, so costs take effect
    // when a path is searched.
    nav.SetAreaCost(kMud, 50.0f);
    EXPECT_FLOAT_EQ(nav.GetAreaCost(kMud), 50.0f);
    engine::NavPath path;
    ASSERT_TRUE(nav.FindPath({-6, 0, -5}, {-6, 0, 5}, kAllAreas, path));
    EXPECT_FALSE(AnyPointOnPath(path, InMud)) << "crossing 2 m of mud at cost 50 is dearer than the detour";
    nav.SetAreaCost(kMud, 1.0f);
    ASSERT_TRUE(nav.FindPath({-6, 0, -5}, {-6, 0, 5}, kAllAreas, path));
    EXPECT_TRUE(AnyPointOnPath(path, InMud));
}

TEST_F(NavMeshTest, AreaNamesAndCostLimits) {
    EXPECT_EQ(nav.AreaName(0), "Walkable");
    EXPECT_EQ(nav.AreaName(1), "Not Walkable");
    EXPECT_EQ(nav.AreaName(2), "Jump");
    EXPECT_EQ(nav.AreaFromName("Jump"), 2);
    EXPECT_EQ(nav.AreaFromName("Crawl Free"), -1);
    nav.SetAreaName(7, "Crawl Free");
    EXPECT_EQ(nav.AreaFromName("Crawl Free"), 7);
    // An area number out of range gives an empty name, while an unknown name gives -1 from
    // AreaFromName.
    EXPECT_EQ(nav.AreaName(40), "");
    EXPECT_FLOAT_EQ(nav.GetAreaCost(0), 1.0f);
    EXPECT_FLOAT_EQ(nav.GetAreaCost(2), 2.0f);

    engine::LogCapture log;
    // Costs below 1 and NaN are both refused, which makes the two "refused" warnings, and area 4
    // keeps its cost of 1. Area 32 does not exist and is reported with a message of its own.
    nav.SetAreaCost(4, 0.5f);
    nav.SetAreaCost(4, std::nanf(""));
    nav.SetAreaCost(32, 3.0f);
    EXPECT_FLOAT_EQ(nav.GetAreaCost(4), 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "refused"), 2);
    EXPECT_TRUE(log.Contains("no area 32"));
}

TEST_F(NavMeshTest, NotWalkableTrianglesBlockWithoutBeingWalked) {
    engine::NavGeometry g;
    g.AddQuad({0, 0, 0}, 20, 20);
    // Half sizes again: the wall covers x from -2 to 2 and the full depth of the floor, but is
    // only 0.1 m high. Its area is what closes it, and with no gap at either end the path can only
    // be partial.
    g.AddBox({0, 0.05f, 0}, {2, 0.05f, 10}, glm::quat(1, 0, 0, 0), engine::NavArea::kNotWalkable);  // a low wall
    ASSERT_TRUE(nav.Bake(g, {}));
    EXPECT_FALSE(nav.NearestPoint({0, 0.1f, 0}, 0.3f).has_value());
    engine::NavPath path;
    ASSERT_TRUE(nav.FindPath({-6, 0, 0}, {6, 0, 0}, kAllAreas, path));
    EXPECT_EQ(path.status, engine::NavPathStatus::Partial) << "the wall splits the floor in two";
}

TEST_F(NavMeshTest, NavmeshRayStopsAtTheBlockAndPassesBesideIt) {
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    // The ray runs along z = 0 and stops at the mesh edge, about 0.4 m before the block's face at
    // x = -2: from -6 to -2.4 is 3.6 m. The normal points back along -x, towards the start.
    const engine::NavRayHit wall = nav.CastRay({-6, 0, 0}, {6, 0, 0});
    EXPECT_TRUE(wall.hit);
    EXPECT_NEAR(wall.position.x, -2.4f, 0.25f);
    EXPECT_NEAR(wall.position.y, 0.0f, 0.1f);
    EXPECT_NEAR(wall.position.z, 0.0f, 0.05f);
    EXPECT_NEAR(wall.distance, 3.6f, 0.25f);
    EXPECT_LT(wall.normal.x, -0.9f);

    // At z = 5 the way is clear. With no hit, the position is the end of the ray and the distance
    // its full 12 m.
    const engine::NavRayHit clear = nav.CastRay({-6, 0, 5}, {6, 0, 5});
    EXPECT_FALSE(clear.hit);
    EXPECT_NEAR(clear.position.x, 6.0f, 0.01f);
    EXPECT_NEAR(clear.distance, 12.0f, 0.05f);

    // A ray that starts off the mesh counts as blocked at once: a hit at distance 0, not a miss.
    // Code that moves something along a ray can therefore treat a hit as the one sign to stop.
    const engine::NavRayHit offMesh = nav.CastRay({40, 0, 40}, {6, 0, 5});
    EXPECT_TRUE(offMesh.hit);
    EXPECT_FLOAT_EQ(offMesh.distance, 0.0f);
}

TEST_F(NavMeshTest, RandomPointsLieOnTheMeshAndRepeatWithTheSeed) {
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    // Two generators with the same seed are drawn from in turn, one point each per round, so they
    // stay in step and the points must match exactly.
    engine::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        const auto p = nav.RandomPoint(a);
        ASSERT_TRUE(p.has_value());
        const auto q = nav.RandomPoint(b);
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(*p, *q);
        EXPECT_LE(std::fabs(p->x), 10.0f);
        EXPECT_LE(std::fabs(p->z), 10.0f);
        const auto onMesh = nav.NearestPoint(*p, 0.05f);
        EXPECT_TRUE(onMesh.has_value()) << "point " << i;
        // The top of the block is part of the mesh too, and points there at y near 2 rightly lie
        // within its outline. Only points at floor level have to stay out of it.
        if (p->y < 1.0f) {
            EXPECT_FALSE(InsideBlock(*p));
        }
    }
}

TEST_F(NavMeshTest, RandomPointsInARadiusStayWithinIt) {
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    engine::Random rng(7);
    const glm::vec3 centre(6, 0, 6);
    // The smallest radius checks that a point is limited to the circle itself and not merely to
    // the mesh polygon around it. The largest reaches x = 3 and z = 3, still clear of the block,
    // so floor height is expected throughout.
    for (const float radius : {0.3f, 1.0f, 3.0f}) {
        for (int i = 0; i < 50; ++i) {
            const auto p = nav.RandomPointInRadius(centre, radius, rng);
            ASSERT_TRUE(p.has_value());
            // The radius is measured flat, over x and z. The small allowance covers float rounding
            // for points on the rim.
            EXPECT_LE(glm::distance(glm::vec2(p->x, p->z), glm::vec2(centre.x, centre.z)), radius + 1e-3f);
            EXPECT_NEAR(p->y, 0.0f, 0.1f);
        }
    }
    EXPECT_FALSE(nav.RandomPointInRadius({60, 0, 60}, 2.0f, rng).has_value());
}

// An upper deck (top at 2 m, x < -2) and a lower floor (x > 2), joined only by a link.
engine::NavGeometry DeckAndFloor() {
    engine::NavGeometry g;
    // Half sizes put the deck at x from -10 to -2 with its top at y = 2. The floor starts at x =
    // 2, which leaves a 4 m gap with no ground.
    g.AddBox({-6, 1, 0}, {4, 1, 4});
    g.AddQuad({6, 0, 0}, 8, 8);
    return g;
}

TEST_F(NavMeshTest, OneWayDropLinkJoinsTheDeckToTheFloor) {
    // The link must be added before the bake to be part of the mesh. Its ends lie 0.5 m in from
    // the edges of the deck and the floor, and the final false makes it one-way. The result is the
    // link's index, 0 for the first.
    EXPECT_EQ(nav.AddOffMeshLink({-2.5f, 2, 0}, {2.5f, 0, 0}, 0.5f, false), 0);
    ASSERT_TRUE(nav.Bake(DeckAndFloor(), {}));
    EXPECT_EQ(nav.BakedLinkCount(), 1);
    engine::NavPath down, up;
    ASSERT_TRUE(nav.FindPath({-6, 2, 0}, {6, 0, 0}, kAllAreas, down));
    EXPECT_EQ(down.status, engine::NavPathStatus::Complete);
    ASSERT_TRUE(nav.FindPath({6, 0, 0}, {-6, 2, 0}, kAllAreas, up));
    EXPECT_EQ(up.status, engine::NavPathStatus::Partial) << "a drop is not climbed back";
    // The link was added without an area and counts as Jump, so masking that area out cuts the
    // only way down.
    ASSERT_TRUE(nav.FindPath({-6, 2, 0}, {6, 0, 0}, kAllAreas & ~Bit(engine::NavArea::kJump), down));
    EXPECT_EQ(down.status, engine::NavPathStatus::Partial) << "the link is in the Jump area";
}

TEST_F(NavMeshTest, NavLinkComponentsAreBakedBothWays) {
    engine::Entity* e = world.CreateEntity("ladder");
    e->GetTransform().SetPosition({-2.5f, 2, 0});
    auto* link = e->Add<engine::NavLink>();
    // The end point is relative to the entity: (-2.5, 2, 0) + (5, -2, 0) = (2.5, 0, 0), on the
    // lower floor.
    link->endPoint = {5, -2, 0};
    EXPECT_NEAR(link->WorldEnd().x, 2.5f, 1e-5f);
    ASSERT_TRUE(nav.Bake(DeckAndFloor(), {}));
    EXPECT_EQ(nav.BakedLinkCount(), 1);
    engine::NavPath up;
    ASSERT_TRUE(nav.FindPath({6, 0, 0}, {-6, 2, 0}, kAllAreas, up));
    EXPECT_EQ(up.status, engine::NavPathStatus::Complete);

    // The component is disabled and the same geometry baked again, since the link count belongs to
    // the baked mesh. A disabled link is not collected.
    link->SetEnabled(false);
    ASSERT_TRUE(nav.Bake(DeckAndFloor(), {}));
    EXPECT_EQ(nav.BakedLinkCount(), 0);
}

TEST_F(NavMeshTest, LinkStartingFarFromTheMeshIsLeftOutWithAWarning) {
    // The start is 28 m above the deck. The link is accepted here and dropped only during the
    // bake, which still succeeds without it. A zero radius, by contrast, is refused straight away
    // with -1.
    nav.AddOffMeshLink({-2.5f, 30, 0}, {2.5f, 0, 0});
    engine::LogCapture log;
    ASSERT_TRUE(nav.Bake(DeckAndFloor(), {}));
    EXPECT_EQ(nav.BakedLinkCount(), 0);
    EXPECT_TRUE(log.Contains("1 of 1 off-mesh links start outside the mesh"));
    EXPECT_EQ(nav.AddOffMeshLink({0, 0, 0}, {1, 0, 0}, 0.0f), -1);
}

// One bake that must fail. The reason is a piece of the expected log line, so rewording those
// messages in the engine breaks these cases.
struct BadBake {
    const char* name;
    engine::NavGeometry geometry;
    engine::NavBakeSettings settings;
    const char* reason;
};

// Both triangles keep x constant, so they stand upright and offer no surface to walk on.
engine::NavGeometry Walls() {
    engine::NavGeometry g;
    g.AddTriangle({0, 0, 0}, {0, 3, 0}, {0, 0, 3});
    g.AddTriangle({5, 0, 0}, {5, 3, 0}, {5, 0, 3});
    return g;
}

engine::NavGeometry BadIndex() {
    engine::NavGeometry g;
    // Three vertices allow indices 0 to 2, so 7 points past the end of the list.
    g.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    g.indices = {0, 1, 7};
    return g;
}

engine::NavGeometry NotFinite() {
    engine::NavGeometry g;
    g.AddQuad({0, 0, 0}, 10, 10);
    g.vertices[1].y = std::nanf("");
    return g;
}

// The mesh keeps about 0.4 m from each edge, which takes 0.8 m off a floor only 0.6 m wide and
// leaves nothing.
engine::NavGeometry TooSmallForTheAgent() {
    engine::NavGeometry g;
    g.AddQuad({0, 0, 0}, 0.6f, 0.6f);
    return g;
}

engine::NavBakeSettings ZeroCell() {
    engine::NavBakeSettings s;
    s.cellSize = 0.0f;
    return s;
}

// A 20 m floor at 1 mm per cell would need 20,000 × 20,000 = 400 million grid cells.
engine::NavBakeSettings TooFine() {
    engine::NavBakeSettings s;
    s.cellSize = 0.001f;
    return s;
}

class NavBadBakeTest : public NavMeshTest, public ::testing::WithParamInterface<BadBake> {};

TEST_P(NavBadBakeTest, FailsWithALogLineAndQueriesFailCleanly) {
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));  // an earlier mesh goes too
    engine::LogCapture log;
    EXPECT_FALSE(nav.Bake(GetParam().geometry, GetParam().settings));
    EXPECT_FALSE(nav.IsBaked());
    EXPECT_EQ(nav.PolygonCount(), 0);
    // Exactly one error line per failed bake, so a problem is not reported a second time further
    // up the call.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Navigation bake failed"), 1);
    EXPECT_TRUE(log.Contains(GetParam().reason)) << "log: " << (log.Lines().empty() ? "" : log.Lines().back().text);

    engine::NavPath path;
    engine::Random rng(1);
    EXPECT_FALSE(nav.NearestPoint({0, 0, 0}, 5.0f).has_value());
    EXPECT_FALSE(nav.FindPath({0, 0, 0}, {1, 0, 1}, kAllAreas, path));
    EXPECT_EQ(path.status, engine::NavPathStatus::Invalid);
    // Without a mesh a ray reports a hit, the same answer as for a ray starting off the mesh.
    EXPECT_TRUE(nav.CastRay({0, 0, 0}, {1, 0, 0}).hit);
    EXPECT_FALSE(nav.RandomPoint(rng).has_value());
    EXPECT_FALSE(nav.RandomPointInRadius({0, 0, 0}, 2.0f, rng).has_value());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "with no navigation mesh baked"), 1) << "warned once, not per query";
}

// Empty braces for the settings mean the defaults. Numbers inside the reasons come from the
// helpers above, such as "vertex 7 of 3" from BadIndex, so change both together.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavBadBakeTest,
    ::testing::Values(BadBake{"NoGeometry", {}, {}, "no geometry to bake from"},
                      BadBake{"OnlyWalls", Walls(), {}, "no walkable surface among 2 triangles"},
                      BadBake{"IndexOutOfRange", BadIndex(), {}, "triangle 0 uses vertex 7 of 3"},
                      BadBake{"NotFinite", NotFinite(), {}, "vertex 1 is not a finite point"},
                      BadBake{"SmallerThanTheAgent", TooSmallForTheAgent(), {}, "no walkable surface left"},
                      BadBake{"ZeroCellSize", FloorWithBlock(), ZeroCell(), "must be above 0"},
                      BadBake{"GridTooLarge", FloorWithBlock(), TooFine(), "raise the cell size"}),
    [](const ::testing::TestParamInfo<BadBake>& i) { return std::string(i.param.name); });

TEST_F(NavMeshTest, QueriesBeforeAnyBakeWarnOnceAndFail) {
    engine::LogCapture log;
    engine::NavPath path;
    EXPECT_FALSE(nav.IsBaked());
    EXPECT_FALSE(nav.NearestPoint({0, 0, 0}, 1.0f).has_value());
    EXPECT_FALSE(nav.NearestPoint({0, 0, 0}, 1.0f).has_value());
    EXPECT_FALSE(nav.FindPath({0, 0, 0}, {1, 0, 0}, kAllAreas, path));
    // Three queries run, and only the first one logs, under its own name. The second count ignores
    // the level, so it would also catch a repeat logged at another one.
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "NearestPoint with no navigation mesh baked"), 1);
    EXPECT_EQ(log.Count("with no navigation mesh baked"), 1);
    nav.Clear();  // nothing to clear: quiet
    EXPECT_FALSE(log.Contains("cleared"));
}

TEST_F(NavMeshTest, ClearDropsTheMesh) {
    ASSERT_TRUE(nav.Bake(FloorWithBlock(), {}));
    engine::LogCapture log;
    nav.Clear();
    EXPECT_FALSE(nav.IsBaked());
    EXPECT_TRUE(log.Contains("Navigation mesh cleared"));
    EXPECT_FALSE(nav.NearestPoint({5, 0, 5}, 1.0f).has_value());
}

TEST_F(NavMeshTest, TrianglesCountWhicheverWayTheyFace) {
    engine::NavGeometry up, down;
    up.AddTriangle({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5});
    up.AddTriangle({-5, 0, -5}, {5, 0, 5}, {5, 0, -5});
    // The same two triangles with their last two vertices swapped, which turns them to face down.
    // An equal polygon count shows that the winding has no effect on the mesh.
    down.AddTriangle({-5, 0, -5}, {5, 0, 5}, {-5, 0, 5});
    down.AddTriangle({-5, 0, -5}, {5, 0, -5}, {5, 0, 5});
    ASSERT_TRUE(nav.Bake(up, {}));
    const int polys = nav.PolygonCount();
    ASSERT_TRUE(nav.Bake(down, {}));
    EXPECT_EQ(nav.PolygonCount(), polys);
    EXPECT_TRUE(nav.NearestPoint({0, 0, 0}, 0.1f).has_value());
}

TEST_F(NavMeshTest, SlopesSteeperThanTheLimitAreNotWalked) {
    // A 30 degree ramp: walkable at the default 45, not at a 20 degree limit.
    engine::NavGeometry g;
    // The ramp rises tan(30°) × 10 = 5.77 m over a run of 10 m.
    const float h = std::tan(glm::radians(30.0f)) * 10.0f;
    g.AddTriangle({0, 0, -5}, {0, 0, 5}, {10, h, 5});
    g.AddTriangle({0, 0, -5}, {10, h, 5}, {10, h, -5});
    ASSERT_TRUE(nav.Bake(g, {}));
    engine::NavBakeSettings strict;
    strict.agentMaxSlope = 20.0f;
    // The ramp is the only geometry, so once it is too steep nothing walkable remains and the
    // whole bake fails.
    EXPECT_FALSE(nav.Bake(g, strict));
}

TEST_F(NavMeshTest, MoreThanSixteenAreasShareTheLastFilterBit) {
    // 18 strips of 2 m, areas 0 and 2..18.
    engine::NavGeometry g;
    std::vector<int> areas;
    for (int i = 0; i < 18; ++i) {
        // Area 1 is skipped because it is Not Walkable and its strip would have no mesh to query.
        // Strip 0 gets area 0, strip 1 area 2, and strip 17 area 18.
        const int area = i == 0 ? 0 : i + 1;
        areas.push_back(area);
        // Strip i covers x from 2i to 2i + 2: strip 3 is centred at 7 and runs from 6 to 8. The
        // queries below reach only 0.1 m from a centre, so a neighbouring strip cannot answer for
        // it.
        g.AddQuad({i * 2.0f + 1.0f, 0, 0}, 2, 10, area);
    }
    engine::LogCapture log;
    ASSERT_TRUE(nav.Bake(g, {}));
    EXPECT_TRUE(log.Contains("more than 16 areas"));
    // Counts pairs in which masking out one area also hides another strip. With 16 filter bits, 15
    // areas have a bit of their own and the other 18 - 15 = 3 share the last one.
    int excludedByOne = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        const glm::vec3 centre(i * 2.0f + 1.0f, 0, 0);
        const auto all = nav.NearestPoint(centre, 0.1f);
        ASSERT_TRUE(all.has_value()) << "strip " << i;
        EXPECT_EQ(all->area, areas[i]);
        EXPECT_FALSE(nav.NearestPoint(centre, 0.1f, kAllAreas & ~Bit(areas[i])).has_value())
            << "excluding an area always excludes it";
        // How many other strips go with it.
        for (size_t j = 0; j < areas.size(); ++j)
            if (j != i && !nav.NearestPoint({j * 2.0f + 1.0f, 0, 0}, 0.1f, kAllAreas & ~Bit(areas[i])).has_value())
                ++excludedByOne;
    }
    // Three areas share the last bit: each of them drags the other two along.
    EXPECT_EQ(excludedByOne, 3 * 2);
}

}  // namespace
