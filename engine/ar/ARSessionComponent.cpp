// Runs the world's AR session while its object is active.
#include "engine/ar/ARSessionComponent.h"

#include "engine/ar/ARSession.h"
#include "engine/core/World.h"

namespace engine {

void ARSessionComponent::OnEnabled() { GetWorld().Module<ARSession>().SetRunning(true); }

void ARSessionComponent::OnDisabled() {
    if (ARSession* s = GetWorld().FindModule<ARSession>()) s->SetRunning(false);
}

}  // namespace engine
