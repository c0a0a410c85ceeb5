// The physics layer against bare Bullet doing the same work: 200 spheres resting on a ground box
// (steady state) stepped once per frame, plus 1,000 downward rays per frame. The engine runs it
// as World::Step with the physics module and Physics::CastRay; the bare run is
// btDiscreteDynamicsWorld::stepSimulation and rayTest with ClosestRayResultCallback, set up the
// same way. BM_PhysicsEngineVsBare times both in the same run, in alternating chunks, and reports
// engine_us, bare_us and ratio (engine / bare); it also counts heap allocations per steady frame,
// Bullet's own included, and fails if there are any.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace {

constexpr int kBodies = 200;
constexpr int kRays = 1000;
constexpr float kRadius = 0.25f;
constexpr float kDt = 0.02f;
constexpr int kSettleFrames = 400;

glm::vec3 SpherePosition(int i) {
    const int x = i % 20, z = i / 20;
    return {-9.5f + x, 1.0f + 0.1f * static_cast<float>(i % 3), -4.5f + z};
}

// Ray origins over the grid: some land on spheres, the rest on the ground.
std::vector<glm::vec3> RayOrigins() {
    std::vector<glm::vec3> o;
    o.reserve(kRays);
    uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kRays; ++i) o.push_back({-10.0f + 20.0f * next(), 5.0f, -5.0f + 10.0f * next()});
    return o;
}

struct EngineScene {
    engine::World world;
    std::vector<glm::vec3> origins = RayOrigins();
    float sink = 0.0f;

    EngineScene() {
        engine::Entity* ground = world.CreateEntity("Ground");
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->Add<engine::BoxShape>(glm::vec3(40, 1, 40));
        for (int i = 0; i < kBodies; ++i) {
            engine::Entity* e = world.CreateEntity("Ball");
            e->GetTransform().SetPosition(SpherePosition(i));
            auto* rb = e->Add<engine::RigidBody>();
            rb->SetAngularDrag(0.0f);
            e->Add<engine::SphereShape>(kRadius);
        }
        for (int i = 0; i < kSettleFrames; ++i) Frame();
    }
    void Frame() {
        world.Step(kDt);
        for (const glm::vec3& o : origins)
            if (auto hit = engine::Physics::CastRay(world, o, {0, -1, 0}, 10.0f)) sink += hit->distance;
    }
};

struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(20, 0.5f, 20)};
    btCollisionObject ground;
    btSphereShape sphere{kRadius};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<glm::vec3> origins = RayOrigins();
    float sink = 0.0f;

    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground.forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        btVector3 inertia;
        sphere.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kBodies; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &sphere, inertia);
            auto rb = std::make_unique<btRigidBody>(info);
            const glm::vec3 p = SpherePosition(i);
            rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            rb->setCcdMotionThreshold(kRadius);
            rb->setCcdSweptSphereRadius(kRadius * 0.8f);
            world.addRigidBody(rb.get());
            bodies.push_back(std::move(rb));
        }
        for (int i = 0; i < kSettleFrames; ++i) Frame();
    }
    ~BareScene() {
        for (auto& rb : bodies) world.removeRigidBody(rb.get());
        world.removeCollisionObject(&ground);
    }
    void Frame() {
        world.stepSimulation(kDt, 0);
        for (const glm::vec3& o : origins) {
            const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 10.0f, o.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            if (cb.hasHit()) sink += cb.m_closestHitFraction * 10.0f;
        }
    }
};

template <class Scene>
double TimeFrames(Scene& s, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) s.Frame();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
}

// The engine frame timed by the benchmark loop; the comparison with bare Bullet is measured in
// alternating chunks after it, the best chunk of each counting (least disturbed by the machine).
void BM_PhysicsEngineVsBare(benchmark::State& state) {
    EngineScene eng;
    BareScene bare;
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        eng.Frame();
        allocs += bench::Allocations() - before;
        ++frames;
    }
    double bestEngine = 1e30, bestBare = 1e30;
    uint64_t bareAllocs = 0;
    for (int round = 0; round < 8; ++round) {
        bestEngine = std::min(bestEngine, TimeFrames(eng, 20));
        const uint64_t before = bench::Allocations();
        bestBare = std::min(bestBare, TimeFrames(bare, 20));
        bareAllocs += bench::Allocations() - before;
    }
    benchmark::DoNotOptimize(eng.sink);
    benchmark::DoNotOptimize(bare.sink);
    state.counters["engine_us"] = bestEngine;
    state.counters["bare_us"] = bestBare;
    state.counters["ratio"] = bestEngine / bestBare;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, frames));
    state.counters["bare_allocs_per_frame"] = static_cast<double>(bareAllocs) / (8.0 * 20.0);
    state.SetItemsProcessed(state.iterations() * kRays);
    if (allocs != 0) state.SkipWithError("the steady physics frame allocated on the heap");
}
BENCHMARK(BM_PhysicsEngineVsBare)->Unit(benchmark::kMicrosecond);

void BM_PhysicsBareFrame(benchmark::State& state) {
    BareScene bare;
    for (auto _ : state) bare.Frame();
    benchmark::DoNotOptimize(bare.sink);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_PhysicsBareFrame)->Unit(benchmark::kMicrosecond);

// Every hit along 1,000 rays per frame into a vector given room once: still no allocation.
void BM_PhysicsCastRayAllFrame(benchmark::State& state) {
    EngineScene eng;
    std::vector<engine::CastHit> hits;
    hits.reserve(16);
    uint64_t allocs = 0;
    size_t seen = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        eng.world.Step(kDt);
        for (const glm::vec3& o : eng.origins)
            seen += static_cast<size_t>(engine::Physics::CastRayAll(eng.world, o, {0, -1, 0}, 10.0f, engine::kAllLayers,
                                                                    engine::QueryTriggers::Collide, hits));
        allocs += bench::Allocations() - before;
    }
    benchmark::DoNotOptimize(seen);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["hits_per_frame"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
    if (allocs != 0) state.SkipWithError("CastRayAll into a reserved vector allocated on the heap");
}
BENCHMARK(BM_PhysicsCastRayAllFrame)->Unit(benchmark::kMicrosecond);

// The same without rays and with every body kept awake and sliding (pushed to and fro), so the
// step itself is what is compared: engine_us, bare_us and ratio as above.
struct ActivePush {
    int frame = 0;
    float Next() { return (frame++ % 50) < 25 ? 2.0f : -2.0f; }
};

void BM_PhysicsActiveStepVsBare(benchmark::State& state) {
    EngineScene eng;
    BareScene bare;
    std::vector<engine::RigidBody*> bodies;
    eng.world.FindComponents(bodies);
    ActivePush engPush, barePush;
    auto engineFrame = [&] {
        const float a = engPush.Next();
        for (engine::RigidBody* b : bodies) b->Push({a, 0, 0}, engine::PushKind::Acceleration);
        eng.world.Step(kDt);
    };
    auto bareFrame = [&] {
        const float a = barePush.Next();
        for (auto& rb : bare.bodies) {
            rb->activate(true);
            rb->applyCentralForce(btVector3(a, 0, 0));
        }
        bare.world.stepSimulation(kDt, 0);
    };
    // Waking everyone grows Bullet's island and solver arrays once; steady motion after that.
    for (int i = 0; i < 100; ++i) {
        engineFrame();
        bareFrame();
    }
    uint64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        engineFrame();
        allocs += bench::Allocations() - before;
    }
    auto time = [](auto& frameFn) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i) frameFn();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 20.0;
    };
    double bestEngine = 1e30, bestBare = 1e30;
    for (int round = 0; round < 8; ++round) {
        bestEngine = std::min(bestEngine, time(engineFrame));
        bestBare = std::min(bestBare, time(bareFrame));
    }
    state.counters["engine_us"] = bestEngine;
    state.counters["bare_us"] = bestBare;
    state.counters["ratio"] = bestEngine / bestBare;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    if (allocs != 0) state.SkipWithError("an active physics step allocated on the heap");
}
BENCHMARK(BM_PhysicsActiveStepVsBare)->Unit(benchmark::kMicrosecond);

}  // namespace
