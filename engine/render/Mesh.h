// A triangle mesh built in code: positions, normals, texture coordinates, optional vertex
// colours and 32-bit indices, with its bounds. The factories make the shapes the game is built
// from (boxes, spheres, capsules, cylinders, planes, quads) and meshes from given triangles.
//
// Conventions: left-handed, Y up, metres. Triangles are wound so that cross(b - a, c - a)
// points out of the front face (clockwise seen from the front, as the renderer expects).
// Shapes are centred on the origin unless said otherwise.
//
// The renderer uploads a mesh the first time it draws it and again only when Version() has
// changed, so code that edits the arrays calls MarkChanged() afterwards. Meshes are shared
// between renderers through shared_ptr; a copy is a new mesh with its own id.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Aabb.h"

namespace engine {

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // one per position, unit length
    std::vector<glm::vec2> uvs;      // one per position, or empty
    std::vector<glm::vec4> colors;   // one per position, or empty (white)
    std::vector<uint32_t> indices;   // three per triangle

    // Shapes. Sizes and counts below their minimum are raised to it (segments >= 3,
    // rings >= 2, sizes > 0), so a bad value still gives a drawable shape.
    static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
    // Latitude-longitude sphere: `segments` around, `rings` from pole to pole.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Upright along Y; `height` is the whole length including both caps (at least 2 x radius).
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int capRings = 6);
    // Upright along Y, capped at both ends.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // Flat on the XZ plane facing +Y, split into subdivisions x subdivisions squares.
    static std::shared_ptr<Mesh> Plane(glm::vec2 size = glm::vec2(10.0f), int subdivisions = 1);
    // On the XY plane facing -Z (towards a camera that looks along +Z at it).
    static std::shared_ptr<Mesh> Quad(glm::vec2 size = glm::vec2(1.0f));
    // From triangles (three indices each). Flat: every triangle gets its own vertices and its
    // face normal (hard edges, as static arena pieces look); smooth: shared vertices with
    // averaged normals. Bad input (an index out of range, a count that is not a multiple of
    // three) logs an error and gives an empty mesh.
    static std::shared_ptr<Mesh> FromTriangles(const std::vector<glm::vec3>& positions,
                                               const std::vector<uint32_t>& indices, bool smooth = false,
                                               std::string name = "Mesh");

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    const Aabb& Bounds() const { return m_bounds; }

    // Normals from the triangles (area-weighted average per vertex).
    void RecalculateNormals();
    void RecalculateBounds();
    // After editing the arrays: bounds are recomputed and the GPU copy is refreshed.
    void MarkChanged();
    // Every vertex colour set to c (for meshes tinted per vertex).
    void SetColor(const glm::vec4& c);
    // Appends another mesh transformed by the given offset and scale (to build a compound
    // shape in one draw, like a table from a top and legs).
    void Append(const Mesh& other, const glm::vec3& offset, const glm::vec3& scale = glm::vec3(1.0f));

    // Empty when the arrays agree (sizes, index range, triangle count); else what is wrong.
    std::string Validate() const;

    // Unique for the life of the program; the renderer keys its GPU copies on it.
    uint64_t Id() const { return m_id; }
    uint32_t Version() const { return m_version; }

private:
    uint64_t m_id;
    uint32_t m_version = 1;
    Aabb m_bounds;
};

}  // namespace engine
