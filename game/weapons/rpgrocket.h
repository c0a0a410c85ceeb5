// rpgrocket: the launcher's self-propelled rocket. It pushes itself forward every step and
// explodes at its first contact (a wall right in front of the muzzle included), or when its
// fuse of waitTime seconds runs out. Its explosion has no owner.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
struct Contact;
}

class rpgrocket : public engine::Component {
public:
    struct Settings {
        std::string explosion;   // template name
        float speed = 1000.0f;   // forward push (a force) each step
        float waitTime = 10.0f;  // self-destruct fuse
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    rpgrocket() = default;
    rpgrocket(const rpgrocket& o) : engine::Component(o), settings(o.settings) {}

    void OnStart() override;
    // The push goes with the physics steps so the flight does not depend on the frame rate.
    void OnFixedStep() override;
    void OnContactBegin(const engine::Contact& c) override;

    bool HasExploded() const { return m_exploded; }
    void Explode();

private:
    engine::Routine Fuse();
    bool m_exploded = false;
};
