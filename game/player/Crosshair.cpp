// The crosshair.
#include "game/player/Crosshair.h"

#include "engine/core/Entity.h"
#include "engine/ui/Image.h"

namespace VEZID {

// Switches the four strokes together, skipping empty ones; OnFrame switches them on again, so
// hiding them must be repeated every frame.
void Crosshair::SetActive(bool active) {
    for (const engine::Ref<engine::Image>* r : {&settings.up, &settings.down, &settings.left, &settings.right})
        if (engine::Image* image = r->Get()) image->GetEntity().Activate(active);
}

void Crosshair::OnFrame() { SetActive(true); }

}  // namespace VEZID
