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
    struct Settings {
        std::string compassMarkerPrefab = "CompassMarker";  // the marker template's name
        std::string textDirection;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void OnCreate() override;
    void OnDestroying() override;

    HudCompass* Compass() const { return m_Compass.Get(); }

private:
    engine::Ref<HudCompass> m_Compass;
};
