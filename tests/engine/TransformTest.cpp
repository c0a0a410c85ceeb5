// Transforms: local and world values under parenting, reparenting with and without keeping the
// world placement, directions, and the world-matrix cache.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "tests/support/engine/TestWorld.h"
#include "engine/core/Log.h"

using engine::Entity;
using engine::TestWorld;
using engine::Transform;

namespace {

// Builds small entity hierarchies in a test world and compares their transforms with positions and
// directions worked out by hand. Local values are scaled, rotated and then offset by the parent,
// and setting a world value solves back for the local one. The cache test relies on reads being
// lazy: a setter only marks matrices dirty, and the next read rebuilds them and raises a shared
// counter. Vectors are compared per component within a small tolerance, because rotations leave
// rounding errors.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

TEST(Transform, WorldFollowsTheParentChain) {
    TestWorld w;
    Transform& p = w.CreateEntity("p")->GetTransform();
    Entity* ce = w.CreateEntity("c", &p.GetEntity());
    Transform& c = ce->GetTransform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalRotation(Yaw(90));  // +Z turns to +X
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is doubled to (0, 0, 2), turned to (2, 0, 0) and then moved by 10 to x =
    // 12.
    ExpectNear(c.Position(), {12, 0, 0});
    ExpectNear(c.Forward(), {1, 0, 0});
    ExpectNear(c.Right(), {0, 0, -1});
    ExpectNear(c.Up(), {0, 1, 0});
    ExpectNear(c.WorldScale(), {2, 2, 2});
    ExpectNear(p.ToWorld({0, 0, 1}), {12, 0, 0});
    ExpectNear(p.ToLocal({12, 0, 0}), {0, 0, 1});
    ExpectNear(p.ToWorldDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(p.ToLocalDirection({1, 0, 0}), {0, 0, 1});
    // A vector takes the parent's scale, hence the 2, where a direction keeps its length; neither
    // takes the position.
    ExpectNear(p.ToWorldVector({0, 0, 1}), {2, 0, 0});

    c.SetPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0); its scale of 2 halves that to 2.5.
    ExpectNear(c.LocalPosition(), {0, 2.5f, 0});
    c.SetRotation(glm::quat(1, 0, 0, 0));
    ExpectNear(c.Forward(), {0, 0, 1});
    ExpectNear(c.LocalRotation() * glm::vec3(0, 0, 1), {-1, 0, 0});  // undoes the parent's yaw
    EXPECT_EQ(ce->GetTransform().Parent(), &p);
    EXPECT_EQ(p.ChildCount(), 1);
    EXPECT_EQ(p.Child(0), &c);
    EXPECT_EQ(p.Child(1), nullptr);
    EXPECT_EQ(&c.Root(), &p);
}

TEST(Transform, SetParentKeepsWorldOrLocalPlacement) {
    TestWorld w;
    Transform& p = w.CreateEntity("p")->GetTransform();
    p.SetPosition({5, 0, 0});
    p.SetRotation(Yaw(180));
    Transform& a = w.CreateEntity("a")->GetTransform();
    Transform& b = w.CreateEntity("b")->GetTransform();
    a.SetPosition({1, 2, 3});
    b.SetPosition({1, 2, 3});

    a.SetParent(&p, true);
    ExpectNear(a.Position(), {1, 2, 3});
    // The offset (1, 2, 3) - (5, 0, 0) = (-4, 2, 3), turned back by 180 degrees, has x and z
    // negated.
    ExpectNear(a.LocalPosition(), {4, 2, -3});
    ExpectNear(a.Forward(), {0, 0, 1});

    b.SetParent(&p, false);
    ExpectNear(b.LocalPosition(), {1, 2, 3});
    ExpectNear(b.Position(), {4, 2, -3});

    // Without the second argument the world placement is kept. Only b is left under p.
    a.SetParent(nullptr);
    ExpectNear(a.Position(), {1, 2, 3});
    EXPECT_EQ(p.ChildCount(), 1);
}

TEST(Transform, LoopsAndForeignParentsAreRefused) {
    TestWorld w;
    TestWorld other;
    engine::LogCapture log;
    Transform& a = w.CreateEntity("a")->GetTransform();
    Transform& b = w.CreateEntity("b", &a.GetEntity())->GetTransform();
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.Parent(), nullptr);
    Transform& f = other.CreateEntity("f")->GetTransform();
    b.SetParent(&f);
    EXPECT_EQ(b.Parent(), &a);
    // One error for each refusal: a under its own child, a under itself, and b under an entity of
    // another world.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Transform::SetParent"), 3);
}

TEST(Transform, WorldMatrixIsCachedUntilSomethingAboveChanges) {
    TestWorld w;
    Transform& p = w.CreateEntity("p")->GetTransform();
    Transform& c = w.CreateEntity("c", &p.GetEntity())->GetTransform();
    Transform& g = w.CreateEntity("g", &c.GetEntity())->GetTransform();
    // Fills the caches of g and everything above it, so the base count starts from a clean chain.
    // The counter is static, so only differences from base mean anything.
    g.Position();
    const uint64_t base = Transform::RebuildCount();
    for (int i = 0; i < 10; ++i) g.Position();
    c.LocalToWorld();
    EXPECT_EQ(Transform::RebuildCount(), base);  // all clean

    p.SetLocalPosition({1, 0, 0});
    ExpectNear(g.Position(), {1, 0, 0});
    EXPECT_EQ(Transform::RebuildCount(), base + 3);  // p, c and g once each
    g.Position();
    EXPECT_EQ(Transform::RebuildCount(), base + 3);

    g.SetLocalPosition({0, 1, 0});
    ExpectNear(g.Position(), {1, 1, 0});
    EXPECT_EQ(Transform::RebuildCount(), base + 4);  // only g

    // Marking stops at a dirty node but descendants still rebuild.
    c.SetLocalPosition({0, 0, 1});
    // c is already dirty here, so marking from p may end at c; g must have been marked by c's own
    // change. No read may come between the two setters, or it would clean the chain.
    p.SetLocalPosition({2, 0, 0});
    ExpectNear(g.Position(), {2, 1, 1});
}

TEST(Transform, LookAtTurnsForwardTowardsTheTarget) {
    TestWorld w;
    Transform& t = w.CreateEntity()->GetTransform();
    t.SetPosition({1, 0, 1});
    t.LookAt({1, 0, 5});
    ExpectNear(t.Forward(), {0, 0, 1});
    t.LookAt({4, 0, 1});
    ExpectNear(t.Forward(), {1, 0, 0});
    // The view direction is parallel to the world's up axis here, so a cross product of the two is
    // zero and gives no right axis.
    t.LookAt({1, 10, 1});  // straight up: still a valid rotation
    ExpectNear(t.Forward(), {0, 1, 0});
    const glm::quat before = t.Rotation();
    t.LookAt(t.Position());  // no direction: unchanged
    EXPECT_FLOAT_EQ(glm::dot(before, t.Rotation()), 1.0f);
}

TEST(Transform, DetachChildrenKeepsTheirWorldPlacement) {
    TestWorld w;
    Transform& p = w.CreateEntity("p")->GetTransform();
    p.SetPosition({0, 3, 0});
    Transform& a = w.CreateEntity("a", &p.GetEntity())->GetTransform();
    Transform& b = w.CreateEntity("b", &p.GetEntity())->GetTransform();
    a.SetLocalPosition({1, 0, 0});
    // Two children, so a loop that skips entries while the child list shrinks would leave one
    // attached.
    p.DetachChildren();
    EXPECT_EQ(p.ChildCount(), 0);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), nullptr);
    ExpectNear(a.Position(), {1, 3, 0});
}

}  // namespace
