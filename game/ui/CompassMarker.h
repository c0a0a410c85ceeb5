// A marker on the HUD compass: a small UI element with a direction label ("N", "E", ...).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class CompassMarker : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Text> label;  // may be missing
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void Init(const std::string& direction);
    const std::string& Direction() const { return m_direction; }

private:
    std::string m_direction;
};
