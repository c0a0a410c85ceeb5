// Costs of the zombie's body: 200 pooled zombies built from the game's template (20 bone
// entities, 12 bone bodies with 11 joints, capsule and triggers, agent, animator on the
// "Zombie" controller, brain and handler) standing, walking over a navmesh, and lying as
// ragdolls, one world frame per iteration. To split the bill, each mode also runs with one
// part switched off: the brains (state machines and handlers), the animators, or the bone
// bodies; the part's cost is the full frame minus that run. Beside them, bare Bullet doing the
// bones' work (200 x 12 bodies moved kinematically each step, or simulated with 11 cone-twist
// joints each) is the floor for the bodies; the bare animation floor is
// BM_Anim200BareSamplingLoop in AnimBench.cpp (same herd size and skeleton).
//
// BM_ZombieBody25 is the same frame for a level's herd (25 zombies on a 5 x 5 grid, each in
// the others' sensors), the size a headless bot run plays at.
//
// BM_ZombiePoolCycle takes one zombie out of the pool, starts it, steps a frame, returns it
// and steps again, counting heap allocations per cycle after a warm-up (every malloc in the
// process, Bullet's included) and the Bullet shapes built per cycle (none: a pooled zombie's
// shapes and compounds wait for it while it is inactive).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <glm/vec3.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Templates.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/content/ZombieTemplate.h"
#include "game/core/PhysicsLayer.h"
#include "game/enemies/ZombieHandler.h"

namespace {

constexpr int kZombies = 200;  // the bare Bullet herd; the yard takes its size as an argument
constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmup = 240;
constexpr const char* kName = "Zombie_A";

enum Mode { kStanding = 0, kWalking = 1, kRagdolling = 2 };
enum Cut { kFull = 0, kNoBrains = 1, kNoAnimators = 2, kNoBones = 3 };

glm::vec3 Spot(int i, int perRow = 20) {
    return {-30.0f + 3.0f * static_cast<float>(i % perRow), 0.0f, -15.0f + 3.0f * static_cast<float>(i / perRow)};
}

struct Yard {
    engine::TestWorld world{3};
    std::vector<VEZID::ZombieHandler*> zombies;
    std::vector<Morvane::AIZombieStateMachine*> brains;
    int mode;
    int count;
    int perRow;
    int frame = 0;

    Yard(int m, int cut, int n = 200) : mode(m), count(n), perRow(n >= 200 ? 20 : 5) {
        engine::Entity* floor = world.CreateEntity("Floor");
        floor->SetLayer(PhysicsLayer::FLOOR);
        floor->GetTransform().SetPosition({0, -0.1f, 0});
        floor->Add<engine::BoxShape>(glm::vec3(120, 0.2f, 120))->SetNavigationStatic(true);
        world.Module<engine::NavMesh>().Bake(engine::NavBakeSettings{});
        VEZID::ZombieTemplate::Register(world.GetTemplates(), kName, 0);
        for (int i = 0; i < count; ++i) {
            engine::Entity* e = world.GetPool().Spawn(kName, Spot(i, perRow), glm::quat(1, 0, 0, 0));
            auto* h = e->Get<VEZID::ZombieHandler>();
            h->Initialize();
            zombies.push_back(h);
            brains.push_back(e->Get<Morvane::AIZombieStateMachine>());
        }
        world.StepFrames(2, kDt);
        for (int i = 0; i < count; ++i) Start(i);
        world.Step(kDt);
        for (int i = 0; i < count; ++i) Cut(i, cut);
        for (int f = 0; f < kWarmup; ++f) Frame();
    }

    engine::RigidBody* LeftShin(int i) {
        engine::Entity* shin = zombies[static_cast<size_t>(i)]->GetEntity().FindChild("LeftLowerLeg");
        return shin ? shin->Get<engine::RigidBody>() : nullptr;
    }

    void Start(int i) {
        Morvane::AIZombieStateMachine* b = brains[static_cast<size_t>(i)];
        engine::Entity& e = zombies[static_cast<size_t>(i)]->GetEntity();
        if (mode == kWalking) {
            b->setSpeed(1.0f);
            if (auto* nav = e.Get<engine::NavAgent>()) nav->SetDestination(Spot(i, perRow) + glm::vec3(0, 0, 30));
        } else if (mode == kRagdolling) {
            // A leg hit drops any zombie into its ragdoll, whatever the push.
            b->TakeDamage(e.GetTransform().Position() + glm::vec3(0, 0.5f, 0), glm::vec3(0, 0, 40), 1, LeftShin(i),
                          zombies[static_cast<size_t>(i)], 0);
        }
    }

    void Cut(int i, int cut) {
        engine::Entity& e = zombies[static_cast<size_t>(i)]->GetEntity();
        if (cut == kNoBrains) {
            brains[static_cast<size_t>(i)]->SetEnabled(false);
            zombies[static_cast<size_t>(i)]->SetEnabled(false);
        } else if (cut == kNoAnimators) {
            if (auto* a = e.Get<engine::Animator>()) a->SetEnabled(false);
        } else if (cut == kNoBones) {
            std::vector<engine::RigidBody*> bodies;
            e.FindAllInChildren<engine::RigidBody>(bodies, true);
            for (engine::RigidBody* body : bodies)
                if (body->GetEntity().Layer() == PhysicsLayer::ENEMY) body->SetEnabled(false);
        }
    }

    void Frame() {
        ++frame;
        if (mode == kRagdolling && frame % 120 == 0) {
            // Keep them down: a hit on a ragdoll restarts its wait before standing up.
            for (int i = 0; i < count; ++i)
                if (brains[static_cast<size_t>(i)]->Enabled())
                    brains[static_cast<size_t>(i)]->TakeDamage(glm::vec3(0), glm::vec3(0), 0, LeftShin(i),
                                                               zombies[static_cast<size_t>(i)], 0);
        }
        if (mode == kWalking && frame % 600 == 0) {
            for (int i = 0; i < count; ++i)
                if (auto* nav = zombies[static_cast<size_t>(i)]->GetEntity().Get<engine::NavAgent>())
                    nav->SetDestination(Spot(i, perRow) + glm::vec3(0, 0, (frame / 600) % 2 ? 0.0f : 30.0f));
        }
        world.Step(kDt);
    }
};

void RunYard(benchmark::State& state, int count) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Yard yard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), count);
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        yard.Frame();
        allocations += bench::Allocations() - before;
        ++frames;
    }
    static const char* modes[] = {"standing", "walking", "ragdolling"};
    static const char* cuts[] = {"full", "no brains", "no animators", "no bone bodies"};
    state.SetLabel(std::string(modes[state.range(0)]) + ", " + cuts[state.range(1)]);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_ZombieBody200(benchmark::State& state) { RunYard(state, 200); }
BENCHMARK(BM_ZombieBody200)
    ->ArgsProduct({{kStanding, kWalking, kRagdolling}, {kFull, kNoBrains, kNoAnimators, kNoBones}})
    ->Unit(benchmark::kMicrosecond);

void BM_ZombieBody25(benchmark::State& state) { RunYard(state, 25); }
BENCHMARK(BM_ZombieBody25)
    ->ArgsProduct({{kStanding, kWalking, kRagdolling}, {kFull}})
    ->Unit(benchmark::kMicrosecond);

// ---- Bare Bullet doing the bones' work ----

struct BareBones {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    bool kinematic;
    int frame = 0;

    btRigidBody* Body(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        bodies.push_back(std::make_unique<btRigidBody>(mass, motions.back().get(), shape, inertia));
        btRigidBody* b = bodies.back().get();
        world.addRigidBody(b);
        return b;
    }

    explicit BareBones(bool kin) : kinematic(kin) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(60, 0.1f, 60)));
        Body(shapes.back().get(), 0.0f, btVector3(0, -0.1f, 0));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.16f, 0.1f, 0.11f)));
        btCollisionShape* torso = shapes.back().get();
        shapes.push_back(std::make_unique<btCapsuleShape>(0.06f, 0.3f));
        btCollisionShape* limb = shapes.back().get();
        shapes.push_back(std::make_unique<btSphereShape>(0.11f));
        btCollisionShape* head = shapes.back().get();
        // Hips, spine, chest, head, and four two-segment limbs, each hung on its parent.
        const btVector3 offsets[12] = {{0, 0.95f, 0}, {0, 1.15f, 0},  {0, 1.36f, 0},  {0, 1.66f, 0},
                                       {-0.3f, 1.44f, 0}, {-0.6f, 1.44f, 0}, {0.3f, 1.44f, 0}, {0.6f, 1.44f, 0},
                                       {-0.09f, 0.68f, 0}, {-0.09f, 0.27f, 0}, {0.09f, 0.68f, 0}, {0.09f, 0.27f, 0}};
        const int parents[12] = {-1, 0, 1, 2, 2, 4, 2, 6, 0, 8, 0, 10};
        const float masses[12] = {12, 8, 10, 4.5f, 2, 1.5f, 2, 1.5f, 7, 4, 7, 4};
        for (int z = 0; z < kZombies; ++z) {
            const btVector3 base(-30.0f + 3.0f * (z % 20), 0.0f, -15.0f + 3.0f * (z / 20));
            btRigidBody* made[12];
            for (int i = 0; i < 12; ++i) {
                btCollisionShape* s = i < 3 ? torso : i == 3 ? head : limb;
                made[i] = Body(s, kinematic ? 0.0f : masses[i], base + offsets[i]);
                if (kinematic) {
                    made[i]->setCollisionFlags(made[i]->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                    made[i]->setActivationState(DISABLE_DEACTIVATION);
                }
                if (parents[i] >= 0 && !kinematic) {
                    btTransform a, b;
                    a.setIdentity();
                    b.setIdentity();
                    b.setOrigin(offsets[i] - offsets[parents[i]]);
                    joints.push_back(std::make_unique<btConeTwistConstraint>(*made[i], *made[parents[i]], a, b));
                    static_cast<btConeTwistConstraint*>(joints.back().get())->setLimit(0.6f, 0.6f, 0.3f);
                    world.addConstraint(joints.back().get(), true);
                }
            }
        }
        for (int f = 0; f < kWarmup; ++f) Frame();
    }
    ~BareBones() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    void Frame() {
        ++frame;
        if (kinematic) {
            // The animation's work seen by physics: every bone body gets a new pose each frame.
            const float sway = 0.02f * std::sin(static_cast<float>(frame) * 0.1f);
            for (size_t i = 1; i < bodies.size(); ++i) {
                btTransform t;
                bodies[i]->getMotionState()->getWorldTransform(t);
                t.setOrigin(t.getOrigin() + btVector3(sway, 0, 0));
                bodies[i]->getMotionState()->setWorldTransform(t);
            }
        }
        world.stepSimulation(kDt, 1, kDt);
    }
};

void BM_ZombieBonesBareBullet(benchmark::State& state) {
    BareBones bare(state.range(0) == 0);
    for (auto _ : state) bare.Frame();
    state.SetLabel(state.range(0) == 0 ? "kinematic, posed every frame" : "ragdolls, 11 joints each");
}
BENCHMARK(BM_ZombieBonesBareBullet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- The pooled life without the hit: out of the pool, a frame, back, a frame ----

void BM_ZombiePoolCycle(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::TestWorld world(5);
    engine::Entity* floor = world.CreateEntity("Floor");
    floor->GetTransform().SetPosition({0, -0.1f, 0});
    floor->Add<engine::BoxShape>(glm::vec3(40, 0.2f, 40))->SetNavigationStatic(true);
    world.Module<engine::NavMesh>().Bake(engine::NavBakeSettings{});
    VEZID::ZombieTemplate::Register(world.GetTemplates(), kName, 0);
    world.GetPool().Prewarm(kName, 4);
    auto cycle = [&](int i) {
        engine::Entity* e = world.GetPool().Spawn(kName, glm::vec3(static_cast<float>(i % 4), 0, 0), glm::quat(1, 0, 0, 0));
        auto* h = e->Get<VEZID::ZombieHandler>();
        h->Initialize();
        world.Step(kDt);
        h->KillSelf();
        world.Step(kDt);
    };
    for (int i = 0; i < 200; ++i) cycle(i);
    uint64_t allocations = 0, cycles = 0;
    const uint64_t shapesBefore = world.Module<engine::PhysicsWorld>().ShapeBuilds();
    int i = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        cycle(i++);
        allocations += bench::Allocations() - before;
        ++cycles;
    }
    state.counters["allocs_per_cycle"] = static_cast<double>(allocations) / static_cast<double>(cycles);
    state.counters["shapes_built_per_cycle"] =
        static_cast<double>(world.Module<engine::PhysicsWorld>().ShapeBuilds() - shapesBefore) / static_cast<double>(cycles);
    state.counters["created"] = world.GetPool().CreatedCount(kName);
}
BENCHMARK(BM_ZombiePoolCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
