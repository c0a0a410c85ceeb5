// The Recast bake: triangles are voxelised, the walkable voxels (by slope, clearance and step
// height) are shrunk by the agent radius, cut into regions and traced into polygons, and the
// polygons with their height detail and the off-mesh links become one Detour tile.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/navigation/NavMeshData.h"

namespace engine {

// The query refers to the mesh and therefore goes first. Both free functions ignore null, which
// lets BuildNavMeshData return early with only part of the object made. The tile's memory goes
// with the mesh, which was given ownership of it.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

namespace {

// With cells of 0.3 m this allows an input of about 614 m a side. It bounds the memory and time a
// bake can take.
constexpr int kMaxGridCells = 2048;  // per side of the voxel grid
// Detour's own limit for a polygon; it refuses to pack a tile with more.
constexpr int kVertsPerPoly = 6;

// Recast owns its intermediate objects through alloc/free pairs.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Runs on every return from BuildNavMeshData. Stages not reached are still null, which the
    // free functions accept.
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The comparisons are negated so that NaN fails them as well. Cell size and height are divisors
// later on, which is why 0 is refused. A slope of 90 degrees is left out because vertical walls
// would then count as walkable.
bool CheckSettings(const NavBakeSettings& s, std::string& error) {
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f)) {
        error = fmt::format("cell size {} and cell height {} must be above 0", s.cellSize, s.cellHeight);
        return false;
    }
    if (!(s.agentHeight > 0.0f) || !(s.agentRadius >= 0.0f) || !(s.agentMaxClimb >= 0.0f)) {
        error = fmt::format("agent height {} must be above 0, radius {} and climb {} not below 0", s.agentHeight,
                            s.agentRadius, s.agentMaxClimb);
        return false;
    }
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) {
        error = fmt::format("max slope {} must lie in [0, 90) degrees", s.agentMaxSlope);
        return false;
    }
    return true;
}

// Engine areas become Recast areas 1..32 (Recast's 0 is "not walkable"); steep triangles and
// "Not Walkable" ones are rasterised as obstacles only.
void ClassifyTriangles(const NavGeometry& g, float maxSlopeDeg, std::vector<unsigned char>& out, int& walkable) {
    const int n = g.TriangleCount();
    // Starts with every triangle unwalkable; the loop raises only those that pass all tests, so a
    // plain continue leaves an obstacle.
    out.assign(static_cast<size_t>(n), RC_NULL_AREA);
    walkable = 0;
    // A triangle's slope is judged by the upward part of its unit normal. For a limit of 45
    // degrees that must be at least about 0.707, so a 60 degree slope with 0.5 is an obstacle.
    const float minUp = std::cos(glm::radians(maxSlopeDeg));
    for (int t = 0; t < n; ++t) {
        // A list shorter than the triangles is allowed: those without an entry are Walkable, as
        // are those with an unknown area.
        int area = t < static_cast<int>(g.areas.size()) ? g.areas[static_cast<size_t>(t)] : NavArea::kWalkable;
        if (area < 0 || area >= NavArea::kCount) area = NavArea::kWalkable;
        if (area == NavArea::kNotWalkable) continue;
        const glm::vec3& a = g.vertices[static_cast<size_t>(g.indices[static_cast<size_t>(t) * 3 + 0])];
        const glm::vec3& b = g.vertices[static_cast<size_t>(g.indices[static_cast<size_t>(t) * 3 + 1])];
        const glm::vec3& c = g.vertices[static_cast<size_t>(g.indices[static_cast<size_t>(t) * 3 + 2])];
        const glm::vec3 cr = glm::cross(b - a, c - a);
        const float len = glm::length(cr);
        // A triangle without area has no normal, and dividing by its length would give NaN or
        // infinity.
        if (len <= 1e-12f) continue;  // degenerate
        // The absolute value makes the winding irrelevant: a face pointing down is judged like one
        // pointing up.
        if (std::fabs(cr.y) / len < minUp) continue;
        // Shifted by one to stay clear of the null area: id 0 is stored as 1 and id 31 as 32.
        // BuildNavMeshData shifts it back once the polygons exist.
        out[static_cast<size_t>(t)] = static_cast<unsigned char>(area + 1);
        ++walkable;
    }
}

// Each solid is voxelised on its own (same grid, its own footprint) and every column it
// touches is filled from its lowest to its highest voxel in the main heightfield. The fill is
// not walkable; its top merges with the solid's own top surface, which keeps its area.
bool FillSolids(rcContext& ctx, const NavGeometry& g, const rcConfig& cfg, rcHeightfield& hf, std::string& error) {
    std::vector<unsigned char> marks;
    for (const NavGeometry::Solid& solid : g.solids) {
        // A range that doesn't fit the triangle list is skipped rather than failing the bake,
        // since the indices below are read without further checks.
        if (solid.firstTriangle < 0 || solid.triangleCount <= 0 || solid.firstTriangle + solid.triangleCount > g.TriangleCount())
            continue;
        // Only x and z are tracked; the vertical extent is taken from the main grid further down.
        float lo[3] = {1e30f, 1e30f, 1e30f};
        float hi[3] = {-1e30f, -1e30f, -1e30f};
        for (int t = solid.firstTriangle; t < solid.firstTriangle + solid.triangleCount; ++t)
            for (int k = 0; k < 3; ++k) {
                const glm::vec3& v = g.vertices[static_cast<size_t>(g.indices[static_cast<size_t>(t) * 3 + k])];
                lo[0] = std::min(lo[0], v.x);
                lo[2] = std::min(lo[2], v.z);
                hi[0] = std::max(hi[0], v.x);
                hi[2] = std::max(hi[2], v.z);
            }
        // Footprint in cells of the main grid, clamped to it. With the grid starting at -10 and
        // cells of 0.5, a solid from -3.2 to 1.1 covers cells 13 to 22, so it is 10 cells wide.
        const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - cfg.bmin[0]) / cfg.cs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((lo[2] - cfg.bmin[2]) / cfg.cs)));
        const int x1 = std::min(cfg.width - 1, static_cast<int>(std::floor((hi[0] - cfg.bmin[0]) / cfg.cs)));
        const int z1 = std::min(cfg.height - 1, static_cast<int>(std::floor((hi[2] - cfg.bmin[2]) / cfg.cs)));
        if (x1 < x0 || z1 < z0) continue;
        const int w = x1 - x0 + 1;
        const int h = z1 - z0 + 1;
        // The small grid starts on a cell border of the main one and shares its base height and
        // cell sizes. Its columns and span heights can therefore be copied over with just an x0
        // and z0 offset.
        const float bmin[3] = {cfg.bmin[0] + x0 * cfg.cs, cfg.bmin[1], cfg.bmin[2] + z0 * cfg.cs};
        const float bmax[3] = {bmin[0] + w * cfg.cs, cfg.bmax[1], bmin[2] + h * cfg.cs};
        rcHeightfield* part = rcAllocHeightfield();
        if (!part || !rcCreateHeightfield(&ctx, *part, w, h, bmin, bmax, cfg.cs, cfg.ch)) {
            rcFreeHeightField(part);
            error = "out of memory for filling a solid";
            return false;
        }
        // Any area would do, since only the heights of these spans are read.
        marks.assign(static_cast<size_t>(solid.triangleCount), 1);
        rcRasterizeTriangles(&ctx, &g.vertices[0].x, static_cast<int>(g.vertices.size()),
                             &g.indices[static_cast<size_t>(solid.firstTriangle) * 3], marks.data(), solid.triangleCount,
                             *part, 0);
        for (int z = 0; z < h; ++z)
            for (int x = 0; x < w; ++x) {
                const rcSpan* s = part->spans[x + z * w];
                if (!s) continue;
                // Recast keeps the spans of a column sorted upwards, so the first one holds the
                // lowest voxel.
                const unsigned int bottom = s->smin;
                unsigned int top = s->smax;
                // Takes in every span of the column. A box with its bottom face at 4 to 5 and its
                // top face at 20 to 21 is filled from 4 to 21. Gaps in between are closed too, so
                // an overhang inside one solid leaves no room beneath it.
                for (; s; s = s->next) top = std::max(top, static_cast<unsigned int>(s->smax));
                // When spans merge and their tops lie within walkableClimb, Recast keeps the
                // larger area number. The null area is 0, so a walkable top surface wins over the
                // fill.
                rcAddSpan(&ctx, hf, x + x0, z + z0, static_cast<unsigned short>(bottom), static_cast<unsigned short>(top),
                          RC_NULL_AREA, cfg.walkableClimb);
            }
        // Freed for each solid, so only one extra grid is alive at a time.
        rcFreeHeightField(part);
    }
    return true;
}

}  // namespace

// Runs the whole bake in one pass. Each failure returns null with error filled in for the caller's
// log, and the geometry is checked up front because the later stages index into it unguarded. An
// unusable link is left out or given another area and never fails the bake.
std::unique_ptr<NavMeshData> BuildNavMeshData(const NavGeometry& g, const std::vector<NavOffMeshLink>& links,
                                              const NavBakeSettings& s, std::string& error) {
    if (!CheckSettings(s, error)) return nullptr;
    if (g.Empty()) {
        error = "no geometry to bake from";
        return nullptr;
    }
    if (g.indices.size() % 3 != 0) {
        error = fmt::format("{} triangle indices is not a multiple of 3", g.indices.size());
        return nullptr;
    }
    const int nverts = static_cast<int>(g.vertices.size());
    // Recast reads vertices through these indices without checking them, so a bad one has to be
    // stopped here.
    for (size_t i = 0; i < g.indices.size(); ++i)
        if (g.indices[i] < 0 || g.indices[i] >= nverts) {
            error = fmt::format("triangle {} uses vertex {} of {}", i / 3, g.indices[i], nverts);
            return nullptr;
        }
    // A single NaN or infinite vertex would spoil the bounds and with them the grid size.
    for (int i = 0; i < nverts; ++i)
        if (!Finite(g.vertices[static_cast<size_t>(i)])) {
            error = fmt::format("vertex {} is not a finite point", i);
            return nullptr;
        }

    std::vector<unsigned char> triAreas;
    int walkableTris = 0;
    ClassifyTriangles(g, s.agentMaxSlope, triAreas, walkableTris);
    // Stops before the costly voxel stages when no triangle could carry an agent.
    if (walkableTris == 0) {
        error = fmt::format("no walkable surface among {} triangles (all steeper than {} degrees or Not Walkable)",
                            g.TriangleCount(), s.agentMaxSlope);
        return nullptr;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // World sizes become whole cells, rounded against the agent: height and radius up, climb down.
    // With 0.25 high cells, a height of 1.8 gives 8 and a climb of 0.4 gives 1; with 0.3 wide
    // cells, a radius of 0.5 gives 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Recast wants region sizes as areas in cells, while the settings give a side length: 8
    // becomes 64.
    cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
    cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    // Below 0.9 the extra height samples are switched off by passing 0; from there on the setting
    // counts in cells, so 6 with 0.3 m cells samples every 1.8 m.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

    const float* verts = &g.vertices[0].x;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Recast puts a surface on the voxel top above it; starting the grid half a voxel low puts
    // every surface half a voxel up (not anywhere from 0 to 1), which the tile then takes off.
    cfg.bmin[1] -= 0.5f * cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Checked before the grid is allocated, so an oversized input costs an error message and not
    // the memory.
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        error = fmt::format("the input spans {:.0f} x {:.0f} m, {} x {} cells of {} m (at most {} a side); raise the cell size",
                            cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2], cfg.width, cfg.height, cfg.cs,
                            kMaxGridCells);
        return nullptr;
    }
    // A flat input still needs one cell of height for the voxels.
    cfg.bmax[1] += cfg.ch;
    // Recast rounds the grid size, so an input narrower than half a cell would come out as 0
    // cells.
    cfg.width = cfg.width < 1 ? 1 : cfg.width;
    cfg.height = cfg.height < 1 ? 1 : cfg.height;

    // False turns off Recast's own logging and timers; failures are reported through error.
    rcContext ctx(false);
    RecastParts p;
    p.solid = rcAllocHeightfield();
    if (!p.solid || !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the voxel grid";
        return nullptr;
    }
    // The last argument is the height difference within which merging spans keep the larger area
    // number, here one climbable step.
    if (!rcRasterizeTriangles(&ctx, verts, nverts, g.indices.data(), triAreas.data(), g.TriangleCount(), *p.solid,
                              cfg.walkableClimb)) {
        error = "rasterising the triangles failed";
        return nullptr;
    }
    // Has to come before the filters, which judge the free space above each span. Unfilled, a
    // hollow box could keep a walkable floor inside.
    if (!FillSolids(ctx, g, cfg, *p.solid, error)) return nullptr;
    // Lets an agent step onto low obstacles: an unwalkable span becomes walkable if its top is
    // within the climb of a walkable one below. The two filters after it then remove ledges and
    // places without headroom, including among the spans just raised.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);

    p.chf = rcAllocCompactHeightfield();
    // Turns from solid spans to the open space above them and links neighbouring cells that an
    // agent can step between; the stages below work on this form.
    if (!p.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.chf)) {
        error = "building the compact heightfield failed";
        return nullptr;
    }
    // "Not Walkable" geometry is never stood on, even lying flush with the floor (where the
    // voxels alone would call its top walkable).
    for (int t = 0; t < g.TriangleCount(); ++t) {
        // Reads the input areas and not triAreas, where steep triangles are unwalkable too; those
        // should not cut away the floor around them.
        const int area = t < static_cast<int>(g.areas.size()) ? g.areas[static_cast<size_t>(t)] : NavArea::kWalkable;
        if (area != NavArea::kNotWalkable) continue;
        float tri[9];
        float ymin = 1e30f, ymax = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = g.vertices[static_cast<size_t>(g.indices[static_cast<size_t>(t) * 3 + k])];
            tri[k * 3 + 0] = v.x;
            tri[k * 3 + 1] = v.y;
            tri[k * 3 + 2] = v.z;
            ymin = std::min(ymin, v.y);
            ymax = std::max(ymax, v.y);
        }
        // Clears the column over the triangle's footprint, from one cell below its lowest vertex
        // to the climb plus one cell above its highest. For a flat triangle at height 0 with 0.25
        // cells and a climb of 0.5, that is -0.25 to 0.75.
        rcMarkConvexPolyArea(&ctx, tri, 3, ymin - cfg.ch, ymax + s.agentMaxClimb + cfg.ch, RC_NULL_AREA, *p.chf);
    }
    // Comes after the marking above, so that agents also keep their radius away from Not Walkable
    // areas.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf)) {
        error = "shrinking the walkable area by the agent radius failed";
        return nullptr;
    }
    // The regions grow along the distance field, so it must be built first. The border size is 0
    // because the whole mesh is a single tile with no neighbours.
    if (!rcBuildDistanceField(&ctx, *p.chf) ||
        !rcBuildRegions(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "building the regions failed";
        return nullptr;
    }
    p.cset = rcAllocContourSet();
    if (!p.cset || !rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.cset)) {
        error = "tracing the region contours failed";
        return nullptr;
    }
    p.pmesh = rcAllocPolyMesh();
    if (!p.pmesh || !rcBuildPolyMesh(&ctx, *p.cset, cfg.maxVertsPerPoly, *p.pmesh)) {
        error = "building the polygons failed";
        return nullptr;
    }
    // Recast counts an empty result as success, for instance when every surface is narrower than
    // the agent.
    if (p.pmesh->npolys == 0) {
        error = fmt::format("no walkable surface left among {} triangles once the agent's radius {} m, height {} m "
                            "and climb {} m are applied",
                            g.TriangleCount(), s.agentRadius, s.agentHeight, s.agentMaxClimb);
        return nullptr;
    }
    // Polygons store vertex numbers in 16 bits and Detour refuses larger tiles; checking here
    // gives an error that says what to change.
    if (p.pmesh->nverts >= 0xffff) {
        error = fmt::format("{} polygon vertices is more than a tile holds; raise the cell size", p.pmesh->nverts);
        return nullptr;
    }
    p.dmesh = rcAllocPolyMeshDetail();
    if (!p.dmesh || !rcBuildPolyMeshDetail(&ctx, *p.pmesh, *p.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                           *p.dmesh)) {
        error = "building the height detail failed";
        return nullptr;
    }

    // The detail vertices sit a further voxel up (Recast adds one when it moves them to world
    // space); bring them down to the polygons' corrected height.
    for (int i = 0; i < p.dmesh->nverts; ++i) p.dmesh->verts[i * 3 + 1] -= 1.5f * cfg.ch;

    auto data = std::make_unique<NavMeshData>();

    // Flag bits for the areas in use, in order of first use; past 16 the last bit is shared.
    int nextBit = 0;
    // Returns the area's flag, claiming the next free bit on first use. The first area gets 0x1,
    // the second 0x2 and the sixteenth 0x8000; a seventeenth gets 0x8000 again and sets
    // sharedFlags.
    auto flagFor = [&](int area) -> uint16_t {
        if (data->areaFlag[area] != 0) return data->areaFlag[area];
        int bit = nextBit;
        if (bit >= NavMeshData::kFlagBits) {
            bit = NavMeshData::kFlagBits - 1;
            data->sharedFlags = true;
        } else {
            ++nextBit;
        }
        data->areaFlag[area] = static_cast<uint16_t>(1u << bit);
        // Remembers which areas stand behind each bit, which is needed to decide whether a mask
        // may use a shared one.
        data->flagAreas[bit] |= NavArea::Bit(area);
        return data->areaFlag[area];
    };
    for (int i = 0; i < p.pmesh->npolys; ++i) {
        // Engine ids go into the tile, because the filter costs are indexed by them and
        // SamplePosition returns the stored area as it is. Null cells form no polygons, so the
        // result is not negative.
        const int area = p.pmesh->areas[i] - 1;  // back to engine ids
        p.pmesh->areas[i] = static_cast<unsigned char>(area);
        p.pmesh->flags[i] = flagFor(area);
    }

    std::vector<float> linkVerts;
    std::vector<float> linkRad;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas;
    std::vector<unsigned char> linkDir;
    std::vector<unsigned int> linkIds;
    // The six arrays run in parallel and must grow together. Polygons have claimed their bits by
    // now, so link areas take what is left.
    for (size_t i = 0; i < links.size(); ++i) {
        const NavOffMeshLink& l = links[i];
        // Links from NavLink components come straight from their fields and haven't been through
        // the checks in AddOffMeshLink, so they are made here.
        if (!Finite(l.start) || !Finite(l.end) || !(l.radius > 0.0f)) continue;
        int area = l.area;
        if (area < 0 || area >= NavArea::kCount || area == NavArea::kNotWalkable) area = NavArea::kJump;
        linkVerts.insert(linkVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
        linkRad.push_back(l.radius);
        // A link in an area that no polygon has still needs a bit of its own, since a filter lets
        // nothing pass that has no flag.
        linkFlags.push_back(flagFor(area));
        linkAreas.push_back(static_cast<unsigned char>(area));
        linkDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        // The position in the caller's list, which stays right even when earlier links were
        // skipped.
        linkIds.push_back(static_cast<unsigned int>(i));
    }

    dtNavMeshCreateParams params{};
    params.verts = p.pmesh->verts;
    params.vertCount = p.pmesh->nverts;
    params.polys = p.pmesh->polys;
    params.polyAreas = p.pmesh->areas;
    params.polyFlags = p.pmesh->flags;
    params.polyCount = p.pmesh->npolys;
    params.nvp = p.pmesh->nvp;
    params.detailMeshes = p.dmesh->meshes;
    params.detailVerts = p.dmesh->verts;
    params.detailVertsCount = p.dmesh->nverts;
    params.detailTris = p.dmesh->tris;
    params.detailTriCount = p.dmesh->ntris;
    // Without links the pointers stay null from the initialiser above.
    params.offMeshConCount = static_cast<int>(linkRad.size());
    if (params.offMeshConCount > 0) {
        params.offMeshConVerts = linkVerts.data();
        params.offMeshConRad = linkRad.data();
        params.offMeshConFlags = linkFlags.data();
        params.offMeshConAreas = linkAreas.data();
        params.offMeshConDir = linkDir.data();
        params.offMeshConUserID = linkIds.data();
    }
    // These are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, p.pmesh->bmin);
    rcVcopy(params.bmax, p.pmesh->bmax);
    // Takes off the half voxel described at the grid setup. With 0.2 high cells and the lowest
    // floor at 0, the grid starts at -0.1 and the floor's voxel top lands at 0.1; lowering the
    // tile by another 0.1 brings it back to 0.
    params.bmin[1] -= 0.5f * cfg.ch;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree speeds up the box searches behind findNearestPoly.
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    // Packs copies of all arrays into one block, so the Recast parts and link vectors may go when
    // this function returns.
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        error = "packing the Detour tile failed";
        return nullptr;
    }
    data->mesh = dtAllocNavMesh();
    if (!data->mesh) {
        dtFree(navData);
        error = "out of memory for the navmesh";
        return nullptr;
    }
    // On success the flag hands the block to the mesh, which frees it in its destructor. On
    // failure it still belongs to this function and is freed here.
    if (dtStatusFailed(data->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);
        error = "Detour refused the baked tile";
        return nullptr;
    }
    data->query = dtAllocNavMeshQuery();
    // The node limit bounds the path search; when the nodes run out, Detour returns the best
    // partial path so far.
    if (!data->query || dtStatusFailed(data->query->init(data->mesh, NavMeshData::kMaxNodes))) {
        error = "out of memory for the navmesh query";
        return nullptr;
    }
    // The cast picks the const overload of getTile, the public one.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(data->mesh)->getTile(0);
    // Counts surface polygons only; Detour adds one more polygon to the tile for each link it
    // keeps.
    data->polygonCount = p.pmesh->npolys;
    data->vertexCount = p.pmesh->nverts;
    // Read back from the tile because Detour drops links that start outside it; BakeFrom compares
    // this with the number it collected.
    data->linkCount = tile && tile->header ? tile->header->offMeshConCount : 0;
    return data;
}

}  // namespace engine
