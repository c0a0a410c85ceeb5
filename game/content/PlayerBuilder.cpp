// The level's player object and its screen.
#include "game/content/PlayerBuilder.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchButton.h"
#include "engine/ui/TouchJoystick.h"
#include "engine/ui/TouchLookPad.h"
#include "engine/ui/UiTree.h"
#include "game/ai/AISoundEmitter.h"
#include "game/ai/MeleeZoneTrigger.h"
#include "game/audio/AudioAssets.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/DamageFeedbackBuilder.h"
#include "game/content/ExplosiveTemplates.h"
#include "game/content/SceneData.h"
#include "game/core/ContentDir.h"
#include "game/core/GameManager.h"
#include "game/core/MobileInput.h"
#include "game/core/PhysicsLayer.h"
#include "game/damage/Health.h"
#include "game/damage/KillCam.h"
#include "game/level/WaveSpawner.h"
#include "game/player/CommonUI.h"
#include "game/player/Crosshair.h"
#include "game/player/PlayerHandler.h"
#include "game/player/VEZIDController.h"
#include "game/ui/WaveUI.h"
#include "game/weapons/FirearmFactories.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBuilder.h"
#include "game/weapons/WeaponManager.h"

namespace {

// Under the level's HUD (sort order 0), so its pause button stays pressable over the look pad.
constexpr int kControlsOrder = -1;

// Last component is opacity: at 0.06 the pad barely tints the half of the screen it covers, while
// the knob at 0.45 stands out from the stick's 0.18.
constexpr glm::vec4 kPadColor{1.0f, 1.0f, 1.0f, 0.06f};
constexpr glm::vec4 kStickColor{1.0f, 1.0f, 1.0f, 0.18f};
constexpr glm::vec4 kKnobColor{1.0f, 1.0f, 1.0f, 0.45f};
// Also fills the wave bar's handle, so a change here recolours that bar along with the buttons.
constexpr glm::vec4 kTouchButtonColor{0.30f, 0.07f, 0.05f, 0.70f};
constexpr glm::vec4 kCrosshairColor{0.95f, 0.95f, 0.90f, 0.90f};
constexpr glm::vec4 kTextColor{0.92f, 0.90f, 0.84f, 1.0f};

// What stops the walk: the yard's floor, walls, crates, car and props; not the player's own
// parts, the zombies (they are pushed), bodies or pick-ups.
constexpr uint32_t kWalkBlockers = engine::kAllLayers & ~(engine::LayerBit(PhysicsLayer::PLAYER) |
                                                          engine::LayerBit(PhysicsLayer::ENEMY) |
                                                          engine::LayerBit(PhysicsLayer::PLAYER_WEAPON) |
                                                          engine::LayerBit(PhysicsLayer::DEADBODY) |
                                                          engine::LayerBit(PhysicsLayer::ITEMS));

// Pins a new image under `parent`: `anchor` is a fraction of the parent's rect (0,0 at the bottom
// left) and `position` an offset from it, with y growing upwards. The pointer setting keeps its
// default, so callers that only want decoration must switch it off themselves.
engine::Image* MakeImage(engine::World& world, engine::Entity* parent, const char* name, glm::vec2 anchor,
                         glm::vec2 size, glm::vec2 position, const glm::vec4& color) {
    engine::Image* image = engine::UiTree::Create<engine::Image>(world, name, parent);
    image->GetEntity().Get<engine::UiRect>()->Pin(anchor, size, position);
    // The base class is named because the widget types carry settings of their own; MakeLabel uses
    // both kinds on one text.
    image->Graphic::settings.color = color;
    return image;
}

// Makes a centred text that can never take a touch, which is what lets it lie on top of a button.
// An empty string is fine for texts that are filled in during play.
engine::Text* MakeLabel(engine::World& world, engine::Entity* parent, const char* name, const char* text,
                        glm::vec2 anchor, glm::vec2 size, glm::vec2 position, int fontSize) {
    engine::Text* label = engine::UiTree::Create<engine::Text>(world, name, parent);
    label->GetEntity().Get<engine::UiRect>()->Pin(anchor, size, position);
    label->SetText(text);
    label->settings.fontSize = fontSize;
    label->settings.alignment = engine::Text::Alignment::MiddleCenter;
    label->Graphic::settings.color = kTextColor;
    // Without this a finger landing on a button's caption would hit the text and not the face that
    // carries the TouchButton.
    label->Graphic::settings.pointerTarget = false;
    return label;
}

// Builds a square button measured from the bottom right corner, so x offsets are negative. FIRE at
// (-200, 260) lands at (1720, 260) in the 1920 by 1080 layout. The face image stays a pointer
// target and the label is its child.
engine::Ref<engine::TouchButton> MakeTouchButton(engine::World& world, engine::Entity* parent, const char* name,
                                                 const char* label, glm::vec2 position, float size) {
    const glm::vec2 anchor(1.0f, 0.0f);
    engine::Image* face = MakeImage(world, parent, name, anchor, glm::vec2(size), position, kTouchButtonColor);
    engine::TouchButton* button = face->GetEntity().Add<engine::TouchButton>();
    MakeLabel(world, &face->GetEntity(), "Label", label, glm::vec2(0.5f), glm::vec2(size), glm::vec2(0.0f), 30);
    return button->RefThis<engine::TouchButton>();
}

// Places four strokes around the middle of a 64-unit box and hands each one to the Crosshair
// component, which works on them through these references.
void BuildCrosshair(engine::World& world, engine::Entity* canvas) {
    engine::Entity* root = &engine::UiTree::CreateRect(world, PlayerNames::Crosshair, canvas)->GetEntity();
    root->Get<engine::UiRect>()->Pin(glm::vec2(0.5f), glm::vec2(64.0f));
    VEZID::Crosshair* crosshair = root->Add<VEZID::Crosshair>();
    const glm::vec2 centre(0.5f);
    // Captures by reference, so it is usable only inside this function, while `root` and `centre`
    // are alive.
    auto stroke = [&](const char* name, glm::vec2 size, glm::vec2 at) {
        engine::Image* image = MakeImage(world, root, name, centre, size, at, kCrosshairColor);
        // The crosshair sits at the screen's centre, on the edge of the look pad; as pointer
        // targets its strokes would take touches meant for the pad.
        image->Graphic::settings.pointerTarget = false;
        return image->RefThis<engine::Image>();
    };
    // Each stroke is offset 16 units along its own direction, and its long side of 16 lies along
    // that same direction, giving a cross with 4-unit-wide arms.
    crosshair->settings.up = stroke("Up", glm::vec2(4.0f, 16.0f), glm::vec2(0.0f, 16.0f));
    crosshair->settings.down = stroke("Down", glm::vec2(4.0f, 16.0f), glm::vec2(0.0f, -16.0f));
    crosshair->settings.left = stroke("Left", glm::vec2(16.0f, 4.0f), glm::vec2(-16.0f, 0.0f));
    crosshair->settings.right = stroke("Right", glm::vec2(16.0f, 4.0f), glm::vec2(16.0f, 0.0f));
}

// Stacks a text over a thin bar, 130 units below the top centre of the screen, and gives both to
// WaveUI. Neither shows a value at first: the text is empty and the bar's size is zero.
void BuildWaveCounter(engine::World& world, engine::Entity* canvas) {
    engine::Entity* root = &engine::UiTree::CreateRect(world, "WaveUI", canvas)->GetEntity();
    root->Get<engine::UiRect>()->Pin(glm::vec2(0.5f, 1.0f), glm::vec2(300.0f, 90.0f), glm::vec2(0.0f, -130.0f));
    VEZID::WaveUI* wave = root->Add<VEZID::WaveUI>();
    // Taken from the spawner's own constant, so the sender's and the listener's event names cannot
    // drift apart.
    wave->settings.eventName = VEZID::WaveSpawner::kWaveMessageType;
    wave->settings.waveCount = MakeLabel(world, root, PlayerNames::WaveCount, "", glm::vec2(0.5f, 1.0f),
                                glm::vec2(300.0f, 50.0f), glm::vec2(0.0f, -25.0f), 40)
                          ->RefThis<engine::Text>();
    engine::Image* track = MakeImage(world, root, PlayerNames::WaveSlider, glm::vec2(0.5f, 0.0f),
                                     glm::vec2(300.0f, 12.0f), glm::vec2(0.0f, 12.0f), glm::vec4(0.2f, 0.2f, 0.2f, 0.6f));
    track->Graphic::settings.pointerTarget = false;
    engine::ScrollBar* bar = track->GetEntity().Add<engine::ScrollBar>();
    // The bar only displays progress; the player must not be able to drag it.
    bar->SetInteractable(false);
    // The size given here does not last, because the handle is stretched to its anchors a few
    // lines below.
    engine::Image* handle = MakeImage(world, &track->GetEntity(), "Handle", glm::vec2(0.5f), glm::vec2(300.0f, 12.0f),
                                      glm::vec2(0.0f), kTouchButtonColor);
    handle->Graphic::settings.pointerTarget = false;
    // The bar places the handle by its anchors alone.
    handle->GetEntity().Get<engine::UiRect>()->Stretch();
    bar->SetHandleRect(handle->GetEntity().Get<engine::UiRect>());
    // Set after the handle is attached, so the bar starts out empty rather than with a default
    // fill.
    bar->SetSize(0.0f);
    wave->settings.waveSlider = bar->RefThis<engine::ScrollBar>();
}

// The root covers the whole canvas, so the title's anchor is a fraction of the screen: 0.7 of 1080
// puts it 756 units up, above the crosshair.
void BuildTitle(engine::World& world, engine::Entity* canvas) {
    engine::Entity* root = &engine::UiTree::CreateRect(world, "CommonUI", canvas)->GetEntity();
    root->Get<engine::UiRect>()->Stretch();
    VEZID::CommonUI* common = root->Add<VEZID::CommonUI>();
    engine::Text* title = MakeLabel(world, root, PlayerNames::Title, "", glm::vec2(0.5f, 0.7f),
                                    glm::vec2(1400.0f, 120.0f), glm::vec2(0.0f), 72);
    // Hidden until there is something to announce. The reference stored below is to the text
    // itself, so CommonUI can still reach it while its entity is inactive.
    title->GetEntity().Activate(false);
    common->settings.Title = title->RefThis<engine::Text>();
}

// Creates the controls under one stretched root and collects a reference to each in the returned
// Inputs. The caller passes that to MobileInput, and finds the root again by its name. Creation
// order matters here, since later siblings are hit before earlier ones.
VEZID::Inputs BuildTouchControls(engine::World& world, engine::Entity* canvas) {
    engine::Entity* controls = &engine::UiTree::CreateRect(world, PlayerNames::Controls, canvas)->GetEntity();
    controls->Get<engine::UiRect>()->Stretch();
    VEZID::Inputs inputs;

    // The right half turns the view; built first so the buttons on it are hit before it.
    engine::Image* pad = MakeImage(world, controls, PlayerNames::LookPad, glm::vec2(0.75f, 0.5f),
                                   glm::vec2(960.0f, 1080.0f), glm::vec2(0.0f), kPadColor);
    // The reference is taken before the pad is deactivated below, and stays the way to reach it
    // afterwards.
    inputs.lookPad = pad->GetEntity().Add<engine::TouchLookPad>()->RefThis<engine::TouchLookPad>();
    // The look pad shows only while the controls answer the facade (MobileInputImpl turns it on).
    pad->GetEntity().Activate(false);

    engine::Image* stick = MakeImage(world, controls, PlayerNames::MoveJoystick, glm::vec2(0.0f, 0.0f),
                                     glm::vec2(320.0f), glm::vec2(260.0f, 260.0f), kStickColor);
    engine::TouchJoystick* joystick = stick->GetEntity().Add<engine::TouchJoystick>();
    joystick->settings.radius = 120.0f;
    engine::Image* knob =
        MakeImage(world, &stick->GetEntity(), "Knob", glm::vec2(0.5f), glm::vec2(120.0f), glm::vec2(0.0f), kKnobColor);
    // The knob lies over the stick's image, so it must let touches through to the image that
    // carries the joystick.
    knob->Graphic::settings.pointerTarget = false;
    joystick->settings.knob = knob->GetEntity().Get<engine::UiRect>()->RefThis<engine::UiRect>();
    inputs.moveJoystick = joystick->RefThis<engine::TouchJoystick>();

    // These six are laid out from the bottom right corner, all over the look pad. They depend on
    // having been created after it to receive their touches.
    inputs.shotButton = MakeTouchButton(world, controls, PlayerNames::ShotButton, "FIRE", glm::vec2(-200.0f, 260.0f), 200.0f);
    inputs.reloadButton = MakeTouchButton(world, controls, PlayerNames::ReloadButton, "R", glm::vec2(-420.0f, 160.0f), 120.0f);
    inputs.changeButton = MakeTouchButton(world, controls, PlayerNames::ChangeButton, "W", glm::vec2(-420.0f, 320.0f), 120.0f);
    inputs.grenadeButton = MakeTouchButton(world, controls, PlayerNames::GrenadeButton, "G", glm::vec2(-200.0f, 470.0f), 120.0f);
    inputs.jumpButton = MakeTouchButton(world, controls, PlayerNames::JumpButton, "JUMP", glm::vec2(-560.0f, 100.0f), 110.0f);
    inputs.crouchButton = MakeTouchButton(world, controls, PlayerNames::CrouchButton, "C", glm::vec2(-560.0f, 240.0f), 110.0f);
    // The run button sits just above the stick, where the thumb slides to it.
    engine::Image* runFace = MakeImage(world, controls, PlayerNames::RunButton, glm::vec2(0.0f, 0.0f), glm::vec2(110.0f),
                                       glm::vec2(260.0f, 510.0f), kTouchButtonColor);
    // Assembled by hand because MakeTouchButton pins to the bottom right, while this button
    // belongs to the stick's corner at the bottom left.
    MakeLabel(world, &runFace->GetEntity(), "Label", "RUN", glm::vec2(0.5f), glm::vec2(110.0f), glm::vec2(0.0f), 30);
    inputs.runButton = runFace->GetEntity().Add<engine::TouchButton>()->RefThis<engine::TouchButton>();
    return inputs;
}

// The weapons' clips come from the world's animation library; a world that has none loaded
// yet (a run straight from the content) gets the content's, once.
void EnsureAnimationLibrary(engine::World& world) {
    engine::AnimationSystem& animation = world.Module<engine::AnimationSystem>();
    // A library that already holds clips is kept, so building a player again does not reload the
    // folder. A missing library and an empty one are treated alike: both are replaced.
    if (const engine::AnimationLibrary* lib = animation.Library(); lib && lib->Clips().Count() > 0) return;
    auto library = std::make_shared<engine::AnimationLibrary>();
    const std::string folder = ContentDir() + "/animation";
    // Finding no clips is not fatal. The warning is logged and the library is still installed, so
    // the player gets built either way.
    if (library->LoadFolder(folder) <= 0) engine::Log::Warn("[Player] no animation clips under {}", folder);
    animation.SetLibrary(std::move(library));
}

}  // namespace

// Builds the screen in layers on one canvas, then adds the MobileInput that ties the touch widgets
// together. It needs no player entity, so it can be called without BuildPlayer.
engine::Entity* BuildPlayerControls(engine::World& world) {
    // The components see their editor-set values at creation, as in a scene build.
    engine::World::BuildScope scope(world);
    engine::Canvas* canvas = engine::UiTree::CreateCanvas(world, PlayerNames::Canvas, glm::vec2(1920.0f, 1080.0f),
                                                          kControlsOrder);
    engine::Entity* root = &canvas->GetEntity();
    BuildWaveCounter(world, root);
    const VEZID::Inputs inputs = BuildTouchControls(world, root);
    BuildCrosshair(world, root);
    BuildTitle(world, root);

    // Sits on the canvas entity, outside the controls subtree it is given, so deactivating that
    // subtree does not deactivate this component too.
    VEZID::MobileInput* mobile = root->Add<VEZID::MobileInput>();
    mobile->settings.mobileInputs = inputs;
    // The result is used without a null check: BuildTouchControls must have run on this canvas and
    // created its root under this same name.
    mobile->settings.controlsRoot = engine::UiTree::Find(*root, PlayerNames::Controls)->RefThis();
    return root;
}

// Assembles the player from the feet up: health and handler, body, camera, controller, hearing and
// melee spheres, weapons, then the screen and damage feedback. The handler is added early and its
// settings are filled in as the parts they refer to come into being, so moving a step means
// checking which later lines use its result.
engine::Entity* BuildPlayer(engine::World& world, const Arena& arena, const SceneData& data) {
    // Stays open to the end of the function, covering the references assigned last.
    // BuildPlayerControls opens its own scope inside this one because it can also be called alone.
    engine::World::BuildScope scope(world);
    // Touch play and mouse play exclude each other, hence the negation. With no game manager the
    // choice is simply not recorded.
    if (Velmora::GameManager* gm = Velmora::GameManager::instance()) gm->SetUseMouseInput(!data.options.touchControls);

    engine::Entity* player = world.CreateEntity(PlayerNames::Player);
    player->SetTag("Player");
    player->SetLayer(PhysicsLayer::PLAYER);
    player->GetTransform().SetPosition(arena.playerStart);
    VEZID::Health* health = player->Add<VEZID::Health>();
    health->settings.m_HealthValue.Initialize("PlayerHealth");
    // Starts at full health, in a range of 0 to 100.
    health->settings.m_HealthValue.m_Value = 100.0f;
    health->settings.m_HealthValue.m_MaxValue = 100.0f;
    health->settings.m_HealthValue.m_MinValue = 0.0f;
    VEZID::PlayerHandler* handler = player->Add<VEZID::PlayerHandler>();
    // The same constant sizes the noise sphere below; keep the two equal so the handler's resting
    // radius matches the sphere's initial one.
    handler->settings._walkRadius = PlayerBody::kWalkNoiseRadius;
    handler->settings._bloodEffect = ImpactNames::Blood;
    // Audio is optional: without it the sound settings keep their defaults.
    if (data.audio) {
        handler->settings._damageSounds = data.audio->FindCollection("PlayerDamage");
        handler->settings._painSounds = data.audio->FindCollection("PlayerPain");
        // The death cry: the death collection's first clip.
        if (auto death = data.audio->FindCollection("PlayerDeath");
            death && !death->_audioClipBanks.empty() && !death->_audioClipBanks[0].Clips.empty())
            handler->settings.m_DeadSound = death->_audioClipBanks[0].Clips[0];
    }

    // Moved by the controller, never by physics; it pushes zombies out of its way.
    engine::RigidBody* body = player->Add<engine::RigidBody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    // The origin is at the feet, so the centre is raised by half the height: 1.8 / 2 = 0.9 m,
    // which puts the capsule's bottom on the ground.
    player->Add<engine::CapsuleShape>(PlayerBody::kRadius, PlayerBody::kHeight, engine::CapsuleShape::Y,
                                                  glm::vec3(0.0f, PlayerBody::kHeight * 0.5f, 0.0f));

    // A child of the player, so it follows the walk; the weapons are later attached to it and
    // follow the view.
    engine::Entity* eye = world.CreateEntity(PlayerNames::Camera, player);
    eye->SetTag("MainCamera");
    eye->SetLayer(PhysicsLayer::PLAYER);
    eye->GetTransform().SetLocalPosition(glm::vec3(0.0f, PlayerBody::kEyeHeight, 0.0f));
    engine::Camera* camera = eye->Add<engine::Camera>();
    camera->settings.fieldOfView = 60.0f;
    // Well below the capsule's 0.35 m radius, so a wall the player stands against is not clipped
    // away in front of the eye.
    camera->settings.nearClip = 0.05f;
    camera->settings.farClip = 300.0f;

    VEZID::VEZIDController* controller = player->Add<VEZID::VEZIDController>();
    // No device tilt in plain 3D: the look axes (mouse, or the look pad) turn the view.
    controller->settings.m_MouseLook.useAccelerator = false;
    controller->settings.collisionMask = kWalkBlockers;

    // The noise zombies hear (it grows with gunfire and wounds) and the sphere by which they
    // know they are within striking range.
    engine::Entity* noise = world.CreateEntity(PlayerNames::SoundEmitter, player);
    noise->SetTag("AI Sound Emitter");
    noise->SetLayer(PhysicsLayer::PLAYER);
    noise->GetTransform().SetLocalPosition(glm::vec3(0.0f, PlayerBody::kEyeHeight, 0.0f));
    // A trigger, so it detects overlaps without pushing anything. Being centred at eye height, the
    // 2 m sphere reaches only about 1.2 m sideways at ground level: the root of 2² - 1.6².
    noise->Add<engine::SphereShape>(PlayerBody::kWalkNoiseRadius)->SetIsTrigger(true);
    handler->settings._soundEmitter = noise->Add<AISoundEmitter>()->RefThis<AISoundEmitter>();
    engine::Entity* zone = world.CreateEntity(PlayerNames::MeleeZone, player);
    zone->SetLayer(PhysicsLayer::PLAYER);
    zone->GetTransform().SetLocalPosition(glm::vec3(0.0f, PlayerBody::kHeight * 0.5f, 0.0f));
    // Centred at 0.9 m with a 1 m radius, it spans from 0.1 m below the feet to 1.9 m, just
    // enclosing the standing capsule, and extends 0.65 m beyond its side.
    zone->Add<engine::SphereShape>(PlayerBody::kMeleeZoneRadius)->SetIsTrigger(true);
    zone->Add<Morvane::MeleeZoneTrigger>();
    handler->settings._meleeZoneTrigger = zone->RefThis();

    // The inventory, the weapon objects on the camera and the manager that switches them.
    EnsureAnimationLibrary(world);
    // The factories must be registered before AddPlayerWeapons, which receives them to make the
    // weapons. The animation library is likewise ensured first, as the weapons' clips come from
    // it.
    WeaponFactories factories;
    RegisterFirearmFactories(factories);
    const PlayerWeapons weapons = AddPlayerWeapons(world, *player, *eye, factories);
    // Weapon problems are reported one by one and do not stop the build.
    for (const std::string& problem : weapons.problems) engine::Log::Warn("[Player] {}", problem);
    // The grenade arm needs the manager's weapon list, so it is skipped when no manager was made.
    if (weapons.manager) AddGrenadeArm(world, *eye, weapons.manager->settings.Weapons);

    // Built before the lookup below, which searches this canvas for the crosshair.
    engine::Entity* controls = BuildPlayerControls(world);
    const DamageFeedback feedback = BuildDamageFeedback(world, *player, *eye);
    handler->settings._cameraBloodEffect = feedback.blood;
    // Adds the crosshair to what the kill camera hides in the death view. If it is not found, the
    // list is left as it is.
    if (engine::Entity* crosshair = engine::UiTree::Find(*controls, PlayerNames::Crosshair))
        feedback.killCam->settings.hideInDeathView.push_back(crosshair->RefThis());
    return player;
}
