// Fixed-offset follower.
#include "game/player/FollowCamera.h"

#include "engine/core/Entity.h"

// Replaces the configured offset with the one found at start; only the position follows, and
// without a player nothing moves.
void FollowCamera::OnStart() {
    if (engine::Entity* p = settings.player.Get())
        settings.offset = GetTransform().Position() - p->GetTransform().Position();
}

void FollowCamera::OnAfterFrame() {
    if (engine::Entity* p = settings.player.Get())
        GetTransform().SetPosition(p->GetTransform().Position() + settings.offset);
}
