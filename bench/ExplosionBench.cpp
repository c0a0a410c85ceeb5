// The cost of a big blast frame: 50 explosions going off in one frame among 200 pooled zombies
// built from the game's template, standing 3 m apart on a 20 x 10 grid. Each explosion is the
// game's own (the "Explosion" template's explosionForce settings: 5 m radius, the blast mask),
// placed between four zombies, so each reaches about a dozen of them.
//
// BM_Explosions50 times the blasts alone (the 50 overlap queries, the draws, the routing of
// "OnExplosion" to the zombies' handlers with their blood effects and damage, the impulses) and
// then the frame that follows them (the bodies thrown, the ragdolls starting); the counters split
// the time and the heap allocations between the blasts and that frame, and give the draws made.
// Between iterations, untimed, the zombies go back into the pool and come out again fresh.
#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Templates.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/CastHit.h"
#include "engine/physics/Collider.h"
#include "game/content/DamageFeedbackBuilder.h"
#include "game/content/ExplosiveTemplates.h"
#include "game/content/ZombieTemplate.h"
#include "game/core/PhysicsLayer.h"
#include "game/enemies/ZombieHandler.h"
#include "game/weapons/FirearmFactories.h"
#include "game/weapons/explosionForce.h"
#include "tests/support/engine/TestWorld.h"

namespace {

constexpr int kZombies = 200;
constexpr int kPerRow = 20;
constexpr int kBlasts = 50;
constexpr float kSpacing = 3.0f;
constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kName = "Zombie_A";

glm::vec3 Spot(int i) {
    return {-30.0f + kSpacing * static_cast<float>(i % kPerRow), 0.0f,
            -15.0f + kSpacing * static_cast<float>(i / kPerRow)};
}

struct BlastField {
    engine::TestWorld world{11};
    std::vector<engine::Entity*> zombies;
    std::vector<explosionForce*> blasts;

    BlastField() {
        engine::Entity* floor = world.CreateEntity("Floor");
        floor->SetLayer(PhysicsLayer::FLOOR);
        floor->GetTransform().SetPosition({0, -0.1f, 0});
        floor->Add<engine::BoxShape>(glm::vec3(120, 0.2f, 120))->SetNavigationStatic(true);
        world.Module<engine::NavMesh>().Bake(engine::NavBakeSettings{});
        VEZID::ZombieTemplate::Register(world.GetTemplates(), kName, 0);
        RegisterExplosiveTemplates(world);
        // The hits' blood effects and floating numbers, as a level has them.
        RegisterImpactTemplates(world);
        RegisterDamageTemplates(world);
        // The template's blast settings on objects of their own, kept inactive so nothing but
        // the benchmark sets them off (no timed blast, no removal after 10 s).
        engine::Entity* model = world.GetTemplates().Make(ExplosiveNames::Explosion);
        const explosionForce::Settings settings = model->Get<explosionForce>()->settings;
        world.DestroyNow(model);
        for (int b = 0; b < kBlasts; ++b) {
            // Between zombies i and i + 1 of a row and the row behind: 50 of the 171 such gaps.
            const int row = (b * 9 / kBlasts);
            const int column = (b * 7) % (kPerRow - 1);
            engine::Entity* e = world.CreateEntity("Blast");
            e->Activate(false);
            e->GetTransform().SetPosition(Spot(row * kPerRow + column) + glm::vec3(kSpacing, 0.5f, kSpacing) * 0.5f);
            explosionForce* x = e->Add<explosionForce>();
            x->settings = settings;
            blasts.push_back(x);
        }
        Respawn();
    }

    void Respawn() {
        for (engine::Entity* z : zombies) world.GetPool().Despawn(z);
        zombies.clear();
        for (int i = 0; i < kZombies; ++i) {
            engine::Entity* e = world.GetPool().Spawn(kName, Spot(i), glm::quat(1, 0, 0, 0));
            e->Get<VEZID::ZombieHandler>()->Initialize();
            zombies.push_back(e);
        }
        world.StepFrames(3, kDt);
    }
};

void BM_Explosions50(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    BlastField field;
    // A warm round: first hits make the pools of effects and popups.
    for (explosionForce* x : field.blasts) x->Detonate();
    field.world.Step(kDt);
    field.Respawn();

    using Clock = std::chrono::steady_clock;
    uint64_t blastAllocs = 0, frameAllocs = 0, rounds = 0, draws = 0;
    double blastSeconds = 0.0, frameSeconds = 0.0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        const Clock::time_point t0 = Clock::now();
        for (explosionForce* x : field.blasts) draws += static_cast<uint64_t>(x->Detonate());
        const Clock::time_point t1 = Clock::now();
        const uint64_t mid = bench::Allocations();
        field.world.Step(kDt);
        const Clock::time_point t2 = Clock::now();
        frameAllocs += bench::Allocations() - mid;
        blastSeconds += std::chrono::duration<double>(t1 - t0).count();
        frameSeconds += std::chrono::duration<double>(t2 - t1).count();
        blastAllocs += mid - before;
        ++rounds;
        state.PauseTiming();
        field.Respawn();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(rounds);
    state.counters["blast_allocs"] = static_cast<double>(blastAllocs) / n;
    state.counters["next_frame_allocs"] = static_cast<double>(frameAllocs) / n;
    state.counters["draws"] = static_cast<double>(draws) / n;
    state.counters["blasts_ms"] = 1000.0 * blastSeconds / n;
    state.counters["next_frame_ms"] = 1000.0 * frameSeconds / n;
}
BENCHMARK(BM_Explosions50)->Unit(benchmark::kMillisecond);

// The floor under everything else: the same 50 overlap queries among the 200 zombies on a
// layer nothing is on, so each finds nothing and draws nothing.
void BM_Explosions50QueriesOnly(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    BlastField field;
    for (explosionForce* x : field.blasts) x->settings._layerMask = engine::LayerBit(PhysicsLayer::SKY);
    uint64_t allocs = 0, rounds = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        for (explosionForce* x : field.blasts) benchmark::DoNotOptimize(x->Detonate());
        allocs += bench::Allocations() - before;
        ++rounds;
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(rounds);
}
BENCHMARK(BM_Explosions50QueriesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
