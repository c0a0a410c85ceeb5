// The firearm classes for the player's weapon builder, and the impact effects they leave.
//
// RegisterFirearmFactories adds "genericShooter", "shotgun", "minigun" and "akimboShooter":
// each makes its component on the weapon object with the table's values, its clips and sounds
// by role, its audio sources, a muzzle flash and smoke, the magazine model (the model's
// "Magazine" node) and a ray firer of its own on the camera rig (the weapon object's parent),
// aimed along the rig's forward axis so shots land under the crosshair. A weapon under a node
// with a camerarotate kicks that node. Sounds come from the world's audio clips; a missing one
// leaves its step silent.
//
// RegisterImpactTemplates registers the ray firers' impact effects: a short particle burst and
// a fading mark per surface, gone after a few seconds; the blood one also makes its sound
// (a bloodimpact). Zombies show it where a shot lands on them.
#pragma once

#include <cstdint>

class WeaponFactories;

namespace engine {
class World;
}

namespace ImpactNames {
inline constexpr const char* Normal = "Impact_Normal";
inline constexpr const char* Concrete = "Impact_Concrete";
inline constexpr const char* Wood = "Impact_Wood";
inline constexpr const char* Blood = "Impact_Blood";
inline constexpr const char* Water = "Impact_Water";
inline constexpr const char* Metal = "Impact_Metal";
inline constexpr const char* Glass = "Impact_Glass";
inline constexpr const char* Dust = "Impact_Dust";
inline constexpr const char* MeleeNormal = "Impact_MeleeNormal";
}  // namespace ImpactNames

// The layers the player's rays hit: everything but the player, its weapons, the zombies'
// main capsules (their bones are hit instead) and the dead-body layer (gibs).
uint32_t PlayerShotMask();

void RegisterFirearmFactories(WeaponFactories& factories);
void RegisterImpactTemplates(engine::World& world);
