// The player's melee arm: one knife in hand under the camera rig, shared by every managed
// firearm, which swings it for its quick strike ("Melee", V on the keyboard). It is built once
// per rig as "MeleeArm" (inactive until a strike): the knife model, its swing clips from the
// animation library ("melee_slash", "melee_stab"), the swing sound, and a ray firer of its own
// on the rig, aimed along the view, so the strike lands under the crosshair.
#pragma once

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace MeleeArm {
inline constexpr const char* kName = "MeleeArm";
inline constexpr const char* kRayFirerName = "RayFirer_Melee";
inline constexpr float kDamage = 50.0f;  // a strike's damage (doubled on the head)
inline constexpr float kForce = 500.0f;
}  // namespace MeleeArm

// The rig's melee arm, built on the first call.
engine::Entity* MeleeArmOf(engine::World& world, engine::Entity& rig);
