// Grenade, slug, rocket and explosion templates, and the player's throwing arm.
#include "game/content/ExplosiveTemplates.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"
#include "engine/render/ParticleEmitter.h"
#include "game/core/PhysicsLayer.h"
#include "game/weapons/GrenadeThrower.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/explosionForce.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/grenade.h"
#include "game/weapons/grenadierSlug.h"
#include "game/weapons/rpgrocket.h"

namespace {

using engine::Entity;

// Builds the explosives and the throwing arm out of plain entities, meshes and emitters, with the
// tuning numbers gathered at the top. RegisterExplosiveTemplates stores a builder function under
// each name; the grenade, slug and rocket builders share one physics root and refer to the
// explosion only by its template name, so all three end in the same blast. AddGrenadeArm registers
// the templates first, then builds the arm, its clip and its thrower, and finally gives the
// managed firearms a reference to it.
constexpr float kGrenadeRadius = 0.06f;
constexpr float kGrenadeMass = 0.4f;
constexpr float kSlugRadius = 0.04f;
constexpr float kSlugMass = 0.2f;
constexpr float kRocketMass = 2.0f;
// A rocket's thrust each step and how long it may fly; a slug's life without a hit.
constexpr float kRocketThrust = 60.0f;
constexpr float kRocketFuse = 6.0f;
constexpr float kSlugLife = 5.0f;
// The blast: reach, damage at the centre and the push at the centre (an impulse). A zombie is
// knocked over by the damage (a kill, or any leg hit); the push only throws the bodies about.
// It lands on single limbs, draw after draw, so a stronger one sends light limbs (and the body
// they drag) sky-high.
constexpr float kBlastRadius = 5.0f;
constexpr float kBlastDamage = 150.0f;
constexpr float kBlastPush = 40.0f;
constexpr float kFlashSeconds = 0.07f;
// The throwing arm's clip: wind up, release at 0.72 of it, follow through.
constexpr float kThrowClipLength = 0.8f;
// Scales the held model only: the 0.06 body radius becomes 0.027 in the hand, while the thrown
// grenade keeps its full size.
constexpr float kHeldScale = 0.45f;
const glm::vec3 kArmOffset{0.1f, -0.1f, 0.0f};

const glm::vec4 kOlive{0.24f, 0.28f, 0.14f, 1.0f};
const glm::vec4 kSteel{0.45f, 0.45f, 0.47f, 1.0f};
const glm::vec4 kSkin{0.62f, 0.47f, 0.38f, 1.0f};

std::shared_ptr<engine::Material> Surface(const glm::vec4& color) {
    return engine::Material::Create("Standard", color);
}

// Gives null when the world has no audio system. The name is looked up at the moment of the call,
// so the clip set has to be installed before the object that wants the sound is built.
engine::AudioClipPtr Sound(engine::World& world, const char* name) {
    const engine::AudioSystem* audio = world.FindModule<engine::AudioSystem>();
    return audio ? audio->Clips().Find(name) : nullptr;
}

// The grenade's look: the olive body with its steel lever and ring on top.
void GrenadeModel(engine::World& world, Entity& parent, int layer) {
    // Both parts get the layer by hand, because the same model serves two uses: the thrown grenade
    // passes its projectile layer, the held one the layer of the camera rig.
    Entity* body = world.CreateEntity("GrenadeBody", &parent);
    body->SetLayer(layer);
    body->Add<engine::MeshView>(engine::Mesh::Sphere(kGrenadeRadius, 12, 8), Surface(kOlive));
    Entity* lever = world.CreateEntity("GrenadeLever", &parent);
    lever->SetLayer(layer);
    // The lever's origin sits on the top of the ball, at y = 0.06, and moves with kGrenadeRadius
    // if that is changed.
    lever->GetTransform().SetLocalPosition(glm::vec3(0.0f, kGrenadeRadius, 0.0f));
    lever->Add<engine::MeshView>(engine::Mesh::Box(glm::vec3(0.025f, 0.03f, 0.07f)), Surface(kSteel));
}

// The common root of grenade, slug and rocket: layer, rigid body and a sphere to collide with, but
// nothing to see. The layer matters, since the rule that spares the thrower is set for
// PLAYER_WEAPON as a whole.
Entity* Projectile(engine::World& w, const char* name, float radius, float mass) {
    Entity* e = w.CreateEntity(name);
    e->SetLayer(PhysicsLayer::PLAYER_WEAPON);
    engine::RigidBody* body = e->Add<engine::RigidBody>();
    body->SetMass(mass);
    e->Add<engine::SphereShape>(radius);
    return e;
}

// Sets up an emitter that fires once: the steady rate is zero and the whole count leaves in a
// single burst. The particle limit equals that count, so the burst fits exactly; raising one
// without the other would cut it short or waste room. Callers fill in speed, size and colour.
engine::ParticleEmitter* Burst(engine::World& w, Entity& parent, const char* name, int count) {
    Entity* e = w.CreateEntity(name, &parent);
    engine::ParticleEmitter* ps = e->Add<engine::ParticleEmitter>();
    ps->settings.maxParticles = count;
    ps->settings.looping = false;
    ps->settings.duration = 0.1f;
    ps->settings.emissionRate = 0.0f;
    ps->settings.burstCount = count;
    ps->settings.shape = engine::ParticleEmitter::Shape::Sphere;
    return ps;
}

// Hides the blast's flash a moment after it appears.
class FlashOff : public engine::Component {
public:
    struct Settings {
        float seconds = kFlashSeconds;
        bool operator==(const Settings&) const = default;
    };
    Settings settings;
    // Compares through the Settings equality above, so a field added to Settings is covered
    // without a change here.
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }
    FlashOff() = default;
    // Copies the settings but not the running countdown: m_left falls back to its default here and
    // is set from the copied settings in OnEnabled.
    FlashOff(const FlashOff& o) : engine::Component(o), settings(o.settings) {}
    // Restarts the countdown on each enabling, so a flash that is switched on again gets its full
    // time.
    void OnEnabled() override { m_left = settings.seconds; }
    void OnFrame() override {
        // Counts down in frame time, so the flash ends on a whole frame: with 0.07 s at 60 frames
        // a second, four frames leave about 0.003 s and the fifth ends it.
        m_left -= GetWorld().GetTime().DeltaTime();
        // Switches off the entity this sits on, which is the flash child alone; the fire, smoke
        // and debris are its siblings and play on.
        if (m_left <= 0.0f) GetEntity().Activate(false);
    }

private:
    float m_left = kFlashSeconds;
};

// Puts damage and sound on the root and each visible part on a child of its own, so that the parts
// can have separate lifetimes. The numbers for reach, damage and push come from the constants at
// the top and hold for every projectile.
Entity* BuildExplosion(engine::World& w) {
    Entity* e = w.CreateEntity(ExplosiveNames::Explosion);
    explosionForce* blast = e->Add<explosionForce>();
    blast->settings.radius = kBlastRadius;
    blast->settings.damage = kBlastDamage;
    blast->settings.power = kBlastPush;
    blast->settings._layerMask = ExplosionMask();
    blast->settings.explodeSound = Sound(w, "GrenadeExplosion");
    engine::AudioSource* source = e->Add<engine::AudioSource>();
    source->settings.mixerGroup = "SFX";
    // Fully positional, unlike the throw sound on the arm, which is flat.
    source->settings.spatialBlend = 1.0f;
    source->settings.minDistance = 3.0f;
    source->settings.maxDistance = 60.0f;

    Entity* flash = w.CreateEntity("Flash", e);
    flash->Add<engine::MeshView>(engine::Mesh::Sphere(0.6f, 16, 10),
                                 engine::Material::Create("Unlit", glm::vec4(1.0f, 0.8f, 0.35f, 1.0f)));
    flash->Add<FlashOff>();

    engine::ParticleEmitter* fire = Burst(w, *e, "Fire", 60);
    // The fire is the short part, gone after 0.6 s at most, while the smoke below lasts 2 to 4 s
    // and covers the spot once the fire has burnt out.
    fire->settings.lifetime = {0.25f, 0.6f};
    fire->settings.startSpeed = {2.0f, 6.0f};
    fire->settings.startSize = {0.6f, 1.2f};
    fire->settings.drag = 2.5f;
    fire->settings.startColor = glm::vec4(1.0f, 0.75f, 0.2f, 1.0f);
    fire->settings.startColorRange = glm::vec4(1.0f, 0.35f, 0.05f, 1.0f);
    fire->settings.endSize = 1.8f;
    fire->settings.blend = engine::BlendMode::Additive;

    engine::ParticleEmitter* smoke = Burst(w, *e, "Smoke", 30);
    smoke->settings.lifetime = {2.0f, 4.0f};
    smoke->settings.startSpeed = {0.5f, 2.0f};
    smoke->settings.startSize = {0.6f, 1.2f};
    smoke->settings.shapeRadius = 0.5f;
    smoke->settings.drag = 0.8f;
    // A slightly negative gravity makes the smoke drift upwards; the debris below uses 1.0 and
    // falls back at the full rate.
    smoke->settings.gravityModifier = -0.03f;
    smoke->settings.startColor = glm::vec4(0.25f, 0.24f, 0.22f, 0.75f);
    smoke->settings.startColorRange = glm::vec4(0.45f, 0.43f, 0.4f, 0.6f);
    smoke->settings.endSize = 3.0f;

    engine::ParticleEmitter* dirt = Burst(w, *e, "Debris", 24);
    dirt->settings.lifetime = {0.6f, 1.2f};
    dirt->settings.startSpeed = {4.0f, 9.0f};
    dirt->settings.startSize = {0.04f, 0.09f};
    dirt->settings.gravityModifier = 1.0f;
    dirt->settings.startColor = glm::vec4(0.3f, 0.24f, 0.16f, 1.0f);
    dirt->settings.startColorRange = glm::vec4(0.15f, 0.12f, 0.1f, 1.0f);
    return e;
}

// One track moves the whole arm. Positions and rotations use the same four key times, and the last
// of them, 0.8, equals the clip length; a change to kThrowClipLength needs the keys moved as well.
std::shared_ptr<const engine::AnimationClip> ThrowClip() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = ExplosiveNames::ThrowClip;
    clip->rig = engine::ClipRig::Generic;
    clip->length = kThrowClipLength;
    clip->loop = false;
    engine::BoneTrack hand;
    // Has to match the name of the "Hand" entity that AddGrenadeArm makes under the arm, as the
    // track carries only this name to say what it moves.
    hand.bone = "Hand";
    // From low on the right, back and up over the shoulder, then forward past the release.
    hand.positions = {{0.0f, {0.06f, -0.12f, 0.3f}},
                      {0.35f, {0.08f, 0.06f, 0.24f}},
                      {0.58f, {-0.04f, 0.08f, 0.4f}},
                      {0.8f, {-0.07f, -0.14f, 0.36f}}};
    // A positive angle tips the hand's up axis towards +Z, a negative one away from it. The throw
    // itself is the swing from -50 to 30 degrees between 0.35 and 0.58 s, and the release point,
    // 0.72 * 0.8 = 0.576 s, falls at its end.
    auto pitch = [](float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f)); };
    hand.rotations = {{0.0f, pitch(10.0f)}, {0.35f, pitch(-50.0f)}, {0.58f, pitch(30.0f)}, {0.8f, pitch(60.0f)}};
    clip->tracks.push_back(std::move(hand));
    return clip;
}

}  // namespace

// Each layer adds one bit, and a layer left out is absent from the mask given to the blast. A new
// kind of breakable object on its own layer has to be added here.
uint32_t ExplosionMask() {
    return engine::LayerBit(PhysicsLayer::Default) | engine::LayerBit(PhysicsLayer::ENEMY) |
           engine::LayerBit(PhysicsLayer::SCENE_OBJECT) | engine::LayerBit(PhysicsLayer::DEADBODY) |
           engine::LayerBit(PhysicsLayer::WOODBOX);
}

// May be called repeatedly: the collision rule is just set again, and a name that is already taken
// keeps the template it has. AddGrenadeArm relies on this, calling it for each arm.
void RegisterExplosiveTemplates(engine::World& world) {
    engine::Templates& templates = world.GetTemplates();
    // A thrown grenade never stops on the thrower.
    engine::Physics::Of(world).SetLayerCollision(PhysicsLayer::PLAYER_WEAPON, PhysicsLayer::PLAYER, false);
    if (!templates.Has(ExplosiveNames::Explosion)) templates.Register(ExplosiveNames::Explosion, BuildExplosion);
    if (!templates.Has(ExplosiveNames::Grenade))
        templates.Register(ExplosiveNames::Grenade, [](engine::World& w) {
            Entity* e = Projectile(w, ExplosiveNames::Grenade, kGrenadeRadius, kGrenadeMass);
            GrenadeModel(w, *e, e->Layer());
            grenade* g = e->Add<grenade>();
            g->settings.explosion = ExplosiveNames::Explosion;
            return e;
        });
    if (!templates.Has(ExplosiveNames::Slug))
        templates.Register(ExplosiveNames::Slug, [](engine::World& w) {
            Entity* e = Projectile(w, ExplosiveNames::Slug, kSlugRadius, kSlugMass);
            e->Add<engine::MeshView>(engine::Mesh::Sphere(kSlugRadius, 10, 6), Surface(kSteel));
            grenadierSlug* s = e->Add<grenadierSlug>();
            s->settings.explosion = ExplosiveNames::Explosion;
            s->settings.waitTime = kSlugLife;
            return e;
        });
    if (!templates.Has(ExplosiveNames::Rocket))
        templates.Register(ExplosiveNames::Rocket, [](engine::World& w) {
            Entity* e = Projectile(w, ExplosiveNames::Rocket, 0.05f, kRocketMass);
            // Without gravity the rocket holds a straight line instead of dropping like the
            // grenade and slug.
            e->Get<engine::RigidBody>()->SetUseGravity(false);
            Entity* body = w.CreateEntity("RocketBody", e);
            // A quarter turn about X lays the cylinder's Y axis along the root's +Z. It is done on
            // a child so that the root's own axes stay as they are.
            body->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
            body->Add<engine::MeshView>(engine::Mesh::Cylinder(0.04f, 0.4f, 10), Surface(kOlive));
            engine::ParticleEmitter* trail = w.CreateEntity("Trail", e)->Add<engine::ParticleEmitter>();
            // Half a turn about Y makes the emitter's +Z point to the rocket's rear.
            trail->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
            // Leaves headroom: 40 particles a second living at most 0.8 s come to about 32 at
            // once.
            trail->settings.maxParticles = 60;
            trail->settings.emissionRate = 40.0f;
            trail->settings.lifetime = {0.4f, 0.8f};
            trail->settings.startSpeed = {0.5f, 1.0f};
            trail->settings.startSize = {0.08f, 0.15f};
            trail->settings.startColor = glm::vec4(0.6f, 0.6f, 0.6f, 0.6f);
            // Both colours alike keep the smoke one even grey, where the explosion's emitters are
            // given two different ones.
            trail->settings.startColorRange = trail->settings.startColor;
            trail->settings.endSize = 3.0f;
            rpgrocket* r = e->Add<rpgrocket>();
            r->settings.explosion = ExplosiveNames::Explosion;
            r->settings.speed = kRocketThrust;
            r->settings.waitTime = kRocketFuse;
            return e;
        });
}

// Each call builds another arm, and the firearms passed in then point to the newest one, so call
// it once per rig.
engine::Entity* AddGrenadeArm(engine::World& world, engine::Entity& rig,
                              const std::vector<engine::Ref<VEZID::WeaponHandler>>& weapons) {
    RegisterExplosiveTemplates(world);
    // Taken once from the rig and set on each part below, so the rig needs its final layer before
    // this call.
    const int layer = rig.Layer();
    Entity* arm = world.CreateEntity(ExplosiveNames::Arm, &rig);
    arm->SetLayer(layer);
    // Low on the right of the view, where the hand lets go: the grenade appears there, not in
    // the middle of the view, and flies along the view.
    arm->GetTransform().SetLocalPosition(kArmOffset);
    Entity* hand = world.CreateEntity("Hand", arm);
    hand->SetLayer(layer);
    // The same position as the first key of the throw clip, so the hand does not jump when the
    // clip starts. Change the two together.
    hand->GetTransform().SetLocalPosition(glm::vec3(0.06f, -0.12f, 0.3f));
    Entity* palm = world.CreateEntity("Palm", hand);
    palm->SetLayer(layer);
    palm->GetTransform().SetLocalPosition(glm::vec3(0.0f, -0.025f, -0.01f));
    palm->Add<engine::MeshView>(engine::Mesh::Box(glm::vec3(0.045f, 0.025f, 0.055f)), Surface(kSkin));
    Entity* held = world.CreateEntity("HeldGrenade", hand);
    held->SetLayer(layer);
    held->GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.01f, 0.01f));
    // The weapon view is drawn with a narrow field of view, so what is held is modelled small.
    held->GetTransform().SetLocalScale(glm::vec3(kHeldScale));
    GrenadeModel(world, *held, layer);
    // Hidden at first; the thrower receives a reference to it below as grenadedisable.
    held->Activate(false);

    engine::ClipPlayer* clips = arm->Add<engine::ClipPlayer>();
    clips->AddClip(ThrowClip());
    // The same constant names the clip in ThrowClip and in the thrower's settings, which keeps the
    // three in step.
    clips->settings.clip = ExplosiveNames::ThrowClip;
    // A throw starts the clip itself; playing it on activation would make the arm look busy.
    clips->settings.playAutomatically = false;
    engine::AudioSource* source = arm->Add<engine::AudioSource>();
    source->settings.mixerGroup = "Player";
    source->settings.spatialBlend = 0.0f;

    GrenadeThrower* thrower = arm->Add<GrenadeThrower>();
    thrower->settings.grenadethrowAnim = ExplosiveNames::ThrowClip;
    thrower->settings.projectile = ExplosiveNames::Grenade;
    thrower->settings.grenadethrowSound = Sound(world, "GrenadeThrow");
    thrower->settings.myAudioSource = source->RefThis<engine::AudioSource>();
    thrower->settings.grenadedisable = held->RefThis();
    // The top of the rig's hierarchy is taken as the player, so the rig must already be attached
    // under the player; a loose rig would name itself.
    thrower->settings.player = rig.Root()->RefThis();
    arm->Activate(false);

    // A handler that is not a genericShooter, or a null one, fails the cast and is skipped, so the
    // list may hold mixed weapons.
    for (const engine::Ref<VEZID::WeaponHandler>& w : weapons)
        if (auto* firearm = dynamic_cast<VEZID::genericShooter*>(w.Get())) firearm->settings.grenadethrower = arm->RefThis();
    return arm;
}
