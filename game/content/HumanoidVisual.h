// A zombie's body made of primitive parts on the standard humanoid skeleton: pelvis, belly,
// chest, neck, head (with jaw, eyes and for some a scalp of hair), upper and lower arms and
// legs, hands and feet. Each part is a child entity named "<Bone>Mesh" of the bone entity it
// belongs to, placed in the bone's bind pose, so an animator posing the bones moves it, a
// ragdoll swinging a bone's body carries it, and a limb that is cut off (its bone entity
// hidden, or detached) takes exactly its own parts with it.
//
// Variants mix skin (grey-green, pale, jaundiced, bruised), shirt and trousers colours and
// hair; any int is a valid variant (it wraps). Meshes and materials are shared per world, so
// a hundred zombies cost a hundred sets of small entities and nothing more.
#pragma once

#include <glm/vec4.hpp>

#include "engine/animation/Skeleton.h"

namespace engine {
class Entity;
class World;
}  // namespace engine

struct HumanoidLook {
    glm::vec4 skin{1.0f};
    glm::vec4 shirt{1.0f};
    glm::vec4 trousers{1.0f};
    glm::vec4 hair{1.0f};
    bool hasHair = false;
};

class HumanoidVisual {
public:
    static constexpr int kVariants = 8;
    // A part's entity is its bone's name and this ("LeftLowerArmMesh"); every bone but the
    // shoulders has one, and the head part carries the eyes and the hair.
    static constexpr const char* kPartSuffix = "Mesh";

    // The look of a variant (wrapped into 0..kVariants-1).
    static HumanoidLook Look(int variant);
};

// Dresses the bone entities (from BuildSkeletonEntities) with the parts of `variant`.
// Bones missing from the table are skipped.
void BuildHumanoidVisual(engine::World& world, const engine::BoneEntityTable& bones, int variant);
// The same in a look of the caller's (the player's own body), with materials of its own.
void BuildHumanoidVisual(engine::World& world, const engine::BoneEntityTable& bones, const HumanoidLook& look);

// Holds both arms forward at shoulder height, the stance of a walking corpse, for figures that
// no animation poses.
void PoseArmsForward(const engine::BoneEntityTable& bones);

// The part entity of a bone ("<Bone>Mesh" under the bone entity), or null.
engine::Entity* HumanoidPart(const engine::BoneEntityTable& bones, engine::HumanBone bone);
