// The player's melee arm, built once per camera rig.
#include "game/weapons/MeleeArm.h"

#include <glm/vec3.hpp>

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "game/weapons/FirearmFactories.h"
#include "game/weapons/MeleeModels.h"
#include "game/weapons/meleeWeapon.h"
#include "game/weapons/raycastfire.h"

namespace {

// Held low on the right, in front of the camera; the swing clips carry the blade across.
const glm::vec3 kArmHeld{0.12f, -0.14f, 0.3f};

VEZID::raycastfire* AddMeleeRayFirer(engine::World& world, engine::Entity& rig) {
    engine::Entity* e = world.CreateEntity(MeleeArm::kRayFirerName, &rig);
    VEZID::raycastfire* f = e->Add<VEZID::raycastfire>();
    f->settings.damage = MeleeArm::kDamage;
    f->settings.force = MeleeArm::kForce;
    f->settings.range = VEZID::raycastfire::kMeleeReach;
    // A strike hits as hard at the end of the arm as close in.
    f->settings._damageAttenuation.keys = {{0.0f, 1.0f}, {1.0f, 1.0f}};
    f->settings._forceAttenuation.keys = {{0.0f, 1.0f}, {1.0f, 1.0f}};
    f->settings.projectilecount = 1;
    f->settings.mask = PlayerShotMask();
    f->settings.impactblood = ImpactNames::Blood;
    f->settings.impactmeleenormal = ImpactNames::MeleeNormal;
    f->settings.impactdust = ImpactNames::Dust;
    f->settings.impactconcrete = ImpactNames::Concrete;
    return f;
}

}  // namespace

engine::Entity* MeleeArmOf(engine::World& world, engine::Entity& rig) {
    if (engine::Entity* arm = rig.FindChild(MeleeArm::kName)) return arm;
    engine::World::BuildScope build(world);
    engine::Entity* arm = world.CreateEntity(MeleeArm::kName, &rig);
    arm->SetLayer(rig.Layer());
    arm->GetTransform().SetLocalPosition(kArmHeld);
    BuildMeleeModel(world, arm, "knife");

    engine::ClipPlayer* clips = arm->Add<engine::ClipPlayer>();
    clips->settings.clipNames = {"melee_slash", "melee_stab"};
    // The default clip's length is how long the firearm stays lowered for the strike.
    clips->settings.clip = "melee_slash";
    clips->settings.playAutomatically = false;

    engine::AudioSource* source = arm->Add<engine::AudioSource>();
    source->settings.mixerGroup = "Player";
    source->settings.spatialBlend = 0.0f;

    VEZID::meleeWeapon* melee = arm->Add<VEZID::meleeWeapon>();
    melee->settings.attackAnims = clips->settings.clipNames;
    melee->settings.myAudioSource = source->RefThis<engine::AudioSource>();
    if (const engine::AudioSystem* audio = world.FindModule<engine::AudioSystem>())
        melee->settings.attackSound = audio->Clips().Find("MeleeSwing");
    melee->settings.rayfirer = &AddMeleeRayFirer(world, rig)->GetEntity();
    arm->Activate(false);
    return arm;
}
