// The shared-instance table: holders share one object until the last one lets go.
#include "game/core/Binder.h"

#include <gtest/gtest.h>

namespace {

// made counts constructions, which tells a reused object from a new one; value marks one
// particular object.
struct SharedThing {
    int value = 0;
    static inline int made = 0;
    SharedThing() { ++made; }
};

// The table is reached through static calls, so holders left by one test would carry over into the
// next. Both hooks therefore unbind until no entry is left.
struct BinderTest : ::testing::Test {
    void SetUp() override {
        while (Binder<SharedThing>::Has()) Binder<SharedThing>::Unbind();
        SharedThing::made = 0;
    }
    void TearDown() override {
        while (Binder<SharedThing>::Has()) Binder<SharedThing>::Unbind();
    }
};

TEST_F(BinderTest, HoldersShareOneObjectUntilTheLastUnbind) {
    SharedThing& a = Binder<SharedThing>::Bind();
    SharedThing& b = Binder<SharedThing>::Bind();
    SharedThing& c = Binder<SharedThing>::Bind();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(&a, &c);
    EXPECT_EQ(Binder<SharedThing>::Count(), 3);
    EXPECT_EQ(SharedThing::made, 1);
    a.value = 42;

    // Three holders less two leaves one, so the object stays and the next Bind returns it with its
    // 42.
    Binder<SharedThing>::Unbind();
    Binder<SharedThing>::Unbind();
    EXPECT_EQ(Binder<SharedThing>::Count(), 1);
    SharedThing& d = Binder<SharedThing>::Bind();
    EXPECT_EQ(&d, &a);
    EXPECT_EQ(d.value, 42);
    EXPECT_EQ(SharedThing::made, 1);
    EXPECT_EQ(Binder<SharedThing>::Count(), 2);

    Binder<SharedThing>::Unbind();
    EXPECT_TRUE(Binder<SharedThing>::Has());
    Binder<SharedThing>::Unbind();
    EXPECT_FALSE(Binder<SharedThing>::Has());
    EXPECT_EQ(Binder<SharedThing>::Count(), 0);

    // The earlier references point to the removed object and must not be read from here on.
    SharedThing& fresh = Binder<SharedThing>::Bind();
    EXPECT_EQ(SharedThing::made, 2);
    EXPECT_EQ(fresh.value, 0);
    EXPECT_EQ(Binder<SharedThing>::Count(), 1);
}

TEST_F(BinderTest, UnbindWithoutEntryIsHarmless) {
    Binder<SharedThing>::Unbind();
    EXPECT_FALSE(Binder<SharedThing>::Has());
    // A count of 1 shows that the surplus Unbind did not push the count below zero.
    Binder<SharedThing>::Bind();
    EXPECT_EQ(Binder<SharedThing>::Count(), 1);
}

TEST_F(BinderTest, HandleExpiresWhenTheEntryIsRemoved) {
    EXPECT_TRUE(Binder<SharedThing>::Handle().expired());
    SharedThing& a = Binder<SharedThing>::Bind();
    // A weak pointer is no holder, so the single Unbind below is enough to expire it.
    std::weak_ptr<SharedThing> handle = Binder<SharedThing>::Handle();
    ASSERT_FALSE(handle.expired());
    EXPECT_EQ(handle.lock().get(), &a);
    Binder<SharedThing>::Unbind();
    EXPECT_TRUE(handle.expired());
}

TEST_F(BinderTest, EachTypeHasItsOwnEntry) {
    struct Other {
        int x = 7;
    };
    Binder<SharedThing>::Bind();
    EXPECT_FALSE(Binder<Other>::Has());
    EXPECT_EQ(Binder<Other>::Bind().x, 7);
    // The fixture drains only SharedThing, so this type has to be unbound here.
    Binder<Other>::Unbind();
    EXPECT_FALSE(Binder<Other>::Has());
    EXPECT_TRUE(Binder<SharedThing>::Has());
}

}  // namespace
