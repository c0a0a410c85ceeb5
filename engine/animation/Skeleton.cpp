// The standard humanoid's bone table and the bone-entity builder.
#include "engine/animation/Skeleton.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Holds the humanoid's bones as a fixed table and turns any skeleton into a tree of entities. The
// table's row order has to match the HumanBone enum, because names, parents and the returned
// entity table are all indexed by the enum's value. The shared skeleton is built from the table on
// first use, through the same AddBone checks as any other. Those checks put every parent before
// its children, which lets the entity builder work in one forward pass.
struct HumanBoneDef {
    const char* name;
    HumanBone parent;
    glm::vec3 offset;  // from the parent bone (the hips: from the character's origin)
};

// Marks a root in the table; HumanoidSkeleton::Get turns it into -1, the root mark that Skeleton
// uses.
constexpr HumanBone kNone = HumanBone::LastBone;

// A 1.8 m figure in a T-pose: hips at 0.95 m, head bone at 1.57 m (its top near 1.8 m), hands
// 0.86 m out to each side. Left is -X.
const HumanBoneDef kHumanBones[kHumanBoneCount] = {
    {"Hips", kNone, {0.0f, 0.95f, 0.0f}},
    {"Spine", HumanBone::Hips, {0.0f, 0.10f, 0.0f}},
    {"Chest", HumanBone::Spine, {0.0f, 0.20f, 0.0f}},
    {"Neck", HumanBone::Chest, {0.0f, 0.22f, 0.0f}},
    {"Head", HumanBone::Neck, {0.0f, 0.10f, 0.0f}},
    {"Jaw", HumanBone::Head, {0.0f, -0.02f, 0.07f}},
    {"LeftUpperLeg", HumanBone::Hips, {-0.09f, -0.06f, 0.0f}},
    {"LeftLowerLeg", HumanBone::LeftUpperLeg, {0.0f, -0.42f, 0.0f}},
    {"LeftFoot", HumanBone::LeftLowerLeg, {0.0f, -0.40f, 0.0f}},
    {"RightUpperLeg", HumanBone::Hips, {0.09f, -0.06f, 0.0f}},
    {"RightLowerLeg", HumanBone::RightUpperLeg, {0.0f, -0.42f, 0.0f}},
    {"RightFoot", HumanBone::RightLowerLeg, {0.0f, -0.40f, 0.0f}},
    {"LeftShoulder", HumanBone::Chest, {-0.04f, 0.19f, 0.0f}},
    {"LeftUpperArm", HumanBone::LeftShoulder, {-0.14f, 0.0f, 0.0f}},
    {"LeftLowerArm", HumanBone::LeftUpperArm, {-0.28f, 0.0f, 0.0f}},
    {"LeftHand", HumanBone::LeftLowerArm, {-0.25f, 0.0f, 0.0f}},
    {"RightShoulder", HumanBone::Chest, {0.04f, 0.19f, 0.0f}},
    {"RightUpperArm", HumanBone::RightShoulder, {0.14f, 0.0f, 0.0f}},
    {"RightLowerArm", HumanBone::RightUpperArm, {0.28f, 0.0f, 0.0f}},
    {"RightHand", HumanBone::RightLowerArm, {0.25f, 0.0f, 0.0f}},
};

}  // namespace

// Both checks come before the push, so a refused bone leaves the skeleton unchanged. BoneCount is
// still the new bone's own index at that point: with 3 bones the accepted parents are -1 to 2, so
// a bone can't be its own parent or point forward.
int Skeleton::AddBone(std::string name, int parent, const glm::vec3& localPosition, const glm::quat& localRotation) {
    if (name.empty() || FindBone(name) >= 0) return -1;
    if (parent < -1 || parent >= BoneCount()) return -1;
    m_bones.push_back(Bone{std::move(name), parent, localPosition, localRotation});
    return BoneCount() - 1;
}

int Skeleton::FindBone(std::string_view name) const {
    for (size_t i = 0; i < m_bones.size(); ++i)
        if (m_bones[i].name == name) return static_cast<int>(i);
    return -1;
}

const Skeleton& HumanoidSkeleton::Get() {
    static const Skeleton skeleton = [] {
        Skeleton s;
        // Each row needs a unique, non-empty name: a refused row would shift every later bone off
        // its HumanBone index.
        for (const HumanBoneDef& d : kHumanBones)
            s.AddBone(d.name, d.parent == kNone ? -1 : static_cast<int>(d.parent), d.offset);
        return s;
    }();
    return skeleton;
}

std::string_view HumanoidSkeleton::BoneName(HumanBone b) {
    const int i = static_cast<int>(b);
    if (i < 0 || i >= kHumanBoneCount) return {};
    return kHumanBones[i].name;
}

HumanBone HumanoidSkeleton::FindBone(std::string_view name) {
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (name == kHumanBones[i].name) return static_cast<HumanBone>(i);
    return HumanBone::LastBone;
}

// Gives LastBone for the hips and for an out-of-range value alike, so a walk up the hierarchy can
// stop at LastBone.
HumanBone HumanoidSkeleton::Parent(HumanBone b) {
    const int i = static_cast<int>(b);
    if (i < 0 || i >= kHumanBoneCount) return HumanBone::LastBone;
    return kHumanBones[i].parent;
}

std::vector<Ref<Entity>> BuildSkeletonEntities(World& world, Entity* root, const Skeleton& skeleton) {
    std::vector<Ref<Entity>> out(static_cast<size_t>(skeleton.BoneCount()));
    std::vector<Entity*> made(out.size(), nullptr);
    for (int i = 0; i < skeleton.BoneCount(); ++i) {
        const Skeleton::Bone& b = skeleton.GetBone(i);
        // The parent's entity already exists here, because AddBone accepts only earlier indices;
        // root bones hang under the entity passed in.
        Entity* parent = b.parent >= 0 ? made[static_cast<size_t>(b.parent)] : root;
        Entity* e = world.CreateEntity(b.name, parent);
        e->GetTransform().SetLocalPositionAndRotation(b.localPosition, b.localRotation);
        made[static_cast<size_t>(i)] = e;
        out[static_cast<size_t>(i)] = e->RefThis();
    }
    return out;
}

BoneEntityTable BuildSkeletonEntities(World& world, Entity* root) {
    const std::vector<Ref<Entity>> bones = BuildSkeletonEntities(world, root, HumanoidSkeleton::Get());
    BoneEntityTable table;
    for (int i = 0; i < kHumanBoneCount; ++i) table[static_cast<size_t>(i)] = bones[static_cast<size_t>(i)];
    return table;
}

}  // namespace engine
