// Costs of the engine core loop: frame hooks, waiting routines, hub sends, and a steady frame
// that must not touch the heap.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/MessageHub.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "tests/support/engine/TestWorld.h"

namespace {

// Each benchmark fills a fresh world or hub, then repeats one unit of work per iteration: a world
// step for the frame benchmarks, a batch of 100,000 sends for the hub. The small components supply
// the load, either through their frame hooks or through endless routines that the world's
// scheduler resumes. Frame benchmarks take at least one step before the loop so that first-frame
// work stays out of the timing. The last one mixes hooks and routines and fails if a measured step
// allocates.
constexpr int kObjects = 10000;
constexpr float kDt = 1.0f / 60.0f;

struct Spinner : engine::Component {
    float angle = 0.0f;
    void OnFrame() override {
        angle += GetWorld().GetTime().DeltaTime();
        GetTransform().SetLocalPosition({angle, 0.0f, 0.0f});
    }
};

struct Mover : engine::Component {
    float speed = 1.0f;
    float x = 0.0f;
    int frames = 0;
    // Fixed steps only advance x; the transform is written once in OnFrame, however many fixed
    // steps the frame ran.
    void OnFixedStep() override { x += speed * GetWorld().GetTime().DeltaTime(); }
    void OnFrame() override {
        ++frames;
        GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
    }
};

struct Sleeper : engine::Component {
    int wakes = 0;
    // The loop has no end, and the coroutine reaches wakes through this, so it must not be resumed
    // once its component is gone. The delay is taken by value and so lives in the coroutine's own
    // frame.
    engine::Routine Sleep(float s) {
        while (true) {
            co_await engine::Seconds(s);
            ++wakes;
        }
    }
    engine::Routine Tick() {
        while (true) {
            co_await engine::NextFrame();
            ++wakes;
        }
    }
};

void BM_Frame10kOnFrame(benchmark::State& state) {
    engine::TestWorld w;
    for (int i = 0; i < kObjects; ++i) w.CreateEntity("spinner")->Add<Spinner>();
    w.Step(kDt);
    for (auto _ : state) w.Step(kDt);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Frame10kOnFrame)->Unit(benchmark::kMicrosecond);

void BM_Frame10kWaitingRoutines(benchmark::State& state) {
    engine::TestWorld w;
    w.GetRoutines().Reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        auto* s = w.CreateEntity("sleeper")->Add<Sleeper>();
        // 1000 s is about 60,000 steps of 1/60 s, so for that many steps the cost is that of
        // routines which wait and do not wake.
        s->StartRoutine(s->Sleep(1000.0f));
    }
    w.Step(kDt);
    for (auto _ : state) w.Step(kDt);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Frame10kWaitingRoutines)->Unit(benchmark::kMicrosecond);

void BM_Frame10kRoutinesResumedEachFrame(benchmark::State& state) {
    engine::TestWorld w;
    w.GetRoutines().Reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        auto* s = w.CreateEntity("ticker")->Add<Sleeper>();
        // Tick waits for the next frame each time round, so here all 10,000 routines resume in
        // each step, the opposite of the waiting case above.
        s->StartRoutine(s->Tick());
    }
    w.Step(kDt);
    for (auto _ : state) w.Step(kDt);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Frame10kRoutinesResumedEachFrame)->Unit(benchmark::kMicrosecond);

void BM_Hub100kSends(benchmark::State& state) {
    engine::MessageHub hub;
    int heard = 0;
    // The handlers capture heard by reference. The subscription handles are declared after it and
    // after the hub, so they are destroyed before either.
    auto all = hub.Subscribe("Spawner", [&](const engine::HubMessage&) { ++heard; });
    auto started = hub.Subscribe("Spawner", [&](const engine::HubMessage&) { ++heard; }, "OnSpawnStarted");
    auto done = hub.Subscribe("Spawner", [&](const engine::HubMessage&) { ++heard; }, "OnSpawnCompleted");
    auto value = hub.Subscribe("Ammo", [&](const engine::HubMessage& m) { heard += m.payload.AsInt(); });
    for (auto _ : state) {
        // Each pass makes four sends, hence the step of 4: 25,000 passes give the 100,000 sends
        // reported as items. The last send of a pass goes to a name that has no subscriber here,
        // which puts the cost of a miss into the mix.
        for (int i = 0; i < 100000; i += 4) {
            hub.Send("Spawner", "OnSpawnStarted");
            hub.Send("Spawner", "OnSpawnCompleted");
            hub.Send("Ammo", {}, 20.0f);
            hub.Send("Nobody");
        }
    }
    // Using the total keeps the compiler from treating the handlers' work as dead code.
    benchmark::DoNotOptimize(heard);
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Hub100kSends)->Unit(benchmark::kMillisecond);

// The core loop in a steady state: 10,000 components with OnFrame and OnFixedStep, waiting and
// per-frame routines, nothing spawned or destroyed. It must not allocate.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    engine::TestWorld w;
    // Room for 20,000 routines is set aside before any starts; the loop below starts 11,000, one
    // sleeper per object and a ticker on each tenth.
    w.GetRoutines().Reserve(2 * kObjects);
    for (int i = 0; i < kObjects; ++i) {
        engine::Entity* e = w.CreateEntity("mover");
        e->Add<Mover>();
        auto* s = e->Add<Sleeper>();
        // Delays run from 0.5 s to 0.599 s in 100 steps, which spreads the wake-ups over several
        // frames: object 42 sleeps 0.542 s, about 33 frames. The 120 warm-up frames cover roughly
        // three wake-ups of each sleeper.
        s->StartRoutine(s->Sleep(0.5f + 0.001f * static_cast<float>(i % 100)), "sleep");
        if (i % 10 == 0) s->StartRoutine(s->Tick(), "tick");
    }
    // An empty system, so the fixed-step phase has a registered system to call as well as the
    // components' hooks.
    w.AddSystem(engine::SystemPhase::FixedStep, [](engine::World&) {});
    // Warm up past the first OnStart calls and the first wake-ups.
    for (int i = 0; i < 120; ++i) w.Step(kDt);
    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        w.Step(kDt);
        allocations += bench::Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs_total"] = static_cast<double>(allocations);
    state.SetItemsProcessed(state.iterations() * kObjects);
    if (allocations != 0) state.SkipWithError("a steady core frame allocated on the heap");
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
