// Navigation costs: 200 agents walking back and forth across a small arena for 1,000 ticks,
// as engine NavAgents stepped by World::Step and as a bare dtCrowd doing the same (same mesh,
// same agent settings, same starts and destinations), in one run. Reports the engine/bare
// ratio and the heap allocations per steady engine frame (which must be 0). Also the bake and
// a path query on their own.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <chrono>
#include <cstring>
#include <vector>

#include "AllocCounter.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshData.h"

namespace {

constexpr int kAgents = 200;
constexpr int kTicks = 1000;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kTurnAround = 0.5f;  // swap ends this close to the current one

// A 40 x 40 m yard with six crates and a low wall to walk around.
engine::NavGeometry Arena() {
    engine::NavGeometry g;
    g.AddQuad({0, 0, 0}, 40, 40);
    const glm::vec3 crates[] = {{-4, 1, -8}, {4, 1, -2}, {-3, 1, 5}, {6, 1, 11}, {-9, 1, 14}, {10, 1, -13}};
    for (const glm::vec3& c : crates) g.AddBox(c, {1.5f, 1, 1.5f});
    g.AddBox({0, 0.75f, 16}, {6, 0.75f, 0.4f});
    return g;
}

struct Route {
    glm::vec3 a, b;
};

// Agents start in a block on the west side and walk to the mirrored spot in the east.
std::vector<Route> Routes() {
    std::vector<Route> r;
    for (int i = 0; i < kAgents; ++i) {
        const float x = -17.0f + static_cast<float>(i % 10) * 1.1f;
        const float z = -18.0f + static_cast<float>(i / 10) * 1.8f;
        r.push_back({{x, 0, z}, {-x, 0, -z}});
    }
    return r;
}

float FlatDistSq(const glm::vec3& p, const glm::vec3& q) {
    const float dx = p.x - q.x, dz = p.z - q.z;
    return dx * dx + dz * dz;
}

// The engine side: a world with the arena baked and 200 NavAgents.
struct EngineCrowd {
    engine::TestWorld world;
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
    std::vector<engine::NavAgent*> agents;
    std::vector<Route> routes = Routes();
    std::vector<bool> toB;
    int arrivals = 0;

    EngineCrowd() {
        engine::Log::SetConsoleLevel(engine::LogLevel::Warn);
        nav.Bake(Arena(), {});
        for (const Route& r : routes) {
            engine::Entity* e = world.CreateEntity("zombie");
            e->GetTransform().SetPosition(r.a);
            auto* a = e->Add<engine::NavAgent>();
            a->SetDestination(r.b);
            agents.push_back(a);
            toB.push_back(true);
        }
    }
    void Tick() {
        for (size_t i = 0; i < agents.size(); ++i) {
            const glm::vec3 goal = toB[i] ? routes[i].b : routes[i].a;
            if (FlatDistSq(agents[i]->NextPosition(), goal) < kTurnAround * kTurnAround) {
                ++arrivals;
                toB[i] = !toB[i];
                agents[i]->SetDestination(toB[i] ? routes[i].b : routes[i].a);
            }
        }
        world.Step(kDt);
    }
};

// The bare side: the same mesh (baked the same way) and a dtCrowd with the engine's settings.
struct BareCrowd {
    std::unique_ptr<engine::NavMeshData> data;
    dtCrowd* crowd = nullptr;
    std::vector<int> ids;
    std::vector<Route> routes = Routes();
    std::vector<bool> toB;
    std::vector<glm::vec3> positions;  // what a game would copy out each tick
    int arrivals = 0;

    BareCrowd() {
        std::string error;
        data = engine::BuildNavMeshData(Arena(), {}, {}, error);
        crowd = dtAllocCrowd();
        crowd->init(256, 0.4f, data->mesh);
        dtObstacleAvoidanceParams p;
        std::memcpy(&p, crowd->getObstacleAvoidanceParams(0), sizeof(p));
        p.velBias = 0.5f;
        p.adaptiveDivs = 5;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(1, &p);
        const float costs[engine::NavArea::kCount] = {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        data->MakeFilter(engine::NavArea::kAllAreas, costs, *crowd->getEditableFilter(0));
        dtCrowdAgentParams ap{};
        ap.radius = 0.4f;
        ap.height = 1.8f;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = 3.5f;
        ap.collisionQueryRange = ap.radius * 12.0f;
        ap.pathOptimizationRange = ap.radius * 30.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
        ap.obstacleAvoidanceType = 1;
        for (const Route& r : routes) {
            ids.push_back(crowd->addAgent(&r.a.x, &ap));
            toB.push_back(true);
            Request(static_cast<int>(ids.size()) - 1, r.b);
        }
        positions.resize(routes.size());
    }
    ~BareCrowd() { dtFreeCrowd(crowd); }
    void Request(int i, const glm::vec3& goal) {
        const float ext[3] = {2, 2, 2};
        dtPolyRef ref = 0;
        float nearest[3];
        data->query->findNearestPoly(&goal.x, ext, crowd->getFilter(0), &ref, nearest);
        crowd->requestMoveTarget(ids[static_cast<size_t>(i)], ref, nearest);
    }
    void Tick() {
        for (size_t i = 0; i < ids.size(); ++i) {
            const float* p = crowd->getAgent(ids[i])->npos;
            const glm::vec3 goal = toB[i] ? routes[i].b : routes[i].a;
            if (FlatDistSq({p[0], p[1], p[2]}, goal) < kTurnAround * kTurnAround) {
                ++arrivals;
                toB[i] = !toB[i];
                Request(static_cast<int>(i), toB[i] ? routes[i].b : routes[i].a);
            }
        }
        crowd->update(kDt, nullptr);
        for (size_t i = 0; i < ids.size(); ++i) {
            const float* p = crowd->getAgent(ids[i])->npos;
            positions[i] = glm::vec3(p[0], p[1], p[2]);
        }
    }
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Both sides for 1,000 ticks each per iteration, in the same run, fresh each time.
void BM_NavCrowd200EngineVsBare(benchmark::State& state) {
    double engineSeconds = 0.0, bareSeconds = 0.0;
    uint64_t allocations = 0, frames = 0;
    double engineArrivals = 0.0, bareArrivals = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engineSide = std::make_unique<EngineCrowd>();
        auto bareSide = std::make_unique<BareCrowd>();
        for (int i = 0; i < 10; ++i) engineSide->Tick();  // first frames set things up
        for (int i = 0; i < 10; ++i) bareSide->Tick();
        state.ResumeTiming();

        const uint64_t before = bench::Allocations();
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kTicks; ++i) engineSide->Tick();
        const Clock::time_point t1 = Clock::now();
        allocations += bench::Allocations() - before;
        frames += kTicks;
        for (int i = 0; i < kTicks; ++i) bareSide->Tick();
        const Clock::time_point t2 = Clock::now();
        engineSeconds += Seconds(t1 - t0);
        bareSeconds += Seconds(t2 - t1);

        state.PauseTiming();
        engineArrivals += engineSide->arrivals;
        bareArrivals += bareSide->arrivals;
        benchmark::DoNotOptimize(engineSide->agents[0]->NextPosition());
        benchmark::DoNotOptimize(bareSide->positions[0]);
        engineSide.reset();
        bareSide.reset();
        state.ResumeTiming();
    }
    const double ticks = static_cast<double>(state.iterations()) * kTicks;
    state.counters["engine_us_per_tick"] = engineSeconds / ticks * 1e6;
    state.counters["bare_us_per_tick"] = bareSeconds / ticks * 1e6;
    state.counters["engine_over_bare"] = bareSeconds > 0.0 ? engineSeconds / bareSeconds : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // Walks finished per run on each side: both did comparable work.
    state.counters["engine_arrivals"] = engineArrivals / static_cast<double>(state.iterations());
    state.counters["bare_arrivals"] = bareArrivals / static_cast<double>(state.iterations());
    if (allocations != 0) state.SkipWithError("a steady navigation frame allocated on the heap");
}
BENCHMARK(BM_NavCrowd200EngineVsBare)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NavBakeArena(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warn);
    engine::TestWorld world;
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
    const engine::NavGeometry g = Arena();
    for (auto _ : state) benchmark::DoNotOptimize(nav.Bake(g, {}));
    state.counters["polygons"] = nav.PolygonCount();
}
BENCHMARK(BM_NavBakeArena)->Unit(benchmark::kMillisecond);

void BM_NavFindPathAcrossArena(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warn);
    engine::TestWorld world;
    engine::NavMesh& nav = world.Module<engine::NavMesh>();
    nav.Bake(Arena(), {});
    engine::NavPath path;
    path.corners.reserve(64);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        nav.FindPath({-17, 0, -18}, {17, 0, 18}, engine::NavArea::kAllAreas, path);
        allocations += bench::Allocations() - before;
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = static_cast<double>(path.corners.size());
    if (allocations != 0) state.SkipWithError("a path query into a reserved path allocated");
}
BENCHMARK(BM_NavFindPathAcrossArena)->Unit(benchmark::kMicrosecond);

}  // namespace
