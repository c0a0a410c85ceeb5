// Mesh factories and upkeep. Every generator winds its triangles by checking each one against
// the outward direction it means, so a slip in the index maths cannot turn a face inside out.
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Builds triangle meshes and keeps their normals, bounds, ids and versions in step. The shape
// factories add vertices first, then pass index triples through AddTriangle, which settles the
// winding from an outward direction, and finish by computing the bounds. FromTriangles and Append
// instead take the winding from their input. This counter gives each constructed mesh its own id,
// while the version tells a cache that the contents under that id have changed.
uint64_t g_nextMeshId = 1;

// Adds triangle (a, b, c), swapped if needed so its front faces `outward`; degenerate
// triangles (pole caps of a sphere) are left out.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
    const glm::vec3 e1 = m.positions[b] - m.positions[a];
    const glm::vec3 e2 = m.positions[c] - m.positions[a];
    // The squared length of n is |e1|² |e2|² sin² of the angle at a, so the test below drops
    // triangles whose sine is about 1e-5 or less, at any scale. A zero-length edge gives 0 <= 0
    // and is dropped too.
    const glm::vec3 n = glm::cross(e1, e2);
    // Degenerate relative to its own size, so tiny shapes keep their triangles.
    if (glm::dot(n, n) <= 1e-10f * glm::dot(e1, e1) * glm::dot(e2, e2)) return;
    // For a (0,0,0), b (1,0,0), c (0,1,0) the cross product is (0,0,1); with outward (0,0,-1) the
    // dot is -1, so the triangle is stored as a, c, b.
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// Grows all three arrays together so they stay the same length, and returns the new vertex's
// index.
uint32_t AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// A flat quad p0..p3 (in order around it) facing n.
void AddQuad(Mesh& m, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
             const glm::vec3& n) {
    const uint32_t a = AddVertex(m, p0, n, {0.0f, 0.0f});
    const uint32_t b = AddVertex(m, p1, n, {1.0f, 0.0f});
    const uint32_t c = AddVertex(m, p2, n, {1.0f, 1.0f});
    const uint32_t d = AddVertex(m, p3, n, {0.0f, 1.0f});
    AddTriangle(m, a, b, c, n);
    AddTriangle(m, a, c, d, n);
}

// Quads between consecutive rings of (segments + 1) vertices starting at `first`.
void StitchRings(Mesh& m, uint32_t first, int rings, int segments) {
    // Each ring repeats its first position at the end, so the seam can have u = 0 on one side and
    // u = 1 on the other. With 3 segments the stride is 4, and the quad at r = 1, s = 2 uses
    // vertices 6, 7, 11 and 10 when first is 0.
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
            const uint32_t b = a + 1;
            const uint32_t c = a + stride + 1;
            const uint32_t d = a + stride;
            // Only the sign of the dot product with this sum matters, so it needs no normalising.
            // The normals must be in place before stitching.
            const glm::vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
            AddTriangle(m, a, b, c, out);
            AddTriangle(m, a, c, d, out);
        }
}

// NaN, infinity, zero and negative values all come back as min, because the finite test runs
// first.
float AtLeast(float v, float min) { return std::isfinite(v) && v > min ? v : min; }

}  // namespace

Mesh::Mesh() : m_id(g_nextMeshId++) {}

// The version is not copied and starts at 1 again, which is unambiguous because the id is new.
Mesh::Mesh(const Mesh& o)
    : name(o.name), positions(o.positions), normals(o.normals), uvs(o.uvs), colors(o.colors), indices(o.indices),
      m_id(g_nextMeshId++), m_bounds(o.m_bounds) {}

// The id stays, since this is still the same mesh to anyone keyed on it; raising its own version,
// not copying the other's, is what marks the new contents. Self-assignment changes nothing.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this != &o) {
        name = o.name;
        positions = o.positions;
        normals = o.normals;
        uvs = o.uvs;
        colors = o.colors;
        indices = o.indices;
        m_bounds = o.m_bounds;
        ++m_version;
    }
    return *this;
}

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    const glm::vec3 h = glm::vec3(AtLeast(size.x, 1e-4f), AtLeast(size.y, 1e-4f), AtLeast(size.z, 1e-4f)) * 0.5f;
    // Each face: its normal and two in-plane axes; corners go around the face.
    const glm::vec3 axes[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // Six faces with four vertices each: corners are not shared, because each face needs its own
    // normal there.
    m->positions.reserve(24);
    m->indices.reserve(36);
    for (const auto& f : axes) {
        // For size (2, 4, 6), h is (1, 2, 3); the +X face gets c (1,0,0), u (0,0,3) and v (0,2,0),
        // so its first corner is (1, -2, -3).
        const glm::vec3 c = f[0] * h;
        const glm::vec3 u = f[1] * h;
        const glm::vec3 v = f[2] * h;
        AddQuad(*m, c - u - v, c + u - v, c + u + v, c - u + v, f[0]);
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    const float r = AtLeast(radius, 1e-4f);
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // Both loops include their end value, giving (rings + 1) x (segments + 1) vertices, 17 x 25 =
    // 425 by default. Theta runs from the +Y pole down to the -Y pole.
    for (int i = 0; i <= rings; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            AddVertex(*m, n * r, n,
                      {static_cast<float>(s) / static_cast<float>(segments),
                       1.0f - static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    // StitchRings counts rings of vertices, one more than the bands between them. By default 24 x
    // 16 quads would give 768 triangles; each of the 48 quads touching a pole loses one, leaving
    // 720.
    StitchRings(*m, 0, rings + 1, segments);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    const float r = AtLeast(radius, 1e-4f);
    // Radius 0.5 with height 2 leaves 0.5 here. Height 0.6 would give -0.2, which is raised to 0,
    // so the shape becomes a sphere of the full radius and is taller than asked.
    const float half = std::max(AtLeast(height, 1e-4f) * 0.5f - r, 0.0f);  // half the straight part
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    const float total = 2.0f * (half + r);
    // Top cap from the pole to the equator, then the bottom cap from its equator to the pole;
    // stitching the top's equator to the bottom's makes the straight side.
    for (int cap = 0; cap < 2; ++cap) {
        const float centerY = cap == 0 ? half : -half;
        for (int i = 0; i <= capRings; ++i) {
            // The top cap covers 0 to a quarter circle and the bottom cap continues to a half
            // circle, so the equator ring is made twice, once at each centre height.
            const float theta = glm::half_pi<float>() * (static_cast<float>(cap) +
                                                         static_cast<float>(i) / static_cast<float>(capRings));
            for (int s = 0; s <= segments; ++s) {
                const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
                const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                const glm::vec3 p = n * r + glm::vec3(0.0f, centerY, 0.0f);
                // v follows the real height, 0 at the bottom pole and 1 at the top, so the texture
                // is not stretched unevenly between caps and side.
                AddVertex(*m, p, n,
                          {static_cast<float>(s) / static_cast<float>(segments), (p.y + half + r) / total});
            }
        }
    }
    // The default 6 cap rings make 14 vertex rings, and the band between the seventh and eighth is
    // the straight side. When half is 0 those two rings coincide and AddTriangle drops the band.
    StitchRings(*m, 0, 2 * (capRings + 1), segments);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    const float r = AtLeast(radius, 1e-4f);
    const float h = AtLeast(height, 1e-4f) * 0.5f;
    segments = std::max(segments, 3);
    // Side: two rings with radial normals.
    for (int ring = 0; ring < 2; ++ring)
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::cos(phi), 0.0f, std::sin(phi));
            AddVertex(*m, n * r + glm::vec3(0.0f, ring == 0 ? h : -h, 0.0f), n,
                      {static_cast<float>(s) / static_cast<float>(segments), ring == 0 ? 1.0f : 0.0f});
        }
    StitchRings(*m, 0, 2, segments);
    // Caps: a centre and a ring each, facing up and down.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const glm::vec3 n(0.0f, cap == 0 ? 1.0f : -1.0f, 0.0f);
        // The caps cannot reuse the side's rings, whose normals point outwards rather than along
        // Y. By default that makes 50 side vertices plus 26 per cap, 102 in all.
        const uint32_t center = AddVertex(*m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(phi), sn = std::sin(phi);
            // Maps the rim to a circle of radius 0.5 around the texture's middle; phi = 0 lands on
            // (1, 0.5).
            AddVertex(*m, {c * r, y, sn * r}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
        }
        for (int s = 0; s < segments; ++s)
            AddTriangle(*m, center, center + 1 + static_cast<uint32_t>(s), center + 2 + static_cast<uint32_t>(s), n);
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(glm::vec2 size, int subdivisions) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    const glm::vec2 s(AtLeast(size.x, 1e-4f), AtLeast(size.y, 1e-4f));
    // The upper limit holds the grid to 1025 x 1025 vertices, about 1.05 million, and about 2.1
    // million triangles.
    const int n = std::clamp(subdivisions, 1, 1024);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const glm::vec2 t(static_cast<float>(x) / static_cast<float>(n), static_cast<float>(z) / static_cast<float>(n));
            AddVertex(*m, {(t.x - 0.5f) * s.x, 0.0f, (t.y - 0.5f) * s.y}, up, t);
        }
    // Each row along X serves as a ring of n segments, and the normals all point up, so every
    // square faces +Y.
    StitchRings(*m, 0, n + 1, n);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(glm::vec2 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    const glm::vec2 h = glm::vec2(AtLeast(size.x, 1e-4f), AtLeast(size.y, 1e-4f)) * 0.5f;
    // These corners run counter to the wanted facing: their cross product points along +Z, so
    // AddTriangle swaps both triangles to face -Z.
    AddQuad(*m, {-h.x, -h.y, 0.0f}, {h.x, -h.y, 0.0f}, {h.x, h.y, 0.0f}, {-h.x, h.y, 0.0f}, {0.0f, 0.0f, -1.0f});
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::FromTriangles(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices,
                                          bool smooth, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    // Both input checks finish before any array is filled, so a rejected mesh has its name and
    // nothing else.
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh \"{}\": {} indices is not a whole number of triangles; the mesh is left empty", m->name,
                   indices.size());
        return m;
    }
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size()) {
            Log::Error("Mesh \"{}\": index {} (at {}) is past the {} positions; the mesh is left empty", m->name,
                       indices[i], i, positions.size());
            return m;
        }
    if (smooth) {
        m->positions = positions;
        // The indices are kept as given, so the caller's winding decides which side is the front
        // and where the normals point.
        m->indices = indices;
        m->RecalculateNormals();
    } else {
        m->positions.reserve(indices.size());
        m->normals.reserve(indices.size());
        m->indices.reserve(indices.size());
        for (size_t t = 0; t < indices.size(); t += 3) {
            const glm::vec3& a = positions[indices[t]];
            const glm::vec3& b = positions[indices[t + 1]];
            const glm::vec3& c = positions[indices[t + 2]];
            glm::vec3 n = glm::cross(b - a, c - a);
            const float len = glm::length(n);
            // A triangle without area is kept here, with an upward normal in place of a division
            // by zero.
            n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
            for (const glm::vec3* p : {&a, &b, &c}) {
                // Taken before the position is pushed, so the size is the index this vertex is
                // about to get.
                m->indices.push_back(static_cast<uint32_t>(m->positions.size()));
                m->positions.push_back(*p);
                m->normals.push_back(n);
            }
        }
    }
    m->RecalculateBounds();
    return m;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // A triangle with a bad index is skipped, so this can run on arrays that Validate would
        // reject.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // Vertices that no triangle uses, or whose faces cancel out, get an upward normal so that
        // every normal has unit length.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    ++m_version;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        m_bounds = Aabb{};
        return;
    }
    // Starting from a point-sized box at the first position keeps a default box's extents out of
    // the result.
    m_bounds.min = m_bounds.max = positions[0];
    for (const glm::vec3& p : positions) m_bounds.Encapsulate(p);
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++m_version;
}

void Mesh::SetColor(const glm::vec4& c) {
    // Sized to the positions present now; vertices pushed by hand later need their own colours.
    colors.assign(positions.size(), c);
    ++m_version;
}

void Mesh::Append(const Mesh& other, const glm::vec3& offset, const glm::vec3& scale) {
    // Must be read before anything is appended: with 24 vertices already here, the other mesh's
    // index 0 becomes 24.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    // Either side's optional arrays carry over; the other side's vertices get defaults.
    const bool withUvs = !uvs.empty() || !other.uvs.empty();
    const bool withColors = !colors.empty() || !other.colors.empty();
    if (withUvs) uvs.resize(positions.size(), glm::vec2(0.0f));
    if (withColors) colors.resize(positions.size(), glm::vec4(1.0f));
    // Normals scale by the inverse to stay perpendicular to the surface: under scale (2, 1, 1),
    // (0.707, 0.707, 0) becomes (0.354, 0.707, 0) and normalises to (0.447, 0.894, 0). A zero axis
    // divides by 1 instead.
    const glm::vec3 inv(1.0f / (scale.x != 0.0f ? scale.x : 1.0f), 1.0f / (scale.y != 0.0f ? scale.y : 1.0f),
                        1.0f / (scale.z != 0.0f ? scale.z : 1.0f));
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(other.positions[i] * scale + offset);
        glm::vec3 n = i < other.normals.size() ? other.normals[i] * inv : glm::vec3(0.0f, 1.0f, 0.0f);
        const float len = glm::length(n);
        normals.push_back(len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f));
        if (withUvs) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : glm::vec2(0.0f));
        if (withColors) colors.push_back(i < other.colors.size() ? other.colors[i] : glm::vec4(1.0f));
    }
    // A negative scale mirrors the part: swap two corners so its faces still point outwards.
    const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
    for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        indices.push_back(base + other.indices[t]);
        // Scale (-1, 1, 1) stores triangle 0, 1, 2 as 0, 2, 1. Two negative axes amount to a
        // rotation, their product is positive, and the order stays.
        indices.push_back(base + other.indices[mirrored ? t + 2 : t + 1]);
        indices.push_back(base + other.indices[mirrored ? t + 1 : t + 2]);
    }
    MarkChanged();
}

std::string Mesh::Validate() const {
    // Returns at the first mismatch. Normals are required while uvs and colours may be empty, and
    // a mesh with no data at all passes.
    if (normals.size() != positions.size())
        return fmt::format("{} normals for {} positions", normals.size(), positions.size());
    if (!uvs.empty() && uvs.size() != positions.size())
        return fmt::format("{} uvs for {} positions", uvs.size(), positions.size());
    if (!colors.empty() && colors.size() != positions.size())
        return fmt::format("{} colours for {} positions", colors.size(), positions.size());
    if (indices.size() % 3 != 0) return fmt::format("{} indices is not a whole number of triangles", indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            return fmt::format("index {} (at {}) is past the {} positions", indices[i], i, positions.size());
    return {};
}

}  // namespace engine
