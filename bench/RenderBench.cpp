// Costs of the desktop drawing path: a level-sized scene drawn by the renderer into an
// offscreen window (Mesa's software GL on a build machine, so the numbers are for comparing
// changes, not for judging a GPU), the UI drawer on a HUD-sized canvas, and the CPU particle
// simulation. Steady frames are checked for heap allocations.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>

#include "AllocCounter.h"
#include "engine/core/TestWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Decal.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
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
    cam->AddComponent<Camera>();
    cam->GetTransform().SetPosition({0.0f, 1.7f, -12.0f});
    cam->GetTransform().LookAt({0.0f, 1.0f, 0.0f});
    Light* fl = cam->AddComponent<Light>(Light::Type::Spot);
    fl->range = 20.0f;
    world.CreateEntity("Sun")->AddComponent<Light>();

    world.CreateEntity("Ground")->AddComponent<MeshRenderer>(Mesh::Plane({60.0f, 60.0f}, 8),
                                                             Material::Create("Standard", {0.4f, 0.4f, 0.38f, 1.0f}));
    auto crate = Mesh::Box({1.0f, 1.0f, 1.0f});
    auto wood = Material::Create("Standard", {0.5f, 0.35f, 0.2f, 1.0f});
    for (int i = 0; i < 60; ++i) {
        Entity* e = world.CreateEntity("Crate");
        e->GetTransform().SetPosition({-15.0f + static_cast<float>(i % 10) * 3.3f, 0.5f, 5.0f + static_cast<float>(i / 10) * 3.0f});
        e->AddComponent<MeshRenderer>(crate, wood);
    }
    auto limb = Mesh::Capsule(0.12f, 0.6f, 12, 4);
    auto skin = Material::Create("Standard", {0.45f, 0.55f, 0.42f, 1.0f});
    for (int z = 0; z < 30; ++z) {
        Entity* root = world.CreateEntity("Zombie");
        root->GetTransform().SetPosition({-10.0f + static_cast<float>(z % 10) * 2.2f, 0.0f, static_cast<float>(z / 10) * 2.5f});
        for (int part = 0; part < 11; ++part) {
            Entity* bone = world.CreateEntity("Bone", root);
            bone->GetTransform().SetLocalPosition({0.0f, 0.2f + 0.15f * static_cast<float>(part), 0.0f});
            bone->AddComponent<MeshRenderer>(limb, skin);
        }
        for (int d = 0; d < 1 + z % 2; ++d) {
            Entity* decal = world.CreateEntity("Blood", root);
            decal->GetTransform().SetLocalPosition({0.0f, 1.0f, -0.13f});
            decal->AddComponent<Decal>()->seed = static_cast<float>(z);
        }
    }
    Entity* fx = world.CreateEntity("Spurt");
    fx->GetTransform().SetPosition({0.0f, 1.2f, 0.0f});
    ParticleSystem* ps = fx->AddComponent<ParticleSystem>();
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
        img->GetEntity().GetComponent<UiRect>()->Pin({0, 0}, {80, 80}, {60.0f + static_cast<float>(i % 20) * 90.0f, 60.0f + static_cast<float>(i / 20) * 90.0f});
        img->color = {0.2f, 0.3f, 0.8f, 0.8f};
    }
    std::vector<Text*> labels;
    for (int i = 0; i < 20; ++i) {
        Text* t = UiTree::Create<Text>(world, "Label", &canvas->GetEntity());
        t->GetEntity().GetComponent<UiRect>()->Pin({0, 1}, {600, 60}, {320.0f + static_cast<float>(i % 2) * 700.0f, -40.0f - static_cast<float>(i / 2) * 70.0f});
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
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 20; ++i) {
        ParticleSystem* ps = world.CreateEntity("Fx")->AddComponent<ParticleSystem>();
        ps->playOnStart = false;
        ps->emissionRate = 400.0f;
        ps->lifetime = {0.4f, 0.5f};
        ps->gravityModifier = 1.0f;
        ps->drag = 0.5f;
        ps->Play();
        systems.push_back(ps);
    }
    for (int i = 0; i < 60; ++i)
        for (ParticleSystem* ps : systems) ps->Simulate(1.0f / 60.0f);
    uint64_t allocations = 0, frames = 0;
    int alive = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        alive = 0;
        for (ParticleSystem* ps : systems) {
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

}  // namespace
