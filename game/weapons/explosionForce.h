// explosionForce: the blast of an explosion object. At start it plays its sound and, waitTime
// seconds later, reaches into a sphere of `radius` once: a random share (from a third up to,
// not including, two thirds) of the colliders found there on the layers of the mask is drawn,
// the same collider possibly more than once. Each draw takes damage falling off linearly from
// `damage` at the centre to nothing at `radius` (and nothing beyond it), and a push of `power`
// with the same fall-off, pointing away from the blast centre. A collider under a hit receiver
// gets the "OnExplosion" call (HitRouting), any other the damage message, and its body, if it
// has one, the push. The object removes itself 10 seconds after it appeared.
//
// With one or two colliders in reach the share rounds down to none: a lone crate is not hurt.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class Dispatcher;

namespace engine {
class AudioSource;
class Collider;
class Entity;
class Random;
class World;
}  // namespace engine

class explosionForce : public engine::Component {
public:
    static constexpr float kLifetime = 10.0f;  // the object (and its smoke) goes after this long

    struct Settings {
        float radius = 5.0f;
        float power = 100.0f;  // push at the centre (an impulse), falling off as the damage does
        float waitTime = 0.1f;
        float damage = 150.0f;
        engine::AudioClipPtr explodeSound;
        uint32_t _layerMask = 0;  // layers of the colliders the blast can reach
        bool operator==(const Settings&) const = default;
    };

    Settings settings;
    bool SameSettings(const engine::Component& other) const override { return engine::SettingsMatch(*this, other); }

    explosionForce();
    // The settings; the owner and the found audio source are not copied.
    explosionForce(const explosionForce& o);

    Dispatcher* Owner() const;
    void SetOwner(Dispatcher* owner);

    void OnStart() override;

    // The share of the damage and push a collider at `distance` gets: 1 at the centre, 0 at
    // and beyond `radius` (a zero radius reaches nothing).
    static float Falloff(float distance, float radius);
    // How many draws a blast with n colliders in reach makes: from n/3 up to, not including,
    // 2n/3 (both truncated), or n/3 when the two are equal.
    static int DrawCount(int n, engine::Random& random);

    // Copies the explosion template `name` at `position` with no rotation and hands it
    // `owner` (may be null). Null, logged, when the template is unknown.
    static engine::Entity* Spawn(engine::World& world, const std::string& name, const glm::vec3& position,
                                 Dispatcher* owner);

    // Reaches into the sphere now (the blast routine does this waitTime after start). Returns
    // the number of draws made. Exposed for tests and benchmarks.
    int Detonate();
    bool HasDetonated() const { return m_detonated; }

private:
    engine::Routine Blast();

    engine::Ref<Dispatcher> _owner;
    engine::Ref<engine::AudioSource> myaudio;
    std::vector<engine::Collider*> m_found;  // reused: a blast allocates nothing once warm
    bool m_detonated = false;
};
