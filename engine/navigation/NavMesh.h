// The world's navigation mesh and the crowd that walks on it (a world module). Recast bakes
// the mesh from the static colliders marked for navigation (or from a triangle soup), Detour
// answers the queries, and a crowd moves every NavAgent once per frame in the Navigation
// phase with the frame's scaled delta time (agents stand still at time scale 0).
//
// Areas: 32 ids with a traversal cost each (1 by default, 2 for "Jump"); every query takes a
// 32-bit area mask. Detour's polygon flags are only 16 bits, so the bake gives each area that
// occurs in the mesh its own flag bit and a mask is turned into flags over those areas (more
// than 16 different areas in one mesh share the last bit, which is then allowed only when all
// of its areas are).
//
// When a scene has loaded and the world holds enabled navigation-static colliders, the mesh is
// rebaked from them with the current settings (unless they, the links and the settings are
// exactly what it was baked from); a scene that leaves none clears a mesh that was baked from
// colliders. Code that moves the navigation geometry afterwards (placing the arena) calls Bake(). Queries before any bake fail cleanly (one warning until the next bake).
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/navigation/NavTypes.h"

namespace engine {

class NavAgent;
class NavCrowd;
class Random;
struct NavMeshData;

class NavMesh : public WorldModule {
public:
    static constexpr int kDefaultMaxAgents = 256;

    explicit NavMesh(World& world);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Bakes from every enabled, active collider with NavigationStatic() set (its
    // NavigationArea() gives the area of its triangles), plus the off-mesh links. Returns
    // whether a mesh with at least one polygon came out; on failure the old mesh is gone too
    // and the log says why. The settings are kept for the automatic bakes.
    bool Bake(const NavBakeSettings& settings);
    bool Bake() { return Bake(m_settings); }
    // Bakes from the given triangles, plus the off-mesh links.
    bool Bake(const NavGeometry& geometry, const NavBakeSettings& settings);
    // Drops the mesh; agents leave the crowd (they rejoin after the next bake).
    void Clear();
    bool IsBaked() const;
    const NavBakeSettings& Settings() const { return m_settings; }
    void SetSettings(const NavBakeSettings& s) { m_settings = s; }
    int PolygonCount() const;
    // Off-mesh links that made it into the baked mesh.
    int BakedLinkCount() const;
    // Whether a scene load rebakes from the colliders (on by default).
    void SetAutoBake(bool on) { m_autoBake = on; }
    bool AutoBake() const { return m_autoBake; }

    // Off-mesh links given by code; they take part in every later bake (NavLink components
    // are collected as well). Returns the link's index.
    int AddOffMeshLink(const glm::vec3& start, const glm::vec3& end, float radius = 0.5f, bool bidirectional = true,
                       int area = NavArea::kJump);
    void ClearOffMeshLinks() { m_links.clear(); }
    int OffMeshLinkCount() const { return static_cast<int>(m_links.size()); }

    // Area costs (>= 1; a path through an area costs its length times the cost). Taking effect
    // at once for queries and agents.
    void SetAreaCost(int area, float cost);
    float GetAreaCost(int area) const;
    // Names ("Walkable", "Not Walkable", "Jump"; others "" until named).
    void SetAreaName(int area, std::string name);
    const std::string& AreaName(int area) const;
    // -1 when no area has that name.
    int AreaFromName(std::string_view name) const;

    // Nearest mesh point within maxDistance of pos over the allowed areas.
    std::optional<NavHit> NearestPoint(const glm::vec3& pos, float maxDistance,
                                         uint32_t areaMask = NavArea::kAllAreas) const;
    // Path between the mesh points nearest to from and to (each looked for within
    // SnapExtents()). True when a path exists (Complete or Partial); false with status
    // Invalid when either end is off the mesh. `out` keeps its capacity.
    bool FindPath(const glm::vec3& from, const glm::vec3& to, uint32_t areaMask, NavPath& out) const;
    NavRayHit CastRay(const glm::vec3& from, const glm::vec3& to, uint32_t areaMask = NavArea::kAllAreas) const;
    // A random mesh point, uniform over the mesh's surface.
    std::optional<glm::vec3> RandomPoint(Random& rng, uint32_t areaMask = NavArea::kAllAreas) const;
    // A random mesh point within `radius` (horizontally) of the mesh point nearest to center,
    // reachable from it.
    std::optional<glm::vec3> RandomPointInRadius(const glm::vec3& center, float radius, Random& rng,
                                                 uint32_t areaMask = NavArea::kAllAreas) const;

    // Half extents of the box searched around a point that must be put on the mesh (agent
    // placement, Teleport, destinations, path ends). Default (2, 2, 2).
    void SetSnapExtents(const glm::vec3& halfExtents);
    const glm::vec3& SnapExtents() const { return m_snapExtents; }

    // Crowd capacity; a change takes effect at the next bake.
    void SetMaxAgents(int n);
    int MaxAgents() const { return m_maxAgents; }
    // Agents walking on the mesh right now / enabled agents (on the mesh or not).
    int AgentsOnMesh() const;
    int RegisteredAgents() const;

    // Engine use: the per-frame crowd step (the Navigation system calls it).
    void Update(float dt);

private:
    friend class NavAgent;

    bool BakeFrom(const NavGeometry& geometry, const NavBakeSettings& settings, const std::string& source,
                  bool fromColliders);
    void DropMesh();
    void CollectLinks(std::vector<NavOffMeshLink>& out) const;
    bool CollectColliderGeometry(NavGeometry& out, int& colliderCount) const;
    void OnSceneLoaded(const std::string& scene);
    bool WarnIfNotBaked(const char* what) const;

    World& m_world;
    NavBakeSettings m_settings;
    std::unique_ptr<NavMeshData> m_data;
    std::unique_ptr<NavCrowd> m_crowd;
    std::vector<NavOffMeshLink> m_links;
    float m_areaCosts[NavArea::kCount];
    std::string m_areaNames[NavArea::kCount];
    glm::vec3 m_snapExtents{2.0f, 2.0f, 2.0f};
    int m_maxAgents = kDefaultMaxAgents;
    bool m_autoBake = true;
    bool m_bakedFromColliders = false;
    uint64_t m_bakedInput = 0;  // hash of what the mesh was baked from
    mutable bool m_warnedNotBaked = false;
    int m_systemId = 0;
    EventToken m_sceneLoaded;
};

}  // namespace engine
