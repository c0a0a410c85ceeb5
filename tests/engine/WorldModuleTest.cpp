// Per-world modules: one per type, made on first use, outliving every entity of the world.
#include <gtest/gtest.h>

#include "engine/core/DiagnosticLines.h"
#include "engine/core/World.h"

namespace {

struct Registry : engine::WorldModule {
    explicit Registry(engine::World&) {}
    ~Registry() override { ++destroyed; }
    int live = 0;
    static inline int destroyed = 0;
};

struct Member : engine::Component {
    void OnCreate() override { ++GetWorld().Module<Registry>().live; }
    void OnDestroying() override {
        // Teardown still finds the module: entities go before modules.
        Registry* r = GetWorld().FindModule<Registry>();
        ASSERT_NE(r, nullptr);
        --r->live;
        EXPECT_EQ(Registry::destroyed, 0);
    }
};

TEST(WorldModule, OneInstancePerTypeMadeOnFirstUseAndReleasedAfterEntities) {
    Registry::destroyed = 0;
    {
        engine::World world;
        EXPECT_EQ(world.FindModule<Registry>(), nullptr);
        world.CreateEntity("a")->Add<Member>();
        world.CreateEntity("b")->Add<Member>();
        EXPECT_EQ(&world.Module<Registry>(), world.FindModule<Registry>());
        EXPECT_EQ(world.Module<Registry>().live, 2);
    }
    EXPECT_EQ(Registry::destroyed, 1);
}

}  // namespace

// The overlay's lines keep the order their keys were first set; a key's new text replaces its
// line in place and a removed key takes its line away.
TEST(DiagnosticLines, LinesByKeyInFirstSetOrder) {
    engine::World world;
    engine::DiagnosticLines& lines = world.Module<engine::DiagnosticLines>();
    EXPECT_EQ(lines.Text(), "");
    lines.Set("hit", "missed");
    lines.Set("agents", "12 agents");
    EXPECT_EQ(lines.Text(), "missed\n12 agents");
    lines.Set("hit", "hit Zombie_A Head");
    EXPECT_EQ(lines.Text(), "hit Zombie_A Head\n12 agents");
    lines.Remove("hit");
    lines.Remove("nothing");
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.Text(), "12 agents");
}
