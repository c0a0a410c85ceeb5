// Hit points on top of the notifying value.
#include "game/damage/Health.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace VEZID {
namespace {

// Truncates towards zero; NaN reads 0 and values beyond int are held at its limits, so bad
// data cannot turn into undefined behaviour.
int TruncToInt(float amount) {
    if (std::isnan(amount)) return 0;
    const double t = std::trunc(static_cast<double>(amount));
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

}  // namespace

// Bound already here (the entity is known while a component is built), so a pooled object
// that is still inactive publishes too.
Health::Health() { settings.m_HealthValue.Bind(GetWorld().Hub()); }

Health::Health(const Health& o) : engine::Component(o), settings(o.settings) {
    settings.m_HealthValue.Bind(GetWorld().Hub());
}

void Health::OnCreate() { settings.m_HealthValue.Bind(GetWorld().Hub()); }

int Health::Value() const { return TruncToInt(settings.m_HealthValue.m_Value); }

void Health::SetValue(int value) { settings.m_HealthValue.m_Value = static_cast<float>(value); }

void Health::ApplyDamage(int amount) { settings.m_HealthValue -= static_cast<float>(amount); }

void Health::ApplyDamage(float amount) { ApplyDamage(TruncToInt(amount)); }

void Health::ApplyHeal(int amount) { settings.m_HealthValue += static_cast<float>(amount); }

void Health::ApplyHeal(float amount) { ApplyHeal(TruncToInt(amount)); }

void Health::ApplyDeltaDamage(float amount) {
    const float dt = GetWorld().GetTime().DeltaTime();
    settings.m_HealthValue.Set(std::max(settings.m_HealthValue.m_Value - dt * amount, 0.0f));
}

void Health::Fill(bool update) {
    settings.m_HealthValue.m_Value = settings.m_HealthValue.m_MaxValue;
    if (update) settings.m_HealthValue.Update();
}

}  // namespace VEZID
