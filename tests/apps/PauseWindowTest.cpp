// The mouse and the pause as the README tells a player: in a level a click captures the mouse
// for looking; Escape frees it and pauses (the game stands still and the mouse turns nothing);
// the pause menu's Resume goes back to play, and a click in the window captures the mouse
// again. All through SDL events in the window.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "apps/deadyard/DesktopRun.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/bot/Bearings.h"
#include "game/content/ScreenBuilders.h"
#include "game/player/PlayerHandler.h"
#include "tests/apps/GameReads.h"
#include "tests/apps/MenuSteps.h"
#include "tests/apps/WindowPlay.h"

namespace window_test {
namespace {

// The view's heading about the vertical axis, degrees.
float ViewHeading() {
    const VEZID::PlayerHandler* p = VEZID::PlayerHandler::Current();
    const engine::Camera* c = p ? p->GetEntity().FindInChildren<engine::Camera>() : nullptr;
    if (!c) return 0.0f;
    const glm::vec3 f = c->GetTransform().Forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

float Turned(float from, float to) { return bearings::Wrap(to - from); }

class PauseWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowPlay::Options options;
        options.width = 800;
        options.height = 450;
        play = std::make_unique<WindowPlay>(folder.Path(), options);
        ASSERT_TRUE(play->Ok()) << play->Error();
        std::string why;
        ASSERT_TRUE(EnterStoryFromTheMenu(*play, why)) << why;
    }

    // The window applies what the game asked for at the start of the next frame.
    bool Captured() {
        play->Step();
        return play->Game().Loop().GetWindow().IsMouseCaptured();
    }
    glm::vec2 Middle() { return play->World().Module<engine::UiSystem>().ScreenSize() * 0.5f; }

    // Moves the mouse right by 100 pixels over five frames; the view's turn in degrees.
    float TurnRight() {
        const float before = ViewHeading();
        for (int i = 0; i < 5; ++i) {
            play->MoveMouseBy(20.0f, 0.0f);
            play->Step();
        }
        play->Step(5);
        return Turned(before, ViewHeading());
    }

    ShotFolder folder;
    std::unique_ptr<WindowPlay> play;
};

TEST_F(PauseWindowTest, EscapePausesAndFreesTheMouseResumeAndAClickTakeItBack) {
    play->ClickAt(Middle());
    ASSERT_TRUE(Captured()) << "a click in the level captures the mouse";
    EXPECT_GT(TurnRight(), 5.0f) << "moving the mouse right turns the view right";

    play->TapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Captured()) << "Escape frees the mouse";
    ASSERT_TRUE(play->StepUntil([&] { return play->Text("PauseView/View/Panels/Menu/Title") == "Paused"; }, 3 * kSecond))
        << "no pause menu after Escape:\n" << play->Describe();
    play->Shot("paused");
    const double gameTime = play->World().GetTime().TimeSinceStart();
    EXPECT_NEAR(TurnRight(), 0.0f, 0.01f) << "the mouse turns nothing while paused";
    EXPECT_DOUBLE_EQ(play->World().GetTime().TimeSinceStart(), gameTime) << "the game stands still while paused";

    ASSERT_TRUE(play->ClickButton(Screens::kGameUIManager, std::string(Screens::kPause) + "/View/Panels/Menu/ResumeButton"))
        << play->Error();
    ASSERT_TRUE(play->StepUntil([] { return LevelPlaying() && PlayerAlive(); }, 3 * kSecond));
    play->Step(kSecond);
    EXPECT_FALSE(play->FindText("PauseView/View/Panels/Menu/Title").has_value()) << "the pause menu is gone";
    EXPECT_GT(play->World().GetTime().TimeSinceStart(), gameTime) << "the game goes on";
    play->Shot("resumed");
    play->ClickAt(Middle());
    EXPECT_TRUE(Captured()) << "a click in the window captures the mouse again";
    EXPECT_GT(TurnRight(), 5.0f) << "and the mouse turns the view again";
}

}  // namespace
}  // namespace window_test
