// Clearing a holder of the shop's rebuilt lists and previews.
#include "game/ui/ShopTree.h"

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

// Works in two passes, collecting the children first and detaching them afterwards, because
// detaching during the index loop would change the child list while it is being counted through.
void ClearChildren(engine::Entity& holder, std::string_view keep) {
    engine::Transform& t = holder.GetTransform();
    std::vector<engine::Entity*> gone;
    for (int i = 0; i < t.ChildCount(); ++i) {
        engine::Entity& child = t.Child(i)->GetEntity();
        if (keep.empty() || child.Name() != keep) gone.push_back(&child);
    }
    for (engine::Entity* e : gone) {
        e->Activate(false);
        e->GetTransform().SetParent(nullptr, false);
        holder.GetWorld().Destroy(e);
    }
}
