// ParticleDamage: particles that hurt. Every object a particle of the emitter on the same
// entity runs into (the emitter's collidesWith layers) gets the damage message with `damage`,
// it and its ancestors, a receiver not required.
#pragma once

#include "engine/core/Component.h"

class ParticleDamage : public engine::Component {
public:
    struct Settings {
        float damage = 10.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    ParticleDamage() = default;
    ParticleDamage(const ParticleDamage& o) = default;

    // After the frame's updates: the particles have made this frame's step.
    void OnAfterFrame() override;
};
