// HealthEventHandler: a health read-out. It listens, while enabled, to the hub messages of
// type eventName (a health value publishes under its name, with the value as a float) and
// shows the value rounded down as a whole number.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class HealthEventHandler : public engine::Component {
public:
    struct Settings {
        std::string eventName;
        engine::Ref<engine::Text> healthText;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    HealthEventHandler() = default;
    // The settings; the copy listens from its own enabling.
    HealthEventHandler(const HealthEventHandler& o) : engine::Component(o), settings(o.settings) {}

    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::EventToken m_listener;
};
