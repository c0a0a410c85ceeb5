// A scene object shown on the HUD compass: at creation it makes a marker from its template,
// labels it with its direction text and registers itself with the compass; at destruction it
// unregisters (which removes the marker).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class HudCompass;

class CompassElement : public engine::Component {
public:
    std::string compassMarkerPrefab = "CompassMarker";  // editor-set: the marker template's name
    std::string textDirection;                          // editor-set

    void OnCreate() override;
    void OnDestroying() override;

    HudCompass* Compass() const { return m_Compass.Get(); }

private:
    engine::Ref<HudCompass> m_Compass;
};
