// Clearing a holder of the shop's rebuilt lists and previews.
#pragma once

#include <string_view>

namespace engine {
class Entity;
}

// Takes every child out of `holder` at once (so a rebuild in the same frame never finds the
// old ones) and destroys it; children named `keep` stay.
void ClearChildren(engine::Entity& holder, std::string_view keep = {});
