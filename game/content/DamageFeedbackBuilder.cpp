// The player's hurt and death feedback and the damage templates.
#include "game/content/DamageFeedbackBuilder.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTree.h"
#include "game/content/HumanoidVisual.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/CameraBloodEffect.h"
#include "game/damage/DamagePopup.h"
#include "game/damage/DamangePopupManager.h"
#include "game/damage/HitDirectionIndicator.h"
#include "game/damage/KillCam.h"
#include "game/damage/PainFader.h"
#include "game/damage/gibs.h"

namespace {

// Under the touch controls (-1) and the HUD (0): the flash reddens the view, not the numbers.
constexpr int kFeedbackOrder = -2;
constexpr glm::vec4 kPainColour{0.75f, 0.0f, 0.0f, 0.38f};

// The kill camera stands to the right of and above where the player stood, looking at the
// chest of the body as it falls back; the obstacle sphere keeps it out of walls.
const glm::vec3 kKillCameraAt{1.7f, 2.3f, 1.1f};
constexpr float kKillCameraRadius = 0.4f;
constexpr float kKillCameraMinDistance = 0.3f;

// The player's own clothes: a weathered jacket, jeans, no zombie pallor.
HumanoidLook PlayerLook() {
    HumanoidLook look;
    look.skin = {0.80f, 0.62f, 0.50f, 1.0f};
    look.shirt = {0.30f, 0.33f, 0.22f, 1.0f};
    look.trousers = {0.16f, 0.22f, 0.34f, 1.0f};
    look.hair = {0.20f, 0.13f, 0.08f, 1.0f};
    look.hasHair = true;
    return look;
}

// Stretched over its parent rather than given a size, so it covers the canvas at any aspect ratio.
// It takes no pointer input, since an image this large could otherwise swallow taps meant for
// something else.
engine::Image* FullScreenImage(engine::World& world, engine::Entity* parent, const char* name,
                               const glm::vec4& colour) {
    engine::Image* image = engine::UiTree::Create<engine::Image>(world, name, parent);
    image->GetEntity().Get<engine::UiRect>()->Stretch();
    image->Graphic::settings.color = colour;
    image->Graphic::settings.pointerTarget = false;
    return image;
}

// A fixed-size mark pinned to the middle of its parent. It starts disabled, so nothing shows
// before the first hit, and its colour is left at the default.
engine::Image* Mark(engine::World& world, engine::Entity* parent, const char* name, glm::vec2 size) {
    engine::Image* image = engine::UiTree::Create<engine::Image>(world, name, parent);
    image->GetEntity().Get<engine::UiRect>()->Pin(glm::vec2(0.5f), size);
    image->Graphic::settings.pointerTarget = false;
    image->SetEnabled(false);
    return image;
}

// Both effects sit on the canvas root and the images they drive are its children, so the
// components stay on an entity of their own whatever is done to an image. Fills the pain and
// hitDirection fields of `out`.
void BuildScreen(engine::World& world, DamageFeedback& out) {
    // The mark sizes below are in units of this 1920 x 1080 layout.
    engine::Canvas* canvas = engine::UiTree::CreateCanvas(world, DamageNames::Canvas, glm::vec2(1920.0f, 1080.0f),
                                                          kFeedbackOrder);
    engine::Entity* root = &canvas->GetEntity();

    engine::Image* flash = FullScreenImage(world, root, DamageNames::PainFade, kPainColour);
    flash->GetEntity().SetTag("PainFade");
    PainFader* pain = root->Add<PainFader>();
    pain->settings.damageImage = flash->RefThis<engine::Image>();
    out.pain = pain->RefThis<PainFader>();

    HitDirectionIndicator* indicator = root->Add<HitDirectionIndicator>();
    indicator->settings.arc = Mark(world, root, DamageNames::HitArc, glm::vec2(200.0f, 26.0f))->RefThis<engine::Image>();
    indicator->settings.tip = Mark(world, root, DamageNames::HitTip, glm::vec2(90.0f, 18.0f))->RefThis<engine::Image>();
    out.hitDirection = indicator->RefThis<HitDirectionIndicator>();

}

// Prepares the death scene in advance: a body and a second camera, both children of the player and
// both switched off at the end. KillCam goes on the player itself, which stays active, and holds
// references to the two. The order matters: the skeleton gives the bone table that the visual and
// the chest lookup need.
void BuildDeathView(engine::World& world, engine::Entity& player, engine::Entity& eye, DamageFeedback& out) {
    engine::Entity* body = world.CreateEntity(DamageNames::Body, &player);
    body->SetLayer(PhysicsLayer::DEADBODY);
    const engine::BoneEntityTable bones = engine::BuildSkeletonEntities(world, body);
    BuildHumanoidVisual(world, bones, PlayerLook());
    engine::Animator* animator = body->Add<engine::Animator>();
    animator->settings.controllerName = DamageNames::BodyController;
    engine::Entity* chest = bones[static_cast<size_t>(engine::HumanBone::Chest)].Get();

    engine::Entity* cameraObject = world.CreateEntity(DamageNames::KillCamera, &player);
    cameraObject->SetTag("MainCamera");
    cameraObject->SetLayer(PhysicsLayer::PLAYER);
    // An offset in the player's own space, so the view turns with the player. It must be set
    // before LookAt, which aims from where the camera then stands.
    cameraObject->GetTransform().SetLocalPosition(kKillCameraAt);
    // Facing where the chest will lie (the body falls back along -Z).
    cameraObject->GetTransform().LookAt(player.GetTransform().ToWorld(glm::vec3(0.0f, 0.3f, -0.7f)));
    engine::Camera* camera = cameraObject->Add<engine::Camera>();
    camera->settings.fieldOfView = 60.0f;
    camera->settings.nearClip = 0.05f;
    camera->settings.farClip = 300.0f;

    VEZID::KillCam* kill = player.Add<VEZID::KillCam>();
    // An eye without a camera is accepted: KillCam then gets an empty reference.
    kill->settings.fpsCamera = eye.Get<engine::Camera>() ? eye.Get<engine::Camera>()->RefThis<engine::Camera>()
                                                         : engine::Ref<engine::Camera>();
    kill->settings.killCamera = cameraObject->RefThis();
    kill->settings.radius = kKillCameraRadius;
    kill->settings.minDistance = kKillCameraMinDistance;
    kill->settings.bodyModel = body->RefThis();
    // Aims at the chest bone so the view can follow the body as it falls; without that bone it
    // falls back to the body's root.
    kill->settings.lookAt = chest ? chest->RefThis() : body->RefThis();
    out.killCam = kill->RefThis<VEZID::KillCam>();

    // Left active, the body would stand in the first-person view and a second camera tagged
    // MainCamera would be live during play.
    body->Activate(false);
    cameraObject->Activate(false);
}

// A floating number: the label and its motion.
engine::Entity* BuildPopup(engine::World& world) {
    engine::Entity* e = world.CreateEntity(DamangePopupManager::kTemplateName);
    engine::WorldText* text = e->Add<engine::WorldText>();
    text->settings.size = 0.28f;
    // An upper limit on screen size, so a number on a zombie right in front of the player does not
    // fill the view.
    text->settings.maxPixels = 56.0f;
    // Still readable on a zombie across the yard.
    text->settings.minPixels = 22.0f;
    DamagePopup* popup = e->Add<DamagePopup>();
    popup->settings.textMesh = text->RefThis<engine::WorldText>();
    return e;
}

// Flesh flying apart: a few dark chunks that the burst throws out, and a dismember sound.
engine::Entity* BuildGibs(engine::World& world) {
    // The chunks land on the yard and bounce off its walls and props; they are nothing to the
    // zombies' bodies, triggers and senses, nor to the player.
    engine::PhysicsWorld& physics = engine::Physics::Of(world);
    // The list includes DEADBODY itself, because the chunks start out overlapping: the one at
    // (-0.04, -0.03, -0.04) is less than 0.06 from the centre one on every axis, and they would
    // shove each other apart. The setting is per layer for the whole world, so it also covers
    // anything else on DEADBODY. Layers not listed, such as FLOOR and WALL, keep their setting.
    for (int layer : {PhysicsLayer::PLAYER, PhysicsLayer::ENEMY, PhysicsLayer::AI_ENTITY, PhysicsLayer::AI_TRIGGER,
                      PhysicsLayer::AI_SENSOR, PhysicsLayer::DEADBODY})
        physics.SetLayerCollision(PhysicsLayer::DEADBODY, layer, false);
    engine::Entity* e = world.CreateEntity(DamageNames::Gibs);
    // Offsets from the burst's centre in metres. All lie within 0.1 m of it, well inside the 0.5
    // blast radius set below; keep new ones inside that too.
    static const glm::vec3 kChunks[] = {{0.06f, 0.05f, 0.0f}, {-0.05f, 0.04f, 0.03f}, {0.0f, 0.08f, -0.05f},
                                        {0.03f, -0.02f, 0.06f}, {-0.04f, -0.03f, -0.04f}, {0.0f, 0.0f, 0.0f}};
    auto meat = engine::Material::Create("Standard", glm::vec4(0.38f, 0.03f, 0.03f, 1.0f));
    meat->SetFloat("_Glossiness", 0.5f);
    // One mesh and one material serve all the chunks. The 0.06 here is repeated in the collider
    // below, and the two must change together.
    auto cube = engine::Mesh::Box(glm::vec3(0.06f));
    int i = 0;
    for (const glm::vec3& at : kChunks) {
        engine::Entity* chunk = world.CreateEntity("Chunk" + std::to_string(i++), e);
        chunk->SetLayer(PhysicsLayer::DEADBODY);
        chunk->GetTransform().SetLocalPosition(at);
        chunk->Add<engine::MeshView>(cube, meat);
        chunk->Add<engine::BoxShape>(glm::vec3(0.06f));
        // A body for each chunk, not one on the parent, lets them fly apart separately.
        engine::RigidBody* body = chunk->Add<engine::RigidBody>();
        body->SetMass(0.2f);
    }
    engine::AudioSource* source = e->Add<engine::AudioSource>();
    source->settings.spatialBlend = 1.0f;
    source->settings.mixerGroup = "Zombies";
    gibs* g = e->Add<gibs>();
    g->settings.myaudio = source->RefThis<engine::AudioSource>();
    // A blast that scatters the chunks, not the bodies around them.
    g->settings.radius = 0.5f;
    g->settings.power = 40.0f;
    g->settings.waittime = 6.0f;
    // Sound is optional: without an audio module, or when a clip name is not found, the list is
    // just shorter or empty and the chunks still fly.
    if (const engine::AudioSystem* audio = world.FindModule<engine::AudioSystem>())
        for (const char* name : {"HitFlesh1", "HitFlesh2", "HitFlesh3"})
            if (engine::AudioClipPtr clip = audio->Clips().Find(name)) g->settings.dismemberSounds.push_back(clip);
    // Removes the burst with its chunks after the same 6 seconds given to gibs, so waittime has to
    // be set before this line.
    world.Destroy(e, g->settings.waittime);
    return e;
}

}  // namespace

// Spreads the parts over four places: the blood effect on the eye, the flash and hit marks on
// their own canvas, the death view under the player, and the popup manager on an entity of its
// own. The build scope lasts until the return, so it spans all of them. The templates are not
// registered here; that is RegisterDamageTemplates' job.
DamageFeedback BuildDamageFeedback(engine::World& world, engine::Entity& player, engine::Entity& eye) {
    engine::World::BuildScope scope(world);
    DamageFeedback out;
    CameraBloodEffect* blood = eye.Add<CameraBloodEffect>();
    out.blood = blood->RefThis<CameraBloodEffect>();
    BuildScreen(world, out);
    BuildDeathView(world, player, eye, out);
    engine::Entity* popups = world.CreateEntity(DamageNames::PopupManager);
    out.popups = popups->Add<DamangePopupManager>()->RefThis<DamangePopupManager>();
    return out;
}

// Hands over the two builder functions by name. Each name is checked on its own, so calling this
// again for the same world changes nothing, and a template registered earlier under either name is
// kept.
void RegisterDamageTemplates(engine::World& world) {
    engine::Templates& templates = world.GetTemplates();
    if (!templates.Has(DamangePopupManager::kTemplateName)) templates.Register(DamangePopupManager::kTemplateName, BuildPopup);
    if (!templates.Has(DamageNames::Gibs)) templates.Register(DamageNames::Gibs, BuildGibs);
}
