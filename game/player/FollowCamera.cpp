// Fixed-offset follower.
#include "game/player/FollowCamera.h"

#include "engine/core/Entity.h"

// Measures the offset to the player once and reapplies it after each frame; without a player
// nothing moves.
void FollowCamera::OnStart() {
    if (engine::Entity* p = player.Get()) offset = GetTransform().Position() - p->GetTransform().Position();
}

void FollowCamera::OnAfterFrame() {
    if (engine::Entity* p = player.Get()) GetTransform().SetPosition(p->GetTransform().Position() + offset);
}
