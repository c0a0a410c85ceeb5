// The notifying number: clamped arithmetic and publishing on the hub.
#include "game/core/EventValue.h"

#include <algorithm>

#include "engine/core/MessageHub.h"

namespace Tarnik::Core {

// Changes the number and then sends it on the hub under its name; the sums check one limit each,
// the maximum when adding and the minimum when subtracting.
float EventValue::Percent() const {
    const float range = m_MaxValue - m_MinValue;
    if (range == 0.0f) return 0.0f;
    return m_Value / range * 100.0f;
}

EventValue& EventValue::operator+=(float amount) {
    // With 95 held and a maximum of 100, adding 10 stores and publishes 100.
    m_Value = std::min(m_Value + amount, m_MaxValue);
    Publish();
    return *this;
}

EventValue& EventValue::operator-=(float amount) {
    m_Value = std::max(m_Value - amount, m_MinValue);
    Publish();
    return *this;
}

void EventValue::Set(float value) {
    m_Value = value;
    Publish();
}

void EventValue::Publish() {
    if (m_hub) m_hub->Send(m_Name, {}, engine::Value(m_Value));
}

}  // namespace Tarnik::Core
