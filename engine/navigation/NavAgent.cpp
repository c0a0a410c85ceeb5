// NavAgent: the component's side of a crowd agent. State questions read the crowd agent
// directly; changes go through the world's NavCrowd.
#include "engine/navigation/NavAgent.h"

#include <DetourCommon.h>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

namespace {

// Answers questions about one agent from its dtCrowdAgent and passes path and position changes on
// to NavCrowd. OnEnabled stores the mesh and registers, OnDisabled unregisters and clears it, so
// m_state.mesh doubles as the enabled test; a null crowd agent then means enabled but off the
// mesh. HasPath rules out both cases, which is why the methods that test it first use the agent
// without another check. The stop flag and the velocity override are only stored here and take
// effect at the crowd's next step.
glm::vec3 V(const float* p) { return glm::vec3(p[0], p[1], p[2]); }

// These states run from the request of a target until the crowd's path search has an answer.
bool Pending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

void NavAgent::OnEnabled() {
    NavMesh& mesh = GetWorld().Module<NavMesh>();
    m_state.mesh = &mesh;
    mesh.m_crowd->Register(*this);
}

void NavAgent::OnDisabled() {
    // Nothing to undo when the agent is not registered.
    if (!m_state.mesh) return;
    m_state.mesh->m_crowd->Unregister(*this);
    m_state.mesh = nullptr;
}

bool NavAgent::SetDestination(const glm::vec3& target) {
    if (!m_state.mesh) {
        Log::Warn("NavAgent '{}': SetDestination on a disabled agent; destination not set", GetEntity().Name());
        return false;
    }
    return m_state.mesh->m_crowd->SetDestination(*this, target);
}

void NavAgent::ResetPath() {
    if (m_state.mesh)
        m_state.mesh->m_crowd->ResetPath(*this);
    else
        m_state.hasDestination = false;
}

bool NavAgent::IsStopped() const { return m_state.stopped; }
// PrepareStep reads the flag and holds the speed at 0; the destination and corridor stay, so
// clearing it resumes the walk.
void NavAgent::SetIsStopped(bool stopped) { m_state.stopped = stopped; }

bool NavAgent::PathPending() const {
    // A destination given while crossing a link has no path until the landing, whatever the
    // crowd's own target state says.
    if (m_state.deferred) return true;
    if (!m_state.mesh || !m_state.hasDestination) return false;
    const dtCrowdAgent* ag = m_state.mesh->m_crowd->Agent(*this);
    // The same states with targetReplan set mean an existing path is being refreshed, which
    // IsPathStale reports instead.
    return ag && Pending(*ag) && !ag->targetReplan;
}

bool NavAgent::IsPathStale() const {
    if (!m_state.mesh || !m_state.hasDestination) return false;
    const dtCrowdAgent* ag = m_state.mesh->m_crowd->Agent(*this);
    return ag && Pending(*ag) && ag->targetReplan;
}

bool NavAgent::HasPath() const {
    if (!m_state.mesh || !m_state.hasDestination) return false;
    const dtCrowdAgent* ag = m_state.mesh->m_crowd->Agent(*this);
    if (!ag) return false;
    // During a replan the old corridor is still followed, so it counts as a path.
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID || (Pending(*ag) && ag->targetReplan);
}

NavPathStatus NavAgent::PathStatus() const {
    if (!HasPath()) return NavPathStatus::Invalid;
    return m_state.mesh->m_crowd->Agent(*this)->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

// Sums the crowd's corner window when that reaches the end of the path, and otherwise measures the
// straight path through the whole corridor. The window holds only the next few corners, so on a
// long path its sum would be too short.
float NavAgent::RemainingDistance() const {
    if (!HasPath() || PathPending()) return kInfinity;
    const NavCrowd& crowd = *m_state.mesh->m_crowd;
    const dtCrowdAgent* ag = crowd.Agent(*this);
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        if (ag->ncorners == 0) return 0.0f;  // within a centimetre of the end
        if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) {
            float d = 0.0f;
            // From the agent at (0, 0, 0) over corners (3, 0, 0) and (3, 0, 4) the sum is 3 + 4 =
            // 7.
            const float* prev = ag->npos;
            for (int i = 0; i < ag->ncorners; ++i) {
                d += dtVdist(prev, &ag->cornerVerts[i * 3]);
                prev = &ag->cornerVerts[i * 3];
            }
            return d;
        }
    }
    return crowd.FullRemaining(*this);
}

glm::vec3 NavAgent::Destination() const { return m_state.hasDestination ? m_state.destination : NextPosition(); }

glm::vec3 NavAgent::SteeringTarget() const {
    if (HasPath()) {
        const dtCrowdAgent* ag = m_state.mesh->m_crowd->Agent(*this);
        if (ag->state == DT_CROWDAGENT_STATE_WALKING && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0)
            return V(ag->cornerVerts);
        // Mid-link or replanning: the next corner of the full path.
        const NavCrowd& crowd = *m_state.mesh->m_crowd;
        // Entry 0 is the agent's own position, so the next corner is entry 1, at float index 3.
        const int n = crowd.StraightPath(*this);
        if (n > 1) return V(&crowd.StraightPathVerts()[3]);
    }
    return NextPosition();
}

int NavAgent::GetPathCorners(glm::vec3* out, int max) const {
    if (!out || max <= 0 || !HasPath()) return 0;
    const NavCrowd& crowd = *m_state.mesh->m_crowd;
    // StraightPath fills a buffer shared by the crowd's agents, so the points are copied out
    // before another call can overwrite them.
    const int n = std::min(crowd.StraightPath(*this), max);
    const float* v = crowd.StraightPathVerts();
    for (int i = 0; i < n; ++i) out[i] = V(&v[i * 3]);
    return n;
}

void NavAgent::GetPath(NavPath& out) const {
    // Cleared before the status test, so an invalid result leaves no old corners behind.
    out.corners.clear();
    out.status = PathStatus();
    if (out.status == NavPathStatus::Invalid) return;
    const NavCrowd& crowd = *m_state.mesh->m_crowd;
    const int n = crowd.StraightPath(*this);
    const float* v = crowd.StraightPathVerts();
    for (int i = 0; i < n; ++i) out.corners.push_back(V(&v[i * 3]));
}

bool NavAgent::FindPath(const glm::vec3& target, NavPath& out) const {
    // A disabled agent can still ask: the mesh comes from the world, and NextPosition falls back
    // on the Transform.
    NavMesh* mesh = m_state.mesh ? m_state.mesh : GetWorld().FindModule<NavMesh>();
    if (!mesh) {
        out.Clear();
        Log::Warn("NavAgent '{}': FindPath before any navigation mesh exists", GetEntity().Name());
        return false;
    }
    return mesh->FindPath(NextPosition(), target, settings.areaMask, out);
}

glm::vec3 NavAgent::Velocity() const {
    const dtCrowdAgent* ag = m_state.mesh ? m_state.mesh->m_crowd->Agent(*this) : nullptr;
    return ag ? V(ag->vel) : glm::vec3(0.0f);
}

void NavAgent::SetVelocity(const glm::vec3& v) {
    m_state.velocityOverride = v;
    // Lasts for one step, since FinishStep clears it; root motion has to set it again each frame.
    // The separate flag lets a zero vector be a real override.
    m_state.overrideVelocity = true;
}

glm::vec3 NavAgent::DesiredVelocity() const {
    const dtCrowdAgent* ag = m_state.mesh ? m_state.mesh->m_crowd->Agent(*this) : nullptr;
    // nvel is the result of steering, which applies only while walking.
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return glm::vec3(0.0f);
    return V(ag->nvel);
}

glm::vec3 NavAgent::NextPosition() const {
    const dtCrowdAgent* ag = m_state.mesh ? m_state.mesh->m_crowd->Agent(*this) : nullptr;
    if (ag) return V(ag->npos);
    // Without a crowd agent the point is derived from the body: a Transform at y 2.0 with
    // baseOffset 0.5 gives y 1.5.
    return GetTransform().Position() - glm::vec3(0.0f, settings.baseOffset, 0.0f);
}

void NavAgent::SetNextPosition(const glm::vec3& p) {
    if (!m_state.mesh) {
        Log::Warn("NavAgent '{}': SetNextPosition on a disabled agent", GetEntity().Name());
        return;
    }
    m_state.mesh->m_crowd->SetNextPosition(*this, p);
}

bool NavAgent::Teleport(const glm::vec3& p) {
    if (!m_state.mesh) {
        Log::Warn("NavAgent '{}': Teleport on a disabled agent", GetEntity().Name());
        return false;
    }
    return m_state.mesh->m_crowd->Teleport(*this, p);
}

bool NavAgent::IsOnNavMesh() const {
    const dtCrowdAgent* ag = m_state.mesh ? m_state.mesh->m_crowd->Agent(*this) : nullptr;
    // An agent crossing a link still counts as on the mesh.
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavAgent::IsOnOffMeshLink() const {
    const dtCrowdAgent* ag = m_state.mesh ? m_state.mesh->m_crowd->Agent(*this) : nullptr;
    return ag && ag->state == DT_CROWDAGENT_STATE_OFFMESH;
}

}  // namespace engine
