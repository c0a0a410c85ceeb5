// EventValue: a number with limits that publishes every change on the message hub under its
// own name, with the new value as a float payload. The HUD follows ammunition, grenades,
// coins and health through it. Plain object: its owner binds it to a world's hub (an unbound
// value still changes, it just tells nobody).
#pragma once

#include <string>

namespace engine {
class MessageHub;
}

namespace Tarnik::Core {

class EventValue {
public:
    // Editor-set (message name, current value, limits).
    std::string m_Name;
    float m_Value = 0.0f;
    float m_MaxValue = 100.0f;  // cap for additions
    float m_MinValue = 0.0f;    // floor for subtractions

    EventValue() = default;
    EventValue(std::string name, float value) : m_Name(std::move(name)), m_Value(value) {}

    void Initialize(std::string name) { m_Name = std::move(name); }

    // The hub must belong to the world the owner lives in (it outlives the owner).
    void Bind(engine::MessageHub& hub) { m_hub = &hub; }
    void Unbind() { m_hub = nullptr; }
    bool IsBound() const { return m_hub != nullptr; }

    const std::string& Name() const { return m_Name; }
    float Value() const { return m_Value; }
    float MaxValue() const { return m_MaxValue; }
    float MinValue() const { return m_MinValue; }
    // The same name and numbers; the hub it publishes to is not part of it.
    bool operator==(const EventValue& o) const {
        return m_Name == o.m_Name && m_Value == o.m_Value && m_MaxValue == o.m_MaxValue && m_MinValue == o.m_MinValue;
    }

    // m_Value / (max − min) × 100; 0 when the limits are equal.
    float Percent() const;

    // Adds, capped at the maximum, and publishes. Changes this object and returns it, so
    // `v = v + 5` changes it once, like `v += 5`.
    EventValue& operator+=(float amount);
    EventValue& operator+(float amount) { return *this += amount; }
    // Subtracts, floored at the minimum, and publishes.
    EventValue& operator-=(float amount);
    EventValue& operator-(float amount) { return *this -= amount; }

    // Stores the value as it is (no clamping) and publishes.
    void Set(float value);
    // Publishes the current value again.
    void Update() { Publish(); }

private:
    void Publish();

    engine::MessageHub* m_hub = nullptr;
};

}  // namespace Tarnik::Core
