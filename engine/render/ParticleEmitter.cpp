// CPU particles: emission, motion and the colour and size over life.
#include "engine/render/ParticleEmitter.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderScene.h"

namespace engine {
namespace {

// Runs particles in a fixed pool whose first m_count slots are alive. Each frame Simulate() emits
// what the rate and the cycle bursts call for, then ages, moves and collides every living
// particle, including those just emitted. Dead slots are filled from the end, so a particle's
// index is not stable between steps. Stopping ends emission but not motion. This counter gives
// each system a different seed.
uint64_t g_systemsMade = 0;

// Accepts a range given either way round: (2, 1) draws from the same span as (1, 2).
float Between(Random& r, glm::vec2 range) {
    return range.x <= range.y ? r.Range(range.x, range.y) : r.Range(range.y, range.x);
}

}  // namespace

ParticleEmitter::ParticleEmitter() : m_random(0x9a7c1e5ull + 7919ull * ++g_systemsMade) {}

// The pool stays empty and the copy is not playing; OnCreate() sizes the pool from the copied
// settings.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& o)
    : Component(o), settings(o.settings), m_random(0x9a7c1e5ull + 7919ull * ++g_systemsMade) {}

void ParticleEmitter::OnCreate() {
    // At least one slot, so a zero or negative setting still leaves a pool that is not empty,
    // which Play() and Emit() take as the sign that it has been made.
    m_particles.resize(static_cast<size_t>(std::clamp(settings.maxParticles, 1, 100000)));
    // A particle dies on its first hit, so one step lists at most one collision per slot.
    if (settings.collidesWith != 0) m_collisions.reserve(m_particles.size());
}

void ParticleEmitter::OnEnabled() { GetWorld().Module<RenderScene>().Add(this); }

void ParticleEmitter::OnDisabled() {
    GetWorld().Module<RenderScene>().Remove(this);
    // A pooled effect that is switched off and on again starts afresh.
    m_playing = false;
    m_count = 0;
}

void ParticleEmitter::OnStart() {
    if (settings.playOnStart) Play();
}

void ParticleEmitter::OnFrame() { Simulate(GetWorld().GetTime().DeltaTime()); }

void ParticleEmitter::Play() {
    if (m_particles.empty()) OnCreate();
    m_playing = true;
    m_cycleTime = 0.0f;
    m_emitCarry = 0.0f;
    Emit(settings.burstCount);
}

void ParticleEmitter::Stop(bool clear) {
    m_playing = false;
    if (clear) Clear();
}

void ParticleEmitter::Clear() { m_count = 0; }

// With 195 of 200 slots in use, Emit(10) fills five and returns 5; a negative n emits nothing.
int ParticleEmitter::Emit(int n) {
    if (m_particles.empty()) OnCreate();
    int emitted = 0;
    for (; emitted < n && m_count < static_cast<int>(m_particles.size()); ++emitted) EmitOne();
    return emitted;
}

// The caller must have checked for a free slot, as Emit() does; the pool is indexed here without a
// test.
void ParticleEmitter::EmitOne() {
    const Transform& t = GetTransform();
    const glm::quat rot = t.Rotation();
    glm::vec3 dir;
    if (settings.shape == Shape::Sphere) {
        // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
        const float z = m_random.Range(-1.0f, 1.0f);
        const float a = m_random.Range(0.0f, glm::two_pi<float>());
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = glm::vec3(r * std::cos(a), r * std::sin(a), z);
    } else {
        // Uniform over the cone's cap: cos(theta) uniform between cos(angle) and 1.
        const float cosMax = std::cos(glm::radians(std::clamp(settings.coneAngle, 0.0f, 180.0f)));
        const float cz = m_random.Range(cosMax, 1.0f);
        const float a = m_random.Range(0.0f, glm::two_pi<float>());
        const float r = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
        dir = rot * glm::vec3(r * std::cos(a), r * std::sin(a), cz);
    }
    Particle& p = m_particles[static_cast<size_t>(m_count++)];
    // The offset lies along the flight direction, so particles move outwards from the centre at a
    // positive speed.
    p.position = t.Position() + dir * (settings.shapeRadius > 0.0f ? m_random.Range(0.0f, settings.shapeRadius) : 0.0f);
    p.velocity = dir * Between(m_random, settings.startSpeed);
    p.age = 0.0f;
    p.lifetime = std::max(Between(m_random, settings.lifetime), 1e-3f);
    p.size = Between(m_random, settings.startSize);
    p.rotation = m_random.Range(0.0f, glm::two_pi<float>());
    p.spin = Between(m_random, settings.startSpin);
    // One mix for all four channels keeps the tint on the straight line between the two colours.
    const float mix = m_random.Value();
    p.tint = settings.startColor + (settings.startColorRange - settings.startColor) * mix;
}

bool ParticleEmitter::Collides(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 step = to - from;
    const float length = glm::length(step);
    // Guards the division below; a particle that barely moved has no direction to cast along.
    if (!(length > 1e-6f)) return false;
    const std::optional<CastHit> hit = Physics::CastRay(GetWorld(), from, step / length, length, settings.collidesWith,
                                                        QueryTriggers::Ignore);
    if (!hit || !hit->entity) return false;
    m_collisions.push_back({hit->entity->RefThis(), hit->point});
    return true;
}

void ParticleEmitter::Simulate(float dt) {
    // Comes before the dt test, so a step with no time passing does not report the previous hits
    // again.
    m_collisions.clear();
    if (!(dt > 0.0f)) return;
    if (m_playing) {
        // The floor lets the loop below finish: subtracting a zero duration would never bring the
        // cycle time down.
        const float cycle = std::max(settings.duration, 1e-3f);
        m_cycleTime += dt;
        m_emitCarry += std::max(settings.emissionRate, 0.0f) * dt;
        // The fraction carries over: at 10 per second and dt 0.25, the first step emits 2 and
        // keeps 0.5, the next emits 3.
        const int n = static_cast<int>(m_emitCarry);
        m_emitCarry -= static_cast<float>(n);
        Emit(n);
        // A long step may cross several cycles, each with its own burst.
        while (m_playing && m_cycleTime >= cycle) {
            if (settings.looping) {
                m_cycleTime -= cycle;
                Emit(settings.burstCount);
            } else {
                m_playing = false;
            }
        }
    }
    const glm::vec3 gravity(0.0f, -9.81f * settings.gravityModifier, 0.0f);
    // Drag 0.5 over 0.1 s keeps 0.95 of the velocity; the floor at 0 stops strong drag from
    // reversing it.
    const float keep = std::max(0.0f, 1.0f - settings.drag * dt);
    for (int i = 0; i < m_count;) {
        Particle& p = m_particles[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last living particle moves into this slot; i stays put so that it gets its own
            // step too.
            p = m_particles[static_cast<size_t>(--m_count)];
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        const glm::vec3 from = p.position;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        if (settings.collidesWith != 0 && Collides(from, p.position)) {
            p = m_particles[static_cast<size_t>(--m_count)];
            continue;
        }
        ++i;
    }
}

// The multiplier runs from white at birth to endColor at death: an end alpha of 0 leaves half the
// birth alpha at mid-life.
glm::vec4 ParticleEmitter::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.Life(), 0.0f, 1.0f);
    return p.tint * (glm::vec4(1.0f) + (settings.endColor - glm::vec4(1.0f)) * t);
}

float ParticleEmitter::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.Life(), 0.0f, 1.0f);
    // With endSize 3, a particle born at 0.1 measures 0.2 at mid-life and nears 0.3 at its end.
    return p.size * (1.0f + (settings.endSize - 1.0f) * t);
}

}  // namespace engine
