// The UI model's frame: a 500-element screen set laid out and hit-tested every frame with a
// few rects moving, a fade and a page snap running, labels and a slider changing. A steady
// frame of it must not touch the heap. Also the cost of a full re-layout, of one hit test and
// of rebuilding the element list after a screen is shown or hidden.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocCounter.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

// Ten screens of 48 widgets each (image, label, button, slider rows) under one canvas, a page
// strip and a shop list in a scroll view: 514 elements.
struct UiScene {
    TestWorld world;
    UiSystem& ui;
    Canvas* canvas;
    std::vector<UiRect*> screens;
    std::vector<UiRect*> movers;
    std::vector<Text*> labels;
    Slider* slider = nullptr;
    PageScroller* strip = nullptr;
    UiAnimator* fader = nullptr;
    ScrollView* shop = nullptr;

    UiScene() : ui(world.Module<UiSystem>()), canvas(UiTree::CreateCanvas(world, "Canvas")) {
        for (int s = 0; s < 10; ++s) {
            UiRect* screen = UiTree::CreateRect(world, "Screen" + std::to_string(s), &canvas->GetEntity());
            screen->Stretch({static_cast<float>(s) * 10.0f, 0.0f}, {0.0f, 0.0f});
            screen->GetEntity().Add<CanvasGroup>();
            screens.push_back(screen);
            for (int i = 0; i < 48; ++i) {
                const glm::vec2 at(60.0f + static_cast<float>(i % 12) * 150.0f, 100.0f + static_cast<float>(i / 12) * 200.0f);
                UiRect* r = UiTree::CreateRect(world, "W" + std::to_string(i), &screen->GetEntity());
                r->Pin(glm::vec2(0.0f), {120.0f, 60.0f}, at);
                Entity& e = r->GetEntity();
                switch (i % 4) {
                    case 0: e.Add<Image>(); break;
                    case 1: labels.push_back(e.Add<Text>()); break;
                    case 2:
                        e.Add<Image>();
                        e.Add<Button>();
                        break;
                    case 3:
                        e.Add<Image>();
                        if (Slider* sl = e.Add<Slider>(); !slider && s == 9) slider = sl;
                        break;
                }
                if (i % 10 == 0) movers.push_back(r);
            }
        }
        // The page strip: strip, content, 7 pages.
        Image* bg = UiTree::Create<Image>(world, "Strip", &canvas->GetEntity());
        bg->Get<UiRect>()->Pin(glm::vec2(0.5f, 0.0f), {400.0f, 150.0f}, {0.0f, 100.0f});
        strip = bg->GetEntity().Add<PageScroller>();
        UiRect* content = UiTree::CreateRect(world, "Content", &bg->GetEntity());
        strip->content = content;
        for (int p = 0; p < 7; ++p) UiTree::Create<Image>(world, "Page" + std::to_string(p), &content->GetEntity());
        // The shop list: view, content with a layout group, 12 entries.
        Image* shopBg = UiTree::Create<Image>(world, "Shop", &canvas->GetEntity());
        shopBg->Get<UiRect>()->Pin(glm::vec2(1.0f, 0.5f), {300.0f, 400.0f}, {-200.0f, 0.0f});
        shop = shopBg->GetEntity().Add<ScrollView>();
        UiRect* list = UiTree::CreateRect(world, "List", &shopBg->GetEntity());
        list->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        list->SetPivot({0.5f, 1.0f});
        list->GetEntity().Add<LayoutGroup>()->fitContent = true;
        shop->content = list;
        for (int i = 0; i < 12; ++i) {
            UiRect* entry = UiTree::CreateRect(world, "Entry" + std::to_string(i), &list->GetEntity());
            entry->SetSizeDelta({0.0f, 80.0f});
            entry->GetEntity().Add<Image>();
            entry->GetEntity().Add<Button>();
        }
        fader = screens[0]->GetEntity().Add<UiAnimator>();
        // Labels get their largest text once, so later numbers fit the storage they have.
        for (Text* t : labels) t->SetText("<b>-9999999999</b>");
        world.StepFrames(3, kDt);
    }

    int ElementCount() const { return static_cast<int>(ui.Nodes().size()); }

    // One steady frame's worth of UI work besides the world step.
    void Touch(uint64_t frame) {
        const float wobble = static_cast<float>(frame % 40);
        for (size_t i = 0; i < 5 && i < movers.size(); ++i)
            movers[(frame + i * 7) % movers.size()]->SetAnchoredPosition({100.0f + wobble, 100.0f + wobble});
        if (!fader->IsTweening()) fader->TweenAlpha(frame % 2 ? 1.0f : 0.2f, 0.5f);
        if (frame % 30 == 0) strip->GoToPage(static_cast<int>((frame / 30) % 7));
        for (size_t i = 0; i < 4; ++i) labels[(frame + i) % labels.size()]->SetInt(static_cast<long long>(frame * 37 + i));
        shop->Scroll(frame % 20 < 10 ? -1.0f : 1.0f);
        // A finger drags the last screen's slider; the mouse taps around.
        const glm::vec2 sliderAt = slider->Get<UiRect>()->ScreenCenter();
        if (frame % 60 == 0) ui.PointerDown(sliderAt, 0);
        ui.PointerMove(sliderAt + glm::vec2(wobble - 20.0f, 0.0f), 0);
        if (frame % 60 == 59) ui.PointerUp(sliderAt, 0);
        for (int h = 0; h < 10; ++h) {
            const glm::vec2 p(static_cast<float>((frame * 131 + static_cast<uint64_t>(h) * 977) % 1920),
                              static_cast<float>((frame * 71 + static_cast<uint64_t>(h) * 313) % 1080));
            benchmark::DoNotOptimize(ui.HitTest(p).node);
        }
    }
};

void BM_UiSteadyFrame(benchmark::State& state) {
    UiScene scene;
    // Warm up: every pointer, tween and snap path has run once.
    for (uint64_t f = 0; f < 120; ++f) {
        scene.Touch(f);
        scene.world.Step(kDt);
    }
    uint64_t allocations = 0;
    uint64_t frames = 0;
    const uint64_t rectsBefore = scene.ui.RectRecomputeCount();
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        scene.Touch(120 + frames);
        scene.world.Step(kDt);
        allocations += bench::Allocations() - before;
        ++frames;
    }
    state.counters["elements"] = scene.ElementCount();
    state.counters["rects_recomputed_per_frame"] =
        static_cast<double>(scene.ui.RectRecomputeCount() - rectsBefore) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (scene.ElementCount() < 500) state.SkipWithError("the scene has fewer than 500 elements");
    if (allocations != 0) state.SkipWithError("a steady UI frame allocated on the heap");
}
BENCHMARK(BM_UiSteadyFrame)->Unit(benchmark::kMicrosecond);

// Every rect changes: the canvas's size moves with the screen size each frame.
void BM_UiFullRelayout(benchmark::State& state) {
    UiScene scene;
    uint64_t allocations = 0;
    uint64_t n = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        scene.ui.SetScreenSize({n % 2 ? 1920.0f : 2560.0f, 1080.0f});
        scene.ui.UpdateLayout();
        allocations += bench::Allocations() - before;
        ++n;
    }
    state.counters["elements"] = scene.ElementCount();
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / static_cast<double>(n);
    if (allocations != 0) state.SkipWithError("a full re-layout allocated on the heap");
}
BENCHMARK(BM_UiFullRelayout)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest(benchmark::State& state) {
    UiScene scene;
    uint64_t i = 0;
    for (auto _ : state) {
        const glm::vec2 p(static_cast<float>((i * 131) % 1920), static_cast<float>((i * 71) % 1080));
        benchmark::DoNotOptimize(scene.ui.HitTest(p).node);
        ++i;
    }
}
BENCHMARK(BM_UiHitTest);

// Showing or hiding a screen changes the tree's shape: the element list is built again.
void BM_UiRebuildAfterShowHide(benchmark::State& state) {
    UiScene scene;
    uint64_t n = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        scene.screens[3]->GetEntity().Activate(n % 2 == 1);
        scene.ui.UpdateLayout();
        allocations += bench::Allocations() - before;
        ++n;
    }
    state.counters["allocs_per_rebuild"] = static_cast<double>(allocations) / static_cast<double>(n);
}
BENCHMARK(BM_UiRebuildAfterShowHide)->Unit(benchmark::kMicrosecond);

}  // namespace
