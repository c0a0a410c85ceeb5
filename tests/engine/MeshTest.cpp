// Meshes built in code: every shape's counts, unit normals that point out of the faces they
// belong to, winding that agrees with the normals, bounds, and the editing helpers.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace {

using engine::Aabb;
using engine::Mesh;

struct ShapeCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    int vertices;
    int triangles;
    Aabb bounds;
    // Where "outside" is for a vertex: the direction its normal must lean towards.
    std::function<glm::vec3(const glm::vec3&)> outward;
};

glm::vec3 FromCenter(const glm::vec3& p) { return p; }
// Capsules and cylinders: away from the axis, or up/down past the straight part.
glm::vec3 FromAxis(const glm::vec3& p, float halfStraight) {
    if (p.y > halfStraight) return p - glm::vec3(0.0f, halfStraight, 0.0f);
    if (p.y < -halfStraight) return p + glm::vec3(0.0f, halfStraight, 0.0f);
    return glm::vec3(p.x, 0.0f, p.z);
}

std::vector<ShapeCase> Shapes() {
    return {
        {"Box", [] { return Mesh::Box({2.0f, 1.0f, 4.0f}); }, 24, 12, {{-1.0f, -0.5f, -2.0f}, {1.0f, 0.5f, 2.0f}},
         FromCenter},
        {"Sphere", [] { return Mesh::Sphere(0.5f, 12, 8); }, 13 * 9, 2 * 12 * 8 - 2 * 12,
         {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, FromCenter},
        // Two caps of 4 rings above the equator each: 10 rings of 13, 9 bands, the pole bands
        // losing one triangle per segment.
        {"Capsule", [] { return Mesh::Capsule(0.5f, 3.0f, 12, 4); }, 10 * 13, 2 * 12 * 9 - 2 * 12,
         {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}}, [](const glm::vec3& p) { return FromAxis(p, 1.0f); }},
        {"Cylinder", [] { return Mesh::Cylinder(0.5f, 2.0f, 16); }, 2 * 17 + 2 * 18, 2 * 16 + 2 * 16,
         {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}}, FromCenter},
        {"Plane", [] { return Mesh::Plane({10.0f, 6.0f}, 4); }, 25, 32, {{-5.0f, 0.0f, -3.0f}, {5.0f, 0.0f, 3.0f}},
         [](const glm::vec3&) { return glm::vec3(0.0f, 1.0f, 0.0f); }},
        {"Quad", [] { return Mesh::Quad({2.0f, 1.0f}); }, 4, 2, {{-1.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}},
         [](const glm::vec3&) { return glm::vec3(0.0f, 0.0f, -1.0f); }},
    };
}

void ExpectBounds(const Aabb& got, const Aabb& want, const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got.min[i], want.min[i], 1e-4f) << what << " min[" << i << "]";
        EXPECT_NEAR(got.max[i], want.max[i], 1e-4f) << what << " max[" << i << "]";
    }
}

TEST(MeshTest, ShapesHaveTheirCountsBoundsAndOutwardUnitNormals) {
    for (const ShapeCase& c : Shapes()) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Mesh> m = c.make();
        EXPECT_EQ(m->Validate(), "");
        EXPECT_EQ(m->VertexCount(), c.vertices);
        EXPECT_EQ(m->TriangleCount(), c.triangles);
        EXPECT_EQ(m->uvs.size(), m->positions.size());
        ExpectBounds(m->Bounds(), c.bounds, c.name);
        for (size_t i = 0; i < m->normals.size(); ++i) {
            EXPECT_NEAR(glm::length(m->normals[i]), 1.0f, 1e-4f) << "normal " << i;
            const glm::vec3 out = c.outward(m->positions[i]);
            if (glm::length(out) > 1e-4f) {
                EXPECT_GT(glm::dot(m->normals[i], out), 0.0f) << "normal " << i << " points in";
            }
        }
    }
}

// The renderer culls back faces of clockwise-from-the-front triangles, so every triangle's
// cross(b - a, c - a) must point the way its vertices' normals do, and none may be degenerate.
TEST(MeshTest, EveryTriangleIsWoundTowardsItsNormals) {
    for (const ShapeCase& c : Shapes()) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Mesh> m = c.make();
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const uint32_t a = m->indices[t], b = m->indices[t + 1], d = m->indices[t + 2];
            const glm::vec3 face = glm::cross(m->positions[b] - m->positions[a], m->positions[d] - m->positions[a]);
            ASSERT_GT(glm::length(face), 1e-6f) << "triangle " << t / 3 << " is degenerate";
            const glm::vec3 n = m->normals[a] + m->normals[b] + m->normals[d];
            EXPECT_GT(glm::dot(face, n), 0.0f) << "triangle " << t / 3 << " is inside out";
        }
    }
}

TEST(MeshTest, SmoothShapesCloseOverTheirSurface) {
    // A sphere's vertices lie on its radius; a capsule's cap vertices on their cap.
    const auto s = Mesh::Sphere(2.0f, 20, 10);
    for (const glm::vec3& p : s->positions) EXPECT_NEAR(glm::length(p), 2.0f, 1e-4f);
    const auto c = Mesh::Capsule(0.25f, 2.0f, 8, 3);
    for (const glm::vec3& p : c->positions) EXPECT_NEAR(glm::length(FromAxis(p, 0.75f)), 0.25f, 1e-4f);
    // The surface adds up to about the analytic area (well within the tessellation error).
    auto area = [](const Mesh& m) {
        float sum = 0.0f;
        for (size_t t = 0; t < m.indices.size(); t += 3)
            sum += 0.5f * glm::length(glm::cross(m.positions[m.indices[t + 1]] - m.positions[m.indices[t]],
                                                 m.positions[m.indices[t + 2]] - m.positions[m.indices[t]]));
        return sum;
    };
    EXPECT_NEAR(area(*Mesh::Sphere(1.0f, 64, 32)), 4.0f * glm::pi<float>(), 0.05f);
    EXPECT_NEAR(area(*Mesh::Box({1.0f, 2.0f, 3.0f})), 2.0f * (2.0f + 3.0f + 6.0f), 1e-4f);
    const float cylinder = 2.0f * glm::pi<float>() * 0.5f * 2.0f + 2.0f * glm::pi<float>() * 0.25f;
    EXPECT_NEAR(area(*Mesh::Cylinder(0.5f, 2.0f, 128)), cylinder, 0.01f);
}

TEST(MeshTest, BadSizesAndCountsStillGiveADrawableShape) {
    const std::shared_ptr<Mesh> shapes[] = {Mesh::Box({-1.0f, 0.0f, NAN}), Mesh::Sphere(-1.0f, 1, 0),
                                            Mesh::Capsule(0.5f, 0.1f, 2, 0), Mesh::Cylinder(0.0f, -3.0f, 1),
                                            Mesh::Plane({0.0f, 0.0f}, -5), Mesh::Quad({0.0f, -1.0f})};
    for (const auto& m : shapes) {
        SCOPED_TRACE(m->name);
        EXPECT_EQ(m->Validate(), "");
        EXPECT_GT(m->TriangleCount(), 0);
        for (const glm::vec3& p : m->positions) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
    }
    // A capsule shorter than its two caps is a sphere of its radius.
    const auto c = Mesh::Capsule(0.5f, 0.1f, 8, 2);
    ExpectBounds(c->Bounds(), {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, "short capsule");
}

TEST(MeshTest, FromTrianglesFlatOrSmooth) {
    // A square pyramid without its base: four faces meeting at the apex.
    const std::vector<glm::vec3> pts = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1, 0}};
    const std::vector<uint32_t> idx = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};

    const auto flat = Mesh::FromTriangles(pts, idx, false, "Pyramid");
    EXPECT_EQ(flat->name, "Pyramid");
    EXPECT_EQ(flat->VertexCount(), 12);
    EXPECT_EQ(flat->TriangleCount(), 4);
    EXPECT_EQ(flat->Validate(), "");
    // Each face's three vertices share its normal; the face towards -Z leans to -Z and up.
    EXPECT_EQ(flat->normals[0], flat->normals[1]);
    EXPECT_EQ(flat->normals[1], flat->normals[2]);
    EXPECT_NEAR(flat->normals[0].x, 0.0f, 1e-5f);
    EXPECT_LT(flat->normals[0].z, 0.0f);
    EXPECT_GT(flat->normals[0].y, 0.0f);

    const auto smooth = Mesh::FromTriangles(pts, idx, true);
    EXPECT_EQ(smooth->VertexCount(), 5);
    EXPECT_EQ(smooth->TriangleCount(), 4);
    // The apex is shared by all four faces: its averaged normal points straight up.
    EXPECT_NEAR(smooth->normals[4].x, 0.0f, 1e-5f);
    EXPECT_NEAR(smooth->normals[4].y, 1.0f, 1e-5f);
    EXPECT_NEAR(smooth->normals[4].z, 0.0f, 1e-5f);
    ExpectBounds(smooth->Bounds(), {{-1, 0, -1}, {1, 1, 1}}, "pyramid");
}

TEST(MeshTest, FromTrianglesRefusesBadIndicesWithAnEmptyMesh) {
    const std::vector<glm::vec3> pts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    struct Bad {
        std::vector<uint32_t> indices;
        std::string says;
    };
    const Bad cases[] = {{{0, 1}, "not a whole number of triangles"}, {{0, 1, 3}, "past the 3 positions"}};
    for (const Bad& b : cases) {
        engine::LogCapture log;
        const auto m = Mesh::FromTriangles(pts, b.indices, false, "Broken");
        EXPECT_EQ(m->VertexCount(), 0);
        EXPECT_EQ(m->TriangleCount(), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, b.says), 1) << b.says;
        EXPECT_TRUE(log.Contains("\"Broken\""));
    }
}

TEST(MeshTest, ValidateNamesWhatDisagrees) {
    auto m = Mesh::Quad();
    m->normals.pop_back();
    EXPECT_NE(m->Validate().find("3 normals for 4 positions"), std::string::npos);
    m = Mesh::Quad();
    m->indices.push_back(9);
    EXPECT_NE(m->Validate().find("not a whole number"), std::string::npos);
    m->indices.push_back(0);
    m->indices.push_back(1);
    EXPECT_NE(m->Validate().find("index 9"), std::string::npos);
    m = Mesh::Quad();
    m->colors.resize(2);
    EXPECT_NE(m->Validate().find("colours"), std::string::npos);
}

TEST(MeshTest, CopiesAreNewMeshesAndEditsBumpTheVersion) {
    const auto a = Mesh::Box();
    const Mesh b = *a;
    EXPECT_NE(a->Id(), b.Id());
    EXPECT_EQ(a->positions, b.positions);
    const uint32_t v = a->Version();
    a->positions[0].x = 5.0f;
    a->MarkChanged();
    EXPECT_GT(a->Version(), v);
    EXPECT_FLOAT_EQ(a->Bounds().max.x, 5.0f);
    const uint32_t v2 = a->Version();
    a->SetColor({1, 0, 0, 1});
    EXPECT_GT(a->Version(), v2);
    EXPECT_EQ(a->colors.size(), a->positions.size());
}

TEST(MeshTest, AppendPlacesPartsAndKeepsMirroredPartsOutwards) {
    // A table: a flat top and one leg, built into one mesh.
    Mesh table;
    table.Append(*Mesh::Box(), {0.0f, 1.0f, 0.0f}, {2.0f, 0.1f, 1.0f});
    table.Append(*Mesh::Box(), {0.9f, 0.5f, 0.4f}, {0.1f, 1.0f, 0.1f});
    EXPECT_EQ(table.Validate(), "");
    EXPECT_EQ(table.VertexCount(), 48);
    EXPECT_EQ(table.TriangleCount(), 24);
    ExpectBounds(table.Bounds(), {{-1.0f, 0.0f, -0.5f}, {1.0f, 1.05f, 0.5f}}, "table");
    for (const glm::vec3& n : table.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);

    // Mirrored in x: still wound towards the (mirrored) normals.
    Mesh mirrored;
    mirrored.Append(*Mesh::Sphere(0.5f, 8, 6), {0.0f, 0.0f, 0.0f}, {-1.0f, 1.0f, 1.0f});
    for (size_t t = 0; t < mirrored.indices.size(); t += 3) {
        const uint32_t a = mirrored.indices[t], b = mirrored.indices[t + 1], c = mirrored.indices[t + 2];
        const glm::vec3 face = glm::cross(mirrored.positions[b] - mirrored.positions[a],
                                          mirrored.positions[c] - mirrored.positions[a]);
        EXPECT_GT(glm::dot(face, mirrored.normals[a] + mirrored.normals[b] + mirrored.normals[c]), 0.0f);
    }
    // Parts with and without colours mix: the plain ones read white.
    Mesh mixed;
    mixed.Append(*Mesh::Quad(), {0, 0, 0});
    auto red = Mesh::Quad();
    red->SetColor({1, 0, 0, 1});
    mixed.Append(*red, {2, 0, 0});
    ASSERT_EQ(mixed.colors.size(), 8u);
    EXPECT_EQ(mixed.colors[0], glm::vec4(1.0f));
    EXPECT_EQ(mixed.colors[7], glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(mixed.Validate(), "");
}

}  // namespace
