// Private to engine/navigation: a baked Detour mesh with its query object and the table that
// turns a 32-bit area mask into Detour's 16-bit polygon flags, and the Recast bake that makes
// one from triangles.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavTypes.h"

namespace engine {

struct NavMeshData {
    static constexpr int kMaxNodes = 2048;  // query search nodes
    static constexpr int kFlagBits = 16;

    NavMeshData() = default;
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;
    ~NavMeshData();

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    // Flag bit (a single bit) given to each area present in the mesh; 0 when absent.
    uint16_t areaFlag[NavArea::kCount] = {};
    // Areas that share each flag bit (several only past 16 areas).
    uint32_t flagAreas[kFlagBits] = {};
    int polygonCount = 0;
    int vertexCount = 0;
    int linkCount = 0;
    bool sharedFlags = false;

    // Polygon flags allowed by an area mask: a bit is allowed when every area sharing it is.
    uint16_t FlagsFor(uint32_t areaMask) const {
        uint16_t flags = 0;
        for (int b = 0; b < kFlagBits; ++b)
            if (flagAreas[b] != 0 && (flagAreas[b] & ~areaMask) == 0) flags = static_cast<uint16_t>(flags | (1u << b));
        return flags;
    }
    void MakeFilter(uint32_t areaMask, const float* areaCosts, dtQueryFilter& out) const {
        for (int a = 0; a < NavArea::kCount; ++a) out.setAreaCost(a, areaCosts[a]);
        out.setIncludeFlags(FlagsFor(areaMask));
        out.setExcludeFlags(0);
    }
};

// Builds a single-tile mesh. On failure returns null and says why in `error`.
std::unique_ptr<NavMeshData> BuildNavMeshData(const NavGeometry& geometry, const std::vector<NavOffMeshLink>& links,
                                              const NavBakeSettings& settings, std::string& error);

}  // namespace engine
