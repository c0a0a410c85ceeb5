// One-instance component bases: who becomes the instance, what happens to copies, and how the
// persistent game manager of the first scene wins over copies in later scenes.
#include "game/core/ARGameManager.h"
#include "game/core/PersistentSingleton.h"
#include "game/core/Singleton.h"
#include "game/core/Store.h"

#include "tests/support/engine/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Shaped like the game manager: registers itself only when it is the surviving instance.
class FakeGameManager : public ARGameManager<FakeGameManager> {
public:
    // Static, so it outlives each test; SetUp puts it back to 0.
    static inline int s_registered = 0;
    void OnCreate() override {
        // The base call comes first because it decides who is the instance, and IsInstance has no
        // useful answer before that.
        ARGameManager<FakeGameManager>::OnCreate();
        // Without this return a copy would put itself in the Store and then be destroyed, leaving
        // the Store with a pointer to nothing in place of the survivor.
        if (!IsInstance()) return;
        Store::Set(Store::GameManager, this);
        ++s_registered;
    }
};

// Shaped like a scene-level manager.
class FakeLevelManager : public VEZID::Singleton<FakeLevelManager> {
public:
    static inline int s_started = 0;
    static inline int s_cleared = 0;
    void OnCreate() override {
        VEZID::Singleton<FakeLevelManager>::OnCreate();
        if (IsDuplicate()) return;
        ++s_started;
    }
    void OnDestroying() override {
        // Asked before the base call, which gives the instance up; the other way round nothing
        // would ever be counted.
        if (IsInstance()) ++s_cleared;
        VEZID::Singleton<FakeLevelManager>::OnDestroying();
    }
};

// Adds nothing of its own, so the tests see the behaviour of the base alone.
class FakePersistent : public Core::Utilities::PersistentSingleton<FakePersistent> {};

struct SingletonTest : ::testing::Test {
    engine::TestWorld world;
    void SetUp() override {
        // The Store and the counters are static and shared by all tests in the process, so each
        // test resets them before it creates anything.
        Store::Clear();
        FakeGameManager::s_registered = 0;
        FakeLevelManager::s_started = 0;
        FakeLevelManager::s_cleared = 0;
    }
    // Runs before the fixture's members are destroyed, so the Store lets go of its manager while
    // the world still exists.
    void TearDown() override { Store::Clear(); }
};

TEST_F(SingletonTest, GameManagerOfTheFirstSceneWinsOverTheSecondScenes) {
    world.GetScenes().Register("First", [](engine::World& w) {
        w.CreateEntity("Manager A")->Add<FakeGameManager>();
        w.CreateEntity("First Stuff");
    });
    world.GetScenes().Register("Second", [](engine::World& w) {
        w.CreateEntity("Manager B")->Add<FakeGameManager>();
        w.CreateEntity("Second Stuff");
    });

    world.GetScenes().Load("First");
    world.Step(0.02f);
    engine::Entity* a = world.Find("Manager A");
    ASSERT_NE(a, nullptr);
    FakeGameManager* first = a->Get<FakeGameManager>();
    ASSERT_EQ(FakeGameManager::instance(), first);
    EXPECT_TRUE(world.IsPersistent(*a));

    // Loading the second scene removes what belonged to the first, except the manager's entity,
    // which was marked persistent. Manager B then finds the instance taken and goes, entity
    // included.
    world.GetScenes().Load("Second");
    world.Step(0.02f);

    EXPECT_TRUE(FakeGameManager::instanceExists());
    EXPECT_EQ(FakeGameManager::instance(), first);
    EXPECT_EQ(world.Find("Manager A"), a);
    EXPECT_EQ(world.Find("Manager B"), nullptr);
    EXPECT_EQ(world.Find("First Stuff"), nullptr);
    EXPECT_NE(world.Find("Second Stuff"), nullptr);
    EXPECT_EQ(Store::Get<FakeGameManager>(Store::GameManager), first);
    // Still 1 after two managers were created, so the copy returned before it reached the Store.
    EXPECT_EQ(FakeGameManager::s_registered, 1);

    // Further frames change nothing.
    world.StepFrames(3);
    EXPECT_EQ(FakeGameManager::instance(), first);
}

TEST_F(SingletonTest, DuplicateGoesAtTheEndOfTheFrameAndDoesNothing) {
    engine::Entity* e1 = world.CreateEntity("One");
    FakeLevelManager* one = e1->Add<FakeLevelManager>();
    engine::Entity* e2 = world.CreateEntity("Two");
    FakeLevelManager* two = e2->Add<FakeLevelManager>();
    // A Ref turns false once its entity is destroyed, while the raw pointer e2 would dangle and
    // could not be tested.
    engine::Ref<engine::Entity> twoEntity(e2);

    EXPECT_EQ(FakeLevelManager::instance(), one);
    EXPECT_TRUE(one->IsInstance());
    EXPECT_FALSE(one->IsDuplicate());
    EXPECT_TRUE(two->IsDuplicate());
    EXPECT_FALSE(two->IsInstance());
    EXPECT_EQ(FakeLevelManager::s_started, 1);
    // Still there during its own creation frame.
    EXPECT_TRUE(twoEntity);

    world.Step(0.02f);
    EXPECT_FALSE(twoEntity);
    EXPECT_EQ(FakeLevelManager::instance(), one);
    // The duplicate's own OnDestroying has run by now and must not count as the instance going
    // away.
    EXPECT_EQ(FakeLevelManager::s_cleared, 0);
}

TEST_F(SingletonTest, DuplicateOnAChildTakesOnlyItsOwnEntity) {
    // Created first so that it takes the instance and the one on the child becomes the duplicate.
    world.CreateEntity("Owner")->Add<FakeLevelManager>();
    engine::Entity* parent = world.CreateEntity("Parent");
    engine::Entity* child = world.CreateEntity("Child", parent);
    child->Add<FakeLevelManager>();
    engine::Ref<engine::Entity> parentRef(parent), childRef(child);
    world.Step(0.02f);
    EXPECT_TRUE(parentRef);
    EXPECT_FALSE(childRef);
}

TEST_F(SingletonTest, DestroyingTheInstanceClearsItAndTheNextOneTakesOver) {
    engine::Entity* e1 = world.CreateEntity("One");
    e1->Add<FakeLevelManager>();
    world.Destroy(e1);
    world.Step(0.02f);
    EXPECT_FALSE(FakeLevelManager::instanceExists());
    EXPECT_EQ(FakeLevelManager::instance(), nullptr);
    EXPECT_EQ(FakeLevelManager::s_cleared, 1);

    // Once the slot is empty, the next component created is a full instance and not a duplicate of
    // the destroyed one.
    FakeLevelManager* next = world.CreateEntity("Next")->Add<FakeLevelManager>();
    EXPECT_EQ(FakeLevelManager::instance(), next);
    EXPECT_FALSE(next->IsDuplicate());
}

TEST_F(SingletonTest, DestroyingADuplicateLeavesTheInstance) {
    FakeLevelManager* one = world.CreateEntity("One")->Add<FakeLevelManager>();
    FakeLevelManager* two = world.CreateEntity("Two")->Add<FakeLevelManager>();
    // Destroyed at once, without waiting for the end of the frame, so OnDestroying runs on a
    // duplicate while the instance is alive and must leave it in place.
    world.DestroyNow(&two->GetEntity());
    EXPECT_EQ(FakeLevelManager::instance(), one);
    EXPECT_EQ(FakeLevelManager::s_cleared, 0);
}

TEST_F(SingletonTest, SceneSingletonIsReplacedWhenItsSceneReloads) {
    world.GetScenes().Register("Level", [](engine::World& w) { w.CreateEntity("Level")->Add<FakeLevelManager>(); });
    world.GetScenes().Load("Level");
    world.Step(0.02f);
    FakeLevelManager* first = FakeLevelManager::instance();
    ASSERT_NE(first, nullptr);
    engine::Ref<FakeLevelManager> firstRef(first);

    // The old scene's manager has to give up the instance before the new one is created, or the
    // new one would count as a duplicate and be removed. The counters show the order worked: two
    // started, one cleared.
    world.GetScenes().Load("Level");
    world.Step(0.02f);
    EXPECT_FALSE(firstRef);
    FakeLevelManager* second = FakeLevelManager::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsDuplicate());
    EXPECT_EQ(FakeLevelManager::s_started, 2);
    EXPECT_EQ(FakeLevelManager::s_cleared, 1);
}

TEST_F(SingletonTest, PersistentOnAChildKeepsItsRoot) {
    engine::Entity* root = world.CreateEntity("Root");
    engine::Entity* child = world.CreateEntity("Holder", root);
    child->Add<FakePersistent>();
    // The component sits on a child, but the mark goes to the root, since a child cannot outlive
    // the tree it hangs in.
    EXPECT_TRUE(world.IsPersistent(*root));

    // A duplicate does not mark its own tree.
    engine::Entity* otherRoot = world.CreateEntity("Other Root");
    // The first holder is still alive, so this one is the duplicate and its root must stay an
    // ordinary scene entity.
    world.CreateEntity("Other Holder", otherRoot)->Add<FakePersistent>();
    EXPECT_FALSE(world.IsPersistent(*otherRoot));
}

TEST(SingletonLifetime, InstanceReadsNullOnceItsWorldIsGone) {
    {
        // The inner block destroys the world in the middle of the test while the static instance
        // pointer lives on, which is why this test has no fixture.
        engine::TestWorld world;
        world.CreateEntity("Holder")->Add<FakePersistent>();
        EXPECT_TRUE(FakePersistent::instanceExists());
    }
    EXPECT_FALSE(FakePersistent::instanceExists());
    EXPECT_EQ(FakePersistent::instance(), nullptr);

    // Nothing left from the first world may make the first component of the second one look like a
    // duplicate.
    engine::TestWorld next;
    FakePersistent* fresh = next.CreateEntity("Holder")->Add<FakePersistent>();
    EXPECT_EQ(FakePersistent::instance(), fresh);
}

TEST(SingletonLifetime, ARGameManagerKeepsItsSessionReferences) {
    engine::TestWorld world;
    engine::Entity* session = world.CreateEntity("AR Session");
    engine::Entity* holder = world.CreateEntity("Manager");
    FakeGameManager* gm = holder->Add<FakeGameManager>();
    gm->ARSession = session;
    EXPECT_EQ(gm->ARSession.Get(), session);
    // Never assigned, so it reads as empty; the session reference below becomes empty because its
    // entity was destroyed.
    EXPECT_FALSE(gm->ARSessionOrigin);
    world.DestroyNow(session);
    EXPECT_FALSE(gm->ARSession);
    // There is no TearDown here, and the manager registered itself when it was added, so the Store
    // is emptied by hand before the world goes.
    Store::Clear();
}

}  // namespace
