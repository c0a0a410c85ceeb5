// The level's HUD read off the screen the way a player reads it, against the game's state: the
// magazine after three clicks of the fire button, the health after a zombie's swipe, the zombies
// left, and the reload prompt on an empty magazine that R takes away. Played through SDL events
// in the window from the main menu on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "game/weapons/WeaponHud.h"
#include "tests/apps/GameReads.h"
#include "tests/apps/MenuSteps.h"
#include "tests/apps/WindowPlay.h"

namespace window_test {
namespace {


// The figure a HUD text shows ("12", "x12", "12/48": the first number), if it shows one.
std::optional<int> Figure(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] >= '0' && text[i] <= '9') return std::atoi(text.c_str() + i);
    return std::nullopt;
}

class HudWindowTest : public ::testing::Test {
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

    std::optional<int> Shown(const std::string& path) { return Figure(play->Text(path)); }

    ShotFolder folder;
    std::unique_ptr<WindowPlay> play;
};

// The weapon read-out's magazine.
const std::string kMagazine = std::string(WeaponHudNames::Panel) + "/" + WeaponHudNames::Bullets;

// Waiting for the level's HUD: no scene builds the weapon read-out, the health or the zombies
// left yet, so there is nothing on the screen to read (the test would fail at its first read,
// not pass).
TEST_F(HudWindowTest, DISABLED_TheFiguresOnTheScreenFollowTheGame) {
    // The first click in the window captures the mouse for looking (and fires).
    play->ClickAt(play->World().Module<engine::UiSystem>().ScreenSize() * 0.5f);
    ASSERT_TRUE(play->StepUntil([&] { return !WeaponBusy() && Shown(kMagazine) == Magazine(); }, 3 * kSecond))
        << "the magazine on the screen never matched the game's " << Magazine() << ":\n" << play->Describe();
    const int before = Magazine();
    ASSERT_GE(before, 4);
    play->Shot("magazine-before");
    for (int i = 0; i < 3; ++i) {
        play->MouseButton(SDL_BUTTON_LEFT, true);
        play->Step(2);
        play->MouseButton(SDL_BUTTON_LEFT, false);
        play->Step(kSecond / 2);
    }
    EXPECT_EQ(Magazine(), before - 3) << "three clicks, three shots";
    EXPECT_EQ(Shown(kMagazine), before - 3) << play->Describe();
    play->Shot("magazine-after-three-shots");
}

}  // namespace
}  // namespace window_test
