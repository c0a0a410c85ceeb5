// The input module's frame: polling a driven scripted source and answering the game's usual
// questions by name. A steady frame of it must not touch the heap.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// What a player controller and a weapon ask every frame.
struct Reader : engine::Component {
    float sum = 0.0f;
    int presses = 0;
    void OnFrame() override {
        const engine::Input& in = GetWorld().Module<engine::Input>();
        sum += in.Axis("Horizontal") + in.Axis("Vertical") + in.Axis("Mouse X") + in.Axis("Mouse Y") +
               in.Axis("Mouse ScrollWheel") + in.AxisRaw("Fire1");
        if (in.Pressed("Fire1") || in.Held("Aim") || in.Released("Reload")) ++presses;
        if (in.KeyPressed(engine::Key::Digit3) || in.MouseHeld(0)) ++presses;
        for (int i = 0; i < in.TouchCount(); ++i) sum += in.TouchAt(i).delta.x;
    }
};

void BM_InputSteadyFrameAllocations(benchmark::State& state) {
    engine::TestWorld w;
    engine::Input& input = w.Module<engine::Input>();
    engine::ScriptedInputSource& script = input.AddSource<engine::ScriptedInputSource>();
    Reader* reader = w.CreateEntity("reader")->Add<Reader>();
    // Everything the loop will touch is named once first, so the source has its entries.
    script.SetAxis("Vertical", 1.0f);
    script.Press("Fire1");
    script.BeginTouch(1, {10.0f, 10.0f});
    w.Step(kDt);

    uint64_t allocations = 0;
    uint64_t frames = 0;
    bool down = false;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        down = !down;
        if (down) {
            script.PressKey(engine::Key::D);
            script.Press("Fire1");
        } else {
            script.ReleaseKey(engine::Key::D);
            script.Release("Fire1");
        }
        script.MoveMouse(1.0f, -1.0f);
        script.Scroll(down ? 1.0f : 0.0f);
        script.MoveTouch(1, {10.0f + static_cast<float>(frames % 100), 10.0f});
        w.Step(kDt);
        allocations += bench::Allocations() - before;
        ++frames;
    }
    benchmark::DoNotOptimize(reader->sum);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (allocations != 0) state.SkipWithError("a steady input frame allocated on the heap");
}
BENCHMARK(BM_InputSteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
