// Casts against a small scene: a table of rays (nearest hit, layer masks, the trigger option,
// misses), every hit sorted by distance, overlaps by layer, sphere casts, casts that start
// inside, compounds, meshes, and casts that see Transforms moved since the last step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/physics/Physics.h"

using engine::Collider;
using engine::Entity;
using engine::kAllLayers;
using engine::LayerBit;
using engine::MeshShape;
using engine::Physics;
using engine::PhysicsWorld;
using engine::QueryTriggers;
using engine::CastHit;
using engine::RigidBody;
using engine::SphereShape;
using engine::TestWorld;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;
using namespace physicstest;

namespace {

// Sends rays and spheres through small scenes and compares what they report by entity name,
// distance, contact point, normal or triangle. Each test builds a fresh scene or world, and many
// query it without a single step, so the queries themselves must take in new colliders, moved
// Transforms and changed layers. The tables run one query per row against the same scene, where a
// row gives the layer mask and trigger option along with the expected names. Results are turned
// into names first, so that a failure reads plainly.
constexpr int kPlayer = 8;
constexpr int kEnemy = 9;

// Ground (top at y = 0, layer 0); along +z from the origin at height 1: a trigger sphere
// "Zone" (layer 0, near side z = 2), a box "Wall" (Enemy, near face z = 4.5) and a sphere
// "Ball" (Player, near side z = 9.5).
struct QueryScene {
    // Must stay declared before the module reference below, because members are initialised in
    // declaration order and that reference is taken from this world.
    TestWorld w;
    PhysicsWorld& physics = w.Module<PhysicsWorld>();
    Entity* wall;

    QueryScene() {
        physics.SetLayerName(kPlayer, "Player");
        physics.SetLayerName(kEnemy, "Enemy");
        Ground(w);
        Entity* zone = w.CreateEntity("Zone");
        zone->GetTransform().SetPosition({0, 1, 3});
        zone->Add<SphereShape>(1.0f)->SetIsTrigger(true);
        // Kept as a member because tests move it. It spans x from -0.5 to 0.5 and stands on the
        // ground, with its top at y = 2.
        wall = StaticBox(w, "Wall", {0, 1, 5}, {1, 2, 1}, kEnemy);
        Entity* ball = w.CreateEntity("Ball");
        ball->GetTransform().SetPosition({0, 1, 10});
        ball->SetLayer(kPlayer);
        ball->Add<SphereShape>(0.5f);
    }
};

// A miss becomes an empty string, so one comparison covers both a wrong entity and an unexpected
// hit or miss.
std::string NameOf(const std::optional<CastHit>& h) { return h ? h->entity->Name() : std::string(); }

// Keeps the order of the hits, which the nearest-first checks rely on.
std::vector<std::string> Names(const std::vector<CastHit>& hits) {
    std::vector<std::string> n;
    for (const CastHit& h : hits) n.push_back(h.entity->Name());
    return n;
}

// The same for overlap results, which the table compares without regard to order.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> n;
    for (const Collider* c : cs) n.push_back(c->GetEntity().Name());
    return n;
}

struct RayCase {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    uint32_t mask;
    QueryTriggers triggers;
    const char* expected;  // "" for a miss
    // Read only when a hit is expected, as is the normal; rows for a miss leave both at zero.
    float distance;
    glm::vec3 normal;
};

class CastRayTable : public testing::TestWithParam<RayCase> {};

TEST_P(CastRayTable, NearestHitOrMiss) {
    const RayCase& c = GetParam();
    QueryScene s;
    const auto hit = Physics::CastRay(s.w, c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
    // Past this line a missing hit means that a miss was expected, so returning early is a pass.
    ASSERT_EQ(NameOf(hit), c.expected);
    if (!hit) return;
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The length of the difference compares all three components within one tolerance.
    EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-3f);
    // Distances are measured along the unit direction. For a direction of (0, 0, 7) the point is
    // still 4.5 m away at z = 4.5, not 31.5. A zero direction does not get this far, since its row
    // expects a miss.
    const glm::vec3 dir = glm::normalize(c.direction);
    EXPECT_NEAR(glm::length(hit->point - (c.origin + dir * c.distance)), 0.0f, 1e-3f);
    EXPECT_EQ(hit->transform, &hit->entity->GetTransform());
    EXPECT_EQ(hit->collider->GetEntity().Name(), c.expected);
    EXPECT_EQ(hit->rigidbody, nullptr);  // all static
}

const glm::vec3 kO{0, 1, 0};
const glm::vec3 kZ{0, 0, 1};

// With the mask for Player alone the trigger is skipped even though triggers are asked for,
// because Zone is on layer 0: a collider must pass both filters. The ray that starts at z = 5,
// inside the wall, leaves it unreported and meets the ball at 9.5, so its distance is 4.5.
INSTANTIATE_TEST_SUITE_P(
    Physics, CastRayTable,
    testing::Values(
        RayCase{"NearestSolidIgnoringTriggers", kO, kZ, 100, kAllLayers, QueryTriggers::Ignore, "Wall", 4.5f, {0, 0, -1}},
        RayCase{"TriggersWhenAskedFor", kO, kZ, 100, kAllLayers, QueryTriggers::Collide, "Zone", 2.0f, {0, 0, -1}},
        RayCase{"MaskLeavesOutEnemy", kO, kZ, 100, ~LayerBit(kEnemy), QueryTriggers::Ignore, "Ball", 9.5f, {0, 0, -1}},
        RayCase{"MaskOfPlayerOnlySkipsTheTriggerToo", kO, kZ, 100, LayerBit(kPlayer), QueryTriggers::Collide, "Ball",
                9.5f, {0, 0, -1}},
        RayCase{"TooShortToReach", kO, kZ, 4.0f, kAllLayers, QueryTriggers::Ignore, "", 0, {}},
        RayCase{"NothingOnTheMaskedLayer", kO, kZ, 100, LayerBit(5), QueryTriggers::Collide, "", 0, {}},
        RayCase{"StraightDownToTheGround", kO, {0, -1, 0}, 100, kAllLayers, QueryTriggers::Ignore, "Ground", 1.0f,
                {0, 1, 0}},
        RayCase{"AwayFromEverything", kO, {0, 0, -1}, 100, kAllLayers, QueryTriggers::Collide, "", 0, {}},
        RayCase{"DirectionNeedNotBeUnit", kO, {0, 0, 7}, 100, kAllLayers, QueryTriggers::Ignore, "Wall", 4.5f,
                {0, 0, -1}},
        RayCase{"NoDirectionNoHit", kO, {0, 0, 0}, 100, kAllLayers, QueryTriggers::Collide, "", 0, {}},
        RayCase{"StartingInsideTheWallDoesNotHitIt", {0, 1, 5}, kZ, 100, kAllLayers, QueryTriggers::Ignore, "Ball",
                4.5f, {0, 0, -1}}),
    [](const testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

struct AllCase {
    const char* name;
    float maxDistance;
    uint32_t mask;
    QueryTriggers triggers;
    std::vector<std::string> expected;
};

class CastRayAllTable : public testing::TestWithParam<AllCase> {};

TEST_P(CastRayAllTable, EveryHitNearestFirst) {
    const AllCase& c = GetParam();
    QueryScene s;
    std::vector<CastHit> hits;
    hits.reserve(16);
    const int n = Physics::CastRayAll(s.w, kO, kZ, c.maxDistance, c.mask, c.triggers, hits);
    // The vector starts out empty, so the returned count and its size must agree.
    EXPECT_EQ(n, static_cast<int>(hits.size()));
    EXPECT_THAT(Names(hits), ElementsAreArray(c.expected));
    // Strictly increasing, since no two objects in the scene are met at the same distance. The
    // loop starts at 1, so an empty or single result has nothing to compare.
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

// The short ray of 5 m reaches Zone at 2 and Wall at 4.5 but not Ball at 9.5. An empty mask
// matches no layer and gives no hits rather than an error.
INSTANTIATE_TEST_SUITE_P(
    Physics, CastRayAllTable,
    testing::Values(AllCase{"TriggersIncluded", 100, kAllLayers, QueryTriggers::Collide, {"Zone", "Wall", "Ball"}},
                    AllCase{"TriggersLeftOut", 100, kAllLayers, QueryTriggers::Ignore, {"Wall", "Ball"}},
                    AllCase{"ByLayer", 100, LayerBit(0) | LayerBit(kPlayer), QueryTriggers::Collide, {"Zone", "Ball"}},
                    AllCase{"ShortRay", 5, kAllLayers, QueryTriggers::Collide, {"Zone", "Wall"}},
                    AllCase{"NothingMasked", 100, 0u, QueryTriggers::Collide, {}}),
    [](const testing::TestParamInfo<AllCase>& i) { return std::string(i.param.name); });

TEST(CastRayAll, AMeshCrossedTwiceCountsOnceAtItsNearestHit) {
    TestWorld w;
    // Two parallel quads of one mesh, at z = 2 and z = 4.
    std::vector<glm::vec3> v = {{-1, -1, 2}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2},
                                {-1, -1, 4}, {1, -1, 4}, {1, 1, 4}, {-1, 1, 4}};
    // Three indices make a triangle, so triangles 0 and 1 form the quad at z = 2 and triangles 2
    // and 3 the one at z = 4.
    std::vector<int> idx = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    Entity* e = w.CreateEntity("Panels");
    e->Add<MeshShape>(v, idx);
    std::vector<CastHit> hits;
    // The offset start keeps the ray off the diagonal x = y that the two triangles of a quad
    // share.
    Physics::CastRayAll(w, {0.2f, 0.1f, 0}, kZ, 10, kAllLayers, QueryTriggers::Collide, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 2.0f, 1e-3f);
    EXPECT_GE(hits[0].triangleIndex, 0);
    // Either triangle of the nearer quad will do; 2 or 3 would mean that the farther quad was
    // reported.
    EXPECT_LE(hits[0].triangleIndex, 1);
}

struct OverlapCase {
    const char* name;
    float radius;
    uint32_t mask;
    QueryTriggers triggers;
    std::vector<std::string> expected;
};

class OverlapTable : public testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTable, CollidersTouchingTheSphere) {
    const OverlapCase& c = GetParam();
    QueryScene s;
    std::vector<Collider*> out;
    // The query sphere is centred on the wall's own centre.
    const int n = Physics::Overlap(s.w, {0, 1, 5}, c.radius, c.mask, c.triggers, out);
    EXPECT_EQ(n, static_cast<int>(out.size()));
    EXPECT_THAT(Names(out), UnorderedElementsAreArray(c.expected));
}

// From (0, 1, 5) the ground is 1 m away, the zone's surface 1 m and the ball's surface 4.5 m, so a
// radius of 3 takes in the first two and a radius of 6 also reaches the ball. A radius of zero
// finds nothing, even though the point lies inside the wall.
INSTANTIATE_TEST_SUITE_P(
    Physics, OverlapTable,
    testing::Values(OverlapCase{"InsideTheWall", 0.2f, kAllLayers, QueryTriggers::Collide, {"Wall"}},
                    OverlapCase{"WideWithTriggers", 3, kAllLayers, QueryTriggers::Collide, {"Ground", "Wall", "Zone"}},
                    OverlapCase{"WideWithoutTriggers", 3, kAllLayers, QueryTriggers::Ignore, {"Ground", "Wall"}},
                    OverlapCase{"EnemyLayerOnly", 3, LayerBit(kEnemy), QueryTriggers::Collide, {"Wall"}},
                    OverlapCase{"PlayerLayerReachesTheBall", 6, LayerBit(kPlayer), QueryTriggers::Collide, {"Ball"}},
                    OverlapCase{"NoRadius", 0, kAllLayers, QueryTriggers::Collide, {}}),
    [](const testing::TestParamInfo<OverlapCase>& i) { return std::string(i.param.name); });

TEST(CastSphere, StopsWhereTheSphereFirstTouches) {
    QueryScene s;
    const auto hit = Physics::CastSphere(s.w, kO, 0.5f, kZ, 100, kAllLayers, QueryTriggers::Ignore);
    ASSERT_EQ(NameOf(hit), "Wall");
    // The distance is how far the sphere's centre travels, 4.5 - 0.5 = 4, while the point lies on
    // the wall's face.
    EXPECT_NEAR(hit->distance, 4.0f, 0.01f);
    EXPECT_NEAR(hit->point.z, 4.5f, 0.01f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

TEST(CastSphere, CatchesTheEdgeThatARayBesideItMisses) {
    QueryScene s;
    // Wall and Ball both end at x = 0.5, so a ray at 0.8 passes 0.3 m beside them, within reach of
    // a sphere of radius 0.5. At first touch the centre is sqrt(0.25 - 0.09) = 0.4 short of the
    // face, hence 4.1.
    const glm::vec3 beside{0.8f, 1, 0};
    EXPECT_FALSE(Physics::CastRay(s.w, beside, kZ, 100, kAllLayers, QueryTriggers::Ignore));
    const auto hit = Physics::CastSphere(s.w, beside, 0.5f, kZ, 100, kAllLayers, QueryTriggers::Ignore);
    ASSERT_EQ(NameOf(hit), "Wall");
    // Touches the wall's edge at x = 0.5 when its centre is 0.4 short of the face.
    EXPECT_NEAR(hit->distance, 4.1f, 0.05f);
}

TEST(CastSphere, IgnoresWhatItOverlapsAtTheStartAndHonoursTheMask) {
    QueryScene s;
    const auto hit = Physics::CastSphere(s.w, {0, 1, 5}, 0.3f, kZ, 100, kAllLayers, QueryTriggers::Ignore);
    ASSERT_EQ(NameOf(hit), "Ball");
    // The spheres touch when their centres are 0.3 + 0.5 = 0.8 apart, at z = 9.2, which is 4.2
    // from the start.
    EXPECT_NEAR(hit->distance, 4.2f, 0.01f);
    // Layer 0 holds the ground and the zone. The sphere's lowest point stays at y = 0.5, clear of
    // the ground, so only the trigger option decides between a miss and Zone.
    EXPECT_FALSE(Physics::CastSphere(s.w, kO, 0.5f, kZ, 100, LayerBit(0), QueryTriggers::Ignore));
    EXPECT_EQ(NameOf(Physics::CastSphere(s.w, kO, 0.5f, kZ, 100, LayerBit(0), QueryTriggers::Collide)), "Zone");
}

TEST(QueriesBetweenSteps, SeeTransformsMovedSinceTheLastStep) {
    QueryScene s;
    // Steps once so that physics already knows the old positions; the moves below are followed by
    // no step and must be noticed by the query.
    s.w.StepFrames(1);
    // Now behind the ball, which becomes the nearest solid.
    s.wall->GetTransform().SetPosition({0, 1, 20});
    EXPECT_EQ(NameOf(Physics::CastRay(s.w, kO, kZ, 100, kAllLayers, QueryTriggers::Ignore)), "Ball");
    s.wall->GetTransform().SetPosition({0, 1, 6});
    const auto hit = Physics::CastRay(s.w, kO, kZ, 100, kAllLayers, QueryTriggers::Ignore);
    ASSERT_EQ(NameOf(hit), "Wall");
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
    // Colliders made since the last step count too, and disabled ones do not.
    Entity* near = StaticBox(s.w, "Near", {0, 1, 1.5f}, {1, 1, 1});
    EXPECT_EQ(NameOf(Physics::CastRay(s.w, kO, kZ, 100, kAllLayers, QueryTriggers::Ignore)), "Near");
    // Takes effect without a step, so the wall behind is the nearest again.
    near->Get<Collider>()->SetEnabled(false);
    EXPECT_EQ(NameOf(Physics::CastRay(s.w, kO, kZ, 100, kAllLayers, QueryTriggers::Ignore)), "Wall");
}

TEST(QueriesBetweenSteps, SeeAResizedShapeAndALayerChange) {
    QueryScene s;
    s.w.StepFrames(1);
    Entity* ball = s.w.Find("Ball");
    ball->Get<SphereShape>()->SetRadius(2.0f);
    // The mask leaves out the wall in front. The ball is centred at z = 10, so its new radius of 2
    // puts the near side at 8.
    const auto hit = Physics::CastRay(s.w, kO, kZ, 100, LayerBit(kPlayer), QueryTriggers::Ignore);
    ASSERT_EQ(NameOf(hit), "Ball");
    EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);
    ball->SetLayer(kEnemy);
    // The ball was the only collider on the Player layer, so nothing is left for this mask.
    EXPECT_FALSE(Physics::CastRay(s.w, kO, kZ, 100, LayerBit(kPlayer), QueryTriggers::Ignore));
}

TEST(QueriesOnBodies, AHitOnAChildColliderNamesThatColliderAndTheBody) {
    QueryScene s;
    Entity* zombie = s.w.CreateEntity("Zombie");
    zombie->GetTransform().SetPosition({5, 1, 0});
    auto* body = zombie->Add<RigidBody>();
    body->SetIsKinematic(true);
    Entity* head = s.w.CreateEntity("Head", zombie);
    head->GetTransform().SetLocalPosition({0, 0.8f, 0});
    head->SetLayer(kEnemy);
    head->Add<SphereShape>(0.2f);
    Entity* legs = s.w.CreateEntity("Legs", zombie);
    legs->GetTransform().SetLocalPosition({0, -0.5f, 0});
    legs->SetLayer(10);
    legs->Add<engine::BoxShape>(glm::vec3(0.4f, 1, 0.4f));
    // Straight down through head, legs and ground; the 10 m of the casts below end at y = -5. The
    // head's top is at 1 + 0.8 + 0.2 = 2 and the legs' top at 1 - 0.5 + 0.5 = 1.
    const glm::vec3 above{5, 5, 0}, down{0, -1, 0};
    auto hit = Physics::CastRay(s.w, above, down, 10, LayerBit(kEnemy), QueryTriggers::Ignore);
    ASSERT_EQ(NameOf(hit), "Head");
    // The head has no body of its own: the hit names the head as the entity but the parent's body
    // as the rigidbody.
    EXPECT_EQ(hit->rigidbody, body);
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-3f);
    hit = Physics::CastRay(s.w, above, down, 10, LayerBit(10), QueryTriggers::Ignore);
    ASSERT_EQ(NameOf(hit), "Legs");
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    std::vector<CastHit> all;
    Physics::CastRayAll(s.w, above, down, 10, kAllLayers, QueryTriggers::Ignore, all);
    EXPECT_THAT(Names(all), ElementsAreArray({"Head", "Legs", "Ground"}));
    // The body moves and the children go with it.
    zombie->GetTransform().SetPosition({5, 2, 0});
    // Again no step after the move: raising the body by 1 m raises the head's top from 2 to 3.
    hit = Physics::CastRay(s.w, above, down, 10, LayerBit(kEnemy), QueryTriggers::Ignore);
    ASSERT_EQ(NameOf(hit), "Head");
    EXPECT_NEAR(hit->point.y, 3.0f, 1e-3f);
}

TEST(QueriesOnMeshes, ARayReportsTheTriangleItHit) {
    TestWorld w;
    // A 2 x 2 floor quad at y = 1 made of two triangles, split along the x = z diagonal.
    std::vector<glm::vec3> v = {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
    Entity* floor = w.CreateEntity("Floor");
    // Triangle 0 covers the half where x is greater than z and triangle 1 the other half. Both are
    // wound so that their normals point up, towards the rays.
    floor->Add<MeshShape>(v, std::vector<int>{0, 2, 1, 0, 3, 2});
    // The two rays fall on opposite sides of the diagonal, well away from the shared edge, so each
    // has one clear triangle to report.
    auto a = Physics::CastRay(w, {0.5f, 5, -0.5f}, {0, -1, 0});
    auto b = Physics::CastRay(w, {-0.5f, 5, 0.5f}, {0, -1, 0});
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->distance, 4.0f, 1e-3f);
    EXPECT_EQ(a->triangleIndex, 0);
    EXPECT_EQ(b->triangleIndex, 1);
    // Scaled with its entity.
    floor->GetTransform().SetLocalScale({1, 2, 1});
    // Doubling the y scale lifts the quad from y = 1 to y = 2, so the ray from 5 now travels 3.
    // The query sees the new scale without a step.
    a = Physics::CastRay(w, {0.5f, 5, -0.5f}, {0, -1, 0});
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->distance, 3.0f, 1e-3f);
}

TEST(QueriesOnMeshes, ABadIndexListDropsTheMeshWithAnError) {
    TestWorld w;
    Entity* e = w.CreateEntity("Broken");
    // Index 7 points past the three vertices. The whole index list is dropped, not just the bad
    // entry.
    auto* m = e->Add<MeshShape>(std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                            std::vector<int>{0, 1, 7});
    EXPECT_TRUE(m->Indices().empty());
    // This ray would pass through the triangle of the three vertices, so the miss shows that no
    // part of the mesh was kept.
    EXPECT_FALSE(Physics::CastRay(w, {0.2f, 1, 0.2f}, {0, -1, 0}));
    w.StepFrames(2);  // an empty mesh is harmless to the step
}

}  // namespace
