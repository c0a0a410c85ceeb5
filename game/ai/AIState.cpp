// State base: root-motion forwarding and the two geometry helpers the states share.
#include "game/ai/AIState.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/ai/AIStateMachine.h"

namespace Morvane {

// Carries the animation's root motion over to the character and supplies sphere and angle
// geometry. OnAnimatorUpdated needs the owner set through SetStateMachine and does nothing before
// that; the two helpers are static and use no state.
void AIState::OnAnimatorUpdated() {
    if (!_stateMachine) return;
    engine::Animator* animator = _stateMachine->animator();
    if (!animator) return;
    const float dt = GetWorld().GetTime().DeltaTime();
    // The motion is divided by the frame time to make a velocity: 0.1 units in 0.02 seconds
    // becomes 5 per second. A frame of zero length would divide by zero.
    if (_stateMachine->useRootPosition() && dt > 0.0f)
        if (engine::NavAgent* agent = _stateMachine->navAgent()) agent->SetVelocity(animator->RootDeltaPosition() / dt);
    if (_stateMachine->useRootRotation()) _stateMachine->GetTransform().SetRotation(animator->RootRotation());
}

void AIState::ConvertSphereColliderToWorldSpace(const engine::SphereShape* col, glm::vec3& pos, float& radius) {
    pos = glm::vec3(0.0f);
    radius = 0.0f;
    if (!col) return;
    const engine::Transform& t = col->GetTransform();
    const glm::vec3 scale = t.WorldScale();
    pos = t.Position() + col->Center() * scale;
    // Absolute values keep a mirrored axis from giving a negative radius: radius 2 with scale (1,
    // -3, 2) gives 6.
    radius = col->Radius() * std::max(std::abs(scale.x), std::max(std::abs(scale.y), std::abs(scale.z)));
}

float AIState::FindSignedAngle(const glm::vec3& fromVector, const glm::vec3& toVector) {
    if (fromVector == toVector) return 0.0f;
    const float lf = glm::length(fromVector);
    const float lt = glm::length(toVector);
    // An angle to or from nothing has no meaning; the hit reaction takes it as straight ahead.
    if (lf <= 0.0f || lt <= 0.0f) return 0.0f;
    // Rounding can push the cosine of near-parallel vectors just past 1, where acos gives NaN.
    const float c = std::clamp(glm::dot(fromVector, toVector) / (lf * lt), -1.0f, 1.0f);
    const float angle = glm::degrees(std::acos(c));
    // From (0,0,1) to (1,0,0) the cross product is (0,1,0), so the result is +90; swapped, it is
    // -90.
    const float sign = glm::cross(fromVector, toVector).y >= 0.0f ? 1.0f : -1.0f;
    return angle * sign;
}

}  // namespace Morvane
