// The health read-out.
#include "game/damage/HealthEventHandler.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

// Copies health values from the hub into a text: OnEnabled subscribes, OnDisabled drops the
// subscription, and in between the callback works through this component.
void HealthEventHandler::OnEnabled() {
    if (settings.eventName.empty()) return;
    m_listener = GetWorld().Hub().Subscribe(settings.eventName, [this](const engine::HubMessage& m) {
        engine::Text* text = settings.healthText.Get();
        if (!text) return;
        if (!m.payload.Is<float>() && !m.payload.Is<int>()) {
            engine::Log::Warn("[HealthEventHandler] \"{}\" without a health value", settings.eventName);
            return;
        }
        // Rounding down shows 99.6 as 99, and 0.4 as 0 though the value is still above zero.
        text->SetInt(static_cast<long long>(std::floor(m.payload.AsFloat())));
    });
}

void HealthEventHandler::OnDisabled() { m_listener.Reset(); }
