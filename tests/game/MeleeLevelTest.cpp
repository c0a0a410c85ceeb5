// The quick strike in a real level: in Story day 1 with the real zombies, V with the pistol in
// hand swings the knife at a zombie at arm's length until it falls, and the kill is scored
// like a shot's (the strike is made in the player's name).
#include "LevelTestSupport.h"

#include "engine/animation/Skeleton.h"
#include "game/content/PlayerBuilder.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/meleeWeapon.h"

namespace {

using level_test::GameRun;

constexpr float kArmsLength = 1.2f;

// Puts the player where the zombie's head is `kArmsLength` ahead of the eye, along the view.
void StandBefore(engine::Entity& player, engine::Entity& eye, VEZID::ZombieHandler& zombie) {
    engine::Entity* head =
        VEZID::ZombieTemplate::Bones(zombie.GetEntity())[static_cast<size_t>(engine::HumanBone::Head)].Get();
    if (!head || !head->Get<engine::Collider>()) return;
    const glm::vec3 aim = head->Get<engine::Collider>()->Bounds().Center();
    const glm::vec3 eyeAt = aim - eye.GetTransform().Forward() * kArmsLength;
    player.GetTransform().SetPosition(player.GetTransform().Position() + (eyeAt - eye.GetTransform().Position()));
}

TEST(MeleeLevel, VStrikesAZombieAtArmsLengthDeadAndTheKillIsScored) {
    GameRun run(3);
    engine::ScriptedInputSource* input = run.AddInput();
    ASSERT_TRUE(run.Play(Velmora::GamePlayMode::Story, 1));
    run.PassIntro();
    ASSERT_TRUE(run.world.StepUntil([] { return !level_test::LivingZombies().empty(); }, 60 * 60, GameRun::kFrame));
    engine::Ref<VEZID::Agent> zombieRef = level_test::LivingZombies()[0]->RefThis<VEZID::Agent>();
    engine::Entity& player = GameRun::Player()->GetEntity();
    engine::Entity* eye = player.FindChild(PlayerNames::Camera);
    ASSERT_NE(eye, nullptr);
    const int scoreBefore = GameRun::LM()->LevelScore();

    auto zombie = [&] { return dynamic_cast<VEZID::ZombieHandler*>(zombieRef.Get()); };
    int strikes = 0;
    for (int frame = 0; frame < 60 * 8 && zombie() && !zombie()->_deathHandled; ++frame) {
        StandBefore(player, *eye, *zombie());
        // A tap of V every 0.8 s: the knife's swing and the pistol back up.
        if (frame % 48 == 0) {
            input->Press("Melee");
            ++strikes;
        } else if (frame % 48 == 1) {
            input->Release("Melee");
        }
        run.world.Step(GameRun::kFrame);
    }
    ASSERT_TRUE(zombie());
    EXPECT_TRUE(zombie()->_deathHandled) << "strikes: " << strikes;
    EXPECT_LE(strikes, 4);
    EXPECT_GT(GameRun::LM()->LevelScore(), scoreBefore) << "the strike's kill reports to the player";
}

// The bot with its gun emptied has only the knife: the zombies that reach it fall to its
// strikes, and each such kill is scored.
TEST(MeleeLevel, TheBotWithAnEmptyGunKillsByTheKnife) {
    GameRun run(1);
    VEZID::Bot* bot = run.AddBot();
    bot->settings.grenadeGroup = 1000;  // no throws: every kill is the knife's
    ASSERT_TRUE(run.Play(Velmora::GamePlayMode::Story, 1));
    VEZID::PlayerHandler* player = GameRun::Player();
    VEZID::Health* health = player->GetHealth();
    health->settings.m_HealthValue.m_MaxValue = 100000.0f;
    health->SetValue(100000);
    const bool killed = run.world.StepUntil(
        [&] {
            if (WeaponManager* m = player->GetWeaponManager())
                if (VEZID::WeaponHandler* w = m->CurrentWeapon()) {
                    w->settings.m_CurrentAmmo.Set(0.0f);
                    w->settings.m_Ammo.Set(0.0f);
                }
            return GameRun::LM()->LevelKilled() >= 2;
        },
        60 * 180, GameRun::kFrame);
    int swings = 0;
    for (const engine::Ref<VEZID::WeaponHandler>& w : player->GetWeaponManager()->settings.Weapons)
        if (auto* gun = dynamic_cast<VEZID::genericShooter*>(w.Get()); gun && gun->settings.meleeweapon)
            swings = gun->settings.meleeweapon.Get()->Get<VEZID::meleeWeapon>()->Swings();
    EXPECT_TRUE(killed) << "kills: " << GameRun::LM()->LevelKilled() << ", the bot's strikes: " << bot->Strikes()
                        << ", the knife's swings: " << swings;
    EXPECT_GT(GameRun::LM()->LevelScore(), 0);
}

}  // namespace
