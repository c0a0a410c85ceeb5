// DebugHitRay: a developer's key that deals a hit along the crosshair ray, so a zombie's
// damage can be tried without weapons: the ray runs from the eye (the set entity, else the
// main camera) along its forward, against the "Enemy" layer with triggers ignored, and the
// hit goes through the same routing as a bullet ("OnHit" to the nearest receiver, else the
// "Damage" message), credited to the player's dispatcher. `key` deals a normal hit; held with
// `hardModifier` the push is hard enough to throw a zombie into its ragdoll. LastHit() is a
// line for a diagnostics overlay.
#pragma once

#include <glm/vec3.hpp>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Key.h"

class Dispatcher;

namespace engine {
class Entity;
}

namespace VEZID {

class DebugHitRay : public engine::Component {
public:
    struct Settings {
        engine::Key key = engine::Key::H;
        engine::Key hardModifier = engine::Key::LeftShift;
        engine::Ref<engine::Entity> eye;  // none: the main camera
        float damage = 25.0f;
        float force = 40.0f;       // push of a normal hit (below the zombie's ragdoll threshold)
        float hardForce = 150.0f;  // push of a hard hit (above it)
        float range = 100.0f;
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    DebugHitRay() = default;
    // The settings; the hit count starts again.
    DebugHitRay(const DebugHitRay& o);

    void OnStart() override;
    void OnFrame() override;

    // Casts and deals one hit now; returns whether the ray hit anything.
    bool Fire(bool hard);
    // What the last key press did, e.g. "hit Zombie_A LeftLowerLeg (Leg) 25 dmg" or "missed".
    const std::string& LastHit() const { return m_lastHit; }
    int HitCount() const { return m_hits; }

private:
    engine::Entity* Eye() const;
    Dispatcher* Shooter() const;
    void Report();

    std::string m_lastHit = "no hit yet";
    int m_hits = 0;
};

}  // namespace VEZID
