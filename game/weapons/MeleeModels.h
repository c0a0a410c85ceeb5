// The melee weapons as simple models on the weapon clips' rig: under the given entity a "Body"
// (the model, the grip at the origin, the blade or the bat's barrel along +Z) that the swing
// clips move. Kinds: "knife" (a fist round the handle, a guard and a long blade, the forearm
// behind it, so the quick strike reads as the player's own hand) and "bat" (a tapered wooden
// bat in two hands' grip). Sizes are metres.
#pragma once

#include <string_view>

namespace engine {
class Entity;
class World;
}  // namespace engine

// Builds the model of `kind` under `parent` and returns its "Body"; null with an error log
// line for an unknown kind (nothing is built then).
engine::Entity* BuildMeleeModel(engine::World& world, engine::Entity* parent, std::string_view kind);
