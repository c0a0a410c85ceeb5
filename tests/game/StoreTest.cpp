// The registry of scene singletons: weak entries, the missing-key warning, wrong classes.
#include "game/core/Store.h"

#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Alpha and Beta are siblings: both read as engine::Component, but neither can be read as the
// other, which the wrong-class tests rely on.
class Alpha : public engine::Component {};
class Beta : public engine::Component {};

struct StoreTest : ::testing::Test {
    engine::TestWorld world;
    // The store is static, so entries outlive a test. Clearing first guarantees that a key counts
    // as absent until the test sets it; TearDown clears again while `world` still exists, since
    // gtest destroys the fixture's members after it.
    void SetUp() override { Store::Clear(); }
    void TearDown() override { Store::Clear(); }
};

TEST_F(StoreTest, SetThenGetReturnsTheObject) {
    Alpha* a = world.CreateEntity("A")->Add<Alpha>();
    Store::Set(Store::LevelManager, a);
    EXPECT_TRUE(Store::Has("LevelManager"));
    EXPECT_EQ(Store::Get<Alpha>("LevelManager"), a);
    // Asking for a base class of the stored object succeeds, so the class check is not an exact
    // match.
    EXPECT_EQ(Store::Get<engine::Component>(Store::LevelManager), a);

    // The next writer of the key replaces the entry.
    Alpha* b = world.CreateEntity("B")->Add<Alpha>();
    Store::Set(Store::LevelManager, b);
    EXPECT_EQ(Store::Get<Alpha>(Store::LevelManager), b);
}

TEST_F(StoreTest, KeysHaveTheirNames) {
    EXPECT_EQ(Store::GameManager, "GameManager");
    EXPECT_EQ(Store::LevelManager, "LevelManager");
    EXPECT_EQ(Store::GameUIManager, "GameUIManager");
    EXPECT_EQ(Store::PlayerHandler, "PlayerHandler");
    EXPECT_EQ(Store::LevelClock, "LevelClock");
}

TEST_F(StoreTest, AbsentKeyWarnsWithItsTextAndReturnsNone) {
    engine::LogCapture log;
    EXPECT_EQ(Store::Get<Alpha>("GameUIManager"), nullptr);
    // ASSERT stops the test here if nothing was logged, because the next lines index the first
    // entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warn);
    EXPECT_EQ(log.Lines()[0].text, "GameUIManager not exist!!!");
}

TEST_F(StoreTest, StoredNoneAndDestroyedObjectsReadAsNoneWithoutWarning) {
    engine::LogCapture log;
    Store::Set(Store::GameUIManager, nullptr);
    // A stored null still creates the entry. That separates "set to none" from "never set", and
    // only the latter warns.
    EXPECT_TRUE(Store::Has(Store::GameUIManager));
    EXPECT_EQ(Store::Get<Alpha>(Store::GameUIManager), nullptr);

    engine::Entity* e = world.CreateEntity("A");
    Store::Set(Store::GameManager, e->Add<Alpha>());
    // The entity dies while its key stays in the store, so the lookup below finds an entry without
    // a live object.
    world.DestroyNow(e);
    EXPECT_EQ(Store::Get<Alpha>(Store::GameManager), nullptr);
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(StoreTest, EntryGoesStaleWhenTheWorldIsGone) {
    {
        // The inner scope destroys this world before the lookup, while the fixture's own world
        // lives on.
        engine::TestWorld other;
        Store::Set(Store::LevelManager, other.CreateEntity("A")->Add<Alpha>());
    }
    EXPECT_EQ(Store::Get<Alpha>(Store::LevelManager), nullptr);
}

// Find is Get without the absent-key warning: the same object, the same none, the same error
// for another class.
TEST_F(StoreTest, FindIsAQuietGet) {
    engine::LogCapture log;
    EXPECT_EQ(Store::Find<Alpha>(Store::LevelClock), nullptr);
    EXPECT_FALSE(Store::Has(Store::LevelClock)) << "Find does not create the entry";

    Alpha* a = world.CreateEntity("A")->Add<Alpha>();
    Store::Set(Store::LevelClock, a);
    EXPECT_EQ(Store::Find<Alpha>(Store::LevelClock), a);
    EXPECT_EQ(Store::Find<engine::Component>(Store::LevelClock), a);
    Store::Set(Store::LevelClock, nullptr);
    EXPECT_EQ(Store::Find<Alpha>(Store::LevelClock), nullptr);
    // This count must come before the Beta lookup below, which logs an error.
    EXPECT_EQ(log.Lines().size(), 0u);

    Store::Set(Store::PlayerHandler, world.CreateEntity("B")->Add<Beta>());
    EXPECT_EQ(Store::Find<Alpha>(Store::PlayerHandler), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "PlayerHandler"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "not exist"), 0);
}

TEST_F(StoreTest, AnotherClassIsAnErrorAndNone) {
    engine::LogCapture log;
    // The entry is present and its object alive, so the null below can only come from the class
    // mismatch.
    Store::Set(Store::LevelManager, world.CreateEntity("Level")->Add<Beta>());
    EXPECT_EQ(Store::Get<Alpha>(Store::LevelManager), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "LevelManager"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warn, "not exist"), 0);
}

}  // namespace
