// The animator's pose: the bone entities it poses (found by name under its entity at bind
// time, their local pose then taken as the rest pose), the humanoid bones among them, the
// sampling of every layer's weighted states into those bones, and the root motion the states
// give: worked out with the pose as this frame's delta, then handed to the entity's
// OnRootMotion hooks or applied to the entity itself.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/animation/Pose.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimatorController;
class AnimatorLayers;
class Component;
class Entity;
class Transform;

class AnimatorPose {
public:
    // Finds the controller's bones and the humanoid bones under `self` by name and takes the
    // found ones' current local pose as the rest pose; sizes the scratch. Allocates: bind
    // time only.
    void Bind(Entity& self, const AnimatorController& controller);

    // No root motion until the next Pose.
    void ClearDeltas() {
        m_deltaPosition = glm::vec3(0.0f);
        m_deltaRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // Lays the layers' weighted states over the rest pose, base layer first (each higher one
    // overriding or adding by its weight and mask), writes the result into the bone entities
    // and keeps the root motion of the frame: RootDeltaPosition turned into world space by `root`
    // (the animator's entity), RootDeltaRotation to apply after the entity's rotation. The layers
    // must be bound to `controller`, and this Bind made with it.
    void Pose(const AnimatorController& controller, const AnimatorLayers& layers, const Transform& root);
    // Hands the frame's root motion on: every enabled component of the entity other than
    // `self` that overrides OnRootMotion is called, and applies the deltas itself; with none,
    // and `applyToEntity`, the entity moves and turns by them. `hooks` is the caller's scratch
    // list: filled here with the entity's components, and left so for the IK pass unless a
    // hook ran (only a hook can add or remove a component; then it is emptied).
    void ApplyRootMotion(Component& self, bool applyToEntity, std::vector<Component*>& hooks) const;

    const glm::vec3& RootDeltaPosition() const { return m_deltaPosition; }
    const glm::quat& RootDeltaRotation() const { return m_deltaRotation; }
    // The bone entity for a humanoid bone as found at the last Bind (null if absent or gone).
    Entity* BoneEntity(HumanBone bone) const;
    const BoneEntityTable& HumanBones() const { return m_humanBones; }

private:
    std::vector<Ref<Entity>> m_boneEntities;  // per controller bone
    std::vector<glm::quat> m_restRot;
    std::vector<glm::vec3> m_restPos;
    std::vector<glm::quat> m_poseRot;  // scratch: the pose being built
    std::vector<glm::vec3> m_posePos;
    PoseAccumulator m_acc;
    BoneEntityTable m_humanBones;
    glm::vec3 m_deltaPosition{0.0f};
    glm::quat m_deltaRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
