// Costs of the audio module: a frame with 32 (and 64, more than the voices) looping positional
// sources through the null backend, which must not touch the heap; a one-shot started every
// frame; and making the whole synthesised sound set at start.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/audio/GameSounds.h"
#include "tests/support/engine/TestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

engine::AudioMixer BenchMixer() {
    engine::AudioMixer m;
    m.AddGroup("Master");
    m.AddGroup("Music", "Master");
    m.AddGroup("SFX", "Master");
    m.AddGroup("Zombies", "SFX");
    m.AddGroup("UI", "SFX");
    m.ExposeParameter("MasterVolume", "Master");
    m.ExposeParameter("SFXVolume", "SFX");
    m.ExposeParameter("Zombies", "Zombies");
    return m;
}

// A listener and `count` looping sources on a ring around it, with the game's groups and a mix
// of priorities; they are moved every frame so the gains and pans change.
struct AudioScene {
    engine::TestWorld world;
    engine::AudioMixer mixer = BenchMixer();
    engine::AudioSystem& audio = world.Module<engine::AudioSystem>();
    std::vector<engine::AudioSource*> sources;
    engine::Entity* ears = nullptr;
    float angle = 0.0f;

    explicit AudioScene(int count) {
        audio.SetMixer(&mixer);
        ears = world.CreateEntity("Ears");
        ears->Add<engine::AudioListener>();
        const auto clips = Morvane::GameSounds::Shared();
        const std::vector<engine::AudioClipPtr>& all = clips->All();
        const char* groups[] = {"Zombies", "SFX", "Music", "UI"};
        for (int i = 0; i < count; ++i) {
            engine::Entity* e = world.CreateEntity("Source");
            auto* s = e->Add<engine::AudioSource>();
            s->SetClip(all[static_cast<size_t>(i) % all.size()]);
            s->loop = true;
            s->spatialBlend = (i % 4 == 0) ? 0.0f : 1.0f;
            s->minDistance = 1.0f;
            s->maxDistance = 40.0f;
            s->priority = 64 + (i % 3) * 64;
            s->mixerGroup = groups[i % 4];
            s->Play();
            sources.push_back(s);
        }
    }

    void Move() {
        angle += 0.01f;
        for (size_t i = 0; i < sources.size(); ++i) {
            const float a = angle + 0.2f * static_cast<float>(i);
            const float r = 2.0f + static_cast<float>(i % 8) * 3.0f;
            sources[i]->GetTransform().SetPosition({r * std::cos(a), 0.0f, r * std::sin(a)});
        }
    }
};

// 10,000 frames of the world with `count` sources: time per frame and heap allocations per
// steady frame (must be 0).
void BM_AudioFrame(benchmark::State& state) {
    AudioScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i) {  // past the first frames (voices handed out, tables sized)
        scene.Move();
        scene.world.Step(kDt);
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        scene.Move();
        const uint64_t before = bench::Allocations();
        scene.world.Step(kDt);
        allocations += bench::Allocations() - before;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["audible"] = scene.audio.AudibleCount();
    state.counters["playing"] = scene.audio.PlayingCount();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (scene.audio.PlayingCount() != state.range(0)) state.SkipWithError("a looping source stopped");
    if (allocations != 0) state.SkipWithError("a steady audio frame allocated on the heap");
}
BENCHMARK(BM_AudioFrame)->Arg(32)->Arg(64)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The audio pass alone (the sources still move each frame), without the rest of the frame.
void BM_AudioUpdateOnly(benchmark::State& state) {
    AudioScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i) scene.world.Step(kDt);
    uint64_t allocations = 0;
    for (auto _ : state) {
        scene.Move();
        const uint64_t before = bench::Allocations();
        scene.audio.Update();
        allocations += bench::Allocations() - before;
    }
    state.counters["allocs_per_update"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (allocations != 0) state.SkipWithError("the audio update allocated on the heap");
}
BENCHMARK(BM_AudioUpdateOnly)->Arg(32)->Arg(64)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// Gunfire: a short one-shot started every frame on top of 32 sources. Playback slots are
// reused, so this allocates nothing either once warm.
void BM_AudioOneShotEveryFrame(benchmark::State& state) {
    AudioScene scene(32);
    engine::Entity* gunEntity = scene.world.CreateEntity("Gun");
    auto* gun = gunEntity->Add<engine::AudioSource>();
    gun->mixerGroup = "SFX";
    const engine::AudioClipPtr shot = Morvane::GameSounds::Shared()->Find("MinigunShot");
    for (int i = 0; i < 60; ++i) {
        gun->PlayOnce(shot);
        scene.world.Step(kDt);
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        gun->PlayOnce(shot);
        scene.world.Step(kDt);
        allocations += bench::Allocations() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["one_shots"] = gun->OneShotCount();
    if (allocations != 0) state.SkipWithError("starting a one-shot allocated on the heap");
}
BENCHMARK(BM_AudioOneShotEveryFrame)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// Making every sound of the synthesised set, as the program does once at start.
void BM_SynthSoundSet(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        engine::AudioClips clips;
        Morvane::GameSounds::AddAll(clips);
        samples = clips.TotalSamples();
        benchmark::DoNotOptimize(clips.Count());
    }
    state.counters["clips"] = static_cast<double>(Morvane::GameSounds::Names().size());
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_SynthSoundSet)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
