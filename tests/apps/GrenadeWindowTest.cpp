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

namespace window_test {
namespace {

std::vector<VEZID::ZombieHandler*> Living() {
    std::vector<VEZID::ZombieHandler*> out;
    if (const VEZID::LevelManager* lm = VEZID::LevelManager::instance())
        for (const engine::Ref<VEZID::Agent>& ref : lm->Agents())
            if (auto* z = dynamic_cast<VEZID::ZombieHandler*>(ref.Get()); z && !z->_deathHandled) out.push_back(z);
    return out;
}

bool KnockedOver(VEZID::ZombieHandler& z) {
    const Morvane::AIZombieStateMachine* m = z.Get<Morvane::AIZombieStateMachine>();
    return z._deathHandled || (m && m->boneControlType() != Morvane::AIBoneControlType::Animated);
}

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
    const engine::Transform& eye = player->Get<VEZID::VEZIDController>()->GetCamera()->GetTransform();
    glm::vec3 ahead = eye.Forward();
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    const glm::vec3 side(ahead.z, 0.0f, -ahead.x);
    const glm::vec3 base = player->GetTransform().Position() + ahead * 9.0f;
    std::vector<VEZID::ZombieHandler*> group = Living();
    group.resize(3);
    const float offsets[] = {-0.8f, 0.0f, 0.8f};
    for (size_t i = 0; i < group.size(); ++i) {
        const glm::vec3 at = base + side * offsets[i];
        if (engine::NavAgent* agent = group[i]->Get<engine::NavAgent>()) agent->Teleport(at);
        group[i]->GetTransform().SetPosition(at);
    }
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
