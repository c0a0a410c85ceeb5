// The desktop frame loop. The wall clock is read here and nowhere else.
#include "engine/platform/DesktopLoop.h"

#include <algorithm>
#include <chrono>

#include "engine/core/DiagnosticLines.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SdlInputSource.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Runs one World in a desktop window: opening builds the window, renderer, interface drawer and
// input source in that order, and closing takes them down again. Run calls Frame in a loop,
// feeding each call after the first the measured length of the one before. Frame hands window
// events to the input source and, as pointer calls, to the interface, then steps the world, draws
// the interface, takes a pending screenshot and swaps. Nothing runs until Open has succeeded. Two
// render-phase callbacks leave clock readings in members, from which Frame separates simulation
// time from drawing time.
double Now() {
    using namespace std::chrono;
    // A steady clock never runs backwards, so the difference of two readings is never negative; a
    // single reading means nothing by itself.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Frames summed before the overlay numbers change: at 60 frames per second they are renewed three
// times a second.
constexpr int kTimesAveraged = 20;

}  // namespace

DesktopLoop::DesktopLoop(World& world) : m_world(world) {}

DesktopLoop::~DesktopLoop() { Close(); }

bool DesktopLoop::IsOpen() const { return m_open; }

const std::string& DesktopLoop::Error() const { return m_error; }

// The message is taken by value and stored before Close, so an error text that belongs to the
// window or renderer survives their shutdown. Returning false lets Open fail in one statement.
bool DesktopLoop::Fail(std::string message) {
    m_error = std::move(message);
    Close();
    return false;
}

bool DesktopLoop::Open(const DesktopSettings& settings) {
    Close();
    m_error.clear();
    m_settings = settings;
    m_quit = false;
    m_frames = 0;
    m_showTimes = settings.showFrameTimes;
    m_shotFailed = false;
    m_shotOk = false;
    m_shotPending = false;
    // Negative means no earlier frame, so the time spent closed is not counted as a frame after
    // reopening.
    m_lastFrameStart = -1.0;
    if (!m_window.Open(settings.window)) return Fail(m_window.Error());

    // The marks go round the renderer's own system, so the overlay can tell drawing from the
    // simulation.
    m_markRenderStart = m_world.AddSystem(SystemPhase::Render, [this](World&) { m_renderStart = Now(); });
    // A renderer already in the world, such as one left by an earlier Close, has had its GPU
    // objects released and only needs them restored. Otherwise Module makes a new one, which needs
    // the window opened above.
    m_renderer = m_world.FindModule<Renderer>();
    if (m_renderer) {
        if (!m_renderer->RestoreGpu()) return Fail("The renderer could not start: " + m_renderer->Error());
    } else {
        m_renderer = &m_world.Module<Renderer>();
        if (!m_renderer->Ok()) return Fail("The renderer could not start: " + m_renderer->Error());
    }
    m_markRenderEnd = m_world.AddSystem(SystemPhase::Render, [this](World&) { m_renderEnd = Now(); });

    if (!m_ui.Init(settings.ui)) return Fail("The interface could not start: " + m_ui.Error());

    m_input = &m_world.Module<engine::Input>().AddSource<SdlInputSource>(&m_window);
    m_world.Module<Haptics>().SetDevice(m_input);
    SyncScreenSize();
    // Set last, so Frame refuses to run on a half-built loop.
    m_open = true;
    return true;
}

// Called by Open, by Fail at several stages and by the destructor, so anything may still be unset:
// each handle is tested before use and cleared afterwards. The GPU objects go before the window.
// m_error is left alone for Fail's sake.
void DesktopLoop::Close() {
    if (m_input) {
        // Detached only if it is still this source, so a device set by someone else stays; it must
        // happen before RemoveSource, while m_input is still valid.
        if (Haptics* h = m_world.FindModule<Haptics>(); h && h->Device() == m_input) h->SetDevice(nullptr);
        if (engine::Input* in = m_world.FindModule<engine::Input>()) in->RemoveSource(*m_input);
        m_input = nullptr;
    }
    if (UiSystem* ui = m_world.FindModule<UiSystem>(); ui && m_pointerDown) ui->PointerCancel(m_pointerId);
    m_pointerDown = false;
    m_ui.Shutdown();
    if (m_renderer) m_renderer->ReleaseGpu();
    m_renderer = nullptr;
    if (m_markRenderStart >= 0) m_world.RemoveSystem(m_markRenderStart);
    if (m_markRenderEnd >= 0) m_world.RemoveSystem(m_markRenderEnd);
    m_markRenderStart = m_markRenderEnd = -1;
    m_window.Close();
    m_open = false;
}

void DesktopLoop::SetSpriteResolver(UiSpriteResolver resolver) { m_ui.SetSpriteResolver(std::move(resolver)); }

void DesktopLoop::RequestScreenshot(const std::filesystem::path& file) {
    // A second request before the next frame replaces the first path; only one shot can be
    // pending.
    m_shotPath = file;
    m_shotPending = true;
}

void DesktopLoop::SyncScreenSize() {
    const glm::ivec2 d = m_window.DrawableSize();
    // A minimised window reports nothing; keep the last size until it comes back.
    if (d.x < 1 || d.y < 1) return;
    Screen& screen = m_world.Module<Screen>();
    if (screen.Width() != d.x || screen.Height() != d.y) screen.SetSize(d.x, d.y);
    if (UiSystem* ui = m_world.FindModule<UiSystem>()) {
        const glm::vec2 size(static_cast<float>(d.x), static_cast<float>(d.y));
        if (ui->ScreenSize() != size) ui->SetScreenSize(size);
    }
}

// Turns mouse events into interface pointer calls. m_pointerDown and m_pointerId describe the one
// press in progress, and HandleEvent and Close use them too to cancel it.
void DesktopLoop::FeedPointer(const WindowEvent& e) {
    UiSystem* ui = m_world.FindModule<UiSystem>();
    if (!ui) return;
    // A captured mouse aims the game; its position means nothing to the interface.
    if (m_window.IsMouseCaptured()) {
        // Cancelled at once because the release would never arrive: while the mouse is captured,
        // this function returns before the switch.
        if (m_pointerDown) ui->PointerCancel(m_pointerId);
        m_pointerDown = false;
        return;
    }
    const bool touch = m_world.Module<Cursor>().SimulatesTouches();
    const int id = touch ? 0 : UiSystem::kMousePointer;
    // Wheel events leave the stored position alone, and scrolling below is sent to wherever the
    // pointer was last seen.
    if (e.type != WindowEvent::Type::MouseWheel) m_pointerPosition = e.position;
    switch (e.type) {
    case WindowEvent::Type::MouseMove:
        // A finger exists only while pressed; the mouse also hovers.
        if (m_pointerDown)
            ui->PointerMove(e.position, m_pointerId);
        else if (!touch)
            ui->PointerMove(e.position, id);
        break;
    case WindowEvent::Type::MouseDown:
        if (e.mouseButton != 0 || m_pointerDown) break;
        ui->PointerDown(e.position, id);
        m_pointerDown = true;
        // The id is kept for the whole press, so moves and the release match it even if touch
        // simulation is switched in mid-drag.
        m_pointerId = id;
        break;
    case WindowEvent::Type::MouseUp:
        if (e.mouseButton != 0 || !m_pointerDown) break;
        ui->PointerUp(e.position, m_pointerId);
        m_pointerDown = false;
        break;
    case WindowEvent::Type::MouseWheel:
        ui->PointerScroll(m_pointerPosition, e.wheel);
        break;
    default:
        break;
    }
}

void DesktopLoop::HandleEvent(const WindowEvent& e) {
    // The input source sees every event first, including the keys the loop acts on itself.
    if (m_input) m_input->HandleEvent(e);
    switch (e.type) {
    case WindowEvent::Type::Quit:
        m_quit = true;
        break;
    case WindowEvent::Type::KeyDown:
        // Without this a held F3 or F11 would keep toggling with the keyboard's repeat.
        if (e.repeat) break;
        if (e.key == Key::F3) m_showTimes = !m_showTimes;
        if (e.key == Key::F11) m_window.ToggleFullscreen();
        if (e.key == Key::Escape) m_world.Module<Cursor>().SetLocked(false);
        break;
    case WindowEvent::Type::FocusLost:
        // The button may be let go over another window, so the press is ended here instead of
        // waiting for its release.
        if (UiSystem* ui = m_world.FindModule<UiSystem>(); ui && m_pointerDown) ui->PointerCancel(m_pointerId);
        m_pointerDown = false;
        break;
    case WindowEvent::Type::MouseMove:
    case WindowEvent::Type::MouseDown:
    case WindowEvent::Type::MouseUp:
    case WindowEvent::Type::MouseWheel:
        FeedPointer(e);
        break;
    default:
        break;
    }
}

bool DesktopLoop::Frame(float realDt) {
    if (!m_open) return false;
    const double start = Now();
    // What the game asked for last frame applies to this frame's events.
    Cursor& cursor = m_world.Module<Cursor>();
    m_window.SetMouseCaptured(cursor.IsLocked());
    // Set before the events are pumped, so the source and FeedPointer treat a press in this batch
    // the same way, both as a finger or both as a button.
    m_input->SetTouchSimulation(cursor.SimulatesTouches());
    for (const WindowEvent& e : m_window.PumpEvents()) HandleEvent(e);
    // Escape may have freed the mouse just now.
    m_window.SetMouseCaptured(cursor.IsLocked());
    SyncScreenSize();

    // Cleared so that a step in which the marks do not run counts no render time, instead of
    // reusing the last frame's readings.
    m_renderStart = m_renderEnd = 0.0;
    const double stepStart = Now();
    m_world.Step(realDt);
    const double stepEnd = Now();
    if (!m_open) return false;  // a component closed the loop during the frame

    const Screen& screen = m_world.Module<Screen>();
    m_ui.BeginFrame(screen.Size(), realDt);
    m_ui.DrawUi(m_world);
    if (m_showTimes) {
        // The driver's name, then whatever the game reports (kept in a reused buffer).
        m_overlayText = m_window.GlRenderer();
        if (const DiagnosticLines* lines = m_world.FindModule<DiagnosticLines>(); lines && lines->Count() > 0) {
            m_overlayText += '\n';
            m_overlayText += lines->Text();
        }
        m_ui.DrawFrameTimes(m_times, m_overlayText);
    }
    m_ui.EndFrame();
    const double uiEnd = Now();

    // Counted before the screenshot test, so the first frame is number 1; a screenshotAfterFrames
    // of 0 or less is raised to 1 and still matches.
    ++m_frames;
    const bool scheduledShot = !m_settings.screenshotPath.empty() &&
                               m_frames == static_cast<uint64_t>(std::max(m_settings.screenshotAfterFrames, 1));
    if (scheduledShot) {
        m_shotPath = m_settings.screenshotPath;
        m_shotPending = true;
    }
    if (m_shotPending) {
        // Cleared before the attempt, so a failed shot is not tried again on the next frame.
        // m_shotFailed stays set after a later success, and Run then returns 1.
        m_shotPending = false;
        m_shotOk = m_renderer && m_renderer->Screenshot(m_shotPath);
        if (!m_shotOk) m_shotFailed = true;
        if (scheduledShot) m_quit = true;
    }
    m_window.SwapBuffers();

    // Overlay numbers: drawing is the renderer's pass plus the interface; the rest of the
    // step is the simulation. The frame is the whole time since the last frame began.
    const double render = (m_renderEnd > m_renderStart ? m_renderEnd - m_renderStart : 0.0) + (uiEnd - stepEnd);
    // With a 10 ms step whose marks are 4 ms apart and 2 ms of interface drawing, simulation is 10
    // - 4 = 6 ms and render is 4 + 2 = 6 ms.
    const double sim = std::max(0.0, (stepEnd - stepStart) - (m_renderEnd > m_renderStart ? m_renderEnd - m_renderStart : 0.0));
    const double frame = m_lastFrameStart > 0.0 ? start - m_lastFrameStart : Now() - start;
    m_lastFrameStart = start;
    m_sum.frameMs += static_cast<float>(frame * 1000.0);
    m_sum.simulationMs += static_cast<float>(sim * 1000.0);
    m_sum.renderMs += static_cast<float>(render * 1000.0);
    // Twenty frames adding up to 320 ms give 16 ms each and 62.5 fps. Until the next batch is
    // full, m_times keeps the old averages.
    if (++m_sumCount == kTimesAveraged) {
        const float n = static_cast<float>(m_sumCount);
        m_times.frameMs = m_sum.frameMs / n;
        m_times.simulationMs = m_sum.simulationMs / n;
        m_times.renderMs = m_sum.renderMs / n;
        m_times.fps = m_times.frameMs > 0.0f ? 1000.0f / m_times.frameMs : 0.0f;
        m_sum = FrameTimes{};
        m_sumCount = 0;
    }

    if (m_settings.maxFrames > 0 && m_frames >= static_cast<uint64_t>(m_settings.maxFrames)) m_quit = true;
    // A quit raised during the frame is only acted on here, so that frame is still stepped, drawn
    // and swapped.
    return !m_quit && !m_window.QuitRequested();
}

int DesktopLoop::Run() {
    if (!m_open) return 1;
    // The first frame has no measured predecessor, so it is given a nominal sixtieth of a second.
    float dt = 1.0f / 60.0f;
    double last = Now();
    while (Frame(dt)) {
        const double now = Now();
        // Covers the whole previous pass, swap included: after a 25 ms frame the next one gets
        // 0.025.
        dt = static_cast<float>(now - last);
        last = now;
    }
    return m_shotFailed ? 1 : 0;
}

}  // namespace engine
