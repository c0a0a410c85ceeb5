// Costs of the animation module: 200 zombies on the sample controller (a locomotion blend tree
// on a 20-bone skeleton, an attack transition now and then), checked for heap allocations in
// a steady frame, against a bare loop of the same sampling and blending maths with no
// components, entities or state machine around it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/BlendTree.h"
#include "engine/animation/Pose.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/TestWorld.h"

namespace {

constexpr int kZombies = 200;
constexpr float kDt = 1.0f / 60.0f;

std::shared_ptr<engine::AnimationLibrary> Library() {
    static std::shared_ptr<engine::AnimationLibrary> lib = [] {
        auto l = std::make_shared<engine::AnimationLibrary>();
        l->LoadFolder(std::string(DEADYARD_CONTENT_DIR) + "/animation");
        return l;
    }();
    return lib;
}

// Drives each zombie like the AI does: a gait speed that drifts, and an attack every few
// seconds (a transition into the attack and, at its exit time, back).
struct Herd {
    engine::TestWorld world;
    std::vector<engine::Animator*> animators;
    int frame = 0;
    const int speedId = engine::Animator::StringToHash("Speed");
    const int attackId = engine::Animator::StringToHash("Attack");

    explicit Herd(const engine::AnimationLibrary& lib) {
        const auto controller = lib.FindController("ZombieSample");
        for (int i = 0; i < kZombies; ++i) {
            engine::Entity* e = world.CreateEntity("zombie");
            e->GetTransform().SetPosition({static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)});
            engine::BuildSkeletonEntities(world, e);
            auto* a = e->AddComponent<engine::Animator>();
            a->controller = controller;
            a->applyRootMotion = true;
            animators.push_back(a);
        }
    }

    void Drive() {
        ++frame;
        for (int i = 0; i < kZombies; ++i) {
            engine::Animator* a = animators[static_cast<size_t>(i)];
            const float t = static_cast<float>(frame + i * 7) * kDt;
            a->SetFloat(speedId, 1.5f + 1.5f * std::sin(t * 0.5f));
            const int phase = (frame + i * 13) % 240;  // every 4 s, for half a second
            a->SetInt(attackId, phase < 30 ? 1 + i % 99 : 0);
        }
    }
};

void BM_Anim200ZombiesFrame(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Herd herd(*Library());
    // Warm up: every zombie has attacked and walked, so every buffer has its size.
    for (int i = 0; i < 300; ++i) {
        herd.Drive();
        herd.world.Step(kDt);
    }
    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        herd.Drive();
        const uint64_t before = bench::Allocations();
        herd.world.Step(kDt);
        allocations += bench::Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["zombies"] = kZombies;
    state.SetItemsProcessed(state.iterations() * kZombies);
    if (allocations != 0) state.SkipWithError("a steady animation frame allocated on the heap");
}
BENCHMARK(BM_Anim200ZombiesFrame)->Unit(benchmark::kMicrosecond);

// The reference: per zombie, the locomotion tree's weights, the (at most two) clips sampled
// and blended over a rest pose, and their root motion, into plain arrays.
struct BareZombie {
    std::vector<glm::quat> rot;
    std::vector<glm::vec3> pos;
    std::vector<glm::quat> restRot;
    std::vector<glm::vec3> restPos;
    engine::PoseAccumulator acc;
    double time = 0.0;
    glm::vec3 root{0.0f};
};

struct BareHerd {
    std::vector<std::shared_ptr<const engine::AnimationClip>> clips;
    std::vector<std::vector<int16_t>> bindings;
    float thresholds[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    std::vector<BareZombie> zombies;
    int frame = 0;

    explicit BareHerd(const engine::AnimationLibrary& lib) {
        for (const char* n : {"zombie_idle", "zombie_walk", "zombie_jog", "zombie_run"}) clips.push_back(lib.FindClip(n));
        const engine::Skeleton& sk = engine::HumanoidSkeleton::Get();
        for (const auto& c : clips) {
            std::vector<int16_t> b;
            for (const auto& t : c->tracks) b.push_back(static_cast<int16_t>(sk.FindBone(t.bone)));
            bindings.push_back(std::move(b));
        }
        zombies.resize(kZombies);
        for (BareZombie& z : zombies) {
            z.rot.resize(static_cast<size_t>(sk.BoneCount()));
            z.pos.resize(z.rot.size());
            for (int b = 0; b < sk.BoneCount(); ++b) {
                z.restRot.push_back(sk.GetBone(b).localRotation);
                z.restPos.push_back(sk.GetBone(b).localPosition);
            }
            z.acc.Resize(sk.BoneCount());
        }
    }

    void Frame() {
        ++frame;
        for (int i = 0; i < kZombies; ++i) {
            BareZombie& z = zombies[static_cast<size_t>(i)];
            const float t = static_cast<float>(frame + i * 7) * kDt;
            const float speed = 1.5f + 1.5f * std::sin(t * 0.5f);
            float w[4];
            engine::Blend1DWeights(thresholds, 4, speed, w);
            float length = 0.0f;
            for (int c = 0; c < 4; ++c) length += w[c] * clips[static_cast<size_t>(c)]->length;
            const double prev = z.time;
            z.time += kDt / length;
            z.acc.Clear();
            for (int c = 0; c < 4; ++c) {
                if (w[c] <= 0.0f) continue;
                const engine::AnimationClip& clip = *clips[static_cast<size_t>(c)];
                z.acc.AddClip(clip, clip.ClipTime(z.time), w[c], bindings[static_cast<size_t>(c)].data());
                z.root += clip.SampleRootDelta(prev, z.time).position * w[c];
            }
            for (size_t b = 0; b < z.rot.size(); ++b) {
                z.rot[b] = z.restRot[b];
                z.pos[b] = z.restPos[b];
            }
            z.acc.OverrideOnto(z.rot.data(), z.pos.data(), 1.0f, nullptr);
        }
    }
};

void BM_Anim200BareSamplingLoop(benchmark::State& state) {
    BareHerd herd(*Library());
    for (int i = 0; i < 60; ++i) herd.Frame();
    for (auto _ : state) {
        herd.Frame();
        benchmark::DoNotOptimize(herd.zombies.front().rot.data());
    }
    state.SetItemsProcessed(state.iterations() * kZombies);
}
BENCHMARK(BM_Anim200BareSamplingLoop)->Unit(benchmark::kMicrosecond);

// Both side by side in one run, for the ratio of the engine layer to the bare maths.
void BM_Anim200EngineOverBare(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    Herd herd(*Library());
    BareHerd bare(*Library());
    for (int i = 0; i < 300; ++i) {
        herd.Drive();
        herd.world.Step(kDt);
        bare.Frame();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, bareTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        herd.Drive();
        herd.world.Step(kDt);
        const auto t1 = Clock::now();
        bare.Frame();
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        bareTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double engineUs = std::chrono::duration<double, std::micro>(engineTime).count() / n;
    const double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / n;
    state.counters["engine_us_per_frame"] = engineUs;
    state.counters["bare_us_per_frame"] = bareUs;
    state.counters["ratio"] = bareUs > 0.0 ? engineUs / bareUs : 0.0;
}
BENCHMARK(BM_Anim200EngineOverBare)->Unit(benchmark::kMicrosecond);

}  // namespace
