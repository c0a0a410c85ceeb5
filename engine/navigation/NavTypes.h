// Plain values of the navigation module: areas and their masks, bake input and settings, and
// the answers of the navmesh queries. No Recast or Detour type appears here.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// 32 navigation areas, ids 0..31. An area mask has bit i set when area i may be walked.
// Area 0 is plain ground, area 1 marks geometry that blocks but is never walked on (its
// triangles are obstacles), area 2 is the default area of off-mesh links (drops, jumps).
namespace NavArea {
constexpr int kWalkable = 0;
constexpr int kNotWalkable = 1;
constexpr int kJump = 2;
constexpr int kCount = 32;
constexpr uint32_t kAllAreas = 0xFFFFFFFFu;
constexpr uint32_t Bit(int area) { return area >= 0 && area < kCount ? (1u << area) : 0u; }
}  // namespace NavArea

// Triangle soup to bake from, in world space. `areas` holds one area per triangle; when it is
// shorter than the triangle count the missing ones are Walkable. Triangles may face either
// way: a surface is walkable by its slope, not by its winding.
//
// Solids: runs of triangles that close a solid body (a box, a sphere). Recast voxelises
// surfaces, so the floor inside a tall hollow shell would come out walkable; the bake fills
// each solid from its lowest to its highest surface, column by column, so nothing is walked
// inside it. Open geometry (a terrain mesh) is left unmarked.
struct NavGeometry {
    struct Solid {
        int firstTriangle = 0;
        int triangleCount = 0;
    };

    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle
    std::vector<uint8_t> areas;
    std::vector<Solid> solids;

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool Empty() const { return indices.size() < 3; }
    void Clear() {
        vertices.clear();
        indices.clear();
        areas.clear();
        solids.clear();
    }
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int area = NavArea::kWalkable);
    // A horizontal rectangle centred at `center` (a floor).
    void AddQuad(const glm::vec3& center, float sizeX, float sizeZ, int area = NavArea::kWalkable);
    // Marks the triangles from firstTriangle to the end as one solid.
    void MarkSolidFrom(int firstTriangle);
    // A closed box (12 triangles, a solid), optionally rotated about its centre.
    void AddBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                int area = NavArea::kWalkable);
};

// How the navmesh is voxelised and which agent it is cut for. The defaults suit a person in a
// yard-sized arena (tens of metres across): 15 cm cells, 0.4 m radius, 1.8 m tall, steps of
// 0.4 m, slopes up to 45 degrees. The whole arena is one tile.
struct NavBakeSettings {
    float cellSize = 0.15f;          // horizontal voxel size (m)
    float cellHeight = 0.1f;         // vertical voxel size (m)
    float agentRadius = 0.4f;        // walls are kept this far from the mesh edge (m)
    float agentHeight = 1.8f;        // clearance needed under a ceiling (m)
    float agentMaxClimb = 0.4f;      // highest step walked up (m)
    float agentMaxSlope = 45.0f;     // steepest walkable slope (degrees)
    int minRegionSize = 8;           // islands smaller than this many cells squared are dropped
    int mergeRegionSize = 20;        // regions smaller than this many cells squared are merged
    float edgeMaxLength = 12.0f;     // longest polygon edge along a wall (m)
    float edgeMaxError = 1.3f;       // how far a simplified wall may stray from the voxels (cells)
    float detailSampleDistance = 6.0f;  // detail mesh sample spacing (cells)
    float detailSampleMaxError = 1.0f;  // detail mesh height error (cell heights)
};

// An off-mesh link: a connection the mesh itself cannot express (a drop off a ledge, a jump).
// Both ends must lie within `radius` horizontally (and the climb height vertically) of the
// mesh. A one-way link is walked from start to end only.
struct NavOffMeshLink {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    float radius = 0.5f;
    bool bidirectional = true;
    int area = NavArea::kJump;
};

// The nearest point of the mesh to a query position.
struct NavHit {
    glm::vec3 position{0.0f};
    float distance = 0.0f;
    int area = NavArea::kWalkable;
};

enum class NavPathStatus { Complete, Partial, Invalid };

// A path as the corners of a string pulled along the mesh, start and end included. Partial:
// the target cannot be reached and the path ends at the mesh point nearest to it.
struct NavPath {
    std::vector<glm::vec3> corners;
    NavPathStatus status = NavPathStatus::Invalid;

    void Clear() {
        corners.clear();
        status = NavPathStatus::Invalid;
    }
    // Sum of the corner-to-corner distances.
    float Length() const;
};

// A ray walked along the mesh surface (as an agent would), from the mesh point under `from`
// towards `to`. hit: an edge of the mesh (a wall) stopped it before `to`; position and
// distance then tell where, normal is the wall's (horizontal). Without a hit, position is the
// end of the walk.
struct NavRayHit {
    bool hit = false;
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

}  // namespace engine
