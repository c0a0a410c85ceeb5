// The knife in the window, struck the way a person strikes: V pushed through SDL's own event
// queue with the pistol in hand and a zombie of Story day 1 at arm's length. The pistol dips,
// the knife swings across the view (a screenshot of the swing is taken to be looked at), and
// the strikes kill the zombie for the player's score.
#include "WindowPlaySupport.h"

#include <gtest/gtest.h>

#include <string>

#include "LevelTestSupport.h"
#include "engine/render/Camera.h"
#include "game/damage/Health.h"
#include "game/weapons/MeleeArm.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/genericShooter.h"

namespace {

using engine::Key;
using window_test::WindowGame;

constexpr float kArmsLength = 1.2f;
constexpr int kStrikeFrames = 48;  // a tap of V every 0.8 s

VEZID::PlayerHandler* Player() { return VEZID::PlayerHandler::Current(); }

// The player where the zombie's head is an arm's length ahead of the eye, along the view.
void StandBefore(VEZID::ZombieHandler& zombie) {
    engine::Entity& player = Player()->GetEntity();
    engine::Entity& eye = player.FindInChildren<engine::Camera>()->GetEntity();
    engine::Entity* head =
        VEZID::ZombieTemplate::Bones(zombie.GetEntity())[static_cast<size_t>(engine::HumanBone::Head)].Get();
    if (!head || !head->Get<engine::Collider>()) return;
    const glm::vec3 eyeAt = head->Get<engine::Collider>()->Bounds().Center() - eye.GetTransform().Forward() * kArmsLength;
    player.GetTransform().SetPosition(player.GetTransform().Position() + (eyeAt - eye.GetTransform().Position()));
}

TEST(WindowMeleeTest, VSwingsTheKnifeAndKillsAZombieAtArmsLength) {
    WindowGame g;
    {
        std::string why;
        if (!g.Open(why)) GTEST_SKIP() << "no window: " << why;
    }
    ASSERT_TRUE(g.Boot());
    ASSERT_TRUE(g.PlayStory(1));
    WeaponManager* weapons = Player()->GetWeaponManager();
    ASSERT_TRUE(g.FramesUntil([&] { return weapons->CurrentWeapon() && !weapons->IsSwitching(); }, 120));
    ASSERT_TRUE(g.FramesUntil([] { return !level_test::LivingZombies().empty(); }, 60 * 60));
    engine::Ref<VEZID::Agent> ref = level_test::LivingZombies()[0]->RefThis<VEZID::Agent>();
    auto zombie = [&] { return dynamic_cast<VEZID::ZombieHandler*>(ref.Get()); };
    auto* gun = dynamic_cast<VEZID::genericShooter*>(weapons->CurrentWeapon());
    ASSERT_NE(gun, nullptr);
    engine::Entity* arm = gun->settings.meleeweapon.Get();
    ASSERT_NE(arm, nullptr);
    const float magazine = gun->WeaponHandler::settings.m_CurrentAmmo.Value();
    const int scoreBefore = VEZID::LevelManager::instance()->LevelScore();

    // The first strike, looked at in the middle of its swing.
    StandBefore(*zombie());
    g.PressKey(Key::V);
    g.Frames();
    g.ReleaseKey(Key::V);
    EXPECT_TRUE(arm->IsActive()) << "V brought the knife up";
    for (int i = 0; i < 8; ++i) {
        StandBefore(*zombie());
        g.Frames();
    }
    EXPECT_TRUE(gun->IsRetracted()) << "the pistol dips for the strike";
    EXPECT_FALSE(g.Screenshot("melee-swing").empty());

    int strikes = 1;
    for (int frame = 0; frame < 60 * 8 && zombie() && !zombie()->_deathHandled; ++frame) {
        if (VEZID::Health* h = Player()->GetHealth()) h->SetValue(100.0f);
        StandBefore(*zombie());
        if (frame % kStrikeFrames == kStrikeFrames - 1) {
            g.PressKey(Key::V);
            ++strikes;
        } else if (frame % kStrikeFrames == 0) {
            g.ReleaseKey(Key::V);
        }
        g.Frames();
    }
    g.ReleaseKey(Key::V);
    ASSERT_TRUE(zombie());
    EXPECT_TRUE(zombie()->_deathHandled) << "strikes: " << strikes;
    EXPECT_GT(VEZID::LevelManager::instance()->LevelScore(), scoreBefore);
    EXPECT_FLOAT_EQ(gun->WeaponHandler::settings.m_CurrentAmmo.Value(), magazine) << "the knife fires no round";
    EXPECT_TRUE(g.FramesUntil([&] { return !arm->IsActive() && !gun->IsRetracted(); }, 60));
}

}  // namespace
