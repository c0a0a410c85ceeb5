// Collider shapes outside the simulation: world bounds under rotation and scale, and the
// world-space triangles the navigation bake reads (counts, outward winding, offsets), plus the
// settings a clone takes along.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <vector>

#include "PhysicsTestSupport.h"

using engine::Aabb;
using engine::BoxShape;
using engine::CapsuleShape;
using engine::Collider;
using engine::Entity;
using engine::MeshShape;
using engine::SphereShape;
using engine::TestWorld;

namespace {

// Checks collider geometry directly through bounds, appended triangles and cloned settings,
// without stepping the simulation. Bounds are compared with corners worked out by hand, and
// triangles are tested for winding against a point inside the shape. The triangle calls append to
// the caller's buffers, so several tests start with filled ones and look only at what was added.
// Vectors are compared per component with a tolerance because rotated results are not exact.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(ColliderBounds, BoxRotatedAndScaled) {
    TestWorld w;
    Entity* e = w.CreateEntity("Box");
    e->GetTransform().SetPosition({10, 0, 0});
    e->GetTransform().SetLocalScale({2, 1, 1});
    auto* box = e->Add<BoxShape>(glm::vec3(1, 2, 4), glm::vec3(0, 1, 0));
    Aabb b = box->Bounds();
    // The scale doubles x, giving half extents (1, 1, 2) around the centre (10, 1, 0).
    ExpectVec(b.min, {9, 0, -2});
    ExpectVec(b.max, {11, 2, 2});
    // A quarter turn about y swaps x and z.
    e->GetTransform().SetRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    b = box->Bounds();
    // The half extents are now (2, 1, 1), so x runs from 8 to 12 and z from -1 to 1.
    ExpectVec(b.min, {8, 0, -1});
    ExpectVec(b.max, {12, 2, 1});
    ExpectVec(b.Center(), {10, 1, 0});
}

TEST(ColliderBounds, SphereTakesTheLargestScaleAndCapsuleItsAxis) {
    TestWorld w;
    Entity* e = w.CreateEntity("Shapes");
    e->GetTransform().SetLocalScale({1, 3, 2});
    auto* s = e->Add<SphereShape>(0.5f, glm::vec3(0, 1, 0));
    Aabb b = s->Bounds();
    // The largest scale, 3, applies to the radius in every direction: 0.5 * 3 = 1.5. The centre
    // offset is scaled by its own axis, 1 * 3 = 3, so y runs from 1.5 to 4.5.
    ExpectVec(b.min, {-1.5f, 1.5f, -1.5f});
    ExpectVec(b.max, {1.5f, 4.5f, 1.5f});
    EXPECT_FLOAT_EQ(s->WorldRadius(), 1.5f);
    Entity* c = w.CreateEntity("Capsule");
    auto* cap = c->Add<CapsuleShape>(0.5f, 3.0f, CapsuleShape::X);
    b = cap->Bounds();
    // The height of 3 includes the round ends, so the capsule reaches 1.5 each way along x and
    // only its radius along y and z.
    ExpectVec(b.min, {-1.5f, -0.5f, -0.5f});
    ExpectVec(b.max, {1.5f, 0.5f, 0.5f});
    // Shorter than its diameter it is a sphere.
    cap->SetHeight(0.2f);
    b = cap->Bounds();
    // The height 0.2 is below the diameter 1.0, so the radius alone sets the bounds.
    ExpectVec(b.max, {0.5f, 0.5f, 0.5f});
}

// Every triangle's cross(v1 - v0, v2 - v0) points away from `inside`.
void ExpectOutward(const std::vector<glm::vec3>& v, const std::vector<int>& idx, size_t firstIndex,
                   const glm::vec3& inside) {
    // Starting at firstIndex leaves out triangles that were in the buffer before; the i + 2 bound
    // never reads past an incomplete triple.
    for (size_t i = firstIndex; i + 2 < idx.size(); i += 3) {
        const glm::vec3& a = v[static_cast<size_t>(idx[i])];
        const glm::vec3& b = v[static_cast<size_t>(idx[i + 1])];
        const glm::vec3& c = v[static_cast<size_t>(idx[i + 2])];
        const glm::vec3 n = glm::cross(b - a, c - a);
        // A triangle without area has no direction, so the winding check below would mean nothing
        // for it.
        EXPECT_GT(glm::length(n), 1e-6f) << "degenerate triangle " << i / 3;
        // The line from the inside point to the triangle's centre must run with the normal. This
        // holds for convex shapes, which are the ones passed in here.
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0.0f) << "inward triangle " << i / 3;
    }
}

TEST(ColliderTriangles, ABoxIsTwelveOutwardTrianglesInWorldSpace) {
    TestWorld w;
    Entity* e = w.CreateEntity("Crate");
    e->GetTransform().SetPosition({3, 1, -2});
    // A slanted axis, so that a wrong rotation of the vertices cannot go unnoticed as it could
    // with a quarter turn.
    e->GetTransform().SetRotation(glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 0))));
    auto* box = e->Add<BoxShape>(glm::vec3(2, 1, 3));
    std::vector<glm::vec3> v = {{0, 0, 0}};  // something already there
    std::vector<int> idx = {0, 0, 0};
    box->AppendWorldTriangles(v, idx);
    // Six faces of two triangles each give 12 * 3 = 36 indices after the 3 that were there.
    EXPECT_EQ(idx.size(), 3u + 36u);
    for (size_t i = 3; i < idx.size(); ++i) EXPECT_GE(idx[i], 1);  // offset past the old vertex
    // Starts at 3 because the triangle put there beforehand has no area and would fail.
    ExpectOutward(v, idx, 3, {3, 1, -2});
    const Aabb b = box->Bounds();
    for (size_t i = 1; i < v.size(); ++i) {
        // Corners can lie exactly on the bounds, so each is pulled slightly towards the centre to
        // keep rounding from failing the test.
        EXPECT_TRUE(b.Contains(v[i] * 0.9999f + b.Center() * 0.0001f));
    }
}

TEST(ColliderTriangles, AFloorBoxFacesUpAndAMirroredOneStaysOutward) {
    TestWorld w;
    Entity* e = w.CreateEntity("Floor");
    e->GetTransform().SetLocalScale({-1, 1, 1});  // mirrored
    auto* box = e->Add<BoxShape>(glm::vec3(10, 1, 10));
    std::vector<glm::vec3> v;
    std::vector<int> idx;
    box->AppendWorldTriangles(v, idx);
    // Mirroring one axis reverses the winding of every triangle, so the order has to be turned
    // back or all faces would point inward.
    ExpectOutward(v, idx, 0, {0, 0, 0});
    int up = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec3 n = glm::cross(v[static_cast<size_t>(idx[i + 1])] - v[static_cast<size_t>(idx[i])],
                                       v[static_cast<size_t>(idx[i + 2])] - v[static_cast<size_t>(idx[i])]);
        // Counts triangles whose normal points almost straight up; the sides and the bottom do not
        // pass.
        if (glm::normalize(n).y > 0.99f) ++up;
    }
    EXPECT_EQ(up, 2);  // the top face
}

TEST(ColliderTriangles, SpheresAndCapsulesAreCoarseOutwardHulls) {
    TestWorld w;
    Entity* e = w.CreateEntity("Ball");
    e->GetTransform().SetPosition({0, 2, 0});
    auto* s = e->Add<SphereShape>(1.0f);
    std::vector<glm::vec3> v;
    std::vector<int> idx;
    s->AppendWorldTriangles(v, idx);
    // The range keeps the hull round enough to stand for a sphere yet small in triangles.
    EXPECT_GE(idx.size() / 3, 24u);
    EXPECT_LE(idx.size() / 3, 128u);
    ExpectOutward(v, idx, 0, {0, 2, 0});
    // The vertices lie on the sphere itself, so the flat faces between them run slightly inside
    // it.
    for (const glm::vec3& p : v) EXPECT_NEAR(glm::length(p - glm::vec3(0, 2, 0)), 1.0f, 1e-4f);

    Entity* c = w.CreateEntity("Capsule");
    // A quarter turn about z lays the capsule, upright by default, along x.
    c->GetTransform().SetRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1)));
    auto* cap = c->Add<CapsuleShape>(0.5f, 3.0f);
    // The buffers still hold the ball, so the loop begins where the capsule's indices start.
    const size_t first = idx.size();
    cap->AppendWorldTriangles(v, idx);
    for (size_t i = first; i + 2 < idx.size(); i += 3) {
        const glm::vec3& a = v[static_cast<size_t>(idx[i])];
        const glm::vec3& b = v[static_cast<size_t>(idx[i + 1])];
        const glm::vec3& d = v[static_cast<size_t>(idx[i + 2])];
        const glm::vec3 centroid = (a + b + d) / 3.0f;
        // The straight part reaches 1.5 - 0.5 = 1 each way. The nearest point on that segment
        // serves as the inside point, so that side faces are measured straight out from the axis
        // and end faces from the centre of their cap.
        const glm::vec3 axisPoint(glm::clamp(centroid.x, -1.0f, 1.0f), 0, 0);  // lying along x now
        EXPECT_GT(glm::dot(glm::cross(b - a, d - a), centroid - axisPoint), 0.0f);
    }
    const Aabb b = cap->Bounds();
    EXPECT_NEAR(b.min.x, -1.5f, 1e-4f);
    EXPECT_NEAR(b.max.x, 1.5f, 1e-4f);
}

TEST(ColliderTriangles, AMeshGivesItsOwnTrianglesMovedIntoTheWorld) {
    TestWorld w;
    Entity* e = w.CreateEntity("Ramp");
    e->GetTransform().SetPosition({0, 0, 5});
    auto* m = e->Add<MeshShape>(std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 1}},
                                            std::vector<int>{0, 2, 1});
    m->SetNavigationStatic(true);
    m->SetNavigationArea(3);
    std::vector<glm::vec3> v = {{9, 9, 9}};
    std::vector<int> idx;
    m->AppendWorldTriangles(v, idx);
    ASSERT_EQ(idx.size(), 3u);
    // One vertex is already there, so the mesh's 0, 2, 1 become 1, 3, 2, with the winding kept.
    EXPECT_EQ(idx[0], 1);
    EXPECT_EQ(idx[1], 3);
    EXPECT_EQ(idx[2], 2);
    // The mesh's third vertex (0, 1, 1) moved by (0, 0, 5).
    ExpectVec(v[3], {0, 1, 6});
}

TEST(ColliderCopies, ACloneTakesShapeAndNavigationSettingsButNotTheSimulationState) {
    TestWorld w;
    Entity* e = w.CreateEntity("Wall");
    auto* box = e->Add<BoxShape>(glm::vec3(4, 3, 0.5f), glm::vec3(0, 1.5f, 0));
    box->SetNavigationStatic(true);
    box->SetNavigationArea(2);
    box->SetIsTrigger(true);
    // glm's quaternion constructor takes w first, so this is no rotation.
    Entity* copy = w.Clone(*e, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* c = copy->Get<BoxShape>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Size(), glm::vec3(4, 3, 0.5f));
    EXPECT_EQ(c->Center(), glm::vec3(0, 1.5f, 0));
    EXPECT_TRUE(c->NavigationStatic());
    EXPECT_EQ(c->NavigationArea(), 2);
    EXPECT_TRUE(c->IsTrigger());
    EXPECT_TRUE(c->IsInSimulation());
    // The wall and its copy: the clone has its own place in the simulation instead of sharing the
    // original's.
    EXPECT_EQ(w.Module<engine::PhysicsWorld>().ColliderCount(), 2);
    EXPECT_NEAR(c->Bounds().Center().x, 5.0f, 1e-4f);
}

}  // namespace
