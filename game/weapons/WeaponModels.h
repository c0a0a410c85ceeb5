// The player's weapons as simple models, built on the rig the weapon clips animate: under the
// weapon entity a "Body" (the model, at rest at the origin, barrel along +Z) with the moving
// parts "Slide" (rest (0, 0.03, 0)), "Magazine" (rest (0, -0.06, -0.02)) and "Trigger"
// (rest (0, -0.02, 0)) as its children. Sizes are metres; the grip sits at the origin, so the
// weapon entity is placed where the hand holds it.
//
// Kinds: "pistol", "assault_rifle" (or "rifle"), "shotgun", "minigun" and "akimbo" (two
// pistols, "Right" and "Left", each with its own rig), by catalogue id or by the catalogue's
// model name ("Model_Pistol", "Model_AssaultRifle", ...). Names are matched without regard
// to case.
#pragma once

#include <string_view>
#include <vector>

namespace engine {
class Entity;
class Templates;
class World;
}  // namespace engine

// Builds the model of `kind` under `parent` and returns its top entity ("Body", or for akimbo
// a "Akimbo" entity holding both pistols); null with an error log line for an unknown kind
// (nothing is built then).
engine::Entity* BuildWeaponModel(engine::World& world, engine::Entity* parent, std::string_view kind);

// The kinds BuildWeaponModel knows, by their catalogue ids.
const std::vector<std::string_view>& WeaponModelKinds();

// Registers a template per catalogue model name ("Model_Pistol", ...): an entity of that name
// with the model under it, for code that makes weapons from the catalogue's `Model`.
void RegisterWeaponModelTemplates(engine::Templates& templates);
