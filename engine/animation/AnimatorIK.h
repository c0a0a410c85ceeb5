// The animator's IK step, the last of its frame: OnIKPass(layer) on the entity's components
// for each layer that asks for an IK pass, then the look-at turn of the chest, neck and head
// towards a point. The look-at is set for one frame: the pass clears its weight, and the next
// frame puts the turned bones back before the pose is laid on.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <utility>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimatorController;
class Component;
class Entity;

class AnimatorIK {
public:
    // Notes the controller's layers with an IK pass. Allocates: bind time only.
    void Bind(const AnimatorController& controller);

    void LookAt(const glm::vec3& worldPosition) { m_lookAtPosition = worldPosition; }
    // Each weight is clamped to [0, 1]: weight 0 turns nothing; body is the chest's share of
    // the turn, head how much of the rest the neck and head take; clamp 0 lets them turn up to
    // 180 degrees, 1 not at all.
    void SetLookWeight(float weight, float bodyWeight, float headWeight, float clampWeight);

    // The IK pass: for each IK layer, OnIKPass(layer) on every enabled component of the entity
    // other than `self` that overrides it, then the look-at on `bones`, then the look-at
    // weight back to 0. `hooks` is the entity's component list as root motion left it (empty
    // to have it made again); it is left empty.
    void RunPass(Component& self, std::vector<Component*>& hooks, const BoneEntityTable& bones);
    // Puts back what the last look-at turned, before a new pose is laid on.
    void UndoLookAt();

private:
    void ApplyLookAt(const BoneEntityTable& bones);

    std::vector<int> m_ikLayers;  // layers with an IK pass
    glm::vec3 m_lookAtPosition{0.0f};
    float m_lookAtWeight = 0.0f;
    float m_lookAtBody = 0.0f;
    float m_lookAtHead = 1.0f;
    float m_lookAtClamp = 0.5f;
    std::array<std::pair<Ref<Entity>, glm::quat>, 3> m_lookAtSaved;  // chest, neck, head before the turn
    bool m_lookAtTurned = false;  // m_lookAtSaved holds something to put back
};

}  // namespace engine
