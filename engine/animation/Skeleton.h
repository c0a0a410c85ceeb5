// Skeletons: a named bone hierarchy with a bind pose, the engine's standard humanoid (about a
// 1.8 m figure standing on its origin, facing +Z, arms out to the sides), and the builder that
// turns a skeleton into one child entity per bone so that animators can pose them and ragdolls
// can hang a collider and a rigid body on each.
//
// Bind rotations are identity: a clip's keyed rotation is the bone's whole local rotation.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class World;
class Entity;

// The humanoid rig's bones; the bone entities carry these names exactly.
enum class HumanBone : int {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    Jaw,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LastBone  // not a bone: the count, and "no such bone"
};

constexpr int kHumanBoneCount = static_cast<int>(HumanBone::LastBone);

// One bone entity per humanoid bone, indexed by HumanBone.
using BoneEntityTable = std::array<Ref<Entity>, kHumanBoneCount>;

class Skeleton {
public:
    struct Bone {
        std::string name;
        int parent = -1;  // index of an earlier bone, -1 for a root
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Appends a bone; `parent` must be an earlier index or -1. Returns its index, or -1 when
    // the name is empty or taken or the parent is out of range.
    int AddBone(std::string name, int parent, const glm::vec3& localPosition,
                const glm::quat& localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    int BoneCount() const { return static_cast<int>(m_bones.size()); }
    const Bone& GetBone(int i) const { return m_bones[static_cast<size_t>(i)]; }
    // -1 when no bone has that name.
    int FindBone(std::string_view name) const;

private:
    std::vector<Bone> m_bones;
};

class HumanoidSkeleton {
public:
    // The standard humanoid; bone i is HumanBone(i).
    static const Skeleton& Get();
    static std::string_view BoneName(HumanBone b);
    // HumanBone::LastBone when the name is not a humanoid bone.
    static HumanBone FindBone(std::string_view name);
    static HumanBone Parent(HumanBone b);  // LastBone for the hips
};

// Makes the humanoid's bone entities under `root` (the hips a child of the root, every other
// bone a child of its parent bone), each in its bind pose, and returns them by bone.
BoneEntityTable BuildSkeletonEntities(World& world, Entity* root);
// The same for any skeleton; the result is indexed like the skeleton's bones.
std::vector<Ref<Entity>> BuildSkeletonEntities(World& world, Entity* root, const Skeleton& skeleton);

}  // namespace engine
