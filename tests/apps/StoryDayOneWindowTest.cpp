// Story day 1 as a person meets it, in the window: the main menu's Story button clicked where
// it is drawn, the loading screen, the level, and then either a person-like player who plays
// it through mouse and keys to a win, or nobody at the controls until the zombies win. Every
// step is a screenshot (kept when a test fails) and every end is read off the screen as well
// as from the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "game/content/SceneBuilders.h"
#include "game/content/ScreenBuilders.h"
#include "game/ui/CompleteViewModel.h"
#include "tests/apps/GameReads.h"
#include "tests/apps/MenuSteps.h"
#include "tests/apps/PersonPlayer.h"
#include "tests/apps/WindowPlay.h"

namespace window_test {
namespace {

// Far more than day 1 takes either way (the bot wins it in about 30 s, standing still loses
// it in under 50 s).
constexpr int kDayFrames = 180 * kSecond;

class StoryDayOneWindowTest : public ::testing::TestWithParam<uint64_t> {
protected:
    void Open(uint64_t seed) {
        WindowPlay::Options options;
        options.seed = seed;
        // Small enough to draw quickly in software, large enough to read.
        options.width = 800;
        options.height = 450;
        play = std::make_unique<WindowPlay>(folder.Path(), options);
        ASSERT_TRUE(play->Ok()) << play->Error();
    }

    void EnterStoryFromTheMenu() {
        std::string why;
        ASSERT_TRUE(window_test::EnterStoryFromTheMenu(*play, why)) << why;
    }

    void ExpectEndScreen(const char* title) {
        // The end screen fades in on real time.
        ASSERT_TRUE(play->StepUntil([&] { return play->Text(std::string(Screens::kComplete) + "/View/Title") == title; },
                                    10 * kSecond))
            << "no \"" << title << "\" on the end screen; the screen shows:\n" << play->Describe();
    }

    ShotFolder folder;
    std::unique_ptr<WindowPlay> play;
};

// The person clicks into the window (which captures the mouse), then turns towards the
// zombies, shoots them, gives ground when one comes close and reloads when the HUD asks, all
// through SDL events. Day 1 ends in a win; the end screen says so and counts the kills; Home
// goes back to the main menu.
TEST_P(StoryDayOneWindowTest, APersonWinsDayOneThroughMouseAndKeys) {
    Open(GetParam());
    EnterStoryFromTheMenu();
    if (HasFatalFailure()) return;

    PersonPlayer person(*play, PersonPlayer::ReadTheScreen(*play));
    int frame = 0;
    const bool over = play->StepUntil(
        [&] {
            person.Act();
            if (++frame % (10 * kSecond) == 0) play->Shot("playing-" + std::to_string(frame / kSecond) + "s");
            return LevelOver();
        },
        kDayFrames);
    person.Stop();
    play->Shot("level-over");
    ASSERT_TRUE(over) << "day 1 did not end in " << kDayFrames / kSecond << " s; " << ZombiesAlive() << " zombies left";
    EXPECT_EQ(LevelStateNow(), VEZID::LevelState::Win)
        << "the player died; the nearest a zombie came was " << person.ClosestApproach() << " m, after "
        << person.Clicks() << " clicks and " << person.Reloads() << " reloads";
    if (LevelStateNow() != VEZID::LevelState::Win) return;

    ExpectEndScreen(CompleteViewModel::kWinTitle);
    play->Shot("won");
    EXPECT_EQ(play->Text(std::string(Screens::kComplete) + "/View/Killed"), "5") << play->Describe();
    EXPECT_GT(person.Clicks(), 5);
    // Day 1 takes more than a magazine: the prompt showed and the person pressed R on it.
    EXPECT_GE(person.Reloads(), 1) << "the person never saw the reload prompt";

    ASSERT_TRUE(play->ClickButton(Screens::kGameUIManager, std::string(Screens::kComplete) + "/View/ButtonHome")) << play->Error();
    ASSERT_TRUE(play->StepUntil([&] { return ActiveScene(*play) == SceneNames::MainMenu; }, 10 * kSecond))
        << "Home did not lead back to the main menu";
    play->Step(kSecond);
    play->Shot("main-menu-after-win");
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoryDayOneWindowTest, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<uint64_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

// The person looks away until the first zombie has reached them and struck, then turns to it,
// gives ground and shoots: one zombie let through does not end day 1.
TEST_F(StoryDayOneWindowTest, APersonWhoLetsAZombieThroughStillWins) {
    Open(1);
    EnterStoryFromTheMenu();
    if (HasFatalFailure()) return;
    PersonPlayer::Settings distracted;
    distracted.distractedUntilHurt = true;
    PersonPlayer person(*play, PersonPlayer::ReadTheScreen(*play), distracted);
    const int startHealth = PlayerHealth();
    bool hurtShot = false;
    const bool over = play->StepUntil(
        [&] {
            person.Act();
            if (!hurtShot && PlayerHealth() < startHealth) {
                hurtShot = true;
                play->Shot("struck-from-behind");
            }
            return LevelOver();
        },
        kDayFrames);
    person.Stop();
    play->Shot("level-over");
    ASSERT_TRUE(hurtShot) << "no zombie ever reached the player";
    ASSERT_TRUE(over) << ZombiesAlive() << " zombies left";
    EXPECT_EQ(LevelStateNow(), VEZID::LevelState::Win) << "the zombie that got through won";
    EXPECT_GT(PlayerHealth(), 0);
}

// Nobody touches the mouse or the keys after entering the level: the zombies reach the player
// and kill them, and the end screen says "Defeat".
TEST_F(StoryDayOneWindowTest, StandingStillTheZombiesWin) {
    Open(1);
    EnterStoryFromTheMenu();
    if (HasFatalFailure()) return;
    const int startHealth = PlayerHealth();
    ASSERT_GT(startHealth, 0);
    ASSERT_TRUE(play->StepUntil([&] { return PlayerHealth() < startHealth || LevelOver(); }, kDayFrames));
    play->Shot("first-hurt");
    ASSERT_TRUE(play->StepUntil([] { return !PlayerAlive() || LevelOver(); }, kDayFrames)) << "the player never died";
    play->Shot("died");
    EXPECT_EQ(play->Text("Health/HealthValue"), "0") << "the HUD does not show the death:\n" << play->Describe();
    ASSERT_TRUE(play->StepUntil([] { return LevelOver(); }, 30 * kSecond)) << "the level did not end after the death";
    EXPECT_EQ(LevelStateNow(), VEZID::LevelState::Lose);
    ExpectEndScreen(CompleteViewModel::kLossTitle);
    play->Shot("defeat");
}

}  // namespace
}  // namespace window_test
