// Firearm factories and impact effect templates.
#include "game/weapons/FirearmFactories.h"

#include <memory>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/CastHit.h"
#include "engine/render/Decal.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshView.h"
#include "engine/render/ParticleEmitter.h"
#include "game/core/PhysicsLayer.h"
#include "game/weapons/WeaponBuilder.h"
#include "game/weapons/akimboShooter.h"
#include "game/weapons/camerarotate.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/minigun.h"
#include "game/weapons/raycastfire.h"
#include "game/weapons/shotgun.h"

namespace {

using engine::Entity;
using VEZID::genericShooter;

constexpr float kImpactSeconds = 6.0f;
const glm::vec3 kMuzzleTip{0.0f, 0.03f, 0.3f};
// Where the weapon sits in front of the camera: held low on the right, brought to the middle
// to aim, pulled down and back for a throw or a strike. Two pistols are held in the middle.
const glm::vec3 kHeld{0.16f, -0.16f, 0.32f};
const glm::vec3 kHeldTwoGuns{0.0f, -0.16f, 0.32f};
const glm::vec3 kAimed{0.0f, -0.11f, 0.28f};
const glm::vec3 kRetractOffset{0.0f, -0.3f, -0.1f};

engine::AudioClipPtr SoundOf(Entity& e, const WeaponDef& def, const char* role) {
    const std::string& name = def.Sound(role);
    if (name.empty()) return nullptr;
    const engine::AudioSystem* audio = e.GetWorld().FindModule<engine::AudioSystem>();
    return audio ? audio->Clips().Find(name) : nullptr;
}

engine::AudioSource* Source(Entity& on, const char* group = "Player") {
    engine::AudioSource* s = on.Add<engine::AudioSource>();
    s->mixerGroup = group;
    s->spatialBlend = 0.0f;
    return s;
}

Entity* FindDescendant(Entity& root, std::string_view name) {
    if (root.Name() == name) return &root;
    engine::Transform& t = root.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        if (Entity* found = FindDescendant(t.Child(i)->GetEntity(), name)) return found;
    return nullptr;
}

// A small bright flash (hidden until a shot) and the smoke emitter at the barrel's tip.
void AddMuzzle(engine::World& world, Entity& weapon, const char* suffix, const glm::vec3& at,
               engine::Ref<Entity>& flash, engine::Ref<Entity>& smoke) {
    Entity* f = world.CreateEntity(std::string("MuzzleFlash") + suffix, &weapon);
    f->GetTransform().SetLocalPosition(at);
    f->Add<engine::MeshView>(engine::Mesh::Box(glm::vec3(0.05f, 0.05f, 0.02f)),
                                          engine::Material::Create("Unlit", glm::vec4(1.0f, 0.85f, 0.4f, 1.0f)));
    f->Activate(false);
    flash = f;
    Entity* s = world.CreateEntity(std::string("MuzzleSmoke") + suffix, &weapon);
    s->GetTransform().SetLocalPosition(at);
    engine::ParticleEmitter* ps = s->Add<engine::ParticleEmitter>();
    ps->maxParticles = 16;
    ps->looping = false;
    ps->playOnStart = false;
    ps->emissionRate = 0.0f;
    ps->lifetime = {0.3f, 0.6f};
    ps->startSpeed = {0.2f, 0.5f};
    ps->startSize = {0.04f, 0.08f};
    ps->startColor = glm::vec4(0.7f, 0.7f, 0.7f, 0.5f);
    ps->startColorRange = ps->startColor;
    ps->endSize = 3.0f;
    smoke = s;
}

// The ray firer of one weapon: on the camera rig, so the line of fire is the view's.
VEZID::raycastfire* AddRayFirer(engine::World& world, Entity& weapon, const WeaponDef& def) {
    Entity* rig = weapon.ParentEntity();
    Entity* e = world.CreateEntity("RayFirer_" + def.id, rig ? rig : &weapon);
    VEZID::raycastfire* f = e->Add<VEZID::raycastfire>();
    f->_damageAttenuation.keys = {{0.0f, 1.0f}, {1.0f, 0.5f}};
    f->_forceAttenuation.keys = {{0.0f, 1.0f}, {1.0f, 0.25f}};
    f->mask = PlayerShotMask();
    f->impactnormal = ImpactNames::Normal;
    f->impactconcrete = ImpactNames::Concrete;
    f->impactwood = ImpactNames::Wood;
    f->impactblood = ImpactNames::Blood;
    f->impactwater = ImpactNames::Water;
    f->impactmetal = ImpactNames::Metal;
    f->impactglass = ImpactNames::Glass;
    f->impactdust = ImpactNames::Dust;
    f->impactmeleenormal = ImpactNames::MeleeNormal;
    return f;
}

// What every member of the family shares.
void SetUp(genericShooter& w, Entity& weapon, const WeaponDef& def, const glm::vec3& held = kHeld) {
    engine::World& world = weapon.GetWorld();
    w.projectilecount = def.projectileCount;
    w.spreadNormal = def.spreadNormal;
    w.spreadAim = def.spreadAim;
    w.fireAnimSpeed = def.fireAnimSpeed;
    w.shellejectdelay = def.shellEjectDelay;
    w.fireAnim = def.Clip("fire");
    w.reloadAnim = def.Clip("reload");
    w.readyAnim = def.Clip("ready");
    w.hideAnim = def.Clip("hide");
    w.emptySound = SoundOf(weapon, def, "empty");
    w.fireSound = SoundOf(weapon, def, "fire");
    w.readySound = SoundOf(weapon, def, "ready");
    w.reloadSound = SoundOf(weapon, def, "reload");
    w.myAudioSource = Source(weapon);
    Entity* fireAudio = world.CreateEntity("FireAudio", &weapon);
    w.fireAudioSource = Source(*fireAudio);
    w.normalposition = held;
    w.aimposition = kAimed;
    w.retractPos = held + kRetractOffset;
    weapon.GetTransform().SetLocalPosition(held);
    w.clipShell = FindDescendant(weapon, "Magazine");
    AddMuzzle(world, weapon, "", kMuzzleTip, w.muzzle, w.muzzlesmoke);
    w.rayfirer = &AddRayFirer(world, weapon, def)->GetEntity();
    w.player = weapon.Root();
    for (Entity* e = weapon.ParentEntity(); e; e = e->ParentEntity())
        if (e->Get<VEZID::camerarotate>()) {
            w.recoilCamera = e;
            break;
        }
}

}  // namespace

uint32_t PlayerShotMask() {
    // A zombie's main capsule (its root's layer) wraps its bones: the rays must reach the
    // tagged bones to tell a head from a leg.
    return engine::kAllLayers & ~engine::LayerBit(PhysicsLayer::PLAYER) & ~engine::LayerBit(PhysicsLayer::PLAYER_WEAPON) &
           ~engine::LayerBit(PhysicsLayer::AI_ENTITY);
}

void RegisterFirearmFactories(WeaponFactories& factories) {
    factories.Register("genericShooter", [](Entity& e, const WeaponDef& def) -> VEZID::WeaponHandler* {
        auto* w = e.Add<genericShooter>();
        SetUp(*w, e, def);
        return w;
    });
    factories.Register("shotgun", [](Entity& e, const WeaponDef& def) -> VEZID::WeaponHandler* {
        auto* w = e.Add<VEZID::shotgun>();
        SetUp(*w, e, def);
        w->clipShell = {};
        w->toreloadAnim = def.Clip("toreload");
        w->reloadonceAnim = def.Clip("reloadonce");
        w->reloadlastAnim = def.Clip("reloadlast");
        w->pumpAnim = def.Clip("pump");
        w->pumpSound = SoundOf(e, def, "pump");
        w->reloadonceSound = SoundOf(e, def, "reloadonce");
        w->reloadlastSound = SoundOf(e, def, "reloadlast");
        return w;
    });
    factories.Register("minigun", [](Entity& e, const WeaponDef& def) -> VEZID::WeaponHandler* {
        auto* w = e.Add<VEZID::minigun>();
        SetUp(*w, e, def);
        w->clipShell = {};
        Entity* barrels = FindDescendant(e, "Barrels");
        if (!barrels) barrels = e.GetWorld().CreateEntity("Barrels", &e);
        w->barrels = barrels;
        w->barrelrotatedirection = glm::vec3(0.0f, 0.0f, 1.0f);
        Entity* servo = e.GetWorld().CreateEntity("ServoAudio", &e);
        w->servoAudioSource = Source(*servo);
        w->servosound = SoundOf(e, def, "servo");
        return w;
    });
    factories.Register("akimboShooter", [](Entity& e, const WeaponDef& def) -> VEZID::WeaponHandler* {
        auto* w = e.Add<VEZID::akimboShooter>();
        SetUp(*w, e, def, kHeldTwoGuns);
        w->clipShell = {};
        w->fireAnim1 = def.Clip("fire");
        w->fireAnim2 = def.Clip("fire");
        engine::World& world = e.GetWorld();
        w->fireAudioSource1 = w->fireAudioSource;
        Entity* second = world.CreateEntity("FireAudio2", &e);
        w->fireAudioSource2 = Source(*second);
        w->muzzle1 = w->muzzle;
        w->muzzlesmoke1 = w->muzzlesmoke;
        AddMuzzle(world, e, "2", kMuzzleTip + glm::vec3(-0.3f, 0.0f, 0.0f), w->muzzle2, w->muzzlesmoke2);
        return w;
    });
}

void RegisterImpactTemplates(engine::World& world) {
    struct Look {
        const char* name;
        glm::vec4 spark;
        glm::vec4 mark;
        float gravity;
    };
    const Look looks[] = {
        {ImpactNames::Normal, {0.8f, 0.75f, 0.6f, 1.0f}, {0.1f, 0.1f, 0.1f, 0.8f}, 1.0f},
        {ImpactNames::Concrete, {0.75f, 0.75f, 0.72f, 1.0f}, {0.2f, 0.2f, 0.2f, 0.8f}, 1.0f},
        {ImpactNames::Wood, {0.6f, 0.45f, 0.25f, 1.0f}, {0.2f, 0.12f, 0.05f, 0.8f}, 1.0f},
        {ImpactNames::Blood, {0.55f, 0.02f, 0.02f, 1.0f}, {0.4f, 0.02f, 0.02f, 0.9f}, 1.5f},
        {ImpactNames::Water, {0.7f, 0.8f, 0.95f, 0.8f}, {0.3f, 0.4f, 0.5f, 0.0f}, 1.0f},
        {ImpactNames::Metal, {1.0f, 0.85f, 0.4f, 1.0f}, {0.15f, 0.15f, 0.17f, 0.8f}, 0.5f},
        {ImpactNames::Glass, {0.85f, 0.95f, 1.0f, 0.9f}, {0.8f, 0.85f, 0.9f, 0.6f}, 1.0f},
        {ImpactNames::Dust, {0.55f, 0.45f, 0.3f, 0.8f}, {0.3f, 0.25f, 0.15f, 0.7f}, 0.3f},
        {ImpactNames::MeleeNormal, {0.7f, 0.7f, 0.7f, 1.0f}, {0.2f, 0.2f, 0.2f, 0.5f}, 1.0f},
    };
    engine::Templates& templates = world.GetTemplates();
    for (const Look& look : looks) {
        if (templates.Has(look.name)) continue;
        templates.Register(look.name, [look](engine::World& w) {
            Entity* e = w.CreateEntity(look.name);
            // The effect's +Z points into the surface; the sparks fly back out of it.
            Entity* sparks = w.CreateEntity("Sparks", e);
            sparks->GetTransform().SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
            engine::ParticleEmitter* ps = sparks->Add<engine::ParticleEmitter>();
            ps->maxParticles = 12;
            ps->looping = false;
            ps->duration = 0.1f;
            ps->emissionRate = 0.0f;
            ps->burstCount = 8;
            ps->lifetime = {0.2f, 0.5f};
            ps->startSpeed = {1.0f, 3.0f};
            ps->startSize = {0.01f, 0.03f};
            ps->coneAngle = 40.0f;
            ps->gravityModifier = look.gravity;
            ps->startColor = look.spark;
            ps->startColorRange = look.spark;
            if (look.mark.a > 0.0f) {
                Entity* mark = w.CreateEntity("Mark", e);
                engine::Decal* d = mark->Add<engine::Decal>();
                d->size = glm::vec2(0.08f);
                d->color = look.mark;
                d->lifetime = kImpactSeconds;
                d->fadeTime = 1.0f;
            }
            w.Destroy(e, kImpactSeconds);
            return e;
        });
    }
}
