// Firearm factories and impact effect templates.
#include "game/weapons/FirearmFactories.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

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
#include "game/damage/bloodimpact.h"
#include "game/weapons/MeleeArm.h"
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

// Shared by the mark's lifetime, the blood sound's wait and the effect's removal, so the three
// stay in step when it is changed.
constexpr float kImpactSeconds = 6.0f;
// In the weapon's own space, so the flash and smoke move with the weapon.
const glm::vec3 kMuzzleTip{0.0f, 0.03f, 0.3f};
// Where the weapon sits in front of the camera: held low on the right, brought to the middle
// to aim, pulled down and back for a throw or a strike. Two pistols are held in the middle.
const glm::vec3 kHeld{0.16f, -0.16f, 0.32f};
const glm::vec3 kHeldTwoGuns{0.0f, -0.16f, 0.32f};
const glm::vec3 kAimed{0.0f, -0.11f, 0.28f};
// Added to the held position, not used as a position itself: kHeld gives (0.16, -0.46, 0.22).
const glm::vec3 kRetractOffset{0.0f, -0.3f, -0.1f};

// Goes from the role to the name in the weapon's table entry, then to the world's clip of that
// name. An empty name or a world without an audio system gives null, so callers can store the
// result unchecked.
engine::AudioClipPtr SoundOf(Entity& e, const WeaponDef& def, const char* role) {
    const std::string& name = def.Sound(role);
    if (name.empty()) return nullptr;
    const engine::AudioSystem* audio = e.GetWorld().FindModule<engine::AudioSystem>();
    return audio ? audio->Clips().Find(name) : nullptr;
}

// Adds a new source on each call and does not look for an existing one. The blend of 0 contrasts
// with the blood effect's 1, which goes with a distance range.
engine::AudioSource* Source(Entity& on, const char* group = "Player") {
    engine::AudioSource* s = on.Add<engine::AudioSource>();
    s->settings.mixerGroup = group;
    s->settings.spatialBlend = 0.0f;
    return s;
}

// Depth first, starting with the root itself: a child's whole subtree is searched before the next
// child, and the first match wins. Null when no node has the name.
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
    // The suffix keeps a second muzzle's nodes apart from the first's: "MuzzleFlash" and
    // "MuzzleFlash2".
    Entity* f = world.CreateEntity(std::string("MuzzleFlash") + suffix, &weapon);
    f->GetTransform().SetLocalPosition(at);
    f->Add<engine::MeshView>(engine::Mesh::Box(glm::vec3(0.05f, 0.05f, 0.02f)),
                                          engine::Material::Create("Unlit", glm::vec4(1.0f, 0.85f, 0.4f, 1.0f)));
    f->Activate(false);
    // The flash and smoke references belong to the caller, which passes fields of the weapon's
    // settings; they must not be overwritten as a whole afterwards.
    flash = f;
    Entity* s = world.CreateEntity(std::string("MuzzleSmoke") + suffix, &weapon);
    s->GetTransform().SetLocalPosition(at);
    engine::ParticleEmitter* ps = s->Add<engine::ParticleEmitter>();
    ps->settings.maxParticles = 16;
    // With no looping, no start of its own and a rate of zero, the emitter stays quiet until other
    // code asks it for smoke.
    ps->settings.looping = false;
    ps->settings.playOnStart = false;
    ps->settings.emissionRate = 0.0f;
    ps->settings.lifetime = {0.3f, 0.6f};
    ps->settings.startSpeed = {0.2f, 0.5f};
    ps->settings.startSize = {0.04f, 0.08f};
    ps->settings.startColor = glm::vec4(0.7f, 0.7f, 0.7f, 0.5f);
    ps->settings.startColorRange = ps->settings.startColor;
    ps->settings.endSize = 3.0f;
    smoke = s;
}

// The ray firer of one weapon: on the camera rig, so the line of fire is the view's.
VEZID::raycastfire* AddRayFirer(engine::World& world, Entity& weapon, const WeaponDef& def) {
    // A weapon without a parent carries the firer itself. The weapon's id in the name tells the
    // firers apart when several weapons share one rig.
    Entity* rig = weapon.ParentEntity();
    Entity* e = world.CreateEntity("RayFirer_" + def.id, rig ? rig : &weapon);
    VEZID::raycastfire* f = e->Add<VEZID::raycastfire>();
    // At the last key damage is down to a half and force to a quarter, so the push fades faster
    // than the harm. The melee arm keeps both at 1.
    f->settings._damageAttenuation.keys = {{0.0f, 1.0f}, {1.0f, 0.5f}};
    f->settings._forceAttenuation.keys = {{0.0f, 1.0f}, {1.0f, 0.25f}};
    f->settings.mask = PlayerShotMask();
    f->settings.impactnormal = ImpactNames::Normal;
    f->settings.impactconcrete = ImpactNames::Concrete;
    f->settings.impactwood = ImpactNames::Wood;
    f->settings.impactblood = ImpactNames::Blood;
    f->settings.impactwater = ImpactNames::Water;
    f->settings.impactmetal = ImpactNames::Metal;
    f->settings.impactglass = ImpactNames::Glass;
    f->settings.impactdust = ImpactNames::Dust;
    f->settings.impactmeleenormal = ImpactNames::MeleeNormal;
    return f;
}

// What every member of the family shares.
// The table's firearm settings whole, then the sounds, the sources and the rig's parts.
void SetUp(genericShooter& w, Entity& weapon, const WeaponDef& def, const glm::vec3& held = kHeld) {
    engine::World& world = weapon.GetWorld();
    // This must come first: it replaces every field, so any sound, source or reference set earlier
    // would be lost.
    w.settings = def.shooter;
    w.settings.emptySound = SoundOf(weapon, def, "empty");
    w.settings.fireSound = SoundOf(weapon, def, "fire");
    w.settings.readySound = SoundOf(weapon, def, "ready");
    w.settings.reloadSound = SoundOf(weapon, def, "reload");
    w.settings.myAudioSource = Source(weapon);
    // Shots get a source on a child object, apart from the one on the weapon that serves as
    // myAudioSource.
    Entity* fireAudio = world.CreateEntity("FireAudio", &weapon);
    w.settings.fireAudioSource = Source(*fireAudio);
    w.settings.normalposition = held;
    w.settings.aimposition = kAimed;
    // Derived from the position passed in, so two pistols drop from the middle, to (0, -0.46,
    // 0.22), and not from the right.
    w.settings.retractPos = held + kRetractOffset;
    weapon.GetTransform().SetLocalPosition(held);
    // The search runs once, here, so the model must already hang under the weapon. Without a
    // "Magazine" node the reference is empty.
    w.settings.clipShell = FindDescendant(weapon, "Magazine");
    AddMuzzle(world, weapon, "", kMuzzleTip, w.settings.muzzle, w.settings.muzzlesmoke);
    w.settings.rayfirer = &AddRayFirer(world, weapon, def)->GetEntity();
    w.settings.player = weapon.Root();
    // Every firearm on the rig swings the same knife for its quick strike.
    if (Entity* rig = weapon.ParentEntity()) w.settings.meleeweapon = MeleeArmOf(world, *rig);
    // Climbs from the parent, so a camerarotate on the weapon itself is not considered, and stops
    // at the nearest one. If there is none, recoilCamera keeps what the table's settings gave it.
    for (Entity* e = weapon.ParentEntity(); e; e = e->ParentEntity())
        if (e->Get<VEZID::camerarotate>()) {
            w.settings.recoilCamera = e;
            break;
        }
}

}  // namespace

// Starts from all layers and clears four bits, so a newly added layer is hit by the player's rays
// unless it is taken out here too. The melee arm's ray firer uses the same mask.
uint32_t PlayerShotMask() {
    // A zombie's main capsule (its root's layer) wraps its bones: the rays must reach the
    // tagged bones to tell a head from a leg. Gibs flying about never stop a shot.
    return engine::kAllLayers & ~engine::LayerBit(PhysicsLayer::PLAYER) & ~engine::LayerBit(PhysicsLayer::PLAYER_WEAPON) &
           ~engine::LayerBit(PhysicsLayer::AI_ENTITY) & ~engine::LayerBit(PhysicsLayer::DEADBODY);
}

// Each factory adds its component, runs SetUp and only then makes its own changes. That order
// matters, because SetUp overwrites the whole set of shared settings. The name given to Register
// is the key for that weapon class.
void RegisterFirearmFactories(WeaponFactories& factories) {
    factories.Register("genericShooter", [](Entity& e, const WeaponDef& def) -> VEZID::WeaponHandler* {
        auto* w = e.Add<genericShooter>();
        SetUp(*w, e, def);
        return w;
    });
    factories.Register("shotgun", [](Entity& e, const WeaponDef& def) -> VEZID::WeaponHandler* {
        auto* w = e.Add<VEZID::shotgun>();
        SetUp(*w, e, def);
        // The shotgun has settings of its own that hide the shared ones, hence the qualified name.
        // This drops the magazine node SetUp may have found; the weapon is loaded by the
        // reloadonce steps instead.
        w->genericShooter::settings.clipShell = {};
        w->settings.toreloadAnim = def.Clip("toreload");
        w->settings.reloadonceAnim = def.Clip("reloadonce");
        w->settings.reloadlastAnim = def.Clip("reloadlast");
        w->settings.pumpAnim = def.Clip("pump");
        w->settings.pumpSound = SoundOf(e, def, "pump");
        w->settings.reloadonceSound = SoundOf(e, def, "reloadonce");
        w->settings.reloadlastSound = SoundOf(e, def, "reloadlast");
        return w;
    });
    factories.Register("minigun", [](Entity& e, const WeaponDef& def) -> VEZID::WeaponHandler* {
        auto* w = e.Add<VEZID::minigun>();
        SetUp(*w, e, def);
        w->genericShooter::settings.clipShell = {};
        Entity* barrels = FindDescendant(e, "Barrels");
        // A model without a "Barrels" node gets an empty one, so the reference below is set either
        // way.
        if (!barrels) barrels = e.GetWorld().CreateEntity("Barrels", &e);
        w->settings.barrels = barrels;
        // The spin is about the local z axis, the one along which the muzzle tip lies 0.3 ahead.
        w->settings.barrelrotatedirection = glm::vec3(0.0f, 0.0f, 1.0f);
        // The servo has its own source, beside the weapon's general one and the one for shots.
        Entity* servo = e.GetWorld().CreateEntity("ServoAudio", &e);
        w->settings.servoAudioSource = Source(*servo);
        w->settings.servosound = SoundOf(e, def, "servo");
        return w;
    });
    factories.Register("akimboShooter", [](Entity& e, const WeaponDef& def) -> VEZID::WeaponHandler* {
        auto* w = e.Add<VEZID::akimboShooter>();
        SetUp(*w, e, def, kHeldTwoGuns);
        w->genericShooter::settings.clipShell = {};
        // Both pistols play the same "fire" clip.
        w->settings.fireAnim1 = def.Clip("fire");
        w->settings.fireAnim2 = def.Clip("fire");
        engine::World& world = e.GetWorld();
        // The first pistol takes over the source, flash and smoke that SetUp made; only the second
        // one's are created here. SetUp must therefore have run.
        w->settings.fireAudioSource1 = w->genericShooter::settings.fireAudioSource;
        Entity* second = world.CreateEntity("FireAudio2", &e);
        w->settings.fireAudioSource2 = Source(*second);
        w->settings.muzzle1 = w->genericShooter::settings.muzzle;
        w->settings.muzzlesmoke1 = w->genericShooter::settings.muzzlesmoke;
        // The second muzzle is 0.3 to the left of the first, at (-0.3, 0.03, 0.3) in the weapon's
        // space.
        AddMuzzle(world, e, "2", kMuzzleTip + glm::vec3(-0.3f, 0.0f, 0.0f), w->settings.muzzle2,
                  w->settings.muzzlesmoke2);
        return w;
    });
}

namespace {

// The wet slap of a bullet in flesh, at a pitch of its own each time.
void AddBloodSound(engine::World& world, Entity& effect) {
    const engine::AudioSystem* audio = world.FindModule<engine::AudioSystem>();
    engine::AudioClipPtr clip = audio ? audio->Clips().Find("HitFlesh1") : nullptr;
    // Without the clip the effect gets neither a source nor a bloodimpact, and still shows its
    // sparks and mark.
    if (!clip) return;
    engine::AudioSource* source = effect.Add<engine::AudioSource>();
    source->settings.mixerGroup = "SFX";
    source->settings.spatialBlend = 1.0f;
    source->settings.minDistance = 1.0f;
    source->settings.maxDistance = 25.0f;
    bloodimpact* sound = effect.Add<bloodimpact>();
    sound->settings.myaudio = source->RefThis<engine::AudioSource>();
    // The local clip is given away here, so it must not be used below this line.
    sound->settings.clip = std::move(clip);
    sound->settings.waittodestroy = kImpactSeconds;
}

}  // namespace

// Registers one template per row of the table. The particle settings are common to all; a row
// changes only the name, the two colours and the gravity.
void RegisterImpactTemplates(engine::World& world) {
    struct Look {
        const char* name;
        glm::vec4 spark;
        glm::vec4 mark;
        float gravity;
    };
    // The alpha of the mark colour also decides whether there is a mark at all: water has 0 and
    // leaves none.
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
        // A name already registered is kept, so a second call adds nothing and an earlier template
        // of that name wins.
        if (templates.Has(look.name)) continue;
        // The row is captured by value because the table is gone once this function returns, while
        // the template is made later. Its name pointer stays valid, as it points to a string
        // literal.
        templates.Register(look.name, [look](engine::World& w) {
            Entity* e = w.CreateEntity(look.name);
            // The effect's +Z points into the surface; the sparks fly back out of it.
            Entity* sparks = w.CreateEntity("Sparks", e);
            // Half a turn about y takes the emitter's +Z to the effect's -Z, away from the
            // surface.
            sparks->GetTransform().SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
            engine::ParticleEmitter* ps = sparks->Add<engine::ParticleEmitter>();
            ps->settings.maxParticles = 12;
            ps->settings.looping = false;
            ps->settings.duration = 0.1f;
            // No steady stream: the sparks come from the burst of 8, which fits under the limit of
            // 12.
            ps->settings.emissionRate = 0.0f;
            ps->settings.burstCount = 8;
            ps->settings.lifetime = {0.2f, 0.5f};
            ps->settings.startSpeed = {1.0f, 3.0f};
            ps->settings.startSize = {0.01f, 0.03f};
            ps->settings.coneAngle = 40.0f;
            ps->settings.gravityModifier = look.gravity;
            ps->settings.startColor = look.spark;
            ps->settings.startColorRange = look.spark;
            if (look.mark.a > 0.0f) {
                Entity* mark = w.CreateEntity("Mark", e);
                engine::Decal* d = mark->Add<engine::Decal>();
                d->settings.size = glm::vec2(0.08f);
                d->settings.color = look.mark;
                d->settings.lifetime = kImpactSeconds;
                d->settings.fadeTime = 1.0f;
            }
            // The string_view makes this compare the characters; two plain pointers would compare
            // addresses.
            if (look.name == std::string_view(ImpactNames::Blood)) AddBloodSound(w, *e);
            // The delay equals the mark's lifetime, so the mark isn't cut short. The sparks,
            // living at most 0.5 s, are gone well before.
            w.Destroy(e, kImpactSeconds);
            return e;
        });
    }
}
