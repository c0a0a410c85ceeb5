// Costs of the pooled audio manager: 32 emitters asking a 10-voice pool for one-shots every few
// frames (so most requests take a voice over or are dropped), and 32 characters with layered
// sources cycling their layers. Both steady frames must not touch the heap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/engine/TestWorld.h"
#include "game/audio/AudioCollection.h"
#include "game/audio/AudioManager.h"
#include "game/audio/ILayeredAudioSource.h"
#include "game/content/GameAudio.h"

namespace {

// Two benchmarks each build their own Scene, step it through a warm-up, then time one world step
// per iteration and read the allocation counter on both sides of it. In the first, Emitter
// components send requests from inside the step. In the second, a lambda outside the world drives
// the layers just before the step, and its cost is counted too. The warm-up has to come first,
// because allocations made while things settle would otherwise fail the zero-allocation check that
// ends both runs.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kSources = 32;
constexpr int kVoices = 10;
constexpr int kWarmupFrames = 600;
constexpr int kFrames = 10000;

// The clip is a constant 0.1 signal at 8000 samples a second, so length is the only thing that
// differs between clips: 0.15 s gives about 1200 samples.
engine::AudioClipPtr Clip(const std::string& name, double seconds) {
    return engine::AudioClip::FromFloat(name, 8000, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.1f));
}

engine::AudioMixer Mixer() {
    engine::AudioMixer m;
    m.AddGroup("Master");
    m.AddGroup("SFX", "Master");
    m.AddGroup("Zombies", "SFX");
    m.AddGroup("Player", "SFX");
    for (const char* g : {"Master", "SFX", "Zombies", "Player"}) m.ExposeParameter(g, g);
    return m;
}

// A zombie or a gun: walks a circle round the listener and asks for a sound every `period`
// frames, at a priority of its own.
struct Emitter : engine::Component {
    Morvane::AudioManager* manager = nullptr;
    const std::vector<engine::AudioClipPtr>* clips = nullptr;
    const char* track = "Zombies";
    int period = 4;
    int offset = 0;
    int priority = 128;
    float radius = 5.0f;
    float phase = 0.0f;
    uint64_t requests = 0;
    uint64_t played = 0;

    void OnFrame() override {
        const engine::Time& t = GetWorld().GetTime();
        phase += t.DeltaTime() * 0.7f;
        const glm::vec3 p(radius * std::cos(phase), 0.0f, radius * std::sin(phase));
        GetTransform().SetPosition(p);
        // The offset must lie in 0 to period - 1 or the emitter stays silent, and the period must
        // not be 0. With period 5 and offset 2 it asks on frames 2, 7, 12 and so on. The move
        // above happens on each frame regardless.
        if (static_cast<int>(t.Frame() % static_cast<uint64_t>(period)) != offset) return;
        // The frame number picks the clip, so emitters asking in the same frame ask for the same
        // one: with six clips, frame 8 gives index 2.
        const engine::AudioClipPtr& clip = (*clips)[t.Frame() % clips->size()];
        ++requests;
        if (manager->PlayOneShotSound(track, clip, p, 0.8f, 1.0f, priority) != 0) ++played;
    }
};

struct Scene {
    Scene() : mixer(Mixer()) {
        auto library = std::make_shared<engine::AudioClips>();
        // Lengths run from 0.15 s to 0.65 s in steps of 0.1 s, so voices fall free at different
        // times.
        for (int i = 0; i < 6; ++i) {
            clips.push_back(Clip("Sound" + std::to_string(i), 0.15 + 0.1 * i));
            library->Add(clips.back());
        }
        world.CreateEntity("Listener")->Add<engine::AudioListener>();
        manager = AddAudioManager(world, &mixer, library, kVoices);
    }

    // Members are destroyed in reverse order, so the world goes before the clips and the mixer,
    // whose address was handed to AddAudioManager. Keep the mixer and clips declared above the
    // world.
    engine::AudioMixer mixer;
    std::vector<engine::AudioClipPtr> clips;
    engine::TestWorld world;
    Morvane::AudioManager* manager = nullptr;
};

void BM_AudioManagerStealing(benchmark::State& state) {
    Scene s;
    std::vector<Emitter*> emitters;
    for (int i = 0; i < kSources; ++i) {
        Emitter* e = s.world.CreateEntity("Emitter")->Add<Emitter>();
        e->manager = s.manager;
        e->clips = &s.clips;
        e->track = (i % 4 == 0) ? "Player" : "Zombies";
        // Periods of 3 to 7 frames add up to about 7 requests a frame. Even the shortest clip
        // lasts 9 frames, so some 64 voices would be wanted where the pool has 10.
        e->period = 3 + i % 5;
        e->offset = i % e->period;
        // 37 and 200 share no factor, so the 32 emitters get 32 different priorities between 32
        // and 231; emitter 6 gets 32 + 222 % 200 = 54.
        e->priority = 32 + (i * 37) % 200;
        e->radius = 2.0f + static_cast<float>(i);
        e->phase = static_cast<float>(i);
        emitters.push_back(e);
    }
    s.world.StepFrames(kWarmupFrames, kDt);
    for (Emitter* e : emitters) e->requests = e->played = 0;
    // Ids handed out during the warm-up are left out by taking this baseline; the played count is
    // how far LastId moves during the timed loop.
    const uint64_t idsBefore = s.manager->LastId();

    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        s.world.Step(kDt);
        allocations += bench::Allocations() - before;
    }
    const double frames = static_cast<double>(state.iterations());
    uint64_t requests = 0;
    for (const Emitter* e : emitters) requests += e->requests;
    const uint64_t played = s.manager->LastId() - idsBefore;
    // This is a snapshot of the pool after the last frame, not an average over the run.
    int busy = 0;
    for (const Morvane::AudioPoolItem& v : s.manager->Pool()) busy += v.Playing ? 1 : 0;
    state.counters["requests_per_frame"] = static_cast<double>(requests) / frames;
    state.counters["played_per_frame"] = static_cast<double>(played) / frames;
    // With 700 requests and 210 played the share is 0.7. A run without requests reports 0 instead
    // of dividing by zero.
    state.counters["dropped_share"] = requests ? 1.0 - static_cast<double>(played) / static_cast<double>(requests) : 0.0;
    state.counters["voices_busy_at_end"] = busy;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.SetItemsProcessed(static_cast<int64_t>(requests));
    if (busy != kVoices) state.SkipWithError("the pool was not saturated: nothing was stolen");
    if (allocations != 0) state.SkipWithError("a steady audio manager frame allocated on the heap");
}
BENCHMARK(BM_AudioManagerStealing)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// 32 characters, three layers each: a looping idle layer always on, an alert layer switched on
// and off, and one-shot attacks on top.
void BM_AudioManagerLayeredSources(benchmark::State& state) {
    Scene s;
    std::vector<std::shared_ptr<Morvane::AudioCollection>> collections;
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_shared<Morvane::AudioCollection>();
        c->_audioGroup = "Zombies";
        // Each collection has a single bank of two clips, a short one and one 0.3 s longer:
        // collection 1 holds Sound1 and Sound4.
        c->_audioClipBanks.push_back(Morvane::ClipBank{{s.clips[static_cast<size_t>(i)], s.clips[static_cast<size_t>(i + 3)]}});
        collections.push_back(c);
    }
    std::vector<engine::Ref<Morvane::ILayeredAudioSource>> layered;
    for (int i = 0; i < kSources; ++i) {
        engine::Entity* e = s.world.CreateEntity("Zombie");
        e->GetTransform().SetPosition({static_cast<float>(i), 0.0f, 3.0f});
        Morvane::ILayeredAudioSource* l = s.manager->RegisterLayeredAudioSource(e->Add<engine::AudioSource>(), 3);
        l->Play(collections[0], 0, 0, true);
        layered.emplace_back(l);
    }
    // Adding i * 7 staggers the characters so their changes don't all land on one frame: character
    // 0 starts its alert layer at frame 90, character 1 at frame 83. The alert then runs for 45 of
    // every 90 frames.
    auto drive = [&](uint64_t frame) {
        for (size_t i = 0; i < layered.size(); ++i) {
            Morvane::ILayeredAudioSource* l = layered[i].Get();
            const uint64_t f = frame + i * 7;
            if (f % 90 == 0) l->Play(collections[1], 0, 1, true);
            if (f % 90 == 45) l->Stop(1);
            if (f % 120 == 60) l->Play(collections[2], 0, 2, false);
            if (f % 200 == 100) l->Mute(i % 2 == 0);
        }
    };
    // The longest cycle in drive is 200 frames, so 600 warm-up frames take each character through
    // each kind of change at least three times before counting starts.
    for (int i = 0; i < kWarmupFrames; ++i) {
        drive(s.world.GetTime().Frame());
        s.world.Step(kDt);
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        drive(s.world.GetTime().Frame());
        s.world.Step(kDt);
        allocations += bench::Allocations() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kSources);
    if (allocations != 0) state.SkipWithError("a steady layered-source frame allocated on the heap");
}
BENCHMARK(BM_AudioManagerLayeredSources)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
