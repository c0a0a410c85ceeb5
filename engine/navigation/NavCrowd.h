// Private to engine/navigation: the agents of one world on a Detour crowd. It keeps the list of
// enabled NavAgents (on the mesh or waiting to be), plans their paths at once when asked (the
// crowd's own planner only replans), and steps the crowd once per frame, writing the agents'
// Transforms back. It outlives bakes: a new mesh gets a new dtCrowd and every agent is put
// back where it stood, its destination replanned.
#pragma once

#include <DetourCrowd.h>

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "engine/navigation/NavTypes.h"

namespace engine {

class NavAgent;
struct NavMeshData;

class NavCrowd {
public:
    static constexpr int kMaxPathPolys = 256;   // the crowd's corridor length
    static constexpr int kMaxStraight = 512;    // corners of a full straight path
    static constexpr int kAvoidanceType = 1;    // medium-quality velocity sampling
    static constexpr float kMinTriggerRadius = 0.001f;

    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // A new mesh (or none): the crowd is rebuilt for it and the agents placed again.
    void Attach(const NavMeshData* data, int maxAgents, float maxAgentRadius, const float* areaCosts,
                const glm::vec3& snapExtents);
    void Detach();
    bool Active() const { return m_crowd != nullptr; }
    void SetAreaCosts(const float* areaCosts);
    void SetSnapExtents(const glm::vec3& e) { m_snap = e; }

    void Register(NavAgent& a);
    void Unregister(NavAgent& a);
    int Registered() const { return static_cast<int>(m_agents.size()); }
    int OnMesh() const { return m_onMesh; }

    void Update(float dt);

    // Agent operations (the agent is registered).
    bool SetDestination(NavAgent& a, const glm::vec3& target);
    void ResetPath(NavAgent& a);
    bool Teleport(NavAgent& a, const glm::vec3& p);
    void SetNextPosition(NavAgent& a, const glm::vec3& p);
    // Straight path from the agent to its path's end into the scratch buffer; returns the count.
    int StraightPath(const NavAgent& a) const;
    const float* StraightPathVerts() const { return m_straight; }
    float FullRemaining(const NavAgent& a) const;

    // The crowd agent of a NavAgent on the mesh, else null.
    const dtCrowdAgent* Agent(const NavAgent& a) const;

private:
    struct FilterSlot {
        uint32_t mask = NavArea::kAllAreas;
        int users = 0;
    };

    dtCrowdAgent* EditableAgent(const NavAgent& a);
    const dtQueryFilter* FilterOf(const NavAgent& a) const;
    int AcquireFilter(uint32_t mask, const NavAgent& a);
    void ReleaseFilter(int slot);
    void ConfigureFilter(int slot);
    void FillParams(NavAgent& a, dtCrowdAgentParams& p) const;
    // Puts the agent on the mesh point nearest to p (off the mesh when there is none);
    // replans its destination.
    bool Place(NavAgent& a, const glm::vec3& p);
    void TakeOff(NavAgent& a);
    bool Plan(NavAgent& a, dtCrowdAgent& ag, const glm::vec3& target, bool logFailure);
    void PrepareStep(NavAgent& a, dtCrowdAgent& ag);
    void FinishStep(NavAgent& a, dtCrowdAgent& ag, float dt);
    void WriteTransform(NavAgent& a, const dtCrowdAgent& ag);
    void Turn(NavAgent& a, const dtCrowdAgent& ag, float dt);
    void RememberPositions();

    const NavMeshData* m_data = nullptr;
    dtCrowd* m_crowd = nullptr;
    float m_areaCosts[NavArea::kCount];
    glm::vec3 m_snap{2.0f, 2.0f, 2.0f};
    int m_maxAgents = 0;
    FilterSlot m_filters[DT_CROWD_MAX_QUERY_FILTER_TYPE];
    bool m_warnedFilters = false;
    std::vector<NavAgent*> m_agents;
    int m_onMesh = 0;
    bool m_slotFreed = false;
    uint64_t m_steps = 0;  // crowd steps so far (stamps the remaining-distance caches)
    dtPolyRef m_path[kMaxPathPolys];
    mutable float m_straight[kMaxStraight * 3];
    mutable unsigned char m_straightFlags[kMaxStraight];
    mutable dtPolyRef m_straightRefs[kMaxStraight];
};

}  // namespace engine
