// The game in a real window, played the way a person plays it: keys, mouse movements and
// clicks are pushed into SDL's own event queue (so they go through the window, the desktop
// input source, the input map and the UI's pointer path like a real device's), a controller is
// SDL's virtual joystick, and the picture is the renderer's own screenshot. The window is
// offscreen (SDL's EGL driver, Mesa's software GL), so no display is needed; the clock steps
// exactly 1/60 s a frame.
//
// Screenshots go to a temporary folder, or to $DEADYARD_TEST_SHOTS when it is set, to be
// looked at.
#pragma once

#include "FlowTestSupport.h"

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Entity.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/VirtualGamepad.h"
#include "engine/platform/Window.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTree.h"
#include "game/core/GameState.h"
#include "game/core/GameUIManager.h"
#include "game/core/Input.h"
#include "game/core/MobileInput.h"
#include "game/player/PlayerHandler.h"
#include "tests/support/GlLeakScope.h"
#include "tests/support/TempDir.h"

namespace window_test {

constexpr float kFrame = 1.0f / 60.0f;

using test_support::GlLeakScope;

class WindowGame {
public:
    explicit WindowGame(SceneOptions options = {}, uint64_t seed = 7) : flow(options, seed), loop(flow.world) {
        VEZID::MobileInput::InputImpl = VEZID::MobileInputImpl{};
    }
    ~WindowGame() {
        pad.Detach();
        loop.Close();
        VEZID::Input::Detach(flow.world);
    }

    // Opens the window offscreen; false with `why` when this machine cannot draw one.
    bool Open(std::string& why, glm::ivec2 size = {960, 540}) {
        engine::DesktopSettings s;
        s.window.width = size.x;
        s.window.height = size.y;
        s.window.offscreen = true;
        s.window.vsync = false;
        s.window.msaaSamples = 0;
        s.window.resizable = false;
        if (loop.Open(s)) return true;
        why = loop.Error();
        return false;
    }

    engine::World& World() { return flow.world; }
    engine::Window& Window() { return loop.GetWindow(); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(loop.Frame(kFrame)) << "the window closed";
    }
    // Frames until `done` holds; false when it does not within `maxFrames`.
    template <class F>
    bool FramesUntil(F done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            if (!loop.Frame(kFrame)) return false;
        }
        return done();
    }

    // The splash, then the main menu.
    bool Boot() {
        flow.world.GetScenes().Load(SceneNames::Splash);
        return FramesUntil([&] { return flow.Active() == SceneNames::MainMenu; }, 120);
    }

    // Where the named part of a canvas is on the screen (drawable pixels from the bottom-left).
    glm::vec2 ScreenPoint(const char* canvas, const char* path) {
        engine::Entity* root = nullptr;
        std::vector<engine::Entity*> all;
        flow.world.GetAllEntities(all);
        for (engine::Entity* e : all)
            if (!e->IsDying() && !e->ParentEntity() && e->Name() == canvas) root = e;
        engine::Entity* part = root ? engine::UiTree::Find(*root, path) : nullptr;
        const engine::UiRect* rect = part ? part->Get<engine::UiRect>() : nullptr;
        EXPECT_NE(rect, nullptr) << "no " << path << " under " << canvas;
        return rect ? rect->ScreenCenter() : glm::vec2(-1.0f);
    }

    // The left button pressed and let go at `at`, a frame each.
    void Click(glm::vec2 at) {
        Window().PushMouseMove(at);
        Window().PushMouseButton(at, 0, true);
        Frames();
        Window().PushMouseButton(at, 0, false);
        Frames();
    }
    void Click(const char* canvas, const char* path) { Click(ScreenPoint(canvas, path)); }
    // Pressed at `from`, moved to `to`, let go there.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Window().PushMouseMove(from);
        Window().PushMouseButton(from, 0, true);
        Frames();
        Window().PushMouseMove(to);
        Frames();
        Window().PushMouseButton(to, 0, false);
        Frames();
    }
    // A captured mouse moved by `delta` pixels (x right, y up), for looking.
    void MoveMouse(glm::vec2 delta) {
        m_mouse += delta;
        Window().PushMouseMove(m_mouse, delta);
    }
    void PressKey(engine::Key k) { Window().PushKey(k, true); }
    void ReleaseKey(engine::Key k) { Window().PushKey(k, false); }
    // Down in one frame, up in the next.
    void TapKey(engine::Key k) {
        PressKey(k);
        Frames();
        ReleaseKey(k);
        Frames();
    }

    // The main menu's Story button for `day`, then frames until the level is in play.
    bool PlayStory(int day) {
        if (Velmora::GameManager* gm = Velmora::GameManager::instance()) gm->SetCurrentLevel(day - 1);
        Click(SceneNames::MainMenu, MenuNames::Story);
        return FramesUntil(
            [] {
                const Velmora::GameUIManager* ui = Velmora::GameUIManager::instance();
                return ui && ui->stateMain() == Core::GameState::State::Normal && VEZID::PlayerHandler::Current();
            },
            60 * 20);
    }

    // The next frame's picture; its path, or empty when it could not be written.
    std::filesystem::path Screenshot(const std::string& name) {
        const char* keep = std::getenv("DEADYARD_TEST_SHOTS");
        const std::filesystem::path folder = keep && *keep ? std::filesystem::path(keep) : m_shots.Path();
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + ".png");
        loop.RequestScreenshot(file);
        Frames();
        return loop.LastScreenshotOk() ? file : std::filesystem::path();
    }

    GlLeakScope leaks;
    flow_test::FlowWorld flow;
    engine::DesktopLoop loop;
    engine::VirtualGamepad pad;

private:
    glm::vec2 m_mouse{400.0f, 300.0f};
    test_support::TempDir m_shots;
};

}  // namespace window_test
