// Baking from the world's colliders: which ones count, their areas, solids, and the automatic
// bake when a scene loads.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"

namespace {

using engine::NavArea::kAllAreas;

// Makes an entity at centre with one BoxShape and hands the shape back, so a test can go on to
// change it (trigger, disabled, inactive entity) before it bakes. The size is the full edge
// length: a floor 0.2 high centred at y = -0.1 has its top at 0.
engine::BoxShape* Box(engine::World& w, const char* name, const glm::vec3& centre, const glm::vec3& size,
                         bool navigationStatic = true, int area = engine::NavArea::kWalkable) {
    engine::Entity* e = w.CreateEntity(name);
    e->GetTransform().SetPosition(centre);
    auto* b = e->Add<engine::BoxShape>(size);
    b->navigationStatic = navigationStatic;
    b->navigationArea = area;
    return b;
}

// A 20 x 20 m floor (top at 0) with a 4 x 4 m block, 2 m tall, in the middle.
void Yard(engine::World& w) {
    Box(w, "floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    Box(w, "block", {0, 1, 0}, {4, 2, 4});
}

// Looks at x and z only, so a point above the block counts as inside too. The comparison is
// strict: a corner exactly on a face, at x = 2, is outside.
bool InsideBlock(const glm::vec3& p) { return std::fabs(p.x) < 2.0f && std::fabs(p.z) < 2.0f; }

TEST(NavColliderBake, MarkedBoxShapesMakeTheMeshAndThePathGoesRoundTheBlock) {
    engine::TestWorld world;
    Yard(world);
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
    // The capture has to exist before the bake, because the collider count is read from the line
    // the bake logs.
    engine::LogCapture log;
    ASSERT_TRUE(nav.Bake(engine::NavBakeSettings{}));
    EXPECT_TRUE(log.Contains("Navigation mesh baked from 2 colliders"));
    engine::NavPath path;
    ASSERT_TRUE(nav.FindPath({-6, 0, 0}, {6, 0, 0}, kAllAreas, path));
    EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
    // Both ends lie on z = 0 and the block spans x from -2 to 2 there, so a path needs at least
    // one bend between its two end corners.
    EXPECT_GE(path.corners.size(), 3u);
    for (const glm::vec3& c : path.corners) EXPECT_FALSE(InsideBlock(c));
    const auto onFloor = nav.NearestPoint({5, 0.3f, 5}, 0.5f);
    ASSERT_TRUE(onFloor.has_value());
    EXPECT_NEAR(onFloor->position.y, 0.0f, 0.06f);
    // The block is solid: nothing to stand on inside it, only on its top.
    EXPECT_FALSE(nav.NearestPoint({0, 0.05f, 0}, 0.5f).has_value());
    // The block is centred at y = 1 and 2 m tall, so its top is at y = 2. The query above starts
    // at 0.05, nearly 2 m below that and 2 m from the sides, so only a surface inside the block
    // could answer it.
    EXPECT_TRUE(nav.NearestPoint({0, 2.0f, 0}, 0.2f).has_value());
}

TEST(NavColliderBake, UnmarkedDisabledInactiveAndTriggerCollidersAreLeftOut) {
    engine::TestWorld world;
    Yard(world);
    // Four boxes stand in the four quarters of the yard, each left out for a different reason. The
    // count of 2 colliders is then just the floor and the block from Yard.
    Box(world, "crate", {5, 1, 5}, {2, 2, 2}, false);
    Box(world, "zone", {-5, 1, 5}, {2, 2, 2})->SetIsTrigger(true);
    Box(world, "off", {5, 1, -5}, {2, 2, 2})->SetEnabled(false);
    Box(world, "hidden", {-5, 1, -5}, {2, 2, 2})->GetEntity().Activate(false);
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
    engine::LogCapture log;
    ASSERT_TRUE(nav.Bake(engine::NavBakeSettings{}));
    EXPECT_TRUE(log.Contains("from 2 colliders"));
    // Each point is at the foot of one left-out box. Had that box been baked, it would fill the
    // space above the floor here, and its top at y = 2 is far outside the 0.1 m range.
    for (const glm::vec3 p : {glm::vec3(5, 0, 5), glm::vec3(-5, 0, 5), glm::vec3(5, 0, -5), glm::vec3(-5, 0, -5)}) {
        const auto hit = nav.NearestPoint(p, 0.1f);
        EXPECT_TRUE(hit.has_value()) << "floor under (" << p.x << ", " << p.z << ") is walkable";
    }
}

TEST(NavColliderBake, ColliderAreasReachTheMesh) {
    engine::TestWorld world;
    // The three strips meet edge to edge: z from -10 to -1, the mud from -1 to 1, then 1 to 10.
    // The mud is as wide as the floors, so there is no way round it.
    Box(world, "floor", {0, -0.1f, -5.5f}, {20, 0.2f, 9});
    Box(world, "mud", {0, -0.1f, 0}, {20, 0.2f, 2}, true, 5);
    Box(world, "far floor", {0, -0.1f, 5.5f}, {20, 0.2f, 9});
    // This box stands apart at x from 28 to 32. Its area number is refused with a log line, yet
    // the collider is still baked, as walkable ground.
    Box(world, "bad area", {30, -0.1f, 0}, {4, 0.2f, 4}, true, 77);
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
    engine::LogCapture log;
    ASSERT_TRUE(nav.Bake(engine::NavBakeSettings{}));
    EXPECT_TRUE(log.Contains("collider on 'bad area' has area 77"));
    const auto mud = nav.NearestPoint({0, 0, 0}, 0.2f);
    ASSERT_TRUE(mud.has_value());
    EXPECT_EQ(mud->area, 5);
    const auto bad = nav.NearestPoint({30, 0, 0}, 0.2f);
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->area, engine::NavArea::kWalkable);
    engine::NavPath path;
    // FindPath returns true for a path that stops short, so the status has to be checked as well
    // to learn whether the target was reached.
    EXPECT_TRUE(nav.FindPath({0, 0, -5}, {0, 0, 5}, kAllAreas & ~engine::NavArea::Bit(5), path));
    EXPECT_EQ(path.status, engine::NavPathStatus::Partial) << "the mud band cuts the yard in two";
}

TEST(NavColliderBake, NoMarkedCollidersIsAFailedBake) {
    engine::TestWorld world;
    // A collider does exist here, but it is not marked navigation-static, so the bake has nothing
    // to work from.
    Box(world, "crate", {0, 0, 0}, {2, 2, 2}, false);
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
    engine::LogCapture log;
    EXPECT_FALSE(nav.Bake(engine::NavBakeSettings{}));
    EXPECT_FALSE(nav.IsBaked());
    EXPECT_TRUE(log.Contains("Navigation bake failed: the world has no enabled navigation-static colliders"));
}

// SetUp only registers the scenes; each test loads them itself, before or after it asks for the
// NavMesh module. "Bare yard" has no agent, and its test relies on the module still being absent
// after that load.
class NavSceneBake : public ::testing::Test {
protected:
    void SetUp() override {
        world.GetScenes().Register("Yard", [](engine::World& w) {
            Yard(w);
            engine::Entity* z = w.CreateEntity("zombie");
            z->GetTransform().SetPosition({-6, 0, 5});
            z->Add<engine::NavAgent>();
        });
        world.GetScenes().Register("Menu", [](engine::World& w) { w.CreateEntity("title"); });
        world.GetScenes().Register("Bare yard", Yard);
    }
    engine::TestWorld world;
};

TEST_F(NavSceneBake, LoadingASceneWithNavigationCollidersBakesAndPlacesItsAgents) {
    // The module is fetched before the load, so it is already there when the scene comes in. The
    // opposite order has its own test below.
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
    engine::LogCapture log;
    world.GetScenes().Load("Yard");
    world.Step(0.02f);
    EXPECT_TRUE(nav.IsBaked());
    EXPECT_TRUE(log.Contains("Scene 'Yard' loaded: baking the navigation mesh"));
    EXPECT_FALSE(log.Contains("stays off the mesh")) << "the scene's agents wait for its mesh";
    auto* z = world.Find("zombie")->Get<engine::NavAgent>();
    EXPECT_TRUE(z->IsOnNavMesh());
    EXPECT_TRUE(z->SetDestination({6, 0, -5}));

    // Emptying the log keeps the lines of the first load from satisfying the checks on the second.
    log.Clear();
    world.GetScenes().Load("Yard");  // the same geometry again
    world.Step(0.02f);
    EXPECT_TRUE(log.Contains("navigation geometry unchanged, mesh kept"));
    EXPECT_TRUE(nav.IsBaked());

    world.GetScenes().Load("Menu");
    world.Step(0.02f);
    EXPECT_FALSE(nav.IsBaked());
    EXPECT_TRUE(log.Contains("Scene 'Menu' has no navigation colliders: navigation mesh cleared"));
}

TEST_F(NavSceneBake, AModuleMadeAfterTheLoadCatchesUp) {
    world.GetScenes().Load("Bare yard");
    world.Step(0.02f);
    EXPECT_EQ(world.FindModule<engine::NavMesh>(), nullptr);
    // FindModule has just returned null, so this call creates the module. It must pick up the
    // loaded scene at once, as no step runs before the check.
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
    EXPECT_TRUE(nav.IsBaked());
}

TEST_F(NavSceneBake, AutoBakeCanBeTurnedOff) {
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
    // Has to come before the load, since it is the load that would start the bake. Baking by hand
    // below still works and uses the colliders of the loaded scene.
    nav.SetAutoBake(false);
    world.GetScenes().Load("Yard");
    world.Step(0.02f);
    EXPECT_FALSE(nav.IsBaked());
    EXPECT_TRUE(nav.Bake());
}

}  // namespace
