// The explosive weapons' templates and the player's throwing arm, built in code.
//
// RegisterExplosiveTemplates adds (once) "Grenade" (a small olive ball with its lever, a light
// rigid body, a 2 s fuse), "GrenadeSlug" and "Rocket" (the launchers' projectiles) and
// "Explosion" (the blast: a bright flash, fire and a slow cloud of smoke, its sound and the
// explosionForce that does the damage and the pushing).
//
// AddGrenadeArm builds the throwing arm under the camera rig (a hand with the grenade, its
// throw clip, sound and the GrenadeThrower, inactive until a throw) and hands it to every
// managed firearm in `weapons`, so the firearm's grenade key throws.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace VEZID {
class WeaponHandler;
}

namespace ExplosiveNames {
inline constexpr const char* Grenade = "Grenade";
inline constexpr const char* Slug = "GrenadeSlug";
inline constexpr const char* Rocket = "Rocket";
inline constexpr const char* Explosion = "Explosion";
inline constexpr const char* Arm = "GrenadeArm";
inline constexpr const char* ThrowClip = "grenade_throw";
}  // namespace ExplosiveNames

// The layers a blast reaches: the zombies' bones, props, crates and bodies; not the player,
// the zombies' main capsules (the bones are reached instead), walls, floor or pick-ups.
uint32_t ExplosionMask();

void RegisterExplosiveTemplates(engine::World& world);
engine::Entity* AddGrenadeArm(engine::World& world, engine::Entity& rig,
                              const std::vector<engine::Ref<VEZID::WeaponHandler>>& weapons);
