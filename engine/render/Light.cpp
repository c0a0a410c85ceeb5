// Light registration.
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace engine {

// Lists the light in its world's RenderScene while enabled and removes it on disable.
void Light::OnEnabled() { GetWorld().Module<RenderScene>().Add(this); }

void Light::OnDisabled() { GetWorld().Module<RenderScene>().Remove(this); }

}  // namespace engine
