// Zombie behaviour costs: 200 zombies (sensors of the template's 10 m) chasing a player
// standing in the middle of the game's yard (its navmesh baked from the arena's colliders) for 3,000 frames of 1/60 s, split into
// perception (the sensors' contacts turned into threats, inside the physics step), state
// logic (the state machines and their states, every frame) and the agents (the crowd step),
// beside a bare dtCrowd walking the same 200 agents to the same spot. No animators: the agents
// move at their own speed, so what is timed is the behaviour, not the skeletons.
//
// Probe components bracket the world's hook lists: one made before the zombies runs first in
// each list, one made after them runs last. A second run of the same yard without the sensors'
// forwarding gives the physics step without perception; perception is the difference.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AISensor.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/ai/AIZombieState_Alerted.h"
#include "game/ai/AIZombieState_Attack.h"
#include "game/ai/AIZombieState_Feeding1.h"
#include "game/ai/AIZombieState_Idle.h"
#include "game/ai/AIZombieState_Patrol.h"
#include "game/ai/AIZombieState_Pursuit.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/ZombieTemplate.h"
#include "game/damage/Health.h"
#include "tests/support/game/TestPlayer.h"

namespace {

constexpr int kZombies = 200;
constexpr int kFrames = 3000;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kSensorRadius = VEZID::ZombieTemplate::kSensorRadius;
constexpr float kAgentSpeed = 1.5f;
constexpr float kAgentRadius = 0.35f;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Time stamps written by the probes during one frame.
struct Stamps {
    Clock::time_point fixedFirst, fixedLast, physicsDone, frameFirst, frameLast, afterFirst;
    int fixedSteps = 0;
    double fixedHooks = 0.0, physics = 0.0;  // summed over the frame's fixed steps
};

// Runs first in each hook list.
class FirstProbe : public engine::Component {
public:
    explicit FirstProbe(Stamps* s) : m_s(s) {}
    void OnFixedStep() override { m_s->fixedFirst = Clock::now(); }
    void OnFrame() override { m_s->frameFirst = Clock::now(); }
    void OnAfterFrame() override { m_s->afterFirst = Clock::now(); }

private:
    Stamps* m_s;
};

// Runs last in each hook list; its routine resumes right after each physics step.
class LastProbe : public engine::Component {
public:
    explicit LastProbe(Stamps* s) : m_s(s) {}
    void OnStart() override { StartRoutine(AfterPhysics(), "AfterPhysics"); }
    void OnFixedStep() override {
        m_s->fixedLast = Clock::now();
        m_s->fixedHooks += Seconds(m_s->fixedLast - m_s->fixedFirst);
    }
    void OnFrame() override { m_s->frameLast = Clock::now(); }

private:
    engine::Routine AfterPhysics() {
        for (;;) {
            co_await engine::NextFixedStep();
            m_s->physicsDone = Clock::now();
            m_s->physics += Seconds(m_s->physicsDone - m_s->fixedLast);
            ++m_s->fixedSteps;
        }
    }
    Stamps* m_s;
};

// Where the zombies start: five rings round the player, all within sight of it.
glm::vec3 Start(int i) {
    const int ring = i % 5;
    const float a = 6.2831853f * static_cast<float>(i / 5) / static_cast<float>(kZombies / 5) + 0.3f * ring;
    const float r = 4.0f + 1.2f * static_cast<float>(ring);
    return glm::vec3(0.0f, 0.0f, -1.0f) + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
}

struct Yard {
    engine::TestWorld world;
    Stamps stamps;
    std::vector<Morvane::AIZombieStateMachine*> zombies;
    glm::vec3 playerAt{0.0f, 0.0f, -1.0f};

    explicit Yard(bool perception) : world(7) {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        VEZID::ZombieTemplate::ConfigureLayers(world);
        {
            engine::World::BuildScope build(world);
            world.CreateEntity("First")->Add<FirstProbe>(&stamps);
            ArenaBuilder::Build(world);
        }
        world.Module<engine::NavMesh>().SetMaxAgents(256);
        world.Module<engine::NavMesh>().Bake();
        VEZID::TestPlayer::RegisterTemplate(world.GetTemplates());
        engine::Entity* player =
            world.GetTemplates().Make(VEZID::TestPlayer::kTemplateName, playerAt, glm::quat(1, 0, 0, 0));
        // The chase, not the fight: no melee zone, so nobody stops to attack.
        if (engine::Entity* zone = player->FindChild(VEZID::TestPlayer::kMeleeZoneName)) zone->Activate(false);
        for (int i = 0; i < kZombies; ++i) zombies.push_back(MakeZombie(Start(i), perception));
        {
            engine::World::BuildScope build(world);
            world.CreateEntity("Last")->Add<LastProbe>(&stamps);
        }
    }

    // A zombie's brain laid out as the template lays it out, without the skeleton.
    Morvane::AIZombieStateMachine* MakeZombie(const glm::vec3& at, bool perception) {
        engine::World::BuildScope build(world);
        engine::Entity* root = world.CreateEntity("Zombie");
        root->SetTag("AI Entity");
        root->SetLayer(VEZID::ZombieTemplate::kEntityLayer);
        const glm::vec3 toPlayer = playerAt - at;
        root->GetTransform().SetPositionAndRotation(
            at, glm::angleAxis(std::atan2(toPlayer.x, toPlayer.z), glm::vec3(0, 1, 0)));
        engine::RigidBody* body = root->Add<engine::RigidBody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        root->Add<engine::CapsuleShape>(0.3f, 1.8f, engine::CapsuleShape::Y, glm::vec3(0, 0.9f, 0));
        engine::NavAgent* agent = root->Add<engine::NavAgent>();
        agent->settings.speed = kAgentSpeed;
        agent->settings.radius = kAgentRadius;
        agent->settings.stoppingDistance = 0.5f;
        root->Add<VEZID::Health>()->settings.m_HealthValue.m_Value = 100.0f;
        auto* brain = root->Add<Morvane::AIZombieStateMachine>();

        engine::Entity* sensor = world.CreateEntity("Sensor", root);
        sensor->SetLayer(VEZID::ZombieTemplate::kTriggerLayer);
        sensor->GetTransform().SetLocalPosition({0, 1.5f, 0});
        engine::RigidBody* sb = sensor->Add<engine::RigidBody>();
        sb->SetIsKinematic(true);
        sb->SetUseGravity(false);
        engine::SphereShape* sphere = sensor->Add<engine::SphereShape>(kSensorRadius);
        sphere->SetIsTrigger(true);
        if (perception) sensor->Add<Morvane::AISensor>();
        brain->AIStateMachine::settings._sensorTrigger = sphere;

        engine::Entity* target = world.CreateEntity("Target");
        target->SetLayer(VEZID::ZombieTemplate::kTriggerLayer);
        engine::RigidBody* tb = target->Add<engine::RigidBody>();
        tb->SetIsKinematic(true);
        tb->SetUseGravity(false);
        engine::SphereShape* trig = target->Add<engine::SphereShape>(1.0f);
        trig->SetIsTrigger(true);
        trig->SetEnabled(false);
        brain->AIStateMachine::settings._targetTrigger = trig;

        root->Add<Morvane::AIZombieState_Idle>();
        root->Add<Morvane::AIZombieState_Alerted>();
        root->Add<Morvane::AIZombieState_Patrol>();
        root->Add<Morvane::AIZombieState_Pursuit>()->settings._maxDuration = 1e9f;  // chase for the whole run
        root->Add<Morvane::AIZombieState_Attack>();
        root->Add<AIZombieState_Feeding1>();
        return brain;
    }

    int Pursuing() const {
        int n = 0;
        for (const auto* z : zombies) n += z->currentStateType() == Morvane::AIStateType::Pursuit;
        return n;
    }
};

// The bare side: the same mesh from the same colliders and a dtCrowd with the engine's
// settings, the same 200 agents sent once to the player's spot, as Pursuit sends them.
struct BareCrowd {
    std::unique_ptr<engine::NavMeshData> data;
    dtCrowd* crowd = nullptr;
    std::vector<int> ids;
    std::vector<glm::vec3> positions;

    BareCrowd() {
        engine::TestWorld scratch;
        {
            engine::World::BuildScope build(scratch);
            ArenaBuilder::Build(scratch);
        }
        // The yard's navigation colliders as the engine's bake collects them.
        engine::NavGeometry g;
        std::vector<engine::Collider*> colliders;
        scratch.FindComponents<engine::Collider>(colliders);
        for (engine::Collider* c : colliders) {
            if (!c->NavigationStatic() || c->IsTrigger()) continue;
            const int first = g.TriangleCount();
            c->AppendWorldTriangles(g.vertices, g.indices);
            g.areas.resize(static_cast<size_t>(g.TriangleCount()), static_cast<uint8_t>(c->NavigationArea()));
            if (c->Shape() != engine::ColliderShape::Mesh) g.MarkSolidFrom(first);
        }
        std::string error;
        data = engine::BuildNavMeshData(g, {}, {}, error);
        crowd = dtAllocCrowd();
        crowd->init(256, kAgentRadius, data->mesh);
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
        ap.radius = kAgentRadius;
        ap.height = 1.8f;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = kAgentSpeed;
        ap.collisionQueryRange = ap.radius * 12.0f;
        ap.pathOptimizationRange = ap.radius * 30.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
        ap.obstacleAvoidanceType = 1;
        const glm::vec3 goal(0.0f, 0.0f, -1.0f);
        const float ext[3] = {2, 2, 2};
        for (int i = 0; i < kZombies; ++i) {
            const glm::vec3 s = Start(i);
            float at[3];
            dtPolyRef startRef = 0;
            data->query->findNearestPoly(&s.x, ext, crowd->getFilter(0), &startRef, at);
            const int id = crowd->addAgent(at, &ap);
            ids.push_back(id);
            dtPolyRef ref = 0;
            float nearest[3];
            data->query->findNearestPoly(&goal.x, ext, crowd->getFilter(0), &ref, nearest);
            if (id >= 0) crowd->requestMoveTarget(id, ref, nearest);
        }
        positions.resize(ids.size());
    }
    ~BareCrowd() { dtFreeCrowd(crowd); }
    void Tick() {
        crowd->update(kDt, nullptr);
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] < 0) continue;
            const float* p = crowd->getAgent(ids[i])->npos;
            positions[i] = glm::vec3(p[0], p[1], p[2]);
        }
    }
};

struct Split {
    double fixedHooks = 0, physics = 0, stateLogic = 0, agents = 0, frame = 0;
    double pursuing = 0;
};

Split RunYard(bool perception) {
    Yard yard(perception);
    for (int i = 0; i < 30; ++i) yard.world.Step(kDt);  // starts, first sightings, first paths
    Split s;
    double pursuing = 0;
    for (int i = 0; i < kFrames; ++i) {
        yard.stamps.fixedHooks = 0;
        yard.stamps.physics = 0;
        const Clock::time_point t0 = Clock::now();
        yard.world.Step(kDt);
        const Clock::time_point t1 = Clock::now();
        s.fixedHooks += yard.stamps.fixedHooks;
        s.physics += yard.stamps.physics;
        s.stateLogic += Seconds(yard.stamps.frameLast - yard.stamps.frameFirst);
        s.agents += Seconds(yard.stamps.afterFirst - yard.stamps.frameLast);
        s.frame += Seconds(t1 - t0);
        if (i % 100 == 0) pursuing += yard.Pursuing();
    }
    s.pursuing = pursuing / (kFrames / 100);
    return s;
}

void BM_ZombieBehaviour200Pursuing(benchmark::State& state) {
    Split with, without;
    double bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Split a = RunYard(true);
        const Split b = RunYard(false);
        auto crowd = std::make_unique<BareCrowd>();
        for (int i = 0; i < 30; ++i) crowd->Tick();
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) crowd->Tick();
        bare += Seconds(Clock::now() - t0);
        benchmark::DoNotOptimize(crowd->positions[0]);
        with.fixedHooks += a.fixedHooks;
        with.physics += a.physics;
        with.stateLogic += a.stateLogic;
        with.agents += a.agents;
        with.frame += a.frame;
        with.pursuing += a.pursuing;
        without.physics += b.physics;
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    const double us = 1e6 / frames;
    state.counters["frame_us"] = with.frame * us;
    state.counters["perception_us"] = (with.physics - without.physics) * us;
    state.counters["physics_without_perception_us"] = without.physics * us;
    state.counters["threat_clear_us"] = with.fixedHooks * us;
    state.counters["state_logic_us"] = with.stateLogic * us;
    state.counters["agents_us"] = with.agents * us;
    state.counters["bare_crowd_us"] = bare * us;
    state.counters["agents_over_bare"] = bare > 0 ? with.agents / bare : 0.0;
    state.counters["pursuing"] = with.pursuing / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ZombieBehaviour200Pursuing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
