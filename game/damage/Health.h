// Health: the hit points of the player and of every enemy. Changes made through its
// operations are published on the world's hub under the value's name, which is how the
// health bars and the pain effect follow it.
#pragma once

#include "engine/core/Component.h"
#include "game/core/EventValue.h"

namespace VEZID {

class Health : public engine::Component {
public:
    struct Settings {
        // Message name, current value, maximum and minimum.
        Tarnik::Core::EventValue m_HealthValue;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    Health();
    // The settings; the value publishes on the copy's own hub.
    Health(const Health& o);

    // Binds the value to this world's hub.
    void OnCreate() override;

    // The current value truncated towards zero.
    int Value() const;
    // Stores `value` as it is: no clamping, nothing published.
    void SetValue(int value);
    bool IsAlive() const { return settings.m_HealthValue.m_Value > 0.0f; }

    // The amount loses its fraction first, then goes through the value's subtraction
    // (floored at the minimum, published).
    void ApplyDamage(int amount);
    void ApplyDamage(float amount);
    // Likewise through the addition (capped at the maximum, published).
    void ApplyHeal(int amount);
    void ApplyHeal(float amount);
    // `amount` is a rate per second, scaled by this frame's (or fixed step's) delta time; the
    // result never goes below 0, whatever the minimum. Published.
    void ApplyDeltaDamage(float amount);
    // Back to the maximum; published only when `update`.
    void Fill(bool update);
};

}  // namespace VEZID
