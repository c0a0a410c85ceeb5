// The yard built in code: its static boxes marked for navigation, the navigation mesh baked
// from them when the scene loads, the spawn fields along its edges on that mesh with a way to
// the player, and pooled enemies spawned onto it.
#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/content/ArenaBuilder.h"
#include "game/core/PhysicsLayer.h"
#include "game/level/SpawnArea.h"
#include "game/level/SpawnPoint.h"
#include "game/level/SwarmSpawner.h"
#include "tests/support/game/TestWalker.h"
#include "game/weapons/raycastfire.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ArenaTest : public ::testing::Test {
protected:
    ArenaTest() {
        world.GetScenes().Register("Yard", [this](engine::World& w) { arena = ArenaBuilder::Build(w); });
        world.GetScenes().Load("Yard");
        world.Step(kDt);
    }
    engine::NavMesh& Mesh() { return world.Module<engine::NavMesh>(); }

    static constexpr float kDt = engine::TestWorld::kDefaultDt;
    engine::TestWorld world{3};
    Arena arena;
};

TEST_F(ArenaTest, EveryBoxIsAStaticColliderMarkedForNavigation) {
    ASSERT_NE(arena.root, nullptr);
    const std::vector<ArenaBox> boxes = ArenaBuilder::Boxes();
    ASSERT_GE(boxes.size(), 10u);
    int walls = 0, walkable = 0;
    for (const ArenaBox& box : boxes) {
        engine::Entity* e = arena.root->FindChild(box.name);
        ASSERT_NE(e, nullptr) << box.name;
        auto* collider = e->Get<engine::BoxShape>();
        ASSERT_NE(collider, nullptr) << box.name;
        EXPECT_EQ(collider->Size(), box.size) << box.name;
        EXPECT_TRUE(collider->navigationStatic) << box.name;
        EXPECT_FALSE(collider->IsTrigger()) << box.name;
        EXPECT_EQ(collider->GetRigidBody(), nullptr) << box.name << " must not move";
        EXPECT_TRUE(collider->IsInSimulation()) << box.name;
        EXPECT_EQ(e->Layer(), box.layer) << box.name;
        EXPECT_NEAR(glm::distance(e->GetTransform().Position(), box.center), 0.0f, 1e-5f) << box.name;
        EXPECT_EQ(collider->navigationArea,
                  box.walkable ? engine::NavArea::kWalkable : engine::NavArea::kNotWalkable)
            << box.name;
        walls += box.layer == PhysicsLayer::WALL;
        walkable += box.walkable;
    }
    EXPECT_EQ(walls, 4);
    EXPECT_EQ(walkable, 1);
    const ArenaBox& ground = boxes.front();
    EXPECT_EQ(ground.layer, PhysicsLayer::FLOOR);
    EXPECT_NEAR(ground.center.y + ground.size.y * 0.5f, 0.0f, 1e-6f) << "the ground's top is y = 0";
    for (const char* part : {"Crate 1", "Car Body", "Car Cabin", "Post 1"}) EXPECT_NE(arena.root->FindChild(part), nullptr);
}

// Bullets leave a mark on every piece of the yard: each box carries a surface tag the ray
// firer has an impact effect for.
TEST_F(ArenaTest, EveryBoxHasASurfaceTheImpactEffectsKnow) {
    engine::Entity* gun = world.CreateEntity("Gun");
    VEZID::raycastfire* firer = gun->Add<VEZID::raycastfire>();
    firer->impactnormal = "N";
    firer->impactdust = "D";
    firer->impactconcrete = "C";
    firer->impactmetal = "M";
    firer->impactwood = "W";
    firer->impactwater = "Wa";
    firer->impactglass = "G";
    for (const ArenaBox& box : ArenaBuilder::Boxes()) {
        bool parented = false;
        EXPECT_FALSE(firer->BulletImpactFor(box.tag, parented).empty()) << box.name << " is tagged " << box.tag;
        EXPECT_TRUE(parented) << box.name;
    }
}

TEST_F(ArenaTest, TheMeshIsBakedWhenTheSceneLoadsAndStaysInsideTheWalls) {
    ASSERT_TRUE(Mesh().IsBaked());
    EXPECT_GT(Mesh().PolygonCount(), 0);
    engine::Random random(9);
    for (int i = 0; i < 500; ++i) {
        const std::optional<glm::vec3> p = Mesh().RandomPoint(random);
        ASSERT_TRUE(p.has_value());
        ASSERT_LT(std::abs(p->x), ArenaBuilder::kHalfSize) << i;
        ASSERT_LT(std::abs(p->z), ArenaBuilder::kHalfSize) << i;
        ASSERT_NEAR(p->y, 0.0f, 0.25f) << "only the ground is walked on: " << i;
    }
}

TEST_F(ArenaTest, ObstaclesAreCutOutOfTheMesh) {
    // Nothing to stand on at the foot of the big crate, nor on top of the car or a wall.
    for (const char* name : {"Crate 4", "Car Body"}) {
        const glm::vec3 c = arena.root->FindChild(name)->GetTransform().Position();
        const std::optional<engine::NavHit> foot = Mesh().NearestPoint(glm::vec3(c.x, 0.0f, c.z), 0.3f);
        EXPECT_FALSE(foot.has_value()) << name;
    }
    EXPECT_FALSE(Mesh().NearestPoint(glm::vec3(-6.0f, 1.8f, 6.0f), 0.5f).has_value()) << "car roof";
    EXPECT_FALSE(Mesh().NearestPoint(glm::vec3(0.0f, 2.5f, ArenaBuilder::kHalfSize + 0.25f), 0.5f).has_value())
        << "wall top";
    // A walk straight through the car is stopped by it.
    const engine::NavRayHit hit = Mesh().CastRay(glm::vec3(-10.0f, 0.0f, 6.0f), glm::vec3(-2.0f, 0.0f, 6.0f));
    EXPECT_TRUE(hit.hit);
}

TEST_F(ArenaTest, SpawnFieldsLineTheEdgesOnTheMeshWithAWayToThePlayer) {
    const std::vector<ArenaSpawn> spawns = ArenaBuilder::Spawns();
    ASSERT_EQ(arena.spawnFields.size(), spawns.size());
    ASSERT_GE(spawns.size(), 6u);
    const std::optional<engine::NavHit> start = Mesh().NearestPoint(arena.playerStart, 0.3f);
    ASSERT_TRUE(start.has_value()) << "the player starts on the mesh";
    EXPECT_LT(glm::length(arena.playerStart), 2.0f);

    engine::NavPath path;
    for (size_t i = 0; i < spawns.size(); ++i) {
        SpawnField* field = arena.spawnFields[i].Get();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetEntity().Name(), spawns[i].name);
        EXPECT_EQ(field->GetEntity().ParentEntity(), arena.spawnFieldRoot);
        if (spawns[i].IsPoint()) {
            EXPECT_NE(dynamic_cast<VEZID::SpawnPoint*>(field), nullptr) << spawns[i].name;
        } else {
            auto* area = dynamic_cast<VEZID::SpawnArea*>(field);
            ASSERT_NE(area, nullptr) << spawns[i].name;
            EXPECT_EQ(area->width, spawns[i].width);
            EXPECT_EQ(area->height, spawns[i].depth);
        }
        const glm::vec3 c = field->GetTransform().Position();
        EXPECT_GE(std::max(std::abs(c.x), std::abs(c.z)), ArenaBuilder::kHalfSize - 4.0f) << "at an edge";
        // Every place the field can give is on the mesh and leads to the player.
        for (int k = 0; k < 20; ++k) {
            const glm::vec3 p = field->GetPosition();
            const std::optional<engine::NavHit> on = Mesh().NearestPoint(p, 0.3f);
            ASSERT_TRUE(on.has_value()) << spawns[i].name << " draw " << k;
            ASSERT_TRUE(Mesh().FindPath(on->position, start->position, engine::NavArea::kAllAreas, path));
            EXPECT_EQ(path.status, engine::NavPathStatus::Complete) << spawns[i].name;
        }
    }
    // The first three (the first days' fields) lie on different sides of the yard.
    EXPECT_GT(glm::distance(arena.spawnFields[0]->GetTransform().Position(),
                            arena.spawnFields[1]->GetTransform().Position()),
              15.0f);
}

TEST_F(ArenaTest, APooledWalkerIsSpawnedOntoTheMeshAndStandsStillWithoutAPlayer) {
    VEZID::TestWalker::RegisterTemplate(world.GetTemplates(), "Walker");
    engine::Entity* target = world.CreateEntity("Target");
    target->GetTransform().SetPosition(arena.playerStart);
    VEZID::SwarmSpawner* s = world.CreateEntity("Swarm")->Add<VEZID::SwarmSpawner>();
    s->FieldMode = SpawnField::Mode::Area;
    s->spawnFields = {arena.spawnFields[0]};
    s->swarmInstruction.prefab = "Walker";
    s->swarmInstruction.count = 1;
    s->delayToStart = 0;
    engine::LogCapture log;
    s->StartSpawn();
    ASSERT_TRUE(world.StepUntil([&] { return world.GetPool().SpawnedCount("Walker") == 1; }, 10));
    std::vector<VEZID::TestWalker*> walkers;
    world.FindComponents(walkers);
    ASSERT_EQ(walkers.size(), 1u);
    VEZID::TestWalker* w = walkers[0];
    engine::NavAgent* nav = w->Nav();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(world.GetPool().IsSpawned(w->GetEntity()));
    EXPECT_TRUE(nav->IsOnNavMesh());
    const glm::vec3 p = w->GetTransform().Position();
    const std::optional<engine::NavHit> on = Mesh().NearestPoint(p, 0.05f);
    ASSERT_TRUE(on.has_value());
    EXPECT_LT(on->distance, 0.05f);
    EXPECT_NEAR(p.y, 0.0f, 0.25f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "nothing spawned"), 0);

    // Without a game manager the walker has no player to find: it stands where it spawned.
    world.StepSeconds(2.0f);
    EXPECT_LT(glm::distance(w->GetTransform().Position(), p), 0.05f);
    EXPECT_FALSE(w->InReach());
}

// Spawning on a level with a mesh: a place near the mesh is moved onto it; a place far from
// it spawns nothing and the spawner says so.
TEST_F(ArenaTest, SpawnPlacesAreMovedOntoTheMeshAndAPlaceOffItSpawnsNothing) {
    VEZID::TestWalker::RegisterTemplate(world.GetTemplates(), "Walker");
    auto point = [&](const char* name, const glm::vec3& at, float baseY) {
        engine::Entity* e = world.CreateEntity(name);
        e->GetTransform().SetPosition(at);
        VEZID::SpawnPoint* p = e->Add<VEZID::SpawnPoint>();
        p->baseY = baseY;
        return engine::Ref<SpawnField>(p);
    };
    VEZID::SwarmSpawner* s = world.CreateEntity("Swarm")->Add<VEZID::SwarmSpawner>();
    s->FieldMode = SpawnField::Mode::Point;
    s->swarmInstruction.prefab = "Walker";
    s->swarmInstruction.count = 1;
    s->delayToStart = 0;

    // Raised a metre and a half above the ground: it lands on the ground.
    s->spawnFields = {point("Raised", glm::vec3(3.0f, 0.0f, 11.0f), 1.5f)};
    s->StartSpawn();
    ASSERT_TRUE(world.StepUntil([&] { return world.GetPool().SpawnedCount("Walker") == 1; }, 10));
    std::vector<VEZID::TestWalker*> walkers;
    world.FindComponents(walkers);
    ASSERT_EQ(walkers.size(), 1u);
    const glm::vec3 p = walkers[0]->GetTransform().Position();
    EXPECT_NEAR(p.x, 3.0f, 0.2f);
    EXPECT_NEAR(p.z, 11.0f, 0.2f);
    EXPECT_NEAR(p.y, 0.0f, 0.25f);
    EXPECT_TRUE(walkers[0]->Nav()->IsOnNavMesh());

    // Outside the walls: no mesh near, nothing spawned.
    s->spawnFields = {point("Outside", glm::vec3(ArenaBuilder::kHalfSize + 8.0f, 0.0f, 0.0f), 0.0f)};
    engine::LogCapture log;
    s->StartSpawn();
    world.StepSeconds(1.0f);
    EXPECT_EQ(world.GetPool().SpawnedCount("Walker"), 1);
    EXPECT_EQ(s->Spawned(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "SwarmSpawner 'Swarm': no navigation mesh within"), 1);
}

}  // namespace
