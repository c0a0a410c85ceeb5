// The object pool: reuse of the same entity with OnDisabled / OnEnabled, prewarming, counts,
// and copies lost to a scene load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

using engine::Component;
using engine::Entity;
using engine::TestWorld;
using enginetest::Trace;
using testing::ElementsAre;

namespace {

// The template's factory receives only the world, so the walkers it adds reach the trace through
// this pointer. SetUp() points it at the current test's trace before anything is spawned.
Trace* g_trace = nullptr;

// Logs its lifecycle hooks and starts a routine each time it is enabled, which lets a test see
// both the order of the hooks and whether a despawn stops running routines.
struct Walker : Component {
    int enables = 0;
    bool routineEnded = false;
    void OnCreate() override { g_trace->lines.push_back("Create"); }
    void OnEnabled() override {
        g_trace->lines.push_back("Enabled");
        StartRoutine(Walk(), "walk");
    }
    void OnDisabled() override { g_trace->lines.push_back("Disabled"); }
    engine::Routine Walk() {
        // Far longer than the 0.02 s that a test here steps at most, so the routine is still
        // waiting unless something stops it.
        co_await engine::Seconds(10.0f);
        routineEnded = true;
    }
};

class Pool : public testing::Test {
protected:
    // Registers the factory that the pool runs for each new copy. Reusing a copy does not go
    // through it.
    void SetUp() override {
        g_trace = &trace;
        w.GetTemplates().Register("Zombie", [](engine::World& world) {
            Entity* e = world.CreateEntity("Zombie");
            e->Add<Walker>();
            return e;
        });
    }
    // Declared before the world and so destroyed after it, which keeps g_trace valid for hooks
    // that run during teardown.
    Trace trace;
    TestWorld w;
};

// Follows one copy through spawn, despawn and a second spawn, then asks for another while the
// first is still out.
TEST_F(Pool, DespawnedCopyIsReusedWithItsHooksRunAgain) {
    engine::ObjectPool& pool = w.GetPool();
    Entity* holder = w.CreateEntity("holder");
    Entity* z = pool.Spawn("Zombie", {1, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->ParentEntity(), nullptr);
    EXPECT_TRUE(pool.IsSpawned(*z));
    EXPECT_THAT(trace.lines, ElementsAre("Create", "Enabled"));
    const engine::ObjectId id = z->Id();
    // The copy is parented so that the checks below can show that Despawn() detaches it again.
    z->GetTransform().SetParent(&holder->GetTransform());
    EXPECT_TRUE(z->Get<Walker>()->IsRoutineRunning("walk"));
    trace.Clear();

    // Despawning deactivates the copy instead of destroying it: OnDisabled runs, the routine
    // stops, and the entity waits to be reused.
    pool.Despawn(z);
    EXPECT_THAT(trace.lines, ElementsAre("Disabled"));
    EXPECT_FALSE(z->IsActive());
    EXPECT_EQ(z->ParentEntity(), nullptr);
    EXPECT_FALSE(z->Get<Walker>()->IsRoutineRunning("walk"));
    EXPECT_FALSE(pool.IsSpawned(*z));
    EXPECT_TRUE(pool.IsPooled(*z));
    EXPECT_EQ(pool.AvailableCount("Zombie"), 1);
    trace.Clear();

    // The same entity comes back with the same id, and "Create" is missing from the trace because
    // OnCreate ran on the first spawn.
    Entity* again = pool.Spawn("Zombie", {0, 0, 5}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(again, z);
    EXPECT_EQ(again->Id(), id);
    EXPECT_THAT(trace.lines, ElementsAre("Enabled"));
    EXPECT_EQ(again->GetTransform().Position(), glm::vec3(0, 0, 5));
    EXPECT_EQ(pool.CreatedCount("Zombie"), 1);

    // No copy is waiting now, so the pool has to build a second one, and the created count rises
    // from 1 to 2.
    Entity* second = pool.Spawn("Zombie", {}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(second, z);
    EXPECT_EQ(pool.SpawnedCount("Zombie"), 2);
    EXPECT_EQ(pool.TotalCount("Zombie"), 2);
    EXPECT_EQ(pool.CreatedCount("Zombie"), 2);
}

// Prewarming builds the copies but runs none of their hooks; OnCreate and OnEnabled both wait for
// the first spawn. That spawn takes a waiting copy, so 3 stay created and 3 - 1 = 2 available.
TEST_F(Pool, PrewarmedCopiesWaitForTheirFirstSpawn) {
    engine::ObjectPool& pool = w.GetPool();
    pool.Prewarm("Zombie", 3);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(pool.AvailableCount("Zombie"), 3);
    pool.Spawn("Zombie", {}, glm::quat(1, 0, 0, 0));
    EXPECT_THAT(trace.lines, ElementsAre("Create", "Enabled"));
    EXPECT_EQ(pool.CreatedCount("Zombie"), 3);
    EXPECT_EQ(pool.SpawnedCount("Zombie"), 1);
    EXPECT_EQ(pool.AvailableCount("Zombie"), 2);
}

// Misuse is logged and does not stop the program. A foreign entity is still deactivated, and an
// unknown template gives null.
TEST_F(Pool, ForeignEntitiesAndUnknownTemplatesAreReported) {
    engine::LogCapture log;
    Entity* loose = w.CreateEntity("loose");
    w.GetPool().Despawn(loose);
    EXPECT_FALSE(loose->IsActive());
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "'loose' was not spawned from the pool"), 1);
    EXPECT_EQ(w.GetPool().Spawn("Ghost", {}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Template 'Ghost' is not registered"), 1);
    // Has no check of its own: despawning null just has to return.
    w.GetPool().Despawn(nullptr);
}

TEST_F(Pool, CopiesDestroyedByASceneLoadAreForgotten) {
    w.GetScenes().Register("Empty", [](engine::World&) {});
    Entity* z = w.GetPool().Spawn("Zombie", {}, glm::quat(1, 0, 0, 0));
    w.GetPool().Despawn(z);
    // Takes the waiting copy again, so only one has been created when the scene is loaded.
    w.GetPool().Spawn("Zombie", {}, glm::quat(1, 0, 0, 0));
    w.GetScenes().Load("Empty");
    w.Step(0.02f);
    EXPECT_EQ(w.GetPool().TotalCount("Zombie"), 0);
    Entity* fresh = w.GetPool().Spawn("Zombie", {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(fresh, nullptr);
    // The created count is a running total that survives the load: one copy before it and one
    // after. The total count, which covers existing copies, fell to 0.
    EXPECT_EQ(w.GetPool().CreatedCount("Zombie"), 2);
}

}  // namespace
