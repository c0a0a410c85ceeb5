// A grenade as a person throws one, in the window: Story day 1 entered from the main menu,
// three of the day's zombies gathered ahead, G pressed and let go through SDL's event queue;
// the HUD's grenade count drops by one, the blast shows on the screen (its picture is kept as
// "blast") and the zombies are knocked over.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/render/Camera.h"
#include "game/ai/AIZombieStateMachine.h"
#include "game/enemies/ZombieHandler.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerHandler.h"
#include "game/player/VEZIDController.h"
#include "game/weapons/WeaponHud.h"
#include "game/weapons/explosionForce.h"
#include "tests/apps/GameReads.h"
#include "tests/apps/MenuSteps.h"
#include "tests/apps/WindowPlay.h"
#include "tests/support/game/ZombieReads.h"

namespace window_test {
namespace {

using test_support::KnockedOver;
std::vector<VEZID::ZombieHandler*> Living() { return test_support::LivingZombies(); }

TEST(GrenadeWindowTest, GThrowsAGrenadeThatBlastsAZombieGroupOverAndTheHudCountsOneLess) {
    ShotFolder folder;
    WindowPlay::Options options;
    options.seed = 2;
    options.width = 800;
    options.height = 450;
    WindowPlay play(folder.Path(), options);
    ASSERT_TRUE(play.Ok()) << play.Error();
    std::string why;
    ASSERT_TRUE(EnterStoryFromTheMenu(play, why)) << why;
    ASSERT_TRUE(play.StepUntil([] { return Living().size() >= 3 && WeaponReady(); }, 60 * kSecond))
        << "the day's zombies did not come";

    VEZID::PlayerHandler* player = VEZID::PlayerHandler::Current();
    ASSERT_NE(player, nullptr);
    std::vector<VEZID::ZombieHandler*> group = Living();
    group.resize(3);
    test_support::GatherAhead(*player, group, 9.0f, 0.8f);
    play.Step(2);

    const std::string count = std::string(WeaponHudNames::Panel) + "/" + WeaponHudNames::Grenades;
    const std::string before = play.Text(count);
    ASSERT_FALSE(before.empty()) << "no grenade count on the HUD:\n" << play.Describe();
    play.TapKey(SDL_SCANCODE_G);
    play.Step(2);
    EXPECT_EQ(play.Text(count), std::to_string(std::stoi(before) - 1)) << "the HUD counts the thrown grenade";
    play.Step(16);
    play.Shot("throwing");  // the hand up with the grenade, the gun lowered
    play.Step(14);
    play.Shot("released");

    ASSERT_TRUE(play.StepUntil([&] { return play.World().FindComponent<explosionForce>() != nullptr; }, 4 * kSecond))
        << "no blast";
    play.Step(4);
    const auto shot = play.Shot("blast");
    EXPECT_TRUE(std::filesystem::exists(shot));
    play.Step(kSecond / 2);
    int over = 0;
    for (VEZID::ZombieHandler* z : group) over += KnockedOver(*z) ? 1 : 0;
    EXPECT_GE(over, 2) << "the blast knocked the group over";
    play.Shot("after");
}

}  // namespace
}  // namespace window_test
