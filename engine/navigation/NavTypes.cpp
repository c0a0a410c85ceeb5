// Helpers of the navigation value types: building bake input by hand, path length.
#include "engine/navigation/NavTypes.h"

#include <glm/geometric.hpp>

namespace engine {

namespace {
// An id outside 0..31 becomes Walkable (0), so -1 and 32 both give 0 and a stored byte can index a
// table of kCount areas.
uint8_t AreaByte(int area) { return static_cast<uint8_t>(area >= 0 && area < NavArea::kCount ? area : NavArea::kWalkable); }
}  // namespace

void NavGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int area) {
    // Triangles added before without areas are Walkable; fill them in so the new one lines up.
    areas.resize(static_cast<size_t>(TriangleCount()), static_cast<uint8_t>(NavArea::kWalkable));
    // Taken before the three pushes: with 6 vertices stored, the new triangle gets indices 6, 7,
    // 8. Vertices are not shared with earlier triangles.
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
    areas.push_back(AreaByte(area));
}

// Corners run so that both triangles face up (+y); they share the diagonal a-c, but each stores
// its own copies of those corners.
void NavGeometry::AddQuad(const glm::vec3& center, float sizeX, float sizeZ, int area) {
    const float hx = sizeX * 0.5f;
    const float hz = sizeZ * 0.5f;
    const glm::vec3 a = center + glm::vec3(-hx, 0.0f, -hz);
    const glm::vec3 b = center + glm::vec3(-hx, 0.0f, hz);
    const glm::vec3 c = center + glm::vec3(hx, 0.0f, hz);
    const glm::vec3 d = center + glm::vec3(hx, 0.0f, -hz);
    AddTriangle(a, b, c, area);
    AddTriangle(a, c, d, area);
}

void NavGeometry::AddBox(const glm::vec3& center, const glm::vec3& h, const glm::quat& rotation, int area) {
    // Same alignment as in AddTriangle, needed because the faces below write indices and areas
    // directly.
    areas.resize(static_cast<size_t>(TriangleCount()), static_cast<uint8_t>(NavArea::kWalkable));
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        vertices.push_back(center + rotation * local);
    }
    // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z.
    static const int kFaces[6][4] = {
        {0, 4, 6, 2},  // -x
        {1, 3, 7, 5},  // +x
        {0, 1, 5, 4},  // -y
        {2, 6, 7, 3},  // +y
        {0, 2, 3, 1},  // -z
        {4, 5, 7, 6},  // +z
    };
    // Each face is two triangles, hence the two area bytes pushed for its six indices.
    for (const auto& f : kFaces) {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
        areas.push_back(AreaByte(area));
        areas.push_back(AreaByte(area));
    }
    // The box's 12 triangles are the last ones: after 2 floor triangles the count is 14 and the
    // solid starts at 2.
    MarkSolidFrom(TriangleCount() - 12);
}

// A negative start, or one at or past the end, records nothing, so a stored run is never empty.
void NavGeometry::MarkSolidFrom(int firstTriangle) {
    const int count = TriangleCount() - firstTriangle;
    if (firstTriangle >= 0 && count > 0) solids.push_back(Solid{firstTriangle, count});
}

// With no corners or just one the loop does not run and the length is 0.
float NavPath::Length() const {
    float len = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
    return len;
}

}  // namespace engine
