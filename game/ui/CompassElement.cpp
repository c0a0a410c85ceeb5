// Registering a scene object with the HUD compass.
#include "game/ui/CompassElement.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/CompassMarker.h"
#include "game/ui/HudCompass.h"

// Puts the entity on the HUD compass at creation and takes it off at destruction. Creation gives
// up with a warning when there is no compass, no marker template or no marker on what the template
// built, and in those cases nothing is registered.
void CompassElement::OnCreate() {
    HudCompass* compass = GetWorld().FindComponent<HudCompass>();
    m_Compass = compass;
    if (!compass) {
        engine::Log::Warn("[CompassElement] {}: no HUD compass to show it on", GetEntity().Name());
        return;
    }
    engine::Templates& templates = GetWorld().GetTemplates();
    if (settings.compassMarkerPrefab.empty() || !templates.Has(settings.compassMarkerPrefab)) {
        engine::Log::Warn("[CompassElement] {}: no marker template '{}'", GetEntity().Name(),
                          settings.compassMarkerPrefab);
        return;
    }
    engine::Entity* e = templates.Make(settings.compassMarkerPrefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                                              compass->MarkerParent());
    CompassMarker* marker = e ? e->Get<CompassMarker>() : nullptr;
    if (!marker) {
        engine::Log::Warn("[CompassElement] {}: the template '{}' makes no compass marker", GetEntity().Name(),
                          settings.compassMarkerPrefab);
        // This entity was already built under the compass's marker parent and will not be
        // registered, so it is destroyed here instead of staying there unlabelled.
        if (e) GetWorld().Destroy(e);
        return;
    }
    marker->Init(settings.textDirection);
    compass->Register(GetEntity().RefThis(), marker);
}

void CompassElement::OnDestroying() {
    // OnCreate sets m_Compass before its marker checks, so Unregister is also called for an
    // element that was never registered.
    if (HudCompass* compass = m_Compass.Get()) compass->Unregister(GetEntity().RefThis());
}
