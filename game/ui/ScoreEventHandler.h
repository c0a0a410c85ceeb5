// A label that shows the payload of one hub message type (a score, a value of the HUD) as
// text. It listens while enabled.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class ScoreEventHandler : public engine::Component {
public:
    struct Settings {
        std::string eventName;                // the message type
        engine::Ref<engine::Text> scoreText;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    ScoreEventHandler() = default;
    // The settings; the copy listens from its own enabling.
    ScoreEventHandler(const ScoreEventHandler& o) : engine::Component(o), settings(o.settings) {}

    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnScoreUpdated(const engine::HubMessage& message);

    engine::EventToken m_listener;
};
