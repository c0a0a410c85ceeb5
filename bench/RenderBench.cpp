// Costs of the desktop drawing path: a level-sized scene drawn by the renderer into an
// offscreen window (Mesa's software GL on a build machine, so the numbers are for comparing
// changes, not for judging a GPU), the UI drawer on a HUD-sized canvas, and the CPU particle
// simulation. Steady frames are checked for heap allocations.
//
// The game's own yard: the arena with its looks and 50 or 200 zombie figures walking over the
// navigation mesh on the sample controller, stepped and drawn as the desktop does it
// (DesktopGame) and stepped alone as a headless run does it (HeadlessGame), so the render
// share of a desktop frame can be read off side by side.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "game/content/ArenaBuilder.h"
#include "game/content/HumanoidVisual.h"
#include "game/content/LevelVisuals.h"
#include "game/environment/DayAndNightControl.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Decal.h"
#include "engine/render/Light.h"
#include "engine/render/MeshView.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool OpenOffscreen(Window& w) {
    WindowSettings s;
    s.width = kWidth;
    s.height = kHeight;
    s.vsync = false;
    s.msaaSamples = 0;
    s.offscreen = !Window::HasDisplay();
    return w.Open(s);
}

// The arena's ground, 60 crates and walls, 30 zombies of 11 capsules each, a sun and a
// flashlight, 40 blood decals and a blood spurt.
void BuildLevel(World& world) {
    world.Module<Screen>().SetSize(kWidth, kHeight);
    Entity* cam = world.CreateEntity("Camera");
    cam->SetTag("MainCamera");
    cam->Add<Camera>();
    cam->GetTransform().SetPosition({0.0f, 1.7f, -12.0f});
    cam->GetTransform().LookAt({0.0f, 1.0f, 0.0f});
    Light* fl = cam->Add<Light>(Light::Type::Spot);
    fl->range = 20.0f;
    world.CreateEntity("Sun")->Add<Light>();

    world.CreateEntity("Ground")->Add<MeshView>(Mesh::Plane({60.0f, 60.0f}, 8),
                                                             Material::Create("Standard", {0.4f, 0.4f, 0.38f, 1.0f}));
    auto crate = Mesh::Box({1.0f, 1.0f, 1.0f});
    auto wood = Material::Create("Standard", {0.5f, 0.35f, 0.2f, 1.0f});
    for (int i = 0; i < 60; ++i) {
        Entity* e = world.CreateEntity("Crate");
        e->GetTransform().SetPosition({-15.0f + static_cast<float>(i % 10) * 3.3f, 0.5f, 5.0f + static_cast<float>(i / 10) * 3.0f});
        e->Add<MeshView>(crate, wood);
    }
    auto limb = Mesh::Capsule(0.12f, 0.6f, 12, 4);
    auto skin = Material::Create("Standard", {0.45f, 0.55f, 0.42f, 1.0f});
    for (int z = 0; z < 30; ++z) {
        Entity* root = world.CreateEntity("Zombie");
        root->GetTransform().SetPosition({-10.0f + static_cast<float>(z % 10) * 2.2f, 0.0f, static_cast<float>(z / 10) * 2.5f});
        for (int part = 0; part < 11; ++part) {
            Entity* bone = world.CreateEntity("Bone", root);
            bone->GetTransform().SetLocalPosition({0.0f, 0.2f + 0.15f * static_cast<float>(part), 0.0f});
            bone->Add<MeshView>(limb, skin);
        }
        for (int d = 0; d < 1 + z % 2; ++d) {
            Entity* decal = world.CreateEntity("Blood", root);
            decal->GetTransform().SetLocalPosition({0.0f, 1.0f, -0.13f});
            decal->Add<Decal>()->seed = static_cast<float>(z);
        }
    }
    Entity* fx = world.CreateEntity("Spurt");
    fx->GetTransform().SetPosition({0.0f, 1.2f, 0.0f});
    ParticleEmitter* ps = fx->Add<ParticleEmitter>();
    ps->emissionRate = 120.0f;
    ps->gravityModifier = 1.0f;
}

void BM_RenderLevelFrame(benchmark::State& state) {
    Window window;
    if (!OpenOffscreen(window)) {
        state.SkipWithError(("no window: " + window.Error()).c_str());
        return;
    }
    {
        TestWorld world;
        BuildLevel(world);
        Renderer& renderer = world.Module<Renderer>();
        renderer.autoRender = false;
        for (int i = 0; i < 5; ++i) {  // uploads, shader compiles and the particle pool settle
            world.Step(1.0f / 60.0f);
            renderer.Render();
            renderer.WaitForGpu();
        }
        uint64_t allocations = 0, frames = 0;
        for (auto _ : state) {
            state.PauseTiming();
            world.Step(1.0f / 60.0f);
            state.ResumeTiming();
            const uint64_t before = bench::Allocations();
            renderer.Render();
            renderer.WaitForGpu();
            allocations += bench::Allocations() - before;
            ++frames;
        }
        const Renderer::FrameStats& st = renderer.LastFrame();
        state.counters["draws"] = st.drawCalls;
        state.counters["triangles"] = st.triangles;
        state.counters["culled"] = st.culled;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    }
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A HUD: 40 images and 20 labels with rich text.
void BM_UiDrawFrame(benchmark::State& state) {
    Window window;
    if (!OpenOffscreen(window)) {
        state.SkipWithError(("no window: " + window.Error()).c_str());
        return;
    }
    TestWorld world;
    world.Module<UiSystem>().SetScreenSize({kWidth, kHeight});
    Canvas* canvas = UiTree::CreateCanvas(world, "HUD");
    for (int i = 0; i < 40; ++i) {
        Image* img = UiTree::Create<Image>(world, "Icon", &canvas->GetEntity());
        img->GetEntity().Get<UiRect>()->Pin({0, 0}, {80, 80}, {60.0f + static_cast<float>(i % 20) * 90.0f, 60.0f + static_cast<float>(i / 20) * 90.0f});
        img->color = {0.2f, 0.3f, 0.8f, 0.8f};
    }
    std::vector<Text*> labels;
    for (int i = 0; i < 20; ++i) {
        Text* t = UiTree::Create<Text>(world, "Label", &canvas->GetEntity());
        t->GetEntity().Get<UiRect>()->Pin({0, 1}, {600, 60}, {320.0f + static_cast<float>(i % 2) * 700.0f, -40.0f - static_cast<float>(i / 2) * 70.0f});
        t->fontSize = 36;
        labels.push_back(t);
    }
    UiDrawer drawer;
    if (!drawer.Init()) {
        state.SkipWithError("the UI drawer did not start");
        return;
    }
    long long score = 1000000;
    for (Text* t : labels) t->SetInt(score);  // the widest the numbers get
    drawer.BeginFrame({kWidth, kHeight}, 1.0f / 60.0f);
    drawer.DrawUi(world);
    drawer.EndFrame();
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        // Counted up to the hand-over to GL: Mesa's software driver allocates on its own
        // while it compiles and runs the draw.
        const uint64_t before = bench::Allocations();
        score += 7;
        for (Text* t : labels) t->SetInt(score);
        drawer.BeginFrame({kWidth, kHeight}, 1.0f / 60.0f);
        drawer.DrawUi(world);
        allocations += bench::Allocations() - before;
        drawer.EndFrame();
        ++frames;
    }
    state.counters["elements"] = drawer.LastElementCount();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    drawer.Shutdown();
}
BENCHMARK(BM_UiDrawFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 20 blood and spark emitters at 200 particles each, stepped as a frame does.
void BM_ParticlesSimulate(benchmark::State& state) {
    TestWorld world;
    std::vector<ParticleEmitter*> systems;
    for (int i = 0; i < 20; ++i) {
        ParticleEmitter* ps = world.CreateEntity("Fx")->Add<ParticleEmitter>();
        ps->playOnStart = false;
        ps->emissionRate = 400.0f;
        ps->lifetime = {0.4f, 0.5f};
        ps->gravityModifier = 1.0f;
        ps->drag = 0.5f;
        ps->Play();
        systems.push_back(ps);
    }
    for (int i = 0; i < 60; ++i)
        for (ParticleEmitter* ps : systems) ps->Simulate(1.0f / 60.0f);
    uint64_t allocations = 0, frames = 0;
    int alive = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        alive = 0;
        for (ParticleEmitter* ps : systems) {
            ps->Simulate(1.0f / 60.0f);
            alive += ps->ParticleCount();
        }
        allocations += bench::Allocations() - before;
        ++frames;
    }
    state.counters["particles"] = alive;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_ParticlesSimulate)->Unit(benchmark::kMicrosecond);

// ---- The game's yard with walking zombies ----

constexpr float kGameDt = 1.0f / 60.0f;

std::shared_ptr<AnimationLibrary> ZombieAnimations() {
    static std::shared_ptr<AnimationLibrary> lib = [] {
        auto l = std::make_shared<AnimationLibrary>();
        l->LoadFolder(std::string(DEADYARD_CONTENT_DIR) + "/animation");
        return l;
    }();
    return lib;
}

// The arena and its looks at dusk, a player's camera at the south end looking over the yard,
// and `count` dressed zombies, each walking to and fro between two far points of the yard on
// the navigation mesh with the sample controller's walk playing.
struct GameYard {
    TestWorld world{11};
    std::vector<NavAgent*> agents;
    std::vector<glm::vec3> targets;
    int frame = 0;

    // `dressed`: the yard's looks and the zombies' figures; without, bare bones and colliders,
    // to show what the looks cost a headless run.
    explicit GameYard(int count, bool dressed = true) {
        Log::SetConsoleLevel(LogLevel::Error);
        world.Module<Screen>().SetSize(kWidth, kHeight);
        world.GetScenes().Register("Yard", [this, count, dressed](World& w) {
            const Arena arena = ArenaBuilder::Build(w);
            DayAndNightControl* clock = w.CreateEntity("Clock")->Add<DayAndNightControl>();
            clock->currentTime = 0.72f;
            if (dressed) BuildLevelVisuals(w, arena, clock);
            Entity* player = w.CreateEntity("Player");
            player->SetTag("Player");
            Entity* cam = w.CreateEntity("Camera", player);
            cam->SetTag("MainCamera");
            cam->Add<Camera>()->farClip = 200.0f;
            player->GetTransform().SetPosition({0.0f, 0.0f, -13.0f});
            cam->GetTransform().SetLocalPositionAndRotation(
                {0.0f, 1.6f, 0.0f}, glm::angleAxis(glm::radians(8.0f), glm::vec3(1.0f, 0.0f, 0.0f)));

            const auto controller = ZombieAnimations()->FindController("ZombieSample");
            const int speedId = Animator::HashName("Speed");
            for (int i = 0; i < count; ++i) {
                Entity* z = w.CreateEntity("Zombie");
                const float x = -12.0f + 24.0f * static_cast<float>(i % 20) / 19.0f;
                const float zz = -9.0f + 20.0f * static_cast<float>(i / 20) / 10.0f;
                z->GetTransform().SetPosition({x, 0.0f, zz});
                const BoneEntityTable bones = BuildSkeletonEntities(w, z);
                if (dressed) BuildHumanoidVisual(w, bones, i);
                Animator* a = z->Add<Animator>();
                a->controller = controller;
                a->SetFloat(speedId, 1.2f);
                NavAgent* nav = z->Add<NavAgent>();
                nav->speed = 1.2f;
                nav->radius = 0.3f;
                agents.push_back(nav);
                targets.push_back({-x, 0.0f, -zz});
            }
        });
        world.GetScenes().Load("Yard");
        world.Step(kGameDt);  // builds the yard and bakes the mesh
        for (size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(targets[i]);
    }

    // The AI's part, kept small: an arrived zombie turns back to where it came from.
    void Drive() {
        if (++frame % 30 != 0) return;
        for (size_t i = 0; i < agents.size(); ++i) {
            NavAgent* nav = agents[i];
            if (nav->PathPending() || nav->RemainingDistance() > 1.0f) continue;
            targets[i] = -targets[i];
            nav->SetDestination(targets[i]);
        }
    }
};

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ReportFrames(benchmark::State& state, double simSeconds, double renderSeconds, uint64_t frames) {
    const double n = static_cast<double>(std::max<uint64_t>(frames, 1));
    const double sim = simSeconds / n * 1000.0;
    const double render = renderSeconds / n * 1000.0;
    state.counters["zombies"] = static_cast<double>(state.range(0));
    state.counters["sim_ms"] = sim;
    state.counters["render_ms"] = render;
    state.counters["fps"] = 1000.0 / (sim + render);
    state.counters["render_share"] = render / (sim + render);
}

// A desktop frame: the world's step (simulation) and the renderer's pass, as the desktop loop
// runs them, timed apart. The GPU is waited for, so software GL's work counts in full.
void BM_DesktopGameFrame(benchmark::State& state) {
    Window window;
    if (!OpenOffscreen(window)) {
        state.SkipWithError(("no window: " + window.Error()).c_str());
        return;
    }
    {
        GameYard yard(static_cast<int>(state.range(0)));
        Renderer& renderer = yard.world.Module<Renderer>();
        renderer.autoRender = false;
        for (int i = 0; i < 30; ++i) {  // uploads and shader compiles settle, every zombie walks
            yard.Drive();
            yard.world.Step(kGameDt);
            renderer.Render();
            renderer.WaitForGpu();
        }
        double sim = 0.0, render = 0.0;
        uint64_t frames = 0;
        for (auto _ : state) {
            yard.Drive();
            const double t0 = Seconds();
            yard.world.Step(kGameDt);
            const double t1 = Seconds();
            renderer.Render();
            renderer.WaitForGpu();
            const double t2 = Seconds();
            sim += t1 - t0;
            render += t2 - t1;
            ++frames;
        }
        ReportFrames(state, sim, render, frames);
        state.counters["draws"] = renderer.LastFrame().drawCalls;
        state.counters["triangles"] = renderer.LastFrame().triangles;
    }
}
BENCHMARK(BM_DesktopGameFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same yard and zombies with no renderer at all, as a headless run steps them; the second
// argument 0 leaves the looks out (what they cost headless is the difference).
void BM_HeadlessGameFrame(benchmark::State& state) {
    GameYard yard(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (int i = 0; i < 30; ++i) {
        yard.Drive();
        yard.world.Step(kGameDt);
    }
    double sim = 0.0;
    uint64_t frames = 0;
    for (auto _ : state) {
        yard.Drive();
        const double t0 = Seconds();
        yard.world.Step(kGameDt);
        sim += Seconds() - t0;
        ++frames;
    }
    ReportFrames(state, sim, 0.0, frames);
}
BENCHMARK(BM_HeadlessGameFrame)
    ->Args({50, 1})
    ->Args({200, 1})
    ->Args({200, 0})
    ->ArgNames({"zombies", "looks"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
