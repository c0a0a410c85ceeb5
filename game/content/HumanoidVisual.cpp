// The humanoid's parts: where each sits on its bone, its shape, and the per-world store of
// shared meshes and materials.
#include "game/content/HumanoidVisual.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"

namespace {

using engine::HumanBone;
using engine::Material;
using engine::Mesh;

// These counts size the colour tables and the material slots and serve as the moduli that pick a
// variant's colours, so changing one also reshuffles which colours existing variants wear.
constexpr int kSkins = 4;
constexpr int kShirts = 5;
constexpr int kTrousers = 4;

const glm::vec4 kSkin[kSkins] = {
    {0.46f, 0.54f, 0.42f, 1.0f},  // grey-green
    {0.66f, 0.68f, 0.64f, 1.0f},  // pale
    {0.62f, 0.58f, 0.38f, 1.0f},  // jaundiced
    {0.45f, 0.40f, 0.44f, 1.0f},  // bruised
};
const glm::vec4 kShirt[kShirts] = {
    {0.42f, 0.12f, 0.10f, 1.0f},  // stained red
    {0.16f, 0.22f, 0.34f, 1.0f},  // navy
    {0.33f, 0.36f, 0.22f, 1.0f},  // olive
    {0.62f, 0.60f, 0.54f, 1.0f},  // dirty white
    {0.36f, 0.26f, 0.18f, 1.0f},  // brown
};
const glm::vec4 kTrouser[kTrousers] = {
    {0.18f, 0.24f, 0.36f, 1.0f},  // denim
    {0.24f, 0.24f, 0.24f, 1.0f},  // grey
    {0.30f, 0.24f, 0.16f, 1.0f},  // brown
    {0.10f, 0.10f, 0.11f, 1.0f},  // black
};
// The size 2 is repeated in HumanoidParts::hair and in the v % 2 picks, so a third colour has to
// be added in all of those places.
const glm::vec4 kHair[2] = {{0.12f, 0.09f, 0.07f, 1.0f}, {0.38f, 0.34f, 0.28f, 1.0f}};

// The shapes, made once per world.
struct Shapes {
    std::shared_ptr<const Mesh> pelvis = Mesh::Box({0.30f, 0.16f, 0.19f});
    std::shared_ptr<const Mesh> belly = Mesh::Box({0.28f, 0.22f, 0.17f});
    std::shared_ptr<const Mesh> chest = Mesh::Box({0.38f, 0.25f, 0.21f});
    std::shared_ptr<const Mesh> neck = Mesh::Cylinder(0.05f, 0.12f, 10);
    std::shared_ptr<const Mesh> head = Mesh::Sphere(0.11f, 16, 12);
    std::shared_ptr<const Mesh> jaw = Mesh::Box({0.12f, 0.05f, 0.10f});
    std::shared_ptr<const Mesh> eye = Mesh::Sphere(0.018f, 8, 6);
    std::shared_ptr<const Mesh> hair = Mesh::Sphere(0.115f, 16, 8);
    std::shared_ptr<const Mesh> upperLeg = Mesh::Capsule(0.075f, 0.46f, 10, 3);
    std::shared_ptr<const Mesh> lowerLeg = Mesh::Capsule(0.06f, 0.42f, 10, 3);
    std::shared_ptr<const Mesh> foot = Mesh::Box({0.10f, 0.07f, 0.24f});
    std::shared_ptr<const Mesh> upperArm = Mesh::Capsule(0.055f, 0.30f, 10, 3);
    std::shared_ptr<const Mesh> lowerArm = Mesh::Capsule(0.045f, 0.28f, 10, 3);
    std::shared_ptr<const Mesh> hand = Mesh::Box({0.10f, 0.04f, 0.08f});
};

// Makes a new material on every call. Sharing happens one level up, in HumanoidParts::Get.
std::shared_ptr<Material> Cloth(const glm::vec4& c, float gloss) {
    std::shared_ptr<Material> m = Material::Create("Standard", c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// Shared meshes and materials of one world's humanoids (materials by colour index, made on
// first use).
class HumanoidParts : public engine::WorldModule {
public:
    explicit HumanoidParts(engine::World&) {}

    Shapes shapes;
    std::array<std::shared_ptr<Material>, kSkins> skin;
    std::array<std::shared_ptr<Material>, kShirts> shirt;
    std::array<std::shared_ptr<Material>, kTrousers> trousers;
    std::array<std::shared_ptr<Material>, 2> hair;
    std::shared_ptr<Material> eyes;

    // Returns the slot's material, creating it on first use. The index is not checked, so callers
    // reduce it modulo the table size first. The gloss counts only on the call that fills the
    // slot; later calls get the material as it was made. The result refers to the slot itself, not
    // to a copy.
    template <size_t N>
    static const std::shared_ptr<Material>& Get(std::array<std::shared_ptr<Material>, N>& slot, const glm::vec4* colors,
                                                int i, float gloss) {
        std::shared_ptr<Material>& m = slot[static_cast<size_t>(i)];
        if (!m) m = Cloth(colors[i], gloss);
        return m;
    }
    // One material serves every pair of eyes in the world, including those of bodies built from a
    // caller's own look, so a change to it shows on all of them.
    const std::shared_ptr<Material>& Eyes() {
        if (!eyes) {
            eyes = Cloth({0.9f, 0.85f, 0.5f, 1.0f}, 0.6f);
            eyes->SetColor("_EmissionColor", {0.55f, 0.5f, 0.2f, 1.0f});
        }
        return eyes;
    }
};

// Brings any int into 0..n-1. In C++ the remainder keeps the sign of v, so -1 % 8 is -1; adding 8
// gives 7, and the second remainder brings sums of 8 or more back into range.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

// Hangs one mesh under a bone, with the offset and rotation in the bone's own space. The name is
// built from the bone's name and kPartSuffix, which is how HumanoidPart finds it again.
engine::Entity* Part(engine::World& world, engine::Entity* bone, std::shared_ptr<const Mesh> mesh,
                     const std::shared_ptr<Material>& material, const glm::vec3& offset,
                     const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    engine::Entity* e = world.CreateEntity(bone->Name() + HumanoidVisual::kPartSuffix, bone);
    e->GetTransform().SetLocalPositionAndRotation(offset, rotation);
    e->Add<engine::MeshView>(std::move(mesh), material);
    return e;
}

// Gives null for a bone with no entity. The index is not checked here, so the caller must pass a
// bone that the table covers.
engine::Entity* Bone(const engine::BoneEntityTable& bones, HumanBone b) {
    return bones[static_cast<size_t>(b)].Get();
}

}  // namespace

// Variant 5, for example, takes skin 1 (pale), shirt (15 + 1) % 5 = 1 (navy) and trousers (25 + 2)
// % 4 = 3 (black), and has no hair since 5 % 3 is 2. Skin and trousers repeat after four variants,
// but the shirt has then moved on by two, so all eight looks differ.
HumanoidLook HumanoidVisual::Look(int variant) {
    const int v = Wrap(variant, kVariants);
    HumanoidLook look;
    // Spread the variants over the tables so neighbours differ in everything.
    look.skin = kSkin[v % kSkins];
    look.shirt = kShirt[(v * 3 + 1) % kShirts];
    look.trousers = kTrouser[(v * 5 + 2) % kTrousers];
    look.hasHair = v % 3 != 2;
    look.hair = kHair[v % 2];
    return look;
}

namespace {

// The parts on the bones, in the given materials; no hair without a hair material.
void DressBones(engine::World& world, const engine::BoneEntityTable& bones, const std::shared_ptr<Material>& skin,
                const std::shared_ptr<Material>& shirt, const std::shared_ptr<Material>& trousers,
                const std::shared_ptr<Material>& hairMaterial) {
    HumanoidParts& parts = world.Module<HumanoidParts>();
    const Shapes& s = parts.shapes;
    // Arms lie along the bone's local X in the bind pose (left arm towards -X), so their
    // capsules are turned from upright to lie along it.
    const glm::quat alongX = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    // The material is a pointer to the caller's shared pointer, which must therefore outlive the
    // loop below; it does, as the table is local to this call.
    struct Placement {
        HumanBone bone;
        std::shared_ptr<const Mesh> mesh;
        const std::shared_ptr<Material>* material;
        glm::vec3 offset;
        bool alongArm;
    };
    const Placement placements[] = {
        {HumanBone::Hips, s.pelvis, &trousers, {0.0f, 0.0f, 0.0f}, false},
        {HumanBone::Spine, s.belly, &shirt, {0.0f, 0.09f, 0.0f}, false},
        {HumanBone::Chest, s.chest, &shirt, {0.0f, 0.10f, 0.0f}, false},
        {HumanBone::Neck, s.neck, &skin, {0.0f, 0.05f, 0.0f}, false},
        {HumanBone::Head, s.head, &skin, {0.0f, 0.10f, 0.01f}, false},
        {HumanBone::Jaw, s.jaw, &skin, {0.0f, -0.01f, -0.03f}, false},
        {HumanBone::LeftUpperLeg, s.upperLeg, &trousers, {0.0f, -0.21f, 0.0f}, false},
        {HumanBone::LeftLowerLeg, s.lowerLeg, &trousers, {0.0f, -0.20f, 0.0f}, false},
        {HumanBone::LeftFoot, s.foot, &skin, {0.0f, -0.035f, 0.05f}, false},
        {HumanBone::RightUpperLeg, s.upperLeg, &trousers, {0.0f, -0.21f, 0.0f}, false},
        {HumanBone::RightLowerLeg, s.lowerLeg, &trousers, {0.0f, -0.20f, 0.0f}, false},
        {HumanBone::RightFoot, s.foot, &skin, {0.0f, -0.035f, 0.05f}, false},
        {HumanBone::LeftUpperArm, s.upperArm, &shirt, {-0.14f, 0.0f, 0.0f}, true},
        {HumanBone::LeftLowerArm, s.lowerArm, &skin, {-0.125f, 0.0f, 0.0f}, true},
        {HumanBone::LeftHand, s.hand, &skin, {-0.06f, 0.0f, 0.0f}, false},
        {HumanBone::RightUpperArm, s.upperArm, &shirt, {0.14f, 0.0f, 0.0f}, true},
        {HumanBone::RightLowerArm, s.lowerArm, &skin, {0.125f, 0.0f, 0.0f}, true},
        {HumanBone::RightHand, s.hand, &skin, {0.06f, 0.0f, 0.0f}, false},
    };
    for (const Placement& p : placements) {
        engine::Entity* bone = Bone(bones, p.bone);
        // A skeleton without this bone simply goes without the part. If the head is missing, the
        // eyes and hair are left out too.
        if (!bone) continue;
        engine::Entity* part = Part(world, bone, p.mesh, *p.material, p.offset,
                                    p.alongArm ? alongX : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (p.bone != HumanBone::Head) continue;
        // The head's details ride on the head part, so they go wherever the head goes.
        for (float side : {-1.0f, 1.0f}) {
            engine::Entity* eye = world.CreateEntity("Eye", part);
            // Positive Z is the face side. The centre lies about 0.104 from the middle of the
            // head, just inside its 0.11 radius, so the 0.018 eye bulges out through the surface.
            eye->GetTransform().SetLocalPosition({side * 0.04f, 0.015f, 0.095f});
            eye->Add<engine::MeshView>(s.eye, parts.Eyes());
        }
        if (hairMaterial) {
            engine::Entity* hair = world.CreateEntity("Hair", part);
            // A cap over the crown and the back of the head, clear of the face.
            hair->GetTransform().SetLocalPosition({0.0f, 0.05f, -0.025f});
            // Flattened to 0.55, the 0.115 sphere is about 0.063 high above its centre; raised by
            // 0.05 it tops out near 0.113, just over the skull. In front it ends near z = 0.084,
            // behind the eye centres at 0.095.
            hair->GetTransform().SetLocalScale({1.02f, 0.55f, 0.95f});
            hair->Add<engine::MeshView>(s.hair, hairMaterial);
        }
    }
}

}  // namespace

// Colours come from the world's shared slots, so bodies with the same colour index use the same
// material. Earlier parts are not looked for: dressing the same bones twice adds a second set on
// top of the first.
void BuildHumanoidVisual(engine::World& world, const engine::BoneEntityTable& bones, int variant) {
    engine::World::BuildScope build(world);
    HumanoidParts& parts = world.Module<HumanoidParts>();
    const int v = Wrap(variant, HumanoidVisual::kVariants);
    // These three index formulas, and the hair's v % 2 below, repeat those in
    // HumanoidVisual::Look. Change them together, or Look will report colours the body does not
    // wear.
    const auto& skin = HumanoidParts::Get(parts.skin, kSkin, v % kSkins, 0.15f);
    const auto& shirt = HumanoidParts::Get(parts.shirt, kShirt, (v * 3 + 1) % kShirts, 0.05f);
    const auto& trousers = HumanoidParts::Get(parts.trousers, kTrouser, (v * 5 + 2) % kTrousers, 0.05f);
    const bool hasHair = HumanoidVisual::Look(v).hasHair;
    // An empty pointer is how DressBones is told to leave the hair out.
    DressBones(world, bones, skin, shirt, trousers,
               hasHair ? HumanoidParts::Get(parts.hair, kHair, v % 2, 0.1f) : std::shared_ptr<Material>());
}

void BuildHumanoidVisual(engine::World& world, const engine::BoneEntityTable& bones, const HumanoidLook& look) {
    engine::World::BuildScope build(world);
    // Fresh materials on each call keep this body's skin, clothes and hair apart from the shared
    // slots, so recolouring them leaves the variants alone. The meshes and the eye material are
    // still the shared ones.
    DressBones(world, bones, Cloth(look.skin, 0.15f), Cloth(look.shirt, 0.05f), Cloth(look.trousers, 0.05f),
               look.hasHair ? Cloth(look.hair, 0.1f) : std::shared_ptr<Material>());
}

// Sets the local rotation of the two upper arms outright, so repeated calls do not add up and any
// earlier rotation there is lost. A missing arm is skipped.
void PoseArmsForward(const engine::BoneEntityTable& bones) {
    // The left arm points along -X at rest; a quarter turn about Y brings it to +Z, and a
    // little tilt lets the hands hang just below the shoulders.
    const glm::quat droop = glm::angleAxis(glm::radians(8.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    // The product applies the quarter turn first and the droop second. In the other order the
    // droop would turn the arm about X while it still lies along X, which only rolls it and lowers
    // nothing.
    if (engine::Entity* left = Bone(bones, HumanBone::LeftUpperArm))
        left->GetTransform().SetLocalRotation(droop * glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    // The right arm rests along +X, so it needs the opposite quarter turn to reach +Z; the droop
    // is the same for both.
    if (engine::Entity* right = Bone(bones, HumanBone::RightUpperArm))
        right->GetTransform().SetLocalRotation(droop * glm::angleAxis(glm::radians(-90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
}

engine::Entity* HumanoidPart(const engine::BoneEntityTable& bones, HumanBone bone) {
    // LastBone is turned away before it can be used as an index into the table.
    if (bone == HumanBone::LastBone) return nullptr;
    engine::Entity* b = Bone(bones, bone);
    // The name must be put together just as Part does it. A bone that was never dressed has no
    // such child and gives null.
    return b ? b->FindChild(std::string(b->Name()) + HumanoidVisual::kPartSuffix) : nullptr;
}
