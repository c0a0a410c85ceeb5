// A pooled object's physics across a deactivation: its shapes and compound wait for it and are
// used again (nothing is built on return), it still collides, is hit by rays, fires triggers
// and holds its joints, it moves exactly as a fresh copy does, and a shape setting or scale
// changed while it was away builds the shape again. Also Bullet's recycling allocator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/physics/BulletAllocator.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"

using engine::CapsuleShape;
using engine::ConeTwistJoint;
using engine::Entity;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::TestWorld;
using namespace physicstest;

namespace {

// A kinematic "torso" (a box off its body's centre, so a compound, and a trigger on a child)
// with a dynamic "arm" hanging from it on a joint, at x = 0.
struct Puppet {
    Entity* root;
    Entity* arm;
    Entity* trigger;
    ConeTwistJoint* joint;
};

Puppet MakePuppet(TestWorld& w, std::vector<std::string>* log) {
    Puppet p{};
    p.root = w.CreateEntity("Torso");
    p.root->GetTransform().SetPosition({0, 3, 0});
    p.root->Add<RigidBody>()->SetIsKinematic(true);
    p.root->Add<BoxShape>(glm::vec3(1.0f), glm::vec3(0, 0.5f, 0));
    p.trigger = w.CreateEntity("Zone", p.root);
    p.trigger->GetTransform().SetLocalPosition({3, -2.5f, 0});
    p.trigger->Add<SphereShape>(0.5f)->SetIsTrigger(true);
    p.trigger->Add<Probe>(log);
    p.arm = w.CreateEntity("Arm", p.root);
    p.arm->GetTransform().SetLocalPosition({0, -0.5f, 0});
    p.arm->Add<RigidBody>()->SetMass(1.0f);
    p.arm->Add<CapsuleShape>(0.1f, 0.8f);
    p.joint = p.arm->Add<ConeTwistJoint>();
    p.joint->Joint::settings.anchor = {0, 0.5f, 0};
    p.joint->Joint::settings.axis = {0, 1, 0};
    return p;
}

// The puppet goes away for a few frames and comes back where it was.
void AwayAndBack(TestWorld& w, Puppet& p) {
    p.root->Activate(false);
    w.StepFrames(3);
    p.root->Activate(true);
}

TEST(PooledPhysics, AReturningObjectKeepsItsShapesAndStillWorks) {
    TestWorld w;
    Ground(w);
    std::vector<std::string> log;
    Puppet p = MakePuppet(w, &log);
    w.StepFrames(5);
    PhysicsWorld& pw = w.Module<PhysicsWorld>();
    AwayAndBack(w, p);
    w.StepFrames(5);
    AwayAndBack(w, p);
    const uint64_t built = pw.ShapeBuilds();
    AwayAndBack(w, p);
    w.StepFrames(2);
    EXPECT_EQ(pw.ShapeBuilds(), built) << "nothing changed while away: nothing is built on return";

    // A ray hits the compound's box where it is (top face at 3 + 1 = 4).
    auto hit = engine::Physics::CastRay(w, {0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->entity, p.root);
    EXPECT_NEAR(hit->distance, 6.0f, 1e-3f);

    // The joint formed again and holds the arm at the torso.
    EXPECT_TRUE(p.joint->IsFormed());
    w.StepFrames(30);
    const glm::vec3 top = p.arm->GetTransform().ToWorld(p.joint->Joint::settings.anchor);
    EXPECT_LT(glm::length(top - glm::vec3(0, 3, 0)), 0.05f);

    // A falling body lands on the torso's box (and stops there, not on the ground).
    Entity* ball = SphereBody(w, "Ball", {0.3f, 6, 0.3f}, 0.25f);
    ball->Add<Probe>(&log);
    w.StepFrames(90);
    EXPECT_NEAR(ball->GetTransform().Position().y, 4.25f, 0.05f);
    EXPECT_NE(std::find(log.begin(), log.end(), "Ball contact Torso"), log.end());

    // The child trigger reports a body entering it.
    log.clear();
    SphereBody(w, "Visitor", {3, 0.3f, 0}, 0.2f);
    w.StepFrames(2);
    EXPECT_NE(std::find(log.begin(), log.end(), "Zone begin Visitor"), log.end());
}

// Where a dynamic compound body is after falling on a box: the same, bit for bit, for a fresh
// body and for one that went away (its shapes kept) and came back.
glm::vec3 FallFrom(bool reused) {
    TestWorld w;
    Ground(w);
    StaticBox(w, "Step", {0.4f, 0.25f, 0}, {1, 0.5f, 1});
    Entity* crate = w.CreateEntity("Crate");
    crate->GetTransform().SetPosition({0, 3, 0});
    crate->GetTransform().SetRotation(glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 0, 1))));
    crate->Add<RigidBody>()->SetMass(2.0f);
    crate->Add<BoxShape>(glm::vec3(0.6f), glm::vec3(0.2f, 0, 0));
    Entity* lid = w.CreateEntity("Lid", crate);
    lid->GetTransform().SetLocalPosition({0, 0.4f, 0});
    lid->Add<SphereShape>(0.2f);
    if (reused) {
        w.StepFrames(1);
        crate->Activate(false);
        w.StepFrames(2);
        crate->GetTransform().SetPosition({0, 3, 0});
        crate->GetTransform().SetRotation(glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 0, 1))));
        crate->Get<RigidBody>()->SetVelocity(glm::vec3(0));
        crate->Get<RigidBody>()->SetAngularVelocity(glm::vec3(0));
        crate->Activate(true);
    }
    const uint64_t built = w.Module<PhysicsWorld>().ShapeBuilds();
    w.StepFrames(120);
    if (reused) { EXPECT_EQ(w.Module<PhysicsWorld>().ShapeBuilds(), built); }
    return crate->GetTransform().Position();
}

TEST(PooledPhysics, AReturningBodyMovesExactlyAsAFreshOne) {
    const glm::vec3 fresh = FallFrom(false);
    const glm::vec3 reused = FallFrom(true);
    EXPECT_LT(fresh.y, 2.0f);  // it did fall
    EXPECT_EQ(std::memcmp(&fresh, &reused, sizeof(glm::vec3)), 0)
        << "fresh " << fresh.x << " " << fresh.y << " " << fresh.z << ", reused " << reused.x << " " << reused.y
        << " " << reused.z;
}

// A box body 1 m across at (0, 0.5, 0) on nothing (no gravity); changed while away, it is hit
// where its new shape says.
struct AwayChange {
    const char* name;
    std::function<void(Entity&)> change;
    float topY;  // where a ray from above meets it afterwards
};

class ChangedWhileAway : public testing::TestWithParam<AwayChange> {};

TEST_P(ChangedWhileAway, BuildsTheShapeAgain) {
    const AwayChange& c = GetParam();
    TestWorld w;
    Entity* box = w.CreateEntity("Box");
    box->GetTransform().SetPosition({0, 0.5f, 0});
    auto* body = box->Add<RigidBody>();
    body->SetUseGravity(false);
    box->Add<BoxShape>(glm::vec3(1.0f));
    w.StepFrames(2);
    box->Activate(false);
    w.StepFrames(1);
    const uint64_t built = w.Module<PhysicsWorld>().ShapeBuilds();
    c.change(*box);
    box->Activate(true);
    w.StepFrames(1);
    EXPECT_GT(w.Module<PhysicsWorld>().ShapeBuilds(), built);
    auto hit = engine::Physics::CastRay(w, {0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(10.0f - hit->distance, c.topY, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    PooledPhysics, ChangedWhileAway,
    testing::Values(
        AwayChange{"Size", [](Entity& e) { e.Get<BoxShape>()->SetSize(glm::vec3(2.0f)); }, 1.5f},
        AwayChange{"Scale", [](Entity& e) { e.GetTransform().SetLocalScale(glm::vec3(3.0f)); }, 2.0f},
        AwayChange{"Centre", [](Entity& e) { e.Get<BoxShape>()->SetCenter({0, 1, 0}); }, 2.0f},
        AwayChange{"SizeThenBack",
                   [](Entity& e) {
                       e.Get<BoxShape>()->SetSize(glm::vec3(2.0f));
                       e.Get<BoxShape>()->SetSize(glm::vec3(1.0f));
                   },
                   1.0f}),
    [](const testing::TestParamInfo<AwayChange>& i) { return std::string(i.param.name); });

TEST(PooledPhysics, AColliderDestroyedWhileAwayTakesItsKeptShapeWithIt) {
    TestWorld w;
    Ground(w);
    Entity* e = BoxBody(w, "Box", {0, 2, 0}, glm::vec3(1.0f));
    w.StepFrames(2);
    e->Activate(false);
    w.StepFrames(1);
    w.Destroy(e->Get<BoxShape>());
    w.StepFrames(1);
    e->Activate(true);
    w.StepFrames(2);
    EXPECT_FALSE(engine::Physics::CastRay(w, {0, 10, 0}, {0, -1, 0}, 8.5f).has_value())
        << "the body has no collider left to hit";
}

TEST(BulletAllocator, RecyclesZeroedAlignedBlocks) {
    if (!engine::detail::BulletAllocatorInstalled()) GTEST_SKIP() << "Bullet keeps its own allocator here";
    void* a = engine::detail::BulletAlignedAlloc(40, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    std::memset(a, 0xAB, 40);
    engine::detail::BulletAlignedFree(a);
    const auto before = engine::detail::GetBulletAllocatorStats();
    void* b = engine::detail::BulletAlignedAlloc(40, 16);
    const auto after = engine::detail::GetBulletAllocatorStats();
    EXPECT_EQ(after.recycled, before.recycled + 1);
    EXPECT_EQ(after.slabBytes, before.slabBytes);
    const unsigned char* bytes = static_cast<const unsigned char*>(b);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    void* big = engine::detail::BulletAlignedAlloc(5000, 16);  // past the small classes
    ASSERT_NE(big, nullptr);
    std::memset(big, 1, 5000);
    EXPECT_EQ(engine::detail::GetBulletAllocatorStats().large, after.large + 1);
    engine::detail::BulletAlignedFree(big);
    engine::detail::BulletAlignedFree(b);
}

TEST(BulletAllocator, AnObjectComingAndGoingNeedsNoNewMemory) {
    if (!engine::detail::BulletAllocatorInstalled()) GTEST_SKIP() << "Bullet keeps its own allocator here";
    TestWorld w;
    Ground(w);
    std::vector<std::string> log;
    Puppet p = MakePuppet(w, &log);
    for (int i = 0; i < 3; ++i) {
        AwayAndBack(w, p);
        w.StepFrames(2);
    }
    const auto before = engine::detail::GetBulletAllocatorStats();
    for (int i = 0; i < 5; ++i) {
        AwayAndBack(w, p);
        w.StepFrames(2);
    }
    const auto after = engine::detail::GetBulletAllocatorStats();
    EXPECT_EQ(after.slabBytes, before.slabBytes);
    EXPECT_EQ(after.large, before.large);
    EXPECT_GT(after.recycled, before.recycled) << "proxies and tree nodes come back from the free lists";
}

}  // namespace
