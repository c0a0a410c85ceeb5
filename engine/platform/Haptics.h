// Haptic feedback as game code asks for it (world.Module<engine::Haptics>()): light, medium
// and heavy impacts, or a rumble of given strengths. On the desktop the device is the game
// controller's rumble motors (the SDL input source); with no device, or no controller that
// rumbles, the calls do nothing, so game code never checks first.
#pragma once

#include <cstdint>

#include "engine/core/World.h"

namespace engine {

enum class HapticImpact { Light, Medium, Heavy };

// Something that can rumble; the platform layer provides it.
class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    // Low- and high-frequency motor strengths 0..1 for `milliseconds`; false when nothing
    // rumbled (no controller, or one without motors).
    virtual bool Rumble(float low, float high, int milliseconds) = 0;
    virtual bool CanRumble() const = 0;
};

class Haptics : public WorldModule {
public:
    struct Pattern {
        float low;
        float high;
        int milliseconds;
    };

    explicit Haptics(World&) {}

    // The rumble each impact plays.
    static Pattern PatternOf(HapticImpact impact);

    void Impact(HapticImpact impact);
    // Strengths are clamped to 0..1 and times to 0..5000 ms.
    void Rumble(float low, float high, int milliseconds);

    // The settings switch: while off, every call does nothing.
    bool enabled = true;

    void SetDevice(HapticsDevice* device) { m_device = device; }
    HapticsDevice* Device() const { return m_device; }
    // A device that can rumble is attached.
    bool Available() const { return m_device && m_device->CanRumble(); }

    // What was asked for, whether or not a device played it (for tests and diagnostics).
    int RequestCount() const { return m_requests; }
    int PlayedCount() const { return m_played; }

private:
    HapticsDevice* m_device = nullptr;
    int m_requests = 0;
    int m_played = 0;
};

}  // namespace engine
