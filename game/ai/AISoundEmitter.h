// A noise the zombies can hear: a trigger sphere tagged "AI Sound Emitter" whose radius is how
// far the noise carries. A louder noise takes effect at once; a quieter one shrinks the sphere
// linearly over _decayRate seconds. A zero-radius emitter is switched off, so it is silent.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SphereShape;
}

class AISoundEmitter : public engine::Component {
public:
    struct Settings {
        // Seconds a shrink takes (0.02 or less: a shrink never completes).
        float _decayRate = 1.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    void SetRadius(float newRadius, bool instantResize = false);
    float currentRadius() const { return _currentRadius; }
    float targetRadius() const { return _tgtRadius; }

    void OnCreate() override;
    void OnFrame() override;
    void OnFixedStep() override;

private:
    engine::Ref<engine::SphereShape> _collider;
    float _srcRadius = 0.0f;
    float _tgtRadius = 0.0f;
    float _interpolator = 0.0f;
    float _interpolatorSpeed = 0.0f;
    float _currentRadius = 0.0f;
};
