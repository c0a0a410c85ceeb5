// The world's agents on a Detour crowd: placement, immediate path planning, the per-frame
// step (holds, braking, root-motion velocities) and writing the Transforms back.
#include "engine/navigation/NavCrowd.h"

#include <DetourCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshData.h"

namespace engine {

namespace {

// Runs the registered agents through one dtCrowd and keeps each agent's State in step with it.
// Attach builds the crowd for a mesh and places the agents again. Update places agents that came
// back or were moved, lets PrepareStep write the limits for this step, runs the crowd, then lets
// FinishStep apply overrides and write Transforms. Plan searches paths itself and fills the
// agent's corridor directly. Agents off the mesh stay in the list with crowdIndex -1. The path
// buffers are shared, so a result must be used before the next query.
constexpr float kMovedEpsilonSq = 1e-6f;  // a Transform moved by someone else: over 1 mm

glm::vec3 V(const float* p) { return glm::vec3(p[0], p[1], p[2]); }

float DistSq(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool Pending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Distance along the crowd's corner window; exact when the window reaches the path's end.
float CornerDistance(const dtCrowdAgent& ag, bool& exact, bool& crossesLink) {
    // With no corners the result is a distance of 0 that is not exact, which a caller must not
    // take for an arrival.
    exact = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    crossesLink = false;
    float d = 0.0f;
    const float* prev = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        const float* c = &ag.cornerVerts[i * 3];
        d += dtVdist(prev, c);
        prev = c;
        // Reported so that PrepareStep leaves the speed alone when a link lies ahead.
        if (ag.cornerFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) crossesLink = true;
    }
    return d;
}

// A held agent this close to the start of an off-mesh link would be launched over it by the
// crowd (which times the crossing by the agent's speed, 0 while held).
bool NearLinkStart(const dtCrowdAgent& ag, float radius) {
    if (ag.ncorners == 0) return false;
    // Only the last corner needs a look, because findCorners cuts its list at the first off-mesh
    // connection.
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) return false;
    // The crowd starts a crossing within 2.25 radii; 0.1 m is added as a margin. A radius of 0.4
    // gives 1.0 m.
    const float trigger = radius * 2.25f + 0.1f;
    return dtVdist2DSqr(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]) < trigger * trigger;
}

unsigned char BaseFlags(const NavAgent& a) {
    unsigned char f = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.settings.obstacleAvoidance) f |= DT_CROWD_OBSTACLE_AVOIDANCE;
    return f;
}

// Kept above 0 because the query ranges and the link trigger are multiples of it.
float AgentRadius(const NavAgent& a) { return std::max(a.settings.radius, 0.01f); }

// The reverse of WriteTransform: takes baseOffset off again to get the point on the mesh.
glm::vec3 BodyPosition(const NavAgent& a) {
    return a.GetTransform().Position() - glm::vec3(0.0f, a.settings.baseOffset, 0.0f);
}

const std::string& NameOf(const NavAgent& a) { return a.GetEntity().Name(); }

}  // namespace

NavCrowd::NavCrowd() {
    // A cost of 1 leaves path lengths unweighted until Attach or SetAreaCosts brings other values.
    for (float& c : m_areaCosts) c = 1.0f;
}

// dtFreeCrowd accepts null, so a detached crowd needs no test.
NavCrowd::~NavCrowd() { dtFreeCrowd(m_crowd); }

// ---------------------------------------------------------------------------------------------
// Mesh changes

void NavCrowd::RememberPositions() {
    for (NavAgent* a : m_agents) {
        NavAgent::State& st = a->m_state;
        const dtCrowdAgent* ag = Agent(*a);
        // The simulated position comes first, since with updatePosition off the Transform may be
        // somewhere else.
        st.lastPlacementTry = ag ? V(ag->npos) : BodyPosition(*a);
        // The index belongs to the crowd about to be freed, so it is dropped without a removeAgent
        // call.
        st.crowdIndex = -1;
        st.placementFailed = false;
        st.waitingForSlot = false;
        // The waiting destination is not lost: hasDestination and requested stay, and Place plans
        // from them.
        st.deferred = false;
    }
    m_onMesh = 0;
}

void NavCrowd::Attach(const NavMeshData* data, int maxAgents, float maxAgentRadius, const float* areaCosts,
                      const glm::vec3& snapExtents) {
    // Has to run before the free, as it reads the agents' positions out of the old crowd.
    RememberPositions();
    dtFreeCrowd(m_crowd);
    m_crowd = nullptr;
    m_data = data;
    m_snap = snapExtents;
    // Detach passes m_areaCosts itself, which makes this a harmless copy of each element onto
    // itself.
    for (int i = 0; i < NavArea::kCount; ++i) m_areaCosts[i] = areaCosts[i];
    if (!data) return;

    m_crowd = dtAllocCrowd();
    m_maxAgents = maxAgents;
    // The radius sets the cell size of the crowd's neighbour grid, so it must not reach 0.
    if (!m_crowd || !m_crowd->init(maxAgents, std::max(maxAgentRadius, 0.1f), data->mesh)) {
        Log::Error("Navigation: the crowd for {} agents could not be made; agents stay off the mesh", maxAgents);
        dtFreeCrowd(m_crowd);
        // A failed init ends in the same state as a detached crowd: agents stay registered and off
        // the mesh.
        m_crowd = nullptr;
        return;
    }
    // Velocity sampling: coarse for cheap crowds, finer configurations for later use.
    dtObstacleAvoidanceParams params;
    // Starts from the crowd's own defaults, so the fields not set below keep them.
    std::memcpy(&params, m_crowd->getObstacleAvoidanceParams(0), sizeof(params));
    params.velBias = 0.5f;
    params.adaptiveDivs = 5;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 1;
    m_crowd->setObstacleAvoidanceParams(0, &params);
    // Values carry over from one configuration to the next: this one differs from the first only
    // in depth, and the third keeps the 2 rings while raising divisions to 7 and depth to 3.
    params.adaptiveDepth = 2;
    m_crowd->setObstacleAvoidanceParams(1, &params);
    params.adaptiveDivs = 7;
    params.adaptiveDepth = 3;
    m_crowd->setObstacleAvoidanceParams(2, &params);

    // A new crowd comes with default filters, and the placements below search through them, so
    // they are set up first. Slots in use keep their mask and user count across crowds.
    ConfigureFilter(0);
    for (int i = 1; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i)
        if (m_filters[i].users > 0) ConfigureFilter(i);

    // Place also plans kept destinations again, on the new mesh.
    for (size_t i = 0; i < m_agents.size(); ++i) Place(*m_agents[i], m_agents[i]->m_state.lastPlacementTry);
}

// With null data Attach stops after freeing the old crowd; the costs and snap extents are handed
// back unchanged.
void NavCrowd::Detach() { Attach(nullptr, 0, 0.0f, m_areaCosts, m_snap); }

void NavCrowd::SetAreaCosts(const float* areaCosts) {
    for (int i = 0; i < NavArea::kCount; ++i) m_areaCosts[i] = areaCosts[i];
    // Corridors already planned are not searched again here. Slots without users are skipped
    // because AcquireFilter configures them when they are taken.
    ConfigureFilter(0);
    for (int i = 1; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i)
        if (m_filters[i].users > 0) ConfigureFilter(i);
}

// ---------------------------------------------------------------------------------------------
// Filters: one crowd filter per distinct area mask in use (slot 0 allows every area).

int NavCrowd::AcquireFilter(uint32_t mask, const NavAgent& a) {
    if (mask == NavArea::kAllAreas) return 0;
    // A slot with the same mask is looked for before a free one is taken, so agents with equal
    // masks share. The users test matters because a freed slot keeps its old mask.
    for (int i = 1; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i)
        if (m_filters[i].users > 0 && m_filters[i].mask == mask) {
            ++m_filters[i].users;
            return i;
        }
    for (int i = 1; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i)
        if (m_filters[i].users == 0) {
            m_filters[i].mask = mask;
            m_filters[i].users = 1;
            ConfigureFilter(i);
            return i;
        }
    if (!m_warnedFilters) {
        Log::Warn("Navigation: more than {} different agent area masks are in use; NavAgent '{}' walks every area",
                  DT_CROWD_MAX_QUERY_FILTER_TYPE - 1, NameOf(a));
        m_warnedFilters = true;
    }
    // With no slot left the agent gets the unrestricted filter rather than none.
    return 0;
}

void NavCrowd::ReleaseFilter(int slot) {
    // Slot 0 has no user count and is not given back.
    if (slot > 0 && m_filters[slot].users > 0) --m_filters[slot].users;
}

void NavCrowd::ConfigureFilter(int slot) {
    // Without a crowd the slot only remembers its mask; Attach configures the slots in use later.
    if (!m_crowd || !m_data) return;
    m_data->MakeFilter(slot == 0 ? NavArea::kAllAreas : m_filters[slot].mask, m_areaCosts,
                       *m_crowd->getEditableFilter(slot));
}

// Needs a crowd, so callers check m_crowd or hold a crowd agent first.
const dtQueryFilter* NavCrowd::FilterOf(const NavAgent& a) const { return m_crowd->getFilter(a.m_state.filterSlot); }

// ---------------------------------------------------------------------------------------------
// Registration and placement

void NavCrowd::Register(NavAgent& a) {
    NavAgent::State& st = a.m_state;
    // Remembering the slot lets Unregister remove the agent without a search.
    st.listIndex = static_cast<int>(m_agents.size());
    m_agents.push_back(&a);
    st.filterMask = a.settings.areaMask;
    st.filterSlot = AcquireFilter(a.settings.areaMask, a);
    st.crowdIndex = -1;
    st.hasDestination = false;
    st.deferred = false;
    st.overrideVelocity = false;
    st.placementFailed = false;
    st.waitingForSlot = false;
    // While the agent is off the mesh, Update tries again only once the body has left this point
    // or a slot it waits for comes free.
    st.lastPlacementTry = BodyPosition(a);
    if (m_crowd) Place(a, st.lastPlacementTry);
}

void NavCrowd::Unregister(NavAgent& a) {
    NavAgent::State& st = a.m_state;
    if (st.listIndex < 0) return;
    // Off the crowd before the filter slot is given back, so no crowd agent is left using a slot
    // that may change its mask.
    TakeOff(a);
    ReleaseFilter(st.filterSlot);
    st.filterSlot = 0;
    const size_t i = static_cast<size_t>(st.listIndex);
    // The last agent fills the gap, so the list order changes: removing slot 1 of 4 moves the
    // agent from slot 3 to slot 1. Removing the last one copies it onto itself, which is why its
    // own listIndex is set to -1 only afterwards.
    m_agents[i] = m_agents.back();
    m_agents[i]->m_state.listIndex = static_cast<int>(i);
    m_agents.pop_back();
    st.listIndex = -1;
    st.hasDestination = false;
    st.deferred = false;
    st.overrideVelocity = false;
}

void NavCrowd::TakeOff(NavAgent& a) {
    NavAgent::State& st = a.m_state;
    if (st.crowdIndex < 0) return;
    if (m_crowd) m_crowd->removeAgent(st.crowdIndex);
    st.crowdIndex = -1;
    --m_onMesh;
    // Tells the next Update that agents waiting for a slot may try again.
    m_slotFreed = true;
}

void NavCrowd::FillParams(NavAgent& a, dtCrowdAgentParams& p) const {
    NavAgent::State& st = a.m_state;
    std::memset(&p, 0, sizeof(p));
    p.radius = AgentRadius(a);
    p.height = std::max(a.settings.height, 0.01f);
    p.maxAcceleration = std::max(a.settings.acceleration, 0.0f);
    p.maxSpeed = std::max(a.settings.speed, 0.0f);
    // A radius of 0.4 looks 4.8 m around for neighbours and walls, and up to 12 m ahead for path
    // shortcuts.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 0.0f;
    p.updateFlags = BaseFlags(a);
    p.obstacleAvoidanceType = kAvoidanceType;
    p.queryFilterType = static_cast<unsigned char>(st.filterSlot);
    p.userData = &a;
    // The raw settings are remembered, not the clamped values, so PrepareStep compares like with
    // like; otherwise a negative acceleration would look changed at each step.
    st.pushedAcceleration = a.settings.acceleration;
    st.pushedRadius = a.settings.radius;
    st.pushedHeight = a.settings.height;
}

bool NavCrowd::Place(NavAgent& a, const glm::vec3& p) {
    NavAgent::State& st = a.m_state;
    // Stored before the outcome is known, so a failed search is not repeated each frame for a body
    // that stands still.
    st.lastPlacementTry = p;
    if (!m_crowd) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    m_data->query->findNearestPoly(&p.x, &m_snap.x, FilterOf(a), &ref, nearest);
    if (!ref) {
        // The agent is being put where there is no mesh, so its old place in the crowd no longer
        // holds.
        TakeOff(a);
        if (!st.placementFailed)
            Log::Warn("NavAgent '{}': no navigation mesh within ({}, {}, {}) m of ({:.2f}, {:.2f}, {:.2f}); it stays off the mesh",
                      NameOf(a), m_snap.x, m_snap.y, m_snap.z, p.x, p.y, p.z);
        st.placementFailed = true;
        st.waitingForSlot = false;
        return false;
    }
    // Removed and added again rather than moved, which starts it with no velocity and no old
    // corridor. Giving up its own slot first also means that moving an agent in a full crowd does
    // not fail for want of a slot.
    TakeOff(a);
    dtCrowdAgentParams params;
    FillParams(a, params);
    const int idx = m_crowd->addAgent(nearest, &params);
    if (idx < 0) {
        if (!st.waitingForSlot)
            Log::Error("Navigation crowd is full ({} agents): NavAgent '{}' stays off the mesh until one leaves", m_maxAgents,
                       NameOf(a));
        st.waitingForSlot = true;
        return false;
    }
    st.crowdIndex = idx;
    ++m_onMesh;
    st.placementFailed = false;
    st.waitingForSlot = false;
    st.remainingStamp = 0;
    dtCrowdAgent* ag = m_crowd->getEditableAgent(idx);
    // Puts the body on the mesh at once and records lastWritten, so the next Update does not take
    // this for a move by someone else.
    if (a.settings.updatePosition) WriteTransform(a, *ag);
    st.wasUpdatingPosition = a.settings.updatePosition;
    // The new crowd agent has no path. It is planned from the point as asked, not the earlier
    // snapped one, because the mesh may have changed since.
    if (st.hasDestination && !Plan(a, *ag, st.requested, true)) st.hasDestination = false;
    return true;
}

const dtCrowdAgent* NavCrowd::Agent(const NavAgent& a) const {
    if (!m_crowd || a.m_state.crowdIndex < 0) return nullptr;
    return m_crowd->getAgent(a.m_state.crowdIndex);
}

dtCrowdAgent* NavCrowd::EditableAgent(const NavAgent& a) {
    if (!m_crowd || a.m_state.crowdIndex < 0) return nullptr;
    return m_crowd->getEditableAgent(a.m_state.crowdIndex);
}

// ---------------------------------------------------------------------------------------------
// Paths

// Plans at once from where the agent stands and hands the corridor to the crowd as if its own
// planner had finished, so the agent has corners (and no pending path) straight away.
bool NavCrowd::Plan(NavAgent& a, dtCrowdAgent& ag, const glm::vec3& target, bool logFailure) {
    NavAgent::State& st = a.m_state;
    const dtQueryFilter* filter = FilterOf(a);
    dtNavMeshQuery* query = m_data->query;
    dtPolyRef endRef = 0;
    float endPos[3];
    // Failures from here down to setCorridor return before touching the corridor or the state, so
    // the agent goes on with what it was doing.
    query->findNearestPoly(&target.x, &m_snap.x, filter, &endRef, endPos);
    if (!endRef) {
        if (logFailure)
            Log::Warn("NavAgent '{}': destination ({:.2f}, {:.2f}, {:.2f}) has no navigation mesh within ({}, {}, {}) m; "
                      "destination not set",
                      NameOf(a), target.x, target.y, target.z, m_snap.x, m_snap.y, m_snap.z);
        return false;
    }
    if (ag.state == DT_CROWDAGENT_STATE_OFFMESH) {
        // Planned when the agent lands at the link's end.
        st.hasDestination = true;
        st.deferred = true;
        st.requested = target;
        st.destination = V(endPos);
        return true;
    }
    const dtPolyRef startRef = ag.corridor.getFirstPoly();
    if (ag.state == DT_CROWDAGENT_STATE_INVALID || !startRef) {
        if (logFailure) Log::Warn("NavAgent '{}': not on the navigation mesh; destination not set", NameOf(a));
        return false;
    }
    int n = 0;
    // A path longer than kMaxPathPolys comes back with its far end cut off and then counts as
    // partial below.
    const dtStatus status = query->findPath(startRef, endRef, ag.npos, endPos, filter, m_path, &n, kMaxPathPolys);
    if (dtStatusFailed(status) || n == 0) {
        if (logFailure)
            Log::Warn("NavAgent '{}': no path to ({:.2f}, {:.2f}, {:.2f}); destination not set", NameOf(a), target.x, target.y,
                      target.z);
        return false;
    }
    float corridorEnd[3];
    dtVcopy(corridorEnd, endPos);
    // When the goal cannot be reached, findPath returns the polygons leading closest to it, so a
    // last polygon other than endRef marks a partial path.
    const bool partial = m_path[n - 1] != endRef;
    // The corridor's end has to lie on its last polygon, so the goal is pulled back to the nearest
    // point there.
    if (partial) query->closestPointOnPoly(m_path[n - 1], endPos, corridorEnd, nullptr);
    ag.corridor.setCorridor(corridorEnd, m_path, n);
    // Makes the crowd gather the nearby wall segments again.
    ag.boundary.reset();
    ag.partial = partial;
    ag.targetRef = endRef;
    // The crowd keeps the real goal even for a partial path, so a later replan aims for it and not
    // for the shortened end.
    dtVcopy(ag.targetPos, endPos);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.targetReplanTime = 0.0f;
    // A valid target without a queue reference gives the crowd's own planner nothing to search
    // for.
    ag.targetState = DT_CROWDAGENT_TARGET_VALID;
    ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, DT_CROWDAGENT_MAX_CORNERS, query,
                                          filter);
    st.hasDestination = true;
    st.deferred = false;
    st.requested = target;
    st.destination = V(endPos);
    st.remainingStamp = 0;
    return true;
}

bool NavCrowd::SetDestination(NavAgent& a, const glm::vec3& target) {
    dtCrowdAgent* ag = EditableAgent(a);
    if (!ag) {
        Log::Warn("NavAgent '{}': SetDestination needs an agent on the navigation mesh ({}); destination not set", NameOf(a),
                  m_crowd ? "this one is off it" : "none is baked");
        return false;
    }
    return Plan(a, *ag, target, true);
}

void NavCrowd::ResetPath(NavAgent& a) {
    NavAgent::State& st = a.m_state;
    st.hasDestination = false;
    st.deferred = false;
    st.remainingStamp = 0;
    if (dtCrowdAgent* ag = EditableAgent(a)) {
        m_crowd->resetMoveTarget(st.crowdIndex);
        // resetMoveTarget leaves the corners and the partial flag as they were, and PrepareStep
        // would still read the corners.
        ag->ncorners = 0;
        ag->partial = false;
    }
}

bool NavCrowd::Teleport(NavAgent& a, const glm::vec3& p) {
    if (!m_crowd) {
        Log::Warn("NavAgent '{}': Teleport to ({:.2f}, {:.2f}, {:.2f}) needs a baked navigation mesh", NameOf(a), p.x, p.y, p.z);
        return false;
    }
    dtPolyRef ref = 0;
    float nearest[3];
    m_data->query->findNearestPoly(&p.x, &m_snap.x, FilterOf(a), &ref, nearest);
    // Tested before Place, which takes the agent off the mesh when nothing is near; this way a
    // failed teleport leaves it where it was.
    if (!ref) {
        Log::Warn("NavAgent '{}': Teleport to ({:.2f}, {:.2f}, {:.2f}) failed: no navigation mesh within ({}, {}, {}) m",
                  NameOf(a), p.x, p.y, p.z, m_snap.x, m_snap.y, m_snap.z);
        return false;
    }
    a.m_state.overrideVelocity = false;
    // Place searches again, this time from a point already on the mesh.
    return Place(a, V(nearest));
}

void NavCrowd::SetNextPosition(NavAgent& a, const glm::vec3& p) {
    dtCrowdAgent* ag = EditableAgent(a);
    if (!ag) {
        // An agent off the mesh has no corridor to move along, so the point is tried as a new
        // placement.
        Place(a, p);
        return;
    }
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;  // mid-link: the crossing owns the position
    // Slides along the surface from the current polygon and stops at its borders, so the agent may
    // end short of p.
    ag->corridor.movePosition(&p.x, m_data->query, FilterOf(a));
    dtVcopy(ag->npos, ag->corridor.getPos());
    a.m_state.remainingStamp = 0;
    if (a.settings.updatePosition) WriteTransform(a, *ag);
}

int NavCrowd::StraightPath(const NavAgent& a) const {
    const dtCrowdAgent* ag = Agent(a);
    if (!ag || ag->corridor.getPathCount() == 0) return 0;
    int n = 0;
    // Point 0 is the agent's position, and a path with more than kMaxStraight points is cut.
    m_data->query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                                    m_straight, m_straightFlags, m_straightRefs, &n, kMaxStraight, 0);
    return n;
}

float NavCrowd::FullRemaining(const NavAgent& a) const {
    const NavAgent::State& st = a.m_state;
    // Several questions within one step cost a single path query; methods that move the agent or
    // change its path set the stamp to 0.
    if (st.remainingStamp == m_steps + 1) return st.remainingCache;
    const int n = StraightPath(a);
    float d = 0.0f;
    for (int i = 1; i < n; ++i) d += dtVdist(&m_straight[(i - 1) * 3], &m_straight[i * 3]);
    st.remainingCache = d;
    st.remainingStamp = m_steps + 1;  // 0 stays "never"
    return d;
}

// ---------------------------------------------------------------------------------------------
// The step

void NavCrowd::PrepareStep(NavAgent& a, dtCrowdAgent& ag) {
    NavAgent::State& st = a.m_state;
    // The old slot is released first: when the slots are all taken, an agent that was the only
    // user of one can have it back for its new mask.
    if (a.settings.areaMask != st.filterMask) {
        ReleaseFilter(st.filterSlot);
        st.filterSlot = AcquireFilter(a.settings.areaMask, a);
        st.filterMask = a.settings.areaMask;
        ag.params.queryFilterType = static_cast<unsigned char>(st.filterSlot);
    }
    // Speed is not compared here because maxSpeed is written at each step below.
    if (a.settings.radius != st.pushedRadius || a.settings.height != st.pushedHeight ||
        a.settings.acceleration != st.pushedAcceleration) {
        ag.params.radius = AgentRadius(a);
        ag.params.height = std::max(a.settings.height, 0.01f);
        ag.params.maxAcceleration = std::max(a.settings.acceleration, 0.0f);
        ag.params.collisionQueryRange = ag.params.radius * 12.0f;
        ag.params.pathOptimizationRange = ag.params.radius * 30.0f;
        st.pushedRadius = a.settings.radius;
        st.pushedHeight = a.settings.height;
        st.pushedAcceleration = a.settings.acceleration;
    }

    float maxSpeed = std::max(a.settings.speed, 0.0f);
    bool held = st.stopped;
    bool closing = false;
    // During a replan the agent still walks the old corridor, so stopping and braking go on
    // applying.
    const bool following = ag.targetState == DT_CROWDAGENT_TARGET_VALID || (ag.targetReplan && Pending(ag));
    if (!held && st.hasDestination && !st.deferred && following) {
        bool exact = false;
        bool crossesLink = false;
        float remaining = CornerDistance(ag, exact, crossesLink);
        // A short sum may only mean that the window ends early. With a stopping distance of 5, a
        // window of 4 and 20 left in all, the agent would halt far too soon, so the whole path is
        // measured.
        if (!exact && remaining <= a.settings.stoppingDistance) {
            st.remainingStamp = 0;
            remaining = FullRemaining(a);
            exact = true;
        }
        // The last stretch is walked straight: avoidance keeps an agent off the walls, which
        // leaves it dithering short of an end point that lies against one.
        closing = exact && remaining < 2.0f * AgentRadius(a);
        if (remaining <= a.settings.stoppingDistance) {
            held = true;
        } else if (a.settings.autoBraking && a.settings.stoppingDistance > 0.0f && exact && !crossesLink) {
            // Brake at the agent's own acceleration so it halts at the stopping distance.
            const float brake =
                std::sqrt(2.0f * std::max(a.settings.acceleration, 0.01f) * (remaining - a.settings.stoppingDistance));
            // The speed follows sqrt(2 * acceleration * distance): at 8 m/s² with 0.25 m left it
            // is 2 m/s, and with 1 m left 4 m/s, above a top speed of 3.5. The floor of 5% of top
            // speed keeps the last centimetres from taking ever longer.
            maxSpeed = std::min(maxSpeed, std::max(brake, 0.05f * maxSpeed));
        }
    }
    // Rebuilt at each step, so the avoidance switched off below comes back once the agent is no
    // longer closing in or held.
    unsigned char flags = BaseFlags(a);
    if (closing) flags = static_cast<unsigned char>(flags & ~DT_CROWD_OBSTACLE_AVOIDANCE);
    float radius = AgentRadius(a);
    if (held) {
        // With a top speed of 0 the crowd brakes the agent at its own acceleration and keeps the
        // path.
        maxSpeed = 0.0f;
        flags = static_cast<unsigned char>(flags & ~DT_CROWD_OBSTACLE_AVOIDANCE);
        // The crowd's trigger distance scales with this radius, so a tiny one stops the crossing
        // from starting. The real radius returns at the first step without the hold.
        if (NearLinkStart(ag, radius)) radius = kMinTriggerRadius;
    }
    ag.params.maxSpeed = maxSpeed;
    ag.params.updateFlags = flags;
    ag.params.radius = radius;
    // Saved now because the crowd update moves npos.
    if (st.overrideVelocity) st.stepStart = V(ag.npos);
}

void NavCrowd::FinishStep(NavAgent& a, dtCrowdAgent& ag, float dt) {
    NavAgent::State& st = a.m_state;
    st.remainingStamp = 0;  // it moved
    if (st.overrideVelocity) {
        // The body's own motion (root motion) replaces the crowd's for this step, still kept
        // on the mesh.
        if (ag.state == DT_CROWDAGENT_STATE_WALKING) {
            // Measured from the start of the step, so the crowd's own movement does not add to it:
            // 1.5 m/s over 0.02 s ends 0.03 m from stepStart, unless the mesh border stops it.
            const glm::vec3 target = st.stepStart + st.velocityOverride * dt;
            ag.corridor.movePosition(&target.x, m_data->query, FilterOf(a));
            dtVcopy(ag.npos, ag.corridor.getPos());
            // Velocity() then reports the body's motion, and the crowd accelerates from it at the
            // next step.
            dtVcopy(ag.vel, &st.velocityOverride.x);
        }
        // Cleared in other states too, so an override given during a link crossing does not fire
        // after the landing.
        st.overrideVelocity = false;
    }
    // Comes after the override, so the search starts from where the agent really ended this step.
    if (st.deferred && ag.state == DT_CROWDAGENT_STATE_WALKING) {
        st.deferred = false;
        if (!Plan(a, ag, st.requested, true)) st.hasDestination = false;
    }
    if (ag.state == DT_CROWDAGENT_STATE_WALKING && ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.ncorners == 0) {
        // Just off a link (the crowd finds corners only at its next step) or at the end: know
        // the corners now, so the questions asked before the next step are answered right.
        ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, DT_CROWDAGENT_MAX_CORNERS,
                                              m_data->query, FilterOf(a));
    }
    // Written after the position changes above, so the body gets the final point of the step.
    if (a.settings.updatePosition) WriteTransform(a, ag);
    if (a.settings.updateRotation) Turn(a, ag, dt);
}

void NavCrowd::WriteTransform(NavAgent& a, const dtCrowdAgent& ag) {
    const glm::vec3 p(ag.npos[0], ag.npos[1] + a.settings.baseOffset, ag.npos[2]);
    a.GetTransform().SetPosition(p);
    a.m_state.lastWritten = p;
}

// Turns about the vertical towards the desired velocity, at most angularSpeed this step.
void NavCrowd::Turn(NavAgent& a, const dtCrowdAgent& ag, float dt) {
    const float dx = ag.nvel[0];
    const float dz = ag.nvel[2];
    // Below 1 mm/s there is no useful direction, and the body keeps its facing.
    if (dx * dx + dz * dz < 1e-6f) return;
    Transform& t = a.GetTransform();
    const glm::vec3 f = t.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // Angles are measured from +z towards +x. A body looking straight up or down has no heading,
    // so 0 is taken.
    const float current = (f.x * f.x + f.z * f.z) > 1e-8f ? std::atan2(f.x, f.z) : 0.0f;
    // Wrapped below to turn the short way: from 170 to -170 degrees the raw difference is -340,
    // which becomes +20.
    float delta = std::atan2(dx, dz) - current;
    constexpr float kPi = 3.14159265358979f;
    while (delta > kPi) delta -= 2.0f * kPi;
    while (delta < -kPi) delta += 2.0f * kPi;
    // At 120 degrees/s and a step of 0.02 s this allows 2.4 degrees.
    const float maxStep = glm::radians(std::max(a.settings.angularSpeed, 0.0f)) * dt;
    delta = std::clamp(delta, -maxStep, maxStep);
    // Built from the heading alone, so any pitch or roll of the body is dropped.
    t.SetRotation(glm::angleAxis(current + delta, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void NavCrowd::Update(float dt) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!m_crowd || !(dt > 0.0f)) return;
    ++m_steps;
    // Read and cleared before the loop, because Place sets the flag again when it takes an agent
    // off; those slots count at the next step.
    const bool slotFreed = m_slotFreed;
    m_slotFreed = false;
    for (size_t i = 0; i < m_agents.size(); ++i) {
        NavAgent& a = *m_agents[i];
        NavAgent::State& st = a.m_state;
        if (st.crowdIndex < 0) {
            // Off the mesh: try again once the body has moved, or a crowd slot came free.
            const glm::vec3 p = BodyPosition(a);
            if ((st.waitingForSlot && slotFreed) || DistSq(p, st.lastPlacementTry) > kMovedEpsilonSq) Place(a, p);
            if (st.crowdIndex < 0) continue;
        } else if (a.settings.updatePosition) {
            // Moved by someone else (a teleport, or root motion handing the body back).
            const glm::vec3 body = a.GetTransform().Position();
            // A switch just turned back on moves the agent to the body even when the body stands
            // at lastWritten, since the agent may have walked on without it.
            if (!st.wasUpdatingPosition || DistSq(body, st.lastWritten) > kMovedEpsilonSq) {
                Place(a, body - glm::vec3(0.0f, a.settings.baseOffset, 0.0f));
                if (st.crowdIndex < 0) continue;
            }
        }
        st.wasUpdatingPosition = a.settings.updatePosition;
        PrepareStep(a, *m_crowd->getEditableAgent(st.crowdIndex));
    }
    // Runs after the whole first loop, because the crowd moves its agents together and needs their
    // limits in place.
    m_crowd->update(dt, nullptr);
    for (size_t i = 0; i < m_agents.size(); ++i) {
        NavAgent& a = *m_agents[i];
        if (a.m_state.crowdIndex < 0) continue;
        FinishStep(a, *m_crowd->getEditableAgent(a.m_state.crowdIndex), dt);
    }
}

}  // namespace engine
