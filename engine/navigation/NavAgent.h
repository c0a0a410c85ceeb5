// A character that walks the world's navmesh as one agent of the crowd. Enabling the
// component puts it on the mesh at its Transform (within the mesh's snap extents); disabling
// takes it off the crowd, path and all. Each frame the crowd moves it towards its destination
// with speed, acceleration and avoidance of the other agents, and (with the switches on)
// writes the Transform: position on the mesh raised by baseOffset, and a turn about the
// vertical towards the desired velocity at angularSpeed.
//
// Root motion: with updatePosition off the agent still simulates (NextPosition moves) but the
// Transform is left to someone else; SetVelocity hands the crowd the body's own motion for the
// next step instead of the agent's steering. While updatePosition is on, a Transform moved by
// someone else (a teleport, or turning the switch back on after root motion) takes the agent
// with it.
//
// The settings are public values and may be changed at any time; the crowd picks
// them up on its next step.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>

#include "engine/core/Component.h"
#include "engine/navigation/NavTypes.h"

namespace engine {

class NavMesh;
class NavCrowd;

class NavAgent : public Component {
public:
    struct Settings {
        float speed = 3.5f;           // top speed (m/s)
        float angularSpeed = 120.0f;  // turn rate (degrees/s)
        float acceleration = 8.0f;    // m/s^2, also used to brake
        float stoppingDistance = 0.0f;  // halts this close (along the path) to the destination
        float radius = 0.4f;
        float height = 1.8f;
        float baseOffset = 0.0f;      // Transform height above the agent's point on the mesh
        uint32_t areaMask = NavArea::kAllAreas;
        bool autoBraking = true;      // slow down to halt at the stopping distance, not overshoot
        bool obstacleAvoidance = true;  // steer around the other agents
        bool updatePosition = true;
        bool updateRotation = true;
        bool operator==(const Settings&) const = default;
    };

    // A copy (a clone, a pooled copy) takes the settings and starts off the mesh.
    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    // Plans a path at once to the mesh point nearest to target (searched within the mesh's
    // snap extents), so PathPending() is false afterwards. Fails (false, a warning, the agent
    // keeps what it was doing) when the agent is not on the mesh or target has no mesh near
    // it.
    bool SetDestination(const glm::vec3& target);
    // Drops the path; the agent brakes to a halt.
    void ResetPath();
    // A stopped agent keeps its path but does not follow it (it brakes to a halt).
    bool IsStopped() const;
    void SetIsStopped(bool stopped);

    bool PathPending() const;
    // The path is being replanned by the crowd (its polygons changed); the old one is in use.
    bool IsPathStale() const;
    bool HasPath() const;
    // Invalid without a path.
    NavPathStatus PathStatus() const;
    // Along the path corners from the agent to the end of the path; infinity while there is no
    // path or it is pending.
    float RemainingDistance() const;
    // The destination on the mesh (the snapped point), or the agent's position without one.
    glm::vec3 Destination() const;
    // The next corner of the path (the agent's position without a path).
    glm::vec3 SteeringTarget() const;
    // Copies the path corners (the agent's position first) into out, at most max; returns the
    // count. No allocation.
    int GetPathCorners(glm::vec3* out, int max) const;
    // The same into a NavPath (keeps its capacity); status as PathStatus().
    void GetPath(NavPath& out) const;
    // A path from the agent's position with its area mask, without following it.
    bool FindPath(const glm::vec3& target, NavPath& out) const;

    // Actual velocity of the last step.
    glm::vec3 Velocity() const;
    // The velocity for the next step, in place of the agent's own steering (root motion).
    void SetVelocity(const glm::vec3& v);
    // The velocity the agent wants: along the path at its speed, after avoidance.
    glm::vec3 DesiredVelocity() const;

    // The agent's own simulated position on the mesh (the Transform, less baseOffset, while
    // updatePosition is on). Setting it moves the agent along the mesh towards p.
    glm::vec3 NextPosition() const;
    void SetNextPosition(const glm::vec3& p);
    // Teleports onto the mesh point nearest to p (velocity zeroed, the destination kept and
    // replanned). False, with a warning, when no mesh is near p.
    bool Teleport(const glm::vec3& p);

    bool IsOnNavMesh() const;
    bool IsOnOffMeshLink() const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class NavCrowd;

    // Runtime state: a copy of the component (a clone, a pooled copy) starts fresh.
    struct State {
        State() = default;
        State(const State&) : State() {}
        State& operator=(const State&) { return *this; }

        NavMesh* mesh = nullptr;   // set while registered
        int listIndex = -1;        // slot in the crowd's agent list
        int crowdIndex = -1;       // dtCrowd agent index; -1 while off the mesh
        int filterSlot = 0;        // crowd query filter for filterMask
        uint32_t filterMask = NavArea::kAllAreas;
        bool stopped = false;
        bool hasDestination = false;
        bool deferred = false;         // destination waits for the end of an off-mesh link
        glm::vec3 requested{0.0f};     // destination as asked
        glm::vec3 destination{0.0f};   // destination on the mesh
        bool overrideVelocity = false;
        glm::vec3 velocityOverride{0.0f};
        glm::vec3 stepStart{0.0f};     // position before the crowd step (for the override)
        glm::vec3 lastWritten{0.0f};   // Transform position last written or seen
        glm::vec3 lastPlacementTry{0.0f};
        bool placementFailed = false;  // logged once until placement succeeds
        bool waitingForSlot = false;   // the crowd was full
        bool wasUpdatingPosition = true;
        // What the crowd was last given.
        float pushedAcceleration = -1.0f;
        float pushedRadius = -1.0f;
        float pushedHeight = -1.0f;
        // RemainingDistance past the crowd's corner window, computed once per step.
        mutable uint64_t remainingStamp = 0;
        mutable float remainingCache = std::numeric_limits<float>::infinity();
    };
    State m_state;
};

}  // namespace engine
