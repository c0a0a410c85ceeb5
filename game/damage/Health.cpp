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
Health::Health() { m_HealthValue.Bind(GetWorld().Hub()); }

Health::Health(const Health& o) : engine::Component(o), m_HealthValue(o.m_HealthValue) {
    m_HealthValue.Bind(GetWorld().Hub());
}

void Health::OnCreate() { m_HealthValue.Bind(GetWorld().Hub()); }

int Health::Value() const { return TruncToInt(m_HealthValue.m_Value); }

void Health::SetValue(int value) { m_HealthValue.m_Value = static_cast<float>(value); }

void Health::ApplyDamage(int amount) { m_HealthValue -= static_cast<float>(amount); }

void Health::ApplyDamage(float amount) { ApplyDamage(TruncToInt(amount)); }

void Health::ApplyHeal(int amount) { m_HealthValue += static_cast<float>(amount); }

void Health::ApplyHeal(float amount) { ApplyHeal(TruncToInt(amount)); }

void Health::ApplyDeltaDamage(float amount) {
    const float dt = GetWorld().GetTime().DeltaTime();
    m_HealthValue.Set(std::max(m_HealthValue.m_Value - dt * amount, 0.0f));
}

void Health::Fill(bool update) {
    m_HealthValue.m_Value = m_HealthValue.m_MaxValue;
    if (update) m_HealthValue.Update();
}

}  // namespace VEZID
