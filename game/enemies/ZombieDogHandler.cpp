// ZombieDogHandler: the dog runs by its animation's "Runspeed".
#include "game/enemies/ZombieDogHandler.h"

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace VEZID {

// Moves the dog along its facing with the y part dropped and not rescaled, so pitch shortens the
// step: tilted 60 degrees, it covers half of Runspeed per second.
void ZombieDogHandler::OnRootMotion() {
    engine::Animator* animator = _animator.Get();
    if (!animator) return;
    engine::Transform& t = GetTransform();
    const glm::vec3 forward = t.Forward();
    const float step = animator->GetFloat("Runspeed") * GetWorld().GetTime().DeltaTime();
    t.SetPosition(t.Position() + glm::vec3(forward.x, 0.0f, forward.z) * step);
}

}  // namespace VEZID
