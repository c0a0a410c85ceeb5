// The level's HUD read off the screen the way a player reads it, against the game's state: the
// magazine after three clicks of the fire button and after R, the reload prompt on an empty
// magazine, the kills and zombies left once a zombie falls, and the health (number, bar and
// flash) after a zombie's swipe. Played through SDL events in the window from the main menu on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "game/weapons/WeaponHud.h"
#include "tests/apps/GameReads.h"
#include "tests/apps/MenuSteps.h"
#include "tests/apps/PersonPlayer.h"
#include "tests/apps/WindowPlay.h"

namespace window_test {
namespace {

// Story day 1 sends five zombies (the end screen of a win counts them).
constexpr int kDayOneZombies = 5;

// The figure a HUD text shows ("12", "x12", "12/48": the first number), if it shows one.
std::optional<int> Figure(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] >= '0' && text[i] <= '9') return std::atoi(text.c_str() + i);
    return std::nullopt;
}

const std::string kMagazine = std::string(WeaponHudNames::Panel) + "/" + WeaponHudNames::Bullets;
const std::string kReserve = std::string(WeaponHudNames::Panel) + "/" + WeaponHudNames::Ammo;
const std::string kPrompt = std::string(WeaponHudNames::Panel) + "/" + WeaponHudNames::Prompt;
const char* const kHealth = "Health/HealthValue";
const char* const kHealthFill = "Health/HealthFrame/HealthFill";
const char* const kHealthFrame = "Health/HealthFrame";
const char* const kKills = "Kills/KillsValue";
const char* const kLeft = "ZombiesLeft/ZombiesLeftValue";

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

    // A click of the fire button once the gun is up and still, as a person clicks: the gun
    // that is still coming up or kicking from the last shot is seen.
    bool ClickWhenReady() {
        if (!play->StepUntil([] { return WeaponReady(); }, 3 * kSecond)) return false;
        play->MouseButton(SDL_BUTTON_LEFT, true);
        play->Step(2);
        play->MouseButton(SDL_BUTTON_LEFT, false);
        play->Step();
        return true;
    }

    ShotFolder folder;
    std::unique_ptr<WindowPlay> play;
};

TEST_F(HudWindowTest, TheFiguresOnTheScreenFollowTheGame) {
    // The first click in the window captures the mouse for looking; it is a shot as well, once
    // the gun being drawn is up (a click is never lost). Then the gun stays up and still.
    play->ClickAt(play->World().Module<engine::UiSystem>().ScreenSize() * 0.5f);
    int still = 0;
    ASSERT_TRUE(play->StepUntil(
        [&] {
            still = WeaponReady() ? still + 1 : 0;
            return still >= kSecond / 2 && Shown(kMagazine) == Magazine();
        },
        5 * kSecond))
        << "the magazine on the screen never matched the game's " << Magazine() << ":\n" << play->Describe();
    const int full = MagazineSize();
    const int before = Magazine();
    ASSERT_GE(before, 4);
    EXPECT_EQ(Shown(kReserve), Reserve()) << play->Describe();
    EXPECT_EQ(play->Text(kPrompt), "") << "a reload prompt over a loaded magazine";
    play->Shot("magazine-before");

    // ---- Three clicks, three rounds fewer on the screen ----
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickWhenReady()) << "the gun never came back up after shot " << i;
    play->Step();
    EXPECT_EQ(Magazine(), before - 3) << "three clicks, three shots";
    EXPECT_EQ(Shown(kMagazine), before - 3) << play->Describe();
    play->Shot("magazine-after-three-shots");

    // ---- R fills the magazine from the reserve ----
    const int reserveBefore = Reserve();
    ASSERT_TRUE(play->StepUntil([] { return WeaponReady(); }, 3 * kSecond));
    play->TapKey(SDL_SCANCODE_R);
    ASSERT_TRUE(play->StepUntil([&] { return Magazine() == full && WeaponReady(); }, 5 * kSecond))
        << "R did not reload: the magazine holds " << Magazine() << " of " << full;
    EXPECT_LT(Reserve(), reserveBefore);
    EXPECT_EQ(Shown(kMagazine), full) << play->Describe();
    EXPECT_EQ(Shown(kReserve), Reserve()) << play->Describe();
    play->Shot("reloaded");

    // ---- An empty magazine asks for R ----
    for (int i = 0; i < full && Magazine() > 0; ++i) ASSERT_TRUE(ClickWhenReady());
    ASSERT_EQ(Magazine(), 0);
    ASSERT_GT(Reserve(), 0);
    EXPECT_EQ(Shown(kMagazine), 0) << play->Describe();
    EXPECT_EQ(play->Text(kPrompt), "R: Reload") << "no reload prompt on an empty magazine:\n" << play->Describe();
    play->Shot("reload-prompt");
    play->TapKey(SDL_SCANCODE_R);
    ASSERT_TRUE(play->StepUntil([&] { return play->Text(kPrompt).empty(); }, 5 * kSecond))
        << "the reload prompt stayed";
    EXPECT_GT(Magazine(), 0) << "the prompt went with the magazine still empty";
    EXPECT_EQ(Shown(kMagazine), Magazine()) << play->Describe();
    play->StepUntil([] { return WeaponReady(); }, 3 * kSecond);

    // ---- Kills and zombies left ----
    EXPECT_EQ(Shown(kKills), 0) << play->Describe();
    EXPECT_EQ(Shown(kLeft), kDayOneZombies) << play->Describe();
    PersonPlayer person(*play, PersonPlayer::ReadTheScreen(*play));
    ASSERT_TRUE(play->StepUntil(
        [&] {
            person.Act();
            return LevelKills() >= 1;
        },
        90 * kSecond))
        << "the person killed nobody";
    person.Stop();
    play->Step(2);
    const int kills = LevelKills();
    EXPECT_EQ(Shown(kKills), kills) << play->Describe();
    EXPECT_EQ(Shown(kLeft), kDayOneZombies - kills) << play->Describe();
    EXPECT_GE(Shown(kLeft).value_or(-1), ZombiesAlive()) << "fewer zombies left on the screen than in the yard";
    play->Shot("after-a-kill");

    // ---- Standing still until a zombie swipes: the health read-out ----
    const int healthBefore = PlayerHealth();
    ASSERT_EQ(Shown(kHealth), healthBefore) << play->Describe();
    const std::optional<ShownImage> restingFrame = play->FindImage(kHealthFrame);
    ASSERT_TRUE(restingFrame) << "no health bar frame on the screen";
    ASSERT_TRUE(play->StepUntil([&] { return PlayerHealth() < healthBefore || LevelOver(); }, 90 * kSecond))
        << "no zombie reached the player";
    ASSERT_FALSE(LevelOver());
    play->Step();
    const int hurt = PlayerHealth();
    EXPECT_GT(hurt, 0) << "one swipe killed the player from " << healthBefore;
    EXPECT_EQ(Shown(kHealth), hurt) << play->Describe();
    const std::optional<ShownImage> fill = play->FindImage(kHealthFill);
    ASSERT_TRUE(fill) << "no health bar fill on the screen";
    EXPECT_NEAR(fill->fill, hurt / 100.0f, 0.01f) << "the bar does not show " << hurt;
    const std::optional<ShownImage> flashing = play->FindImage(kHealthFrame);
    ASSERT_TRUE(flashing);
    EXPECT_GT(flashing->color.r, restingFrame->color.r + 0.3f) << "the bar did not flash on the hit";
    play->Shot("struck");
    // The flash goes before the next swipe (a second zombie's may come sooner: then it flashes
    // for that one); the number stays.
    auto resting = [&] {
        const std::optional<ShownImage> frame = play->FindImage(kHealthFrame);
        return frame && std::fabs(frame->color.r - restingFrame->color.r) < 0.05f;
    };
    ASSERT_TRUE(play->StepUntil([&] { return resting() || PlayerHealth() < hurt; }, kSecond))
        << "the flash never faded";
    ASSERT_TRUE(PlayerAlive());
    EXPECT_EQ(Shown(kHealth), PlayerHealth()) << play->Describe();

    // The next swipe is seen as well: the number follows and the bar flashes again.
    const int beforeNext = PlayerHealth();
    ASSERT_TRUE(play->StepUntil([&] { return PlayerHealth() < beforeNext || LevelOver(); }, 30 * kSecond))
        << "no second swipe";
    play->Step();
    if (PlayerAlive()) {
        EXPECT_EQ(Shown(kHealth), PlayerHealth()) << play->Describe();
        EXPECT_FALSE(resting()) << "the bar did not flash on the second swipe";
        play->Shot("struck-again");
    }
}

}  // namespace
}  // namespace window_test
