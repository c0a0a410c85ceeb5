// The message label.
#include "game/ui/ScoreEventHandler.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

// Subscribes to the hub under the configured message name and writes each payload, turned into a
// string, to the label; an empty name leaves it unsubscribed.
void ScoreEventHandler::OnEnabled() {
    if (settings.eventName.empty()) {
        engine::Log::Warn("[ScoreEventHandler] {} has no message type to listen to", GetEntity().Name());
        return;
    }
    m_listener =
        GetWorld().Hub().Subscribe(settings.eventName, [this](const engine::HubMessage& m) { OnScoreUpdated(m); });
}

void ScoreEventHandler::OnDisabled() { m_listener.Reset(); }

void ScoreEventHandler::OnScoreUpdated(const engine::HubMessage& message) {
    const std::string text = message.payload.ToString();
    engine::Log::Info("OnScoreUpdated: " + text);
    // A missing label drops only the display, as the payload is already logged.
    if (engine::Text* t = settings.scoreText.Get()) t->SetText(text);
}
