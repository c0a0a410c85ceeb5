// The CPU particle system: emission by bursts and rate, cycles, the pool's limit, motion under
// gravity and drag, the emission shapes, colour and size over life, game-time stepping, and
// that particles never touch the world's random sequence; particles that run into colliders of
// the layers they collide with die there and are listed for the step.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

#include "tests/support/engine/TestWorld.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEmitter.h"

namespace {

using namespace engine;

class ParticleTest : public ::testing::Test {
protected:
    ParticleTest() : entity(world.CreateEntity("Fx")), ps(entity->Add<ParticleEmitter>()) {
        ps->settings.playOnStart = false;
        ps->settings.lifetime = {2.0f, 2.0f};
        ps->settings.startSpeed = {1.0f, 1.0f};
    }
    void Simulate(float seconds, float dt = 0.01f) {
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) ps->Simulate(dt);
    }

    TestWorld world;
    Entity* entity;
    ParticleEmitter* ps;
};

TEST_F(ParticleTest, BurstsAndRateFillOneCycleThenStop) {
    ps->settings.looping = false;
    ps->settings.duration = 1.0f;
    ps->settings.burstCount = 5;
    ps->settings.emissionRate = 10.0f;
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 5);
    Simulate(1.0f, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 15);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());  // still showing the ones in the air
    Simulate(2.0f, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, ALoopingSystemBurstsEveryCycle) {
    ps->settings.duration = 0.5f;
    ps->settings.burstCount = 3;
    ps->settings.emissionRate = 0.0f;
    ps->settings.lifetime = {10.0f, 10.0f};
    ps->Play();
    Simulate(1.25f, 0.05f);
    EXPECT_EQ(ps->ParticleCount(), 9);  // at 0, 0.5 and 1.0 s
    ps->Stop();
    Simulate(1.0f, 0.05f);
    EXPECT_EQ(ps->ParticleCount(), 9);
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleTest, ThePoolLimitsWhatIsAlive) {
    Entity* e = world.CreateEntity("Small");
    ParticleEmitter* small = e->Add<ParticleEmitter>();
    EXPECT_EQ(small->ParticleCount(), 0);
    // maxParticles is read when the pool is made; the default is 200.
    EXPECT_EQ(small->Emit(500), 200);
    small->settings.maxParticles = 8;  // too late: ignored
    EXPECT_EQ(small->Emit(5), 0);
    small->Clear();
    EXPECT_EQ(small->Emit(5), 5);
}

TEST_F(ParticleTest, ParticlesFlyUnderGravityAndDrag) {
    entity->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    entity->GetTransform().LookAt({1.0f, 10.0f, 3.0f});  // emit straight up
    ps->settings.coneAngle = 0.0f;
    ps->settings.startSpeed = {4.0f, 4.0f};
    ps->settings.gravityModifier = 1.0f;
    ASSERT_EQ(ps->Emit(1), 1);
    const Particle& p = ps->Particles()[0];
    EXPECT_NEAR(glm::length(p.position - glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, 4.0f, 1e-4f);
    Simulate(0.2f, 0.01f);
    EXPECT_NEAR(p.velocity.y, 4.0f - 9.81f * 0.2f, 1e-3f);
    EXPECT_NEAR(p.position.y, 2.0f + 4.0f * 0.2f - 0.5f * 9.81f * 0.04f, 0.02f);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.age, 0.2f, 1e-4f);

    // Drag alone halves the speed by about 0.69 s at 1 per second.
    ps->Clear();
    ps->settings.gravityModifier = 0.0f;
    ps->settings.drag = 1.0f;
    ps->Emit(1);
    Simulate(0.69f, 0.001f);
    EXPECT_NEAR(glm::length(ps->Particles()[0].velocity), 2.0f, 0.02f);
}

TEST_F(ParticleTest, ConeAndSphereShapesSpreadAsAsked) {
    entity->GetTransform().LookAt({0.0f, 0.0f, -1.0f});  // forward is -Z
    ps->settings.coneAngle = 20.0f;
    ps->Emit(150);
    const float cosLimit = std::cos(glm::radians(20.0f)) - 1e-4f;
    float minCos = 1.0f;
    for (int i = 0; i < ps->ParticleCount(); ++i) {
        const glm::vec3 d = glm::normalize(ps->Particles()[i].velocity);
        minCos = std::min(minCos, glm::dot(d, glm::vec3(0, 0, -1)));
    }
    EXPECT_GE(minCos, cosLimit);
    EXPECT_LT(minCos, std::cos(glm::radians(10.0f)));  // and they do spread

    ps->Clear();
    ps->settings.shape = ParticleEmitter::Shape::Sphere;
    ps->settings.shapeRadius = 0.5f;
    ps->Emit(150);
    int behind = 0;
    for (int i = 0; i < ps->ParticleCount(); ++i) {
        const Particle& p = ps->Particles()[i];
        if (glm::dot(p.velocity, glm::vec3(0, 0, -1)) < 0.0f) ++behind;
        EXPECT_LE(glm::length(p.position), 0.5f + 1e-4f);
    }
    EXPECT_GT(behind, 30);
    EXPECT_LT(behind, 120);
}

TEST_F(ParticleTest, ColourAndSizeChangeOverLife) {
    ps->settings.startColor = {1.0f, 0.5f, 0.0f, 1.0f};
    ps->settings.startColorRange = {1.0f, 0.5f, 0.0f, 1.0f};
    ps->settings.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    ps->settings.startSize = {0.2f, 0.2f};
    ps->settings.endSize = 3.0f;
    ps->Emit(1);
    const Particle& p = ps->Particles()[0];
    EXPECT_EQ(ps->ColorOf(p), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(ps->SizeOf(p), 0.2f);
    Simulate(1.0f, 0.1f);  // half its two seconds
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 1e-4f);
    EXPECT_NEAR(ps->ColorOf(p).g, 0.5f, 1e-4f);
    EXPECT_NEAR(ps->SizeOf(p), 0.4f, 1e-4f);
}

TEST_F(ParticleTest, TheWorldStepsItOnGameTime) {
    ps->settings.playOnStart = true;
    ps->settings.emissionRate = 50.0f;
    world.StepFrames(1);  // OnStart plays, this frame emits one
    world.StepSeconds(0.5f);
    const int n = ps->ParticleCount();
    EXPECT_NEAR(n, 26, 1);
    world.GetTime().SetTimeScale(0.0f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(ps->ParticleCount(), n);
    // Switched off, a pooled effect forgets its particles and starts over when played again.
    ps->SetEnabled(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleTest, ParticlesLeaveTheWorldsRandomNumbersAlone) {
    TestWorld a(42), b(42);
    ParticleEmitter* fx = a.CreateEntity("Fx")->Add<ParticleEmitter>();
    fx->settings.emissionRate = 100.0f;
    fx->settings.startSpeed = {1.0f, 5.0f};
    a.StepFrames(20);
    b.StepFrames(20);
    EXPECT_GT(fx->ParticleCount(), 0);
    EXPECT_EQ(a.GetRandom().NextU64(), b.GetRandom().NextU64());
}

TEST_F(ParticleTest, ClonesCopyTheSettingsButNotTheParticles) {
    ps->settings.emissionRate = 33.0f;
    ps->settings.startColor = {0.1f, 0.2f, 0.3f, 1.0f};
    ps->Emit(7);
    Entity* copy = world.Clone(*entity, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ParticleEmitter* c = copy->Get<ParticleEmitter>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->settings.emissionRate, 33.0f);
    EXPECT_EQ(c->settings.startColor, ps->settings.startColor);
    EXPECT_EQ(c->ParticleCount(), 0);
    EXPECT_EQ(ps->ParticleCount(), 7);
}

// A wall 2 m ahead on layer 3: particles collide with it only when layer 3 is in their mask,
// and each collision is listed for the step it happened in.
TEST_F(ParticleTest, ParticlesStopAtCollidersOfTheirLayersAndListTheHits) {
    Entity* wall = world.CreateEntity("Wall");
    wall->SetLayer(3);
    wall->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 2.0f));
    wall->Add<BoxShape>(glm::vec3(4.0f, 4.0f, 0.2f));
    world.Step(0.02f);
    ps->settings.coneAngle = 0.0f;
    ps->settings.startSpeed = {10.0f, 10.0f};
    struct Case {
        uint32_t mask;
        int hits;
    };
    for (const Case c : {Case{0u, 0}, Case{LayerBit(4), 0}, Case{LayerBit(3), 2}}) {
        ps->Clear();
        ps->settings.collidesWith = c.mask;
        ps->Emit(2);
        int listed = 0;
        for (int i = 0; i < 30; ++i) {
            ps->Simulate(0.02f);
            for (const ParticleEmitter::Collision& hit : ps->Collisions()) {
                EXPECT_EQ(hit.entity.Get(), wall);
                EXPECT_NEAR(hit.point.z, 1.9f, 0.01f);
                ++listed;
            }
        }
        EXPECT_EQ(listed, c.hits) << "mask " << c.mask;
        EXPECT_EQ(ps->ParticleCount(), 2 - c.hits) << "mask " << c.mask;
    }
    ps->Simulate(0.0f);
    EXPECT_TRUE(ps->Collisions().empty()) << "a step without time lists nothing";
}

}  // namespace
