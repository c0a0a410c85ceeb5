// Refs (weak generational handles) and Values (the message payload variant).
#include <gtest/gtest.h>

#include <unordered_set>

#include "tests/support/engine/TestWorld.h"

using engine::Component;
using engine::Entity;
using engine::Ref;
using engine::TestWorld;
using engine::Value;

namespace {

// Base and Derived are used for casts up and down a hierarchy. Other is the unrelated component
// type on which a cast has to fail.
struct Base : Component {
    int hp = 10;
};
struct Derived : Base {};
struct Other : Component {};

// An empty ref tests false and compares equal to nullptr. Two refs made separately are equal when
// they point at the same object.
TEST(Ref, DefaultIsNullAndPointsAtItsTarget) {
    TestWorld w;
    Ref<Entity> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_TRUE(none == nullptr);
    Entity* e = w.CreateEntity("e");
    Ref<Entity> r(e);
    EXPECT_TRUE(r);
    EXPECT_EQ(r.Get(), e);
    EXPECT_EQ(r->Name(), "e");
    EXPECT_EQ(&*r, e);
    EXPECT_TRUE(r == Ref<Entity>(e));
    EXPECT_FALSE(r == none);
}

// A slot's index can be handed out again, so an index alone cannot tell an old object from a new
// one. The generation stored with it does.
TEST(Ref, ReadsNullAfterDestroyEvenWhenTheSlotIsReused) {
    TestWorld w;
    Entity* e = w.CreateEntity("old");
    Ref<Entity> r(e);
    // Copied by value now, because the entity must not be read after DestroyNow().
    const engine::ObjectId oldId = e->Id();
    w.DestroyNow(e);
    EXPECT_FALSE(r);
    // Make new objects until one reuses the slot; the old ref must not see it.
    Entity* reuse = nullptr;
    // The new entities are kept alive, so each pass takes another slot until the freed one comes
    // up. The limit of 64 ends the search, and the ASSERT below then fails the test instead of
    // letting it pass without any reuse.
    for (int i = 0; i < 64 && !reuse; ++i) {
        Entity* n = w.CreateEntity("new");
        if (n->Id().index == oldId.index) reuse = n;
    }
    ASSERT_NE(reuse, nullptr);
    EXPECT_NE(reuse->Id().generation, oldId.generation);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Get(), nullptr);
}

// The refs are declared outside the block so that they outlive the world they point into. Reading
// them afterwards must give null without touching the destroyed world.
TEST(Ref, ReadsNullAfterItsWorldIsGone) {
    Ref<Entity> re;
    Ref<Base> rc;
    {
        TestWorld w;
        Entity* e = w.CreateEntity();
        re = e;
        rc = e->Add<Base>();
        EXPECT_TRUE(re && rc);
    }
    EXPECT_FALSE(re);
    EXPECT_FALSE(rc);
    // A new world does not bring them back.
    TestWorld w2;
    // Gives the second world the chance to fill the same slots as the first; the old refs must not
    // take its objects for their own.
    for (int i = 0; i < 8; ++i) w2.CreateEntity()->Add<Base>();
    EXPECT_FALSE(re);
    EXPECT_FALSE(rc);
}

// Going up to a base type is implicit. Going down needs RefCast, which checks the real type and
// gives null when it does not match.
TEST(Ref, ConvertsUpAndCastsDown) {
    TestWorld w;
    Entity* e = w.CreateEntity();
    Derived* d = e->Add<Derived>();
    Other* o = e->Add<Other>();
    Ref<Derived> rd(d);
    Ref<Base> rb = rd;
    Ref<Component> rc = rd;
    EXPECT_EQ(rb.Get(), d);
    EXPECT_EQ(rc.Get(), d);
    EXPECT_EQ(engine::RefCast<Derived>(rc).Get(), d);
    EXPECT_FALSE(engine::RefCast<Other>(rc));
    EXPECT_EQ(engine::RefCast<Other>(Ref<Component>(o)).Get(), o);
    // RefThis makes a ref from the object itself. It takes an optional type and, like RefCast,
    // gives null for a type the object does not have.
    EXPECT_EQ(d->RefThis<Base>().Get(), d);
    EXPECT_FALSE(d->RefThis<Other>());
    EXPECT_EQ(d->RefThis().Get(), d);
    // Equal refs hash alike, so the second one is not stored.
    std::unordered_set<Ref<Base>> set{rb, rb};
    EXPECT_EQ(set.size(), 1u);
}

// Destroy() only marks the entity. No frame is stepped here, so it is still alive while it already
// reports that it is being destroyed.
TEST(Ref, IsDestroyingBetweenRequestAndDestroy) {
    TestWorld w;
    Entity* e = w.CreateEntity();
    EXPECT_FALSE(e->IsDestroying());
    w.Destroy(e);
    EXPECT_TRUE(e->IsDestroying());
    EXPECT_TRUE(e->IsAlive());
}

// Checks which kind each constructor picks, then how the readers behave: on a mismatch they return
// the fallback passed in, or an empty default, and do not fail.
TEST(Value, KindsAndCheckedReaders) {
    TestWorld w;
    Entity* e = w.CreateEntity("target");
    Base* b = e->Add<Base>();
    struct Hit {
        float damage;
    } hit{7.5f};

    EXPECT_TRUE(Value().IsNone());
    EXPECT_EQ(Value(true).Kind(), Value::Type::Bool);
    EXPECT_EQ(Value(3).Kind(), Value::Type::Int);
    // Unsigned integers have no kind of their own and are stored as Int.
    EXPECT_EQ(Value(3u).Kind(), Value::Type::Int);
    EXPECT_EQ(Value(2.5f).Kind(), Value::Type::Float);
    EXPECT_EQ(Value(2.5).Kind(), Value::Type::Float);
    EXPECT_EQ(Value("text").Kind(), Value::Type::String);  // never a bool
    EXPECT_EQ(Value(std::string("s")).Kind(), Value::Type::String);
    EXPECT_EQ(Value(glm::vec3(1, 2, 3)).Kind(), Value::Type::Vec3);
    EXPECT_EQ(Value(glm::quat(1, 0, 0, 0)).Kind(), Value::Type::Quat);
    EXPECT_EQ(Value(e).Kind(), Value::Type::Entity);
    EXPECT_EQ(Value(b).Kind(), Value::Type::Component);  // a component pointer is never a bool
    EXPECT_EQ(Value::Ptr(&hit).Kind(), Value::Type::Pointer);

    EXPECT_TRUE(Value(true).AsBool());
    EXPECT_EQ(Value(3).AsInt(), 3);
    EXPECT_FLOAT_EQ(Value(3).AsFloat(), 3.0f);   // an int reads as a float
    EXPECT_EQ(Value(2.5f).AsInt(-1), -1);         // a float does not read as an int
    EXPECT_EQ(Value(2.5f).AsBool(true), true);    // fallback on mismatch
    // Numbers are not turned into text by this reader; only ToString() does that.
    EXPECT_EQ(Value(1).AsString(), "");
    EXPECT_EQ(Value("abc").AsString(), "abc");
    EXPECT_EQ(Value(glm::vec3(1, 2, 3)).AsVec3(), glm::vec3(1, 2, 3));
    EXPECT_EQ(Value(5).AsVec3(glm::vec3(9)), glm::vec3(9));
    EXPECT_EQ(Value(e).AsEntity().Get(), e);
    // A component does not read as the entity it sits on, nor, further down, an entity as one of
    // its components.
    EXPECT_FALSE(Value(b).AsEntity());
    EXPECT_EQ(Value(b).AsComponent().Get(), b);
    EXPECT_EQ(Value(b).AsComponentOf<Base>(), b);
    EXPECT_EQ(Value(b).AsComponentOf<Other>(), nullptr);
    EXPECT_EQ(Value(e).AsComponentOf<Base>(), nullptr);

    Value p = Value::Ptr(&hit);
    ASSERT_NE(p.AsPtr<Hit>(), nullptr);
    EXPECT_FLOAT_EQ(p.AsPtr<Hit>()->damage, 7.5f);
    // The pointer remembers the type it was made from, so asking for a different type gives null
    // and not a wrong cast.
    EXPECT_EQ(p.AsPtr<int>(), nullptr);
    EXPECT_TRUE(p.Is<Hit>());
    EXPECT_FALSE(p.Is<int>());
    EXPECT_TRUE(Value(3).Is<int>());
    // Is<T>() asks for the stored type itself. AsFloat() would accept this int, but Is<float>()
    // does not.
    EXPECT_FALSE(Value(3).Is<float>());
    EXPECT_TRUE(Value(e).Is<Ref<Entity>>());
    EXPECT_EQ(Value(4), Value(4));
    // Equality compares the kind as well as the number.
    EXPECT_FALSE(Value(4) == Value(4.0f));
}

// A value with no content prints "none", while one that refers to a missing object prints "null".
TEST(Value, ToStringForLogLines) {
    TestWorld w;
    Entity* e = w.CreateEntity("Zombie");
    Base* b = e->Add<Base>();
    int x = 0;
    EXPECT_EQ(Value().ToString(), "none");
    EXPECT_EQ(Value(false).ToString(), "false");
    EXPECT_EQ(Value(42).ToString(), "42");
    EXPECT_EQ(Value(1.5f).ToString(), "1.5");
    EXPECT_EQ(Value("hi").ToString(), "hi");
    // Vector parts are rounded to two decimals, so -3.126 becomes -3.13, while the single float
    // above prints as just "1.5".
    EXPECT_EQ(Value(glm::vec3(1, 2.5f, -3.126f)).ToString(), "(1.00, 2.50, -3.13)");
    // The constructor takes w first, but the text lists x, y, z and then w, which puts the 1 last.
    EXPECT_EQ(Value(glm::quat(1, 0, 0, 0)).ToString(), "(0.00, 0.00, 0.00, 1.00)");
    EXPECT_EQ(Value(e).ToString(), "Zombie");
    // A component prints the name of its entity.
    EXPECT_EQ(Value(b).ToString(), "Zombie");
    EXPECT_EQ(Value::Ptr(&x).ToString(), "<pointer>");
    // The value holds a weak reference, so it can still be printed after the entity is destroyed.
    Value dead(e);
    w.DestroyNow(e);
    EXPECT_EQ(dead.ToString(), "null");
    EXPECT_EQ(Value(Ref<Entity>()).ToString(), "null");
}

}  // namespace
