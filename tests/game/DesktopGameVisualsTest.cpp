// What the desktop window draws, checked headless as data: the yard's pieces on the arena's
// boxes, the day-and-night light, the fallback view camera, the humanoid figure's parts on
// their bones (so limbs can go and bodies can fall), and the weapon models on the clips' rig.
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshView.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/HumanoidVisual.h"
#include "game/content/LevelVisuals.h"
#include "game/core/GameManager.h"
#include "game/environment/DayAndNightControl.h"
#include "game/environment/DayNightLighting.h"
#include "game/environment/LevelViewCamera.h"
#include "tests/support/game/TestWalker.h"
#include "game/weapons/WeaponModels.h"

namespace {

using engine::Entity;
using engine::HumanBone;

// One default step of the test world. Tests run it after a change that components pick up in their
// per-frame work, and before they read the result.
constexpr float kDt = engine::TestWorld::kDefaultDt;

// Counts mesh views by collecting them from the tree. Inactive ones are left out unless asked for,
// so a count taken after a limb is switched off is smaller than one taken before.
int RenderersUnder(const Entity& e, bool includeInactive = false) {
    std::vector<engine::MeshView*> out;
    e.FindAllInChildren(out, includeInactive);
    return static_cast<int>(out.size());
}

// ---- The yard ----

class LevelVisualsTest : public ::testing::Test {
protected:
    // The yard is built by a registered scene builder, which fills the fixture's pointers as it
    // runs. Load and one step come last, so each test starts with a built yard whose components
    // have had a frame.
    LevelVisualsTest() {
        world.GetScenes().Register("Yard", [this](engine::World& w) {
            arena = ArenaBuilder::Build(w);
            clockEntity = w.CreateEntity("Clock");
            clock = clockEntity->Add<DayAndNightControl>();
            // Comes last because it needs both the arena, whose root it hangs under, and the clock
            // that drives the light.
            visuals = BuildLevelVisuals(w, arena, clock);
        });
        world.GetScenes().Load("Yard");
        world.Step(kDt);
    }
    // Declared before the pointers below, which only refer to entities and components living in
    // this world and own nothing.
    engine::TestWorld world{5};
    Arena arena;
    Entity* clockEntity = nullptr;
    DayAndNightControl* clock = nullptr;
    Entity* visuals = nullptr;
};

TEST_F(LevelVisualsTest, EveryArenaBoxIsDrawnUnderTheArenaAndNothingNewCollides) {
    ASSERT_NE(visuals, nullptr);
    EXPECT_EQ(visuals->ParentEntity(), arena.root) << "the looks go wherever the arena is placed";
    for (const ArenaBox& box : ArenaBuilder::Boxes()) {
        const std::string name = box.name == "Ground" ? "Ground" : box.name;
        Entity* piece = visuals->FindChild(name);
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_GT(RenderersUnder(*piece), 0) << name;
        // The ground is only checked for being there and drawn. The other pieces are also compared
        // in x and z; height is left out because a piece may sit a little above its box.
        if (box.name == "Ground") continue;
        // Drawn where the collider stands (the car's paint sits a little higher on its box).
        EXPECT_LT(glm::distance(glm::vec2(piece->GetTransform().Position().x, piece->GetTransform().Position().z),
                                glm::vec2(box.center.x, box.center.z)),
                  0.01f)
            << name;
    }
    // Inactive children are searched too, so a collider that is merely switched off would also be
    // found.
    std::vector<engine::Collider*> colliders;
    visuals->FindAllInChildren(colliders, true);
    EXPECT_TRUE(colliders.empty()) << "scenery only: the yard's colliders stay the arena's";
    // A piece per box at least, and the trim, the trees, the ground outside.
    EXPECT_GE(RenderersUnder(*visuals), static_cast<int>(ArenaBuilder::Boxes().size()) + 4);
    // What never moves and shares a look is baked together: the walls' trim, the trees.
    for (const char* baked : {"WallTrim", "Bark", "Leaves"}) {
        Entity* e = visuals->FindChild(baked);
        ASSERT_NE(e, nullptr) << baked;
        const engine::MeshView* r = e->Get<engine::MeshView>();
        ASSERT_NE(r, nullptr) << baked;
        // Validate returns its complaint as text, so an empty result means the mesh is sound, and
        // the text itself goes into the failure message.
        EXPECT_TRUE(r->GetMesh()->Validate().empty()) << baked << ": " << r->GetMesh()->Validate();
        EXPECT_GT(r->GetMesh()->TriangleCount(), 100) << baked;
    }
    // The trees stand outside the walls.
    const engine::Aabb leaves = visuals->FindChild("Leaves")->Get<engine::MeshView>()->WorldBounds();
    // The leaves are baked into one mesh, so a single bounding box spans the trees on both sides
    // of the yard. It must pass the walls by more than 2 units towards +x and -x.
    EXPECT_GT(leaves.max.x, ArenaBuilder::kHalfSize + 2.0f);
    EXPECT_LT(leaves.min.x, -ArenaBuilder::kHalfSize - 2.0f);
}

TEST(LevelVisualsInRoomTest, InARTheRoomIsTheBackdropAndTheArenaPiecesStand) {
    engine::TestWorld world;
    Entity* gmEntity = world.CreateEntity("GameManager");
    Velmora::GameManager* gm = gmEntity->Add<Velmora::GameManager>();
    // Set before the scene is loaded, so that the flag is already in place when the builder runs.
    gm->settings.m_IsAR = true;
    Entity* visuals = nullptr;
    // The clock is null here, so the visuals must also build without one. The lambda writes to a
    // local by reference, which is fine as the scene is loaded within this test.
    world.GetScenes().Register("Room", [&](engine::World& w) { visuals = BuildLevelVisuals(w, ArenaBuilder::Build(w), nullptr); });
    world.GetScenes().Load("Room");
    world.Step(kDt);
    ASSERT_NE(visuals, nullptr);
    for (const char* gone : {"Ground", "OuterGround", "Trees", "Puddle"}) EXPECT_EQ(visuals->FindChild(gone), nullptr) << gone;
    for (const char* kept : {"Wall North", "Crate 1", "Car Body", "Post 1", "Sun"}) EXPECT_NE(visuals->FindChild(kept), nullptr) << kept;
    // The sun stays to light the pieces, but it must not paint the camera's background, which in
    // AR is the room.
    EXPECT_FALSE(visuals->FindChild("Sun")->Get<DayNightLighting>()->settings.colorCameraSky);
}

TEST_F(LevelVisualsTest, TheGroundReadsAsAYardOfDirtAndGrass) {
    Entity* ground = visuals->FindChild("Ground");
    ASSERT_NE(ground, nullptr);
    const engine::MeshView* r = ground->Get<engine::MeshView>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->GetMesh());
    // One colour for each vertex. The counts below are read from these colours, so a missing or
    // short list would make them meaningless.
    ASSERT_EQ(r->GetMesh()->colors.size(), r->GetMesh()->positions.size());
    // Its top is the arena's floor, and it covers the walled square.
    EXPECT_NEAR(r->WorldBounds().max.y, 0.0f, 1e-4f);
    EXPECT_GE(r->WorldBounds().max.x, ArenaBuilder::kHalfSize);
    int dirt = 0, grass = 0;
    float minLum = 1.0f, maxLum = 0.0f;
    // A vertex with more red than green counts as dirt, one with more green than red as grass, and
    // one with equal amounts as neither. The brightness is the plain average of the three
    // channels.
    for (const glm::vec4& c : r->GetMesh()->colors) {
        if (c.r > c.g) ++dirt;
        if (c.g > c.r) ++grass;
        const float lum = (c.r + c.g + c.b) / 3.0f;
        minLum = std::min(minLum, lum);
        maxLum = std::max(maxLum, lum);
    }
    const int n = static_cast<int>(r->GetMesh()->colors.size());
    // The limits are loose shares of the vertices, not exact counts: with 900 vertices, more than
    // 300 must be dirt and more than 18 grass.
    EXPECT_GT(dirt, n / 3) << "mostly dirt";
    EXPECT_GT(grass, n / 50) << "with grassy patches";
    EXPECT_GT(maxLum - minLum, 0.05f) << "not one flat colour";
}

TEST_F(LevelVisualsTest, TheClockTurnsTheSunAndTheSceneLook) {
    Entity* sunEntity = visuals->FindChild("Sun");
    ASSERT_NE(sunEntity, nullptr);
    engine::Light* sun = sunEntity->Get<engine::Light>();
    ASSERT_NE(sun, nullptr);
    engine::RenderSettings& rs = world.Module<engine::RenderSettings>();

    // The test sets the clock by hand and lets one step carry the new time to the sun and the
    // render settings.
    clock->settings.currentTime = 0.5f;
    world.Step(kDt);
    // The noon values are copied out here because the light and the render settings are the same
    // objects at midnight and will be overwritten by the next step.
    const float noonIntensity = sun->settings.intensity;
    const glm::vec3 noonFog = glm::vec3(rs.fogColor);
    // A light shines along its own +z, so turning that axis by its rotation gives the direction of
    // the rays. A y below -0.8 is within about 37 degrees of straight down.
    const glm::vec3 noonDir = sunEntity->GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_LT(noonDir.y, -0.8f) << "the noon sun shines down";
    EXPECT_TRUE(rs.fog);

    clock->settings.currentTime = 0.0f;
    world.Step(kDt);
    EXPECT_LT(sun->settings.intensity, noonIntensity);
    EXPECT_LT(glm::length(glm::vec3(rs.fogColor)), glm::length(noonFog)) << "the night is darker";
    EXPECT_GT(glm::length(rs.ambientSky), 0.1f) << "but never black";
    const glm::vec3 nightDir = sunEntity->GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_LT(nightDir.y, 0.0f) << "the moon shines down too";
}

TEST_F(LevelVisualsTest, TheViewCameraFollowsThePlayerUntilAnotherCameraComes) {
    Entity* player = world.CreateEntity("Player");
    player->SetTag("Player");
    // A quarter turn about y takes the forward axis from +z to +x, which is why the view's forward
    // is checked on x further down. A view that ignored the player's rotation would still look
    // along +z and fail.
    player->GetTransform().SetPositionAndRotation({2.0f, 0.0f, 3.0f},
                                                  glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    world.Step(kDt);
    Entity* viewEntity = visuals->FindChild("LevelViewCamera");
    ASSERT_NE(viewEntity, nullptr);
    LevelViewCamera* view = viewEntity->Get<LevelViewCamera>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ViewCamera(), nullptr);
    EXPECT_EQ(engine::Camera::Main(world), view->ViewCamera());
    const glm::vec3 at = viewEntity->GetTransform().Position();
    // The player's position is at its feet, so the view has to stand at the same x and z, raised
    // by the eye height.
    EXPECT_NEAR(glm::distance(at, glm::vec3(2.0f, LevelVisuals::kEyeHeight, 3.0f)), 0.0f, 1e-4f);
    const glm::vec3 forward = viewEntity->GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_GT(forward.x, 0.9f) << "faces the way the player faces";

    // The player's own camera: the view stands down, and comes back when that one goes.
    Entity* own = world.CreateEntity("PlayerCamera", player);
    engine::Camera* ownCam = own->Add<engine::Camera>();
    // The view only notices the other camera when the world steps, so Main and StoodDown are read
    // after this.
    world.Step(kDt);
    EXPECT_TRUE(view->StoodDown());
    // The view's camera is switched off, not removed, so the pointer stays good and the same
    // camera can take over again.
    EXPECT_FALSE(view->ViewCamera()->Enabled());
    EXPECT_EQ(engine::Camera::Main(world), ownCam);
    // Switching the player's camera off is enough to bring the view back; the camera need not be
    // destroyed.
    ownCam->SetEnabled(false);
    world.Step(kDt);
    EXPECT_FALSE(view->StoodDown());
    EXPECT_EQ(engine::Camera::Main(world), view->ViewCamera());
}

// ---- The day's light as a rule ----

TEST(DayNightLookTest, TheSunCrossesFromEastToWestAndTheMoonHasTheNight) {
    // A time of day with the light expected for it. A westward of 0 means the x direction is not
    // checked, as for the two moon cases.
    struct Case {
        float t;
        bool moon;
        int westward;  // sign of the light's x (+1 shining towards +x, i.e. from the west)
    };
    // Morning light comes from the east (+x) and shines west (-x); evening light the other way.
    const Case cases[] = {{0.30f, false, -1}, {0.70f, false, +1}, {0.02f, true, 0}, {0.90f, true, 0}};
    for (const Case& c : cases) {
        // Look is a plain function of the time, so the rule can be tested without a world, a clock
        // or a light.
        const DayNightLook look = DayNightLighting::Look(c.t);
        EXPECT_EQ(look.moon, c.moon) << c.t;
        EXPECT_NEAR(glm::length(look.lightDirection), 1.0f, 1e-4f) << c.t;
        // For a direction of length 1 this keeps the light more than about 11 degrees below the
        // horizontal.
        EXPECT_LT(look.lightDirection.y, -0.2f) << "never grazing: " << c.t;
        if (c.westward != 0) {
            EXPECT_EQ(look.lightDirection.x > 0.0f ? 1 : -1, c.westward) << c.t;
        }
    }
    EXPECT_GT(DayNightLighting::Look(0.5f).lightIntensity, DayNightLighting::Look(0.0f).lightIntensity);
    EXPECT_GT(DayNightLighting::Look(0.5f).fogColor.b, DayNightLighting::Look(0.0f).fogColor.b);
}

TEST(DayNightLookTest, TimesOutsideTheDayWrapAndNonsenseGivesNoon) {
    // Each pair is a time outside the day and the time inside it that must look the same. The
    // negative one matters most: -0.25 has to become 0.75, where a plain remainder would stay at
    // -0.25.
    const float wrapped[][2] = {{1.5f, 0.5f}, {-0.25f, 0.75f}, {3.3f, 0.3f}};
    for (const auto& w : wrapped) {
        const DayNightLook a = DayNightLighting::Look(w[0]);
        const DayNightLook b = DayNightLighting::Look(w[1]);
        EXPECT_NEAR(a.lightIntensity, b.lightIntensity, 1e-4f) << w[0];
        EXPECT_NEAR(glm::distance(a.lightDirection, b.lightDirection), 0.0f, 1e-4f) << w[0];
    }
    // A NaN fails every ordered comparison and so slips through ordinary range checks; it needs an
    // answer of its own, and that answer is noon.
    const DayNightLook nan = DayNightLighting::Look(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isfinite(nan.lightIntensity));
    EXPECT_NEAR(nan.lightIntensity, DayNightLighting::Look(0.5f).lightIntensity, 1e-4f);
    // The colours run on without jumps through the whole day.
    for (int i = 0; i < 1000; ++i) {
        const DayNightLook a = DayNightLighting::Look(static_cast<float>(i) / 1000.0f);
        // At i = 999 this is 1.0, so the seam between the end of the day and midnight is held to
        // the same limits as the other steps.
        const DayNightLook b = DayNightLighting::Look(static_cast<float>(i + 1) / 1000.0f);
        EXPECT_LT(std::fabs(a.lightIntensity - b.lightIntensity), 0.02f) << i;
        EXPECT_LT(glm::distance(a.fogColor, b.fogColor), 0.03f) << i;
    }
}

// ---- The humanoid figure ----

class HumanoidVisualTest : public ::testing::Test {
protected:
    // Builds a zombie in two stages: first the bone entities under a root, then the visual parts,
    // which need those bones to hang on. The bone table is returned because tests reach bones and
    // parts through it; the root is handed out only when rootOut is given.
    engine::BoneEntityTable Figure(int variant, Entity** rootOut = nullptr) {
        Entity* root = world.CreateEntity("Zombie");
        const engine::BoneEntityTable bones = engine::BuildSkeletonEntities(world, root);
        BuildHumanoidVisual(world, bones, variant);
        if (rootOut) *rootOut = root;
        return bones;
    }
    engine::TestWorld world;
};

// The bones that carry a part of their own (the shoulders only link the arms).
const HumanBone kDressed[] = {
    HumanBone::Hips,          HumanBone::Spine,         HumanBone::Chest,
    HumanBone::Neck,          HumanBone::Head,          HumanBone::Jaw,
    HumanBone::LeftUpperLeg,  HumanBone::LeftLowerLeg,  HumanBone::LeftFoot,
    HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot,
    HumanBone::LeftUpperArm,  HumanBone::LeftLowerArm,  HumanBone::LeftHand,
    HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand,
};

TEST_F(HumanoidVisualTest, EachBodyPartHangsOnItsOwnBone) {
    const engine::BoneEntityTable bones = Figure(0);
    for (HumanBone b : kDressed) {
        Entity* part = HumanoidPart(bones, b);
        ASSERT_NE(part, nullptr) << engine::HumanoidSkeleton::BoneName(b);
        // The table is indexed by the bone's enum value and holds handles, so Get is needed for a
        // pointer that can be compared with the part's parent.
        EXPECT_EQ(part->ParentEntity(), bones[static_cast<size_t>(b)].Get());
        EXPECT_NE(part->Get<engine::MeshView>(), nullptr);
        // No part reaches into another bone's: each sits near its own joint.
        EXPECT_LT(glm::length(part->GetTransform().LocalPosition()), 0.25f) << engine::HumanoidSkeleton::BoneName(b);
    }
    // A bone without a part and the LastBone value both answer null, so a caller can loop over
    // bones and simply skip what it does not get.
    EXPECT_EQ(HumanoidPart(bones, HumanBone::LeftShoulder), nullptr);
    EXPECT_EQ(HumanoidPart(bones, HumanBone::LastBone), nullptr);
}

TEST_F(HumanoidVisualTest, TheFigureStandsOnItsFeetAndIsManSized) {
    Entity* root = nullptr;
    Figure(2, &root);
    world.Step(kDt);
    std::vector<engine::MeshView*> parts;
    root->FindAllInChildren(parts);
    // The start values lie far outside any figure, so the first part measured replaces them.
    float low = 1e9f, high = -1e9f, wide = 0.0f;
    for (const engine::MeshView* r : parts) {
        low = std::min(low, r->WorldBounds().min.y);
        high = std::max(high, r->WorldBounds().max.y);
        // Only the larger x edge of each box is looked at, so the reach is measured on the arm
        // that points to +x. The other arm's boxes contribute their inner edges, which are closer
        // to the body.
        wide = std::max(wide, std::fabs(r->WorldBounds().max.x));
    }
    EXPECT_NEAR(low, 0.0f, 0.03f) << "feet on the ground";
    // Allows a height from 1.70 to 1.86.
    EXPECT_NEAR(high, 1.78f, 0.08f);
    EXPECT_GT(wide, 0.7f) << "arms out in the bind pose";
}

TEST_F(HumanoidVisualTest, ACutLimbTakesOnlyItsOwnParts) {
    const engine::BoneEntityTable bones = Figure(1);
    // The render scene's list shrinks when entities are switched off, so its size before and after
    // a cut tells how many parts went with the bone.
    engine::RenderScene& scene = world.Module<engine::RenderScene>();
    const size_t whole = scene.Renderers().size();
    // The left forearm goes: its part and the hand's, nothing else.
    bones[static_cast<size_t>(HumanBone::LeftLowerArm)]->Activate(false);
    // The hand's bone is a child of the forearm's, so switching off the one bone hides both parts.
    EXPECT_EQ(scene.Renderers().size(), whole - 2);
    EXPECT_TRUE(HumanoidPart(bones, HumanBone::LeftUpperArm)->IsActiveInTree());
    // The head goes with its eyes and hair; the jaw hangs on the head.
    const size_t before = scene.Renderers().size();
    Entity* head = bones[static_cast<size_t>(HumanBone::Head)].Get();
    // Counted before the head is switched off, since inactive parts are not counted. Hair depends
    // on the look, so the number is measured and not written down; the check below asks only for
    // the four parts named there.
    const int headParts = RenderersUnder(*head);
    EXPECT_GE(headParts, 4) << "head, jaw, two eyes";
    head->Activate(false);
    EXPECT_EQ(scene.Renderers().size(), before - static_cast<size_t>(headParts));
}

TEST_F(HumanoidVisualTest, PartsFollowTheirBonesAsARagdollSwingsThem) {
    const engine::BoneEntityTable bones = Figure(3);
    Entity* thigh = bones[static_cast<size_t>(HumanBone::RightUpperLeg)].Get();
    Entity* shin = HumanoidPart(bones, HumanBone::RightLowerLeg);
    // A copy of the position, taken before the kick. No step is needed between the two readings: a
    // world position already follows a changed parent rotation.
    const glm::vec3 before = shin->GetTransform().Position();
    // Kick the leg forward by a quarter turn about x.
    thigh->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    const glm::vec3 after = shin->GetTransform().Position();
    EXPECT_GT(after.y, before.y + 0.3f) << "the shin came up";
    EXPECT_GT(after.z, before.z + 0.3f) << "and forward";
}

TEST_F(HumanoidVisualTest, VariantsLookDifferentAndShareTheirMeshes) {
    std::set<std::string> looks;
    for (int v = 0; v < HumanoidVisual::kVariants; ++v) {
        const HumanoidLook l = HumanoidVisual::Look(v);
        // A fingerprint of the look: one channel each of the skin, the shirt and the trousers, and
        // whether there is hair. Two variants with the same fingerprint fall together in the set
        // and make its size too small.
        looks.insert(std::to_string(l.skin.r) + std::to_string(l.shirt.g) + std::to_string(l.trousers.b) +
                     std::to_string(l.hasHair));
        // Zombie skin: never a healthy pink (red well above green).
        EXPECT_LT(l.skin.r - l.skin.g, 0.06f) << v;
    }
    EXPECT_EQ(static_cast<int>(looks.size()), HumanoidVisual::kVariants);
    // Variant numbers wrap in both directions, so -1 is the last look and kVariants is the first
    // one again.
    const HumanoidLook wrapped = HumanoidVisual::Look(-1);
    const HumanoidLook last = HumanoidVisual::Look(HumanoidVisual::kVariants - 1);
    EXPECT_EQ(wrapped.shirt, last.shirt);

    const engine::BoneEntityTable a = Figure(0);
    const engine::BoneEntityTable b = Figure(HumanoidVisual::kVariants);  // the same look again
    const engine::BoneEntityTable c = Figure(1);
    auto renderer = [](const engine::BoneEntityTable& t, HumanBone bone) {
        return HumanoidPart(t, bone)->Get<engine::MeshView>();
    };
    // These compare pointers, not contents. The mesh is one object for all three figures, whatever
    // their look, while the material is one object only for figures with the same look.
    EXPECT_EQ(renderer(a, HumanBone::Chest)->GetMesh(), renderer(c, HumanBone::Chest)->GetMesh());
    EXPECT_EQ(renderer(a, HumanBone::Chest)->SharedMaterial(), renderer(b, HumanBone::Chest)->SharedMaterial());
    EXPECT_NE(renderer(a, HumanBone::Chest)->SharedMaterial(), renderer(c, HumanBone::Chest)->SharedMaterial());
}

TEST_F(HumanoidVisualTest, ArmsForwardPointTheHandsAhead) {
    Entity* root = nullptr;
    const engine::BoneEntityTable bones = Figure(0, &root);
    // Turns the bones of a figure that stands in its bind pose with the arms out to the sides. The
    // hand positions are read straight from the bones, with no step in between.
    PoseArmsForward(bones);
    for (HumanBone hand : {HumanBone::LeftHand, HumanBone::RightHand}) {
        const glm::vec3 p = bones[static_cast<size_t>(hand)]->GetTransform().Position();
        EXPECT_GT(p.z, 0.45f) << "ahead of the chest";
        EXPECT_LT(std::fabs(p.x), 0.3f) << "not out to the side";
        EXPECT_GT(p.y, 1.2f) << "about shoulder height";
    }
}

TEST_F(HumanoidVisualTest, TheWalkingTestEnemyWearsAFigure) {
    VEZID::TestWalker::RegisterTemplate(world.GetTemplates(), "Walker");
    // Both copies come from the same template, so a difference between them must come from making
    // the copy.
    Entity* first = world.GetTemplates().Make("Walker");
    Entity* second = world.GetTemplates().Make("Walker");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Entity* body = first->FindChild("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->FindChild("Hips"), nullptr);
    EXPECT_GE(RenderersUnder(*first), static_cast<int>(std::size(kDressed)));
    // One copy after another wears the next look.
    const auto chest = [](Entity* e) { return e->FindChild("ChestMesh")->Get<engine::MeshView>(); };
    // Looks differ by material while meshes are shared, so the chest's material is what tells the
    // two walkers apart.
    EXPECT_NE(chest(first)->SharedMaterial(), chest(second)->SharedMaterial());
}

// ---- Weapon models ----

struct RigPart {
    const char* name;
    glm::vec3 rest;
};
// The weapon models and the animation clips have to agree on these names and positions. A part
// that is renamed, hung elsewhere than directly under Body or shifted by even a thousandth fails
// the check below.
const RigPart kRig[] = {{"Slide", {0.0f, 0.03f, 0.0f}}, {"Magazine", {0.0f, -0.06f, -0.02f}}, {"Trigger", {0.0f, -0.02f, 0.0f}}};

// Accepts null, so callers can pass on a failed lookup and have it reported under the name in
// what. A failed ASSERT leaves only this helper; the calling test goes on to its next check.
void ExpectRig(Entity* body, const std::string& what) {
    ASSERT_NE(body, nullptr) << what;
    EXPECT_EQ(body->Name(), "Body") << what;
    EXPECT_EQ(body->GetTransform().LocalPosition(), glm::vec3(0.0f)) << what;
    EXPECT_NE(body->Get<engine::MeshView>(), nullptr) << what;
    for (const RigPart& p : kRig) {
        Entity* part = body->FindChild(p.name);
        ASSERT_NE(part, nullptr) << what << " " << p.name;
        EXPECT_EQ(part->ParentEntity(), body) << what << " " << p.name;
        EXPECT_LT(glm::distance(part->GetTransform().LocalPosition(), p.rest), 1e-6f) << what << " " << p.name;
        EXPECT_GT(RenderersUnder(*part), 0) << what << " " << p.name;
    }
}

TEST(WeaponModelsTest, EveryKindIsBuiltOnTheClipsRig) {
    engine::TestWorld world;
    for (std::string_view kind : WeaponModelKinds()) {
        Entity* holder = world.CreateEntity(std::string(kind));
        Entity* model = BuildWeaponModel(world, holder, kind);
        ASSERT_NE(model, nullptr) << kind;
        EXPECT_EQ(model->ParentEntity(), holder) << kind;
        // A pair of guns has no single Body: the holder gets a Right and a Left, each with a full
        // rig of its own. The checks after this block expect one Body with a mesh, so the pair
        // skips them.
        if (kind == "akimbo") {
            ExpectRig(holder->FindChild("Right") ? holder->FindChild("Right")->FindChild("Body") : nullptr, "akimbo right");
            ExpectRig(holder->FindChild("Left") ? holder->FindChild("Left")->FindChild("Body") : nullptr, "akimbo left");
            continue;
        }
        ExpectRig(model, std::string(kind));
        // Pointing forward: the model reaches further along +z than back.
        engine::MeshView* r = model->Get<engine::MeshView>();
        // Compares the reach in front of the origin with the reach behind it: a mesh from -0.1 to
        // 0.3 along z passes, and the same mesh turned round fails.
        EXPECT_GT(r->GetMesh()->Bounds().max.z, -r->GetMesh()->Bounds().min.z) << kind;
    }
    // Fails when a kind is added or dropped, as a reminder that the list has changed.
    EXPECT_EQ(WeaponModelKinds().size(), 5u);
}

TEST(WeaponModelsTest, CatalogueModelNamesAndAliasesAreKnownAndUnknownKindsBuildNothing) {
    engine::TestWorld world;
    // The spellings are mixed on purpose: with and without the Model_ prefix, in capitals, in
    // small letters, and a short form.
    for (const char* name : {"Model_Pistol", "MODEL_ASSAULTRIFLE", "rifle", "Shotgun", "Model_Minigun"}) {
        Entity* holder = world.CreateEntity("Holder");
        EXPECT_NE(BuildWeaponModel(world, holder, name), nullptr) << name;
    }
    // Opened before the unknown kind is asked for, so that its error is caught.
    engine::LogCapture log;
    Entity* holder = world.CreateEntity("Holder");
    EXPECT_EQ(BuildWeaponModel(world, holder, "crossbow"), nullptr);
    // An unknown kind must leave the holder as it was, with no half-built model under it.
    EXPECT_EQ(holder->GetTransform().ChildCount(), 0);
    // The error names the kind that was asked for and is logged exactly once.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "crossbow"), 1);

    // The same models can also be made by name from the template store. There Body is a child of
    // the entity that Make returns, so it is looked up before the rig is checked.
    RegisterWeaponModelTemplates(world.GetTemplates());
    Entity* fromTemplate = world.GetTemplates().Make("Model_Shotgun");
    ASSERT_NE(fromTemplate, nullptr);
    ExpectRig(fromTemplate->FindChild("Body"), "Model_Shotgun");
}

}  // namespace
