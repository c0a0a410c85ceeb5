// A small CPU particle system (blood spurts, sparks, smoke, muzzle flashes): particles are
// emitted from the entity's position in a cone about its +Z (or in all directions), live for a
// random lifetime, move with their velocity under gravity and drag, and fade through a colour
// and size over their life. The renderer draws them as camera-facing quads.
//
// It runs on game time in OnFrame, so a paused game freezes its particles. Particles live in
// a pool sized by maxParticles once, so a steady frame allocates nothing; emission beyond the
// pool is dropped. Random numbers come from the system's own generator (seeded from a count
// of the systems made), so particles never disturb the game's random sequence.
//
// With collidesWith set, each particle's step is a ray against those layers (triggers
// ignored): a particle that meets a collider dies there, and the hit is listed in Collisions()
// until the next step, for components that make such a touch do something (damage, a splash).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace engine {

struct Particle {
    glm::vec3 position{0.0f};  // world space
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;      // at birth; sizeOverLife scales it
    float rotation = 0.0f;  // radians, about the view axis
    float spin = 0.0f;      // radians per second
    glm::vec4 tint{1.0f};   // the colour picked at birth
    float Life() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }  // 0 new .. 1 gone
};

class ParticleEmitter : public Component {
public:
    enum class Shape { Cone, Sphere };

    struct Settings {
        int maxParticles = 200;  // the pool's size, fixed at creation (later changes are ignored)
        bool looping = true;
        bool playOnStart = true;
        float duration = 1.0f;       // seconds of emission per cycle
        float emissionRate = 10.0f;  // particles per second while playing
        int burstCount = 0;          // particles emitted at the start of each cycle
        glm::vec2 lifetime{0.5f, 1.0f};    // min, max seconds
        glm::vec2 startSpeed{1.0f, 2.0f};  // min, max metres per second
        glm::vec2 startSize{0.05f, 0.1f};  // min, max metres
        glm::vec2 startSpin{0.0f, 0.0f};   // min, max radians per second
        Shape shape = Shape::Cone;
        float coneAngle = 25.0f;   // degrees from +Z
        float shapeRadius = 0.0f;  // particles start this far out from the centre, at random
        float gravityModifier = 0.0f;  // times the 9.81 m/s^2 of gravity
        float drag = 0.0f;             // share of speed lost per second
        glm::vec4 startColor{1.0f};
        glm::vec4 startColorRange{1.0f};  // the birth colour is picked between startColor and this
        glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};  // multiplies the birth colour at the end of life
        float endSize = 1.0f;  // size multiplier at the end of life
        BlendMode blend = BlendMode::AlphaBlend;
        std::string texture = "SoftDot";  // a TextureLibrary name
        uint32_t collidesWith = 0;  // layer bits whose colliders stop particles; 0: none
        bool operator==(const Settings&) const = default;
    };

    ParticleEmitter();
    // The settings; live particles are not copied, and the copy draws its own random numbers.
    ParticleEmitter(const ParticleEmitter& o);

    void OnCreate() override;
    void OnEnabled() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisabled() override;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    // Control.
    void Play();
    void Stop(bool clear = false);  // stops emitting; living particles finish unless cleared
    void Clear();
    bool IsPlaying() const { return m_playing; }
    // Emits n now, whether or not it is playing (as many as the pool has room for); returns
    // how many were emitted.
    int Emit(int n);
    // Playing, or particles still alive.
    bool IsAlive() const { return m_playing || m_count > 0; }

    // Advances by dt seconds (OnFrame does it with the frame's game time; tests call it).
    void Simulate(float dt);

    int ParticleCount() const { return m_count; }
    const Particle* Particles() const { return m_particles.data(); }
    // Where particles met a collider during the last step (cleared by the next one).
    struct Collision {
        Ref<Entity> entity;
        glm::vec3 point{0.0f};
    };
    const std::vector<Collision>& Collisions() const { return m_collisions; }

    // The colour and size a particle shows now.
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

private:
    void EmitOne();

    bool Collides(const glm::vec3& from, const glm::vec3& to);

    std::vector<Particle> m_particles;  // [0, m_count) are alive
    std::vector<Collision> m_collisions;
    int m_count = 0;
    Random m_random;
    bool m_playing = false;
    float m_cycleTime = 0.0f;
    float m_emitCarry = 0.0f;
};

}  // namespace engine
