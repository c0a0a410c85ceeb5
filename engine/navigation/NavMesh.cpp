// NavMesh: bakes and owns the world's Detour mesh, answers the queries, runs the crowd step in
// the Navigation phase and rebakes when a scene loads.
#include "engine/navigation/NavMesh.h"

#include <DetourCommon.h>

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavLink.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// Upper bound on the polygon corridor one query can return; a path that needs more is cut there,
// and FindPath then reports it as Partial.
constexpr int kMaxQueryPolys = 1024;
constexpr int kMaxQueryCorners = 1024;
constexpr int kRandomTries = 16;

glm::vec3 V(const float* p) { return glm::vec3(p[0], p[1], p[2]); }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Detour draws random numbers through a plain function pointer; the caller's generator is
// lent to it for the length of one query (main thread only).
Random* g_queryRandom = nullptr;
// Detour's callback has no user-data argument, so the generator comes from the global. Without a
// loan in force it yields 0.
float QueryRandom() { return g_queryRandom ? g_queryRandom->Value() : 0.0f; }

// Scope guard for g_queryRandom: the destructor clears the pointer on every return path, so it
// cannot outlive the caller's Random. Loans must not nest, because the inner one would leave the
// outer query with a null generator.
struct RandomLoan {
    explicit RandomLoan(Random& r) { g_queryRandom = &r; }
    ~RandomLoan() { g_queryRandom = nullptr; }
};

// Scratch buffers for the const queries (main thread only).
dtPolyRef g_polys[kMaxQueryPolys];
// Three floats (x, y, z) per corner. Each query overwrites these buffers, so results have to be
// copied out before the next one runs, as FindPath does into its NavPath.
float g_corners[kMaxQueryCorners * 3];
unsigned char g_cornerFlags[kMaxQueryCorners];
dtPolyRef g_cornerRefs[kMaxQueryCorners];

// FNV-1a over the bake input, to tell an unchanged scene from a changed one.
struct InputHash {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Vector(const std::vector<T>& v) {
        // The length goes in before the contents, so an element moving from the end of one vector
        // to the start of the next still changes the hash.
        const uint64_t n = v.size();
        Bytes(&n, sizeof(n));
        if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
    }
};

// Covers everything that shapes a bake: geometry, links and settings. The order of links and
// triangles counts too, so the same scene collected in another order reads as changed and is baked
// again.
uint64_t HashInput(const NavGeometry& g, const std::vector<NavOffMeshLink>& links, const NavBakeSettings& s) {
    InputHash h;
    h.Vector(g.vertices);
    h.Vector(g.indices);
    h.Vector(g.areas);
    h.Vector(g.solids);
    for (const NavOffMeshLink& l : links) {
        // Links are hashed field by field so that padding bytes inside NavOffMeshLink stay out of
        // the result.
        h.Bytes(&l.start, sizeof(l.start));
        h.Bytes(&l.end, sizeof(l.end));
        h.Bytes(&l.radius, sizeof(l.radius));
        h.Bytes(&l.bidirectional, sizeof(l.bidirectional));
        h.Bytes(&l.area, sizeof(l.area));
    }
    h.Bytes(&s, sizeof(s));
    return h.h;
}

}  // namespace

NavMesh::NavMesh(World& world) : m_world(world), m_crowd(std::make_unique<NavCrowd>()) {
    for (float& c : m_areaCosts) c = 1.0f;
    m_areaCosts[NavArea::kJump] = 2.0f;
    m_areaNames[NavArea::kWalkable] = "Walkable";
    m_areaNames[NavArea::kNotWalkable] = "Not Walkable";
    m_areaNames[NavArea::kJump] = "Jump";
    m_crowd->SetAreaCosts(m_areaCosts);
    m_crowd->SetSnapExtents(m_snapExtents);
    // The callback captures this, so the system must be removed before the object dies; the
    // destructor does that first.
    m_systemId = world.AddSystem(SystemPhase::Navigation, [this](World& w) { Update(w.GetTime().DeltaTime()); });
    m_sceneLoaded = world.GetScenes().Loaded.Subscribe([this](const std::string& scene) { OnSceneLoaded(scene); });
    // Made after its scene finished loading (first used by a later agent or query): catch up.
    const Scenes& scenes = world.GetScenes();
    // While a scene is still being built its Loaded event is yet to come and will trigger the
    // bake, so only a scene that is already active is handled here.
    if (scenes.BuildingScene().empty() && !scenes.ActiveScene().empty()) OnSceneLoaded(scenes.ActiveScene());
}

NavMesh::~NavMesh() {
    m_world.RemoveSystem(m_systemId);
    // The crowd holds a raw pointer to m_data, so it lets go here while the mesh is certainly
    // alive, whatever order the members are destroyed in.
    m_crowd->Detach();
}

// ---------------------------------------------------------------------------------------------
// Baking

bool NavMesh::Bake(const NavBakeSettings& settings) {
    NavGeometry g;
    int colliders = 0;
    if (!CollectColliderGeometry(g, colliders)) {
        Log::Error("Navigation bake failed: the world has no enabled navigation-static colliders");
        DropMesh();
        // The settings are kept even though nothing was baked, so the automatic bake at the next
        // scene load uses them.
        m_settings = settings;
        return false;
    }
    return BakeFrom(g, settings, fmt::format("{} colliders", colliders), true);
}

bool NavMesh::Bake(const NavGeometry& geometry, const NavBakeSettings& settings) {
    return BakeFrom(geometry, settings, fmt::format("{} triangles", geometry.TriangleCount()), false);
}

// Common end of both Bake overloads and of the scene-load bake. On failure the previous mesh is
// dropped rather than kept, so afterwards IsBaked tells whether this last bake worked.
// fromColliders decides whether a later scene load may keep or clear the result.
bool NavMesh::BakeFrom(const NavGeometry& geometry, const NavBakeSettings& settings, const std::string& source,
                       bool fromColliders) {
    m_settings = settings;
    // Re-arms the "not baked" warning, so it can appear once more after each bake attempt.
    m_warnedNotBaked = false;
    std::vector<NavOffMeshLink> links;
    CollectLinks(links);
    std::string error;
    std::unique_ptr<NavMeshData> data = BuildNavMeshData(geometry, links, settings, error);
    if (!data) {
        Log::Error("Navigation bake failed ({}): {}", source, error);
        DropMesh();
        return false;
    }
    Log::Info("Navigation mesh baked from {}: {} polygons, {} off-mesh links", source, data->polygonCount, data->linkCount);
    if (data->linkCount < static_cast<int>(links.size()))
        Log::Warn("Navigation bake: {} of {} off-mesh links start outside the mesh and were left out",
                  static_cast<int>(links.size()) - data->linkCount, links.size());
    if (data->sharedFlags)
        Log::Warn("Navigation bake: more than 16 areas in one mesh; the areas past the 16th share one filter bit");

    // The crowd leaves the old mesh before it is freed.
    std::unique_ptr<NavMeshData> old = std::move(m_data);
    m_data = std::move(data);
    // m_maxAgents and the agent radius reach the crowd only here, so a change to either waits for
    // the next bake.
    m_crowd->Attach(m_data.get(), m_maxAgents, m_settings.agentRadius, m_areaCosts, m_snapExtents);
    old.reset();
    m_bakedFromColliders = fromColliders;
    // Hashes the same three inputs that OnSceneLoaded gathers, which is what makes the two values
    // comparable.
    m_bakedInput = HashInput(geometry, links, settings);
    return true;
}

void NavMesh::DropMesh() {
    // The crowd must detach before the reset, since it still points into the mesh.
    m_crowd->Detach();
    m_data.reset();
    m_bakedFromColliders = false;
}

void NavMesh::Clear() {
    if (m_data) Log::Info("Navigation mesh cleared");
    DropMesh();
}

bool NavMesh::IsBaked() const { return m_data != nullptr; }
int NavMesh::PolygonCount() const { return m_data ? m_data->polygonCount : 0; }
int NavMesh::BakedLinkCount() const { return m_data ? m_data->linkCount : 0; }

int NavMesh::AddOffMeshLink(const glm::vec3& start, const glm::vec3& end, float radius, bool bidirectional, int area) {
    // Written as !(radius > 0) so that a NaN radius is refused as well.
    if (!Finite(start) || !Finite(end) || !(radius > 0.0f)) {
        Log::Warn("Navigation: off-mesh link refused (its ends must be finite points and its radius above 0, got {})", radius);
        return -1;
    }
    if (area < 0 || area >= NavArea::kCount || area == NavArea::kNotWalkable) {
        Log::Warn("Navigation: off-mesh link area {} cannot be walked; it uses \"Jump\"", area);
        area = NavArea::kJump;
    }
    // The link is only stored; it enters the mesh at the next bake. The returned value is its
    // index in m_links, or -1 when it was refused.
    m_links.push_back(NavOffMeshLink{start, end, radius, bidirectional, area});
    return static_cast<int>(m_links.size()) - 1;
}

void NavMesh::CollectLinks(std::vector<NavOffMeshLink>& out) const {
    // Links added from code come first, then those of enabled NavLink components, whose
    // world-space ends are computed at this moment.
    out = m_links;
    std::vector<NavLink*> placed;
    m_world.FindComponents<NavLink>(placed);
    for (NavLink* l : placed)
        if (l->IsEnabledInTree()) out.push_back(l->AsLink());
}

// Bakes for the new scene unless the input hash shows the current mesh would come out the same. A
// mesh made from geometry the caller supplied is replaced when the scene has navigation colliders,
// but left alone when it has none; a mesh baked from colliders is cleared in that case.
void NavMesh::OnSceneLoaded(const std::string& scene) {
    if (!m_autoBake) return;
    NavGeometry g;
    int colliders = 0;
    if (CollectColliderGeometry(g, colliders)) {
        std::vector<NavOffMeshLink> links;
        CollectLinks(links);
        if (m_data && m_bakedFromColliders && HashInput(g, links, m_settings) == m_bakedInput) {
            Log::Info("Scene '{}' loaded: navigation geometry unchanged, mesh kept", scene);
            return;
        }
        Log::Info("Scene '{}' loaded: baking the navigation mesh", scene);
        BakeFrom(g, m_settings, fmt::format("{} colliders", colliders), true);
    } else if (m_data && m_bakedFromColliders) {
        Log::Info("Scene '{}' has no navigation colliders: navigation mesh cleared", scene);
        DropMesh();
    }
}

// ---------------------------------------------------------------------------------------------
// Areas

void NavMesh::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= NavArea::kCount) {
        Log::Warn("Navigation: no area {} (areas are 0..{})", area, NavArea::kCount - 1);
        return;
    }
    // Detour's search estimates the remaining cost from straight-line distance, so a cost below 1
    // could make the estimate too high and the path no longer the cheapest. The negated comparison
    // also catches NaN.
    if (!(cost >= 1.0f) || !std::isfinite(cost)) {
        Log::Warn("Navigation: cost {} for area {} refused (costs are 1 or more)", cost, area);
        return;
    }
    m_areaCosts[area] = cost;
    // The crowd is told at once; the queries need no update because they build their filter from
    // m_areaCosts on every call.
    m_crowd->SetAreaCosts(m_areaCosts);
}

float NavMesh::GetAreaCost(int area) const {
    // 0 marks an index out of range, as no accepted cost is below 1.
    return area >= 0 && area < NavArea::kCount ? m_areaCosts[area] : 0.0f;
}

void NavMesh::SetAreaName(int area, std::string name) {
    if (area < 0 || area >= NavArea::kCount) {
        Log::Warn("Navigation: no area {} to name '{}'", area, name);
        return;
    }
    m_areaNames[area] = std::move(name);
}

const std::string& NavMesh::AreaName(int area) const {
    // The function returns a reference, so the empty name for a bad index needs static storage.
    static const std::string kNone;
    return area >= 0 && area < NavArea::kCount ? m_areaNames[area] : kNone;
}

int NavMesh::AreaFromName(std::string_view name) const {
    // Areas without a name hold an empty string, so an empty search would otherwise match the
    // first of them. With duplicate names the lowest index wins.
    if (name.empty()) return -1;
    for (int i = 0; i < NavArea::kCount; ++i)
        if (m_areaNames[i] == name) return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool NavMesh::WarnIfNotBaked(const char* what) const {
    // Returns true whenever there is no mesh, even when the warning was already logged, so callers
    // can use it as their early exit.
    if (m_data) return false;
    if (!m_warnedNotBaked) {
        Log::Warn("Navigation: {} with no navigation mesh baked", what);
        m_warnedNotBaked = true;
    }
    return true;
}

std::optional<NavHit> NavMesh::NearestPoint(const glm::vec3& pos, float maxDistance, uint32_t areaMask) const {
    if (WarnIfNotBaked("NearestPoint")) return std::nullopt;
    if (!Finite(pos) || !(maxDistance >= 0.0f)) return std::nullopt;
    dtQueryFilter filter;
    m_data->MakeFilter(areaMask, m_areaCosts, filter);
    // Keeps the search box from having zero size when maxDistance is 0; the distance test below
    // still applies the caller's exact limit.
    const float r = std::max(maxDistance, 1e-3f);
    const float ext[3] = {r, r, r};
    dtPolyRef ref = 0;
    float nearest[3];
    m_data->query->findNearestPoly(&pos.x, ext, &filter, &ref, nearest);
    if (!ref) return std::nullopt;
    NavHit hit;
    hit.position = V(nearest);
    hit.distance = glm::distance(pos, hit.position);
    // The search covers a box, whose corners lie farther away than maxDistance. With a limit of 1,
    // a point offset by (0.9, 0, 0.9) is inside the box but about 1.27 away, and is rejected here.
    if (hit.distance > maxDistance) return std::nullopt;
    unsigned char area = 0;
    m_data->mesh->getPolyArea(ref, &area);
    hit.area = area;
    return hit;
}

bool NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, uint32_t areaMask, NavPath& out) const {
    // Cleared before any check, so a failed call leaves an empty path and not the previous one.
    out.Clear();
    if (WarnIfNotBaked("FindPath")) return false;
    if (!Finite(from) || !Finite(to)) return false;
    dtQueryFilter filter;
    m_data->MakeFilter(areaMask, m_areaCosts, filter);
    dtNavMeshQuery& q = *m_data->query;
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    // Both ends are snapped to the mesh within m_snapExtents, so the corners start and end at the
    // snapped points, not at from and to.
    q.findNearestPoly(&from.x, &m_snapExtents.x, &filter, &startRef, startPos);
    q.findNearestPoly(&to.x, &m_snapExtents.x, &filter, &endRef, endPos);
    if (!startRef || !endRef) return false;
    int n = 0;
    if (dtStatusFailed(q.findPath(startRef, endRef, startPos, endPos, &filter, g_polys, &n, kMaxQueryPolys)) || n == 0)
        return false;
    // When the goal cannot be reached, Detour still succeeds with a corridor to the polygon it
    // found nearest the goal. For a corridor A, B, C and a goal on D, the last polygon differs
    // from endRef, so the end is moved to the closest point on C and the path is Partial.
    const bool partial = g_polys[n - 1] != endRef;
    if (partial) q.closestPointOnPoly(g_polys[n - 1], endPos, endPos, nullptr);
    int corners = 0;
    q.findStraightPath(startPos, endPos, g_polys, n, g_corners, g_cornerFlags, g_cornerRefs, &corners, kMaxQueryCorners, 0);
    for (int i = 0; i < corners; ++i) out.corners.push_back(V(&g_corners[i * 3]));
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

NavRayHit NavMesh::CastRay(const glm::vec3& from, const glm::vec3& to, uint32_t areaMask) const {
    NavRayHit r;
    r.hit = true;  // a ray that cannot start is blocked where it stands
    r.position = from;
    if (WarnIfNotBaked("CastRay")) return r;
    if (!Finite(from) || !Finite(to)) return r;
    dtQueryFilter filter;
    m_data->MakeFilter(areaMask, m_areaCosts, filter);
    dtNavMeshQuery& q = *m_data->query;
    dtPolyRef startRef = 0;
    float startPos[3];
    q.findNearestPoly(&from.x, &m_snapExtents.x, &filter, &startRef, startPos);
    if (!startRef) return r;
    float t = 0.0f;
    float normal[3] = {0.0f, 0.0f, 0.0f};
    int n = 0;
    q.raycast(startRef, startPos, &to.x, &filter, &t, normal, g_polys, &n, kMaxQueryPolys);
    const glm::vec3 start = V(startPos);
    // Detour leaves t at a huge value when the ray reaches its end, so anything up to 1 is a wall.
    // From x = 2 towards x = 10 with t = 0.25, the hit is at x = 2 + 8 * 0.25 = 4.
    r.hit = t <= 1.0f;
    glm::vec3 p = r.hit ? start + (to - start) * t : to;
    float h = p.y;
    // The raycast works in the xz plane, so the height is read from the last polygon crossed; if
    // that fails, the height on the straight line stays.
    if (n > 0 && dtStatusSucceed(q.getPolyHeight(g_polys[n - 1], &p.x, &h))) p.y = h;
    r.position = p;
    r.normal = r.hit ? V(normal) : glm::vec3(0.0f);
    // Measured from the snapped start, not from the caller's point.
    r.distance = glm::distance(start, p);
    return r;
}

std::optional<glm::vec3> NavMesh::RandomPoint(Random& rng, uint32_t areaMask) const {
    if (WarnIfNotBaked("RandomPoint")) return std::nullopt;
    dtQueryFilter filter;
    m_data->MakeFilter(areaMask, m_areaCosts, filter);
    RandomLoan loan(rng);
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(m_data->query->findRandomPoint(&filter, QueryRandom, &ref, pt)) || !ref) return std::nullopt;
    return V(pt);
}

// Tries up to kRandomTries times for a mesh point inside the circle and falls back to the snapped
// centre, so it gives no point only without a mesh, with bad arguments or with no mesh near the
// centre. A radius of 0 skips the loop and returns that centre.
std::optional<glm::vec3> NavMesh::RandomPointInRadius(const glm::vec3& center, float radius, Random& rng,
                                                      uint32_t areaMask) const {
    if (WarnIfNotBaked("RandomPointInRadius")) return std::nullopt;
    if (!Finite(center) || !(radius >= 0.0f)) return std::nullopt;
    dtQueryFilter filter;
    m_data->MakeFilter(areaMask, m_areaCosts, filter);
    dtNavMeshQuery& q = *m_data->query;
    dtPolyRef startRef = 0;
    float startPos[3];
    q.findNearestPoly(&center.x, &m_snapExtents.x, &filter, &startRef, startPos);
    if (!startRef) return std::nullopt;
    const glm::vec3 c = V(startPos);
    // Distance is taken in xz only, so on a slope the result can be farther than radius in 3D.
    auto within = [&](const float* p) {
        const float dx = p[0] - c.x, dz = p[2] - c.z;
        return dx * dx + dz * dz <= radius * radius;
    };
    RandomLoan loan(rng);
    for (int i = 0; i < kRandomTries && radius > 0.0f; ++i) {
        dtPolyRef ref = 0;
        float pt[3];
        if (dtStatusFailed(q.findRandomPointAroundCircle(startRef, startPos, radius, &filter, QueryRandom, &ref, pt)) || !ref)
            continue;
        if (within(pt)) return V(pt);
        // Detour picks a polygon touching the circle, then a point anywhere in it: try a point of
        // the disc on that polygon instead.
        const float a = rng.Value() * 6.2831853f;
        // The square root spreads points evenly over the disc's area: a draw of 0.25 gives half
        // the radius, and the inner half holds a quarter of the area.
        const float d = radius * std::sqrt(rng.Value());
        const float disc[3] = {c.x + std::cos(a) * d, c.y, c.z + std::sin(a) * d};
        float onPoly[3];
        // Moving the point onto the polygon can carry it out of the circle again, hence the second
        // test.
        if (dtStatusSucceed(q.closestPointOnPoly(ref, disc, onPoly, nullptr)) && within(onPoly)) return V(onPoly);
    }
    return c;  // the centre's own mesh point always qualifies
}

void NavMesh::SetSnapExtents(const glm::vec3& e) {
    if (!Finite(e) || !(e.x > 0.0f && e.y > 0.0f && e.z > 0.0f)) {
        Log::Warn("Navigation: snap extents ({}, {}, {}) refused (each must be above 0)", e.x, e.y, e.z);
        return;
    }
    // These are half sizes of the search box around a point. They apply at once to the queries
    // here and to the crowd, with no bake needed.
    m_snapExtents = e;
    m_crowd->SetSnapExtents(e);
}

void NavMesh::SetMaxAgents(int n) {
    if (n < 1 || n > 4096) {
        Log::Warn("Navigation: crowd size {} refused (1..4096)", n);
        return;
    }
    // Takes effect at the next bake, when the crowd is attached again.
    m_maxAgents = n;
}

int NavMesh::AgentsOnMesh() const { return m_crowd->OnMesh(); }
int NavMesh::RegisteredAgents() const { return m_crowd->Registered(); }

void NavMesh::Update(float dt) { m_crowd->Update(dt); }

// ---------------------------------------------------------------------------------------------
// Colliders

// Every enabled, active, non-trigger collider marked NavigationStatic(), as world triangles with
// its area; closed shapes (all but open meshes) are solids.
bool NavMesh::CollectColliderGeometry(NavGeometry& out, int& colliderCount) const {
    colliderCount = 0;
    out.Clear();
    std::vector<Collider*> colliders;
    m_world.FindComponents<Collider>(colliders);
    for (Collider* c : colliders) {
        if (!c->NavigationStatic() || c->IsTrigger() || !c->IsEnabledInTree()) continue;
        const int first = out.TriangleCount();
        c->AppendWorldTriangles(out.vertices, out.indices);
        // Drops an incomplete triangle at the end, so 11 indices become 9. Otherwise the next
        // collider's indices would be grouped into the wrong triangles.
        out.indices.resize(out.indices.size() / 3 * 3);
        int area = c->NavigationArea();
        if (area < 0 || area >= NavArea::kCount) {
            Log::Warn("Navigation: collider on '{}' has area {} (areas are 0..{}); baked as Walkable",
                      c->GetEntity().Name(), area, NavArea::kCount - 1);
            area = NavArea::kWalkable;
        }
        // resize fills only the new entries, keeping one area per triangle: going from 10
        // triangles to 14 gives the last four this collider's area and leaves the first ten as
        // they were.
        out.areas.resize(static_cast<size_t>(out.TriangleCount()), static_cast<uint8_t>(area));
        const auto* mesh = dynamic_cast<const MeshShape*>(c);
        if (!mesh || mesh->Convex()) out.MarkSolidFrom(first);
        // Colliders that added no triangles are not counted, so the function returns false when
        // none of them yields geometry.
        if (out.TriangleCount() > first) ++colliderCount;
    }
    return colliderCount > 0;
}

}  // namespace engine
