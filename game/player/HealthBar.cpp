// The health bar: the hub's health value, its colour and the hit flash.
#include "game/player/HealthBar.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/damage/Health.h"

namespace VEZID {

// Turns health values into a bar, a number and a fading flash. While enabled, hub messages go
// through SetValue, which spots drops; OnStart reads the player's own Health first. Both end in
// Show, which redraws from m_value and m_flash, and OnFrame only fades the flash.
void HealthBar::OnEnabled() {
    m_listener = GetWorld().Hub().Subscribe(settings.eventName,
                                            [this](const engine::HubMessage& m) { SetValue(m.payload.AsFloat(m_value)); });
}

void HealthBar::OnDisabled() { m_listener.Reset(); }

// The player is built after the HUD: by the first frame it is there to read.
void HealthBar::OnStart() {
    m_value = settings.maxValue;
    if (Velmora::GameManager::instance())
        if (engine::Entity* player = Velmora::GameManager::Player())
            if (const Health* health = player->Get<Health>()) {
                settings.maxValue = health->settings.m_HealthValue.MaxValue();
                // Set directly, not through SetValue, so a player who starts below the maximum
                // causes no flash and no counted drop.
                m_value = health->settings.m_HealthValue.Value();
            }
    Show();
}

void HealthBar::SetValue(float value) {
    // NaN would pass the comparisons and the clamp below and has no defined conversion to int.
    if (std::isnan(value)) return;
    if (value < m_value) {
        m_flash = 1.0f;
        ++m_drops;
    }
    m_value = value;
    Show();
}

void HealthBar::OnFrame() {
    if (m_flash <= 0.0f) return;
    const float dt = GetWorld().GetTime().RealDeltaTime();
    // With flashSeconds 0.4 a frame of 0.1 s takes off 0.25, so the flash is gone after four such
    // frames; 0 or less ends it on the next frame.
    m_flash = settings.flashSeconds > 0.0f ? std::max(0.0f, m_flash - dt / settings.flashSeconds) : 0.0f;
    Show();
}

void HealthBar::Show() {
    const float max = settings.maxValue > 0.0f ? settings.maxValue : 1.0f;
    const float fraction = std::clamp(m_value / max, 0.0f, 1.0f);
    const glm::vec4 base = fraction < settings.lowFraction ? settings.lowColor : settings.color;
    if (engine::Image* fill = settings.fill.Get()) {
        fill->SetFillAmount(fraction);
        fill->Graphic::settings.color = glm::mix(base, settings.flashColor, m_flash);
    }
    if (engine::Image* frame = settings.frame.Get())
        frame->Graphic::settings.color = glm::mix(settings.frameColor, settings.frameFlashColor, m_flash);
    // Shown as the Health reads it: whole points, never below 0.
    const int number = std::max(0, static_cast<int>(m_value));
    // m_shownNumber starts at -1, which the clamped number can't equal, so the first Show writes
    // the text.
    if (number == m_shownNumber) return;
    m_shownNumber = number;
    if (engine::Text* text = settings.valueText.Get()) text->SetInt(number);
}

}  // namespace VEZID
