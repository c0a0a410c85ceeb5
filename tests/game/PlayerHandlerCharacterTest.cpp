// The player character as the level builds it (through the splash, the menu's play and the
// level scene): hit feedback amounts, the pain sound's spacing, the noise radius, pick-ups by
// type, kill credits, the death and the restart (weapon away and back, parts off and on), the
// held "Change" button, the weapon bar's message, the pause by screen state, the coin cap, and
// the HUD's coin read-out.
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "tests/support/engine/TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/storage/PurchaseLedger.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/ai/AISoundEmitter.h"
#include "game/audio/AudioCollection.h"
#include "game/content/PlayerBuilder.h"
#include "game/content/SceneBuilders.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/GameUIManager.h"
#include "game/core/Input.h"
#include "game/core/ItemType.h"
#include "game/core/MobileInput.h"
#include "game/damage/Health.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerUIHandler.h"
#include "game/player/VEZIDController.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponHandler.h"
#include "game/weapons/WeaponManager.h"

namespace {

using Velmora::GameManager;
using Velmora::GamePlayMode;
using VEZID::LevelManager;
using VEZID::LevelState;
using VEZID::PlayerHandler;

// Sixty steps of this length make one second of world time, so the frame counts below and
// StepSeconds agree: 120 steps are two seconds.
constexpr float kFrame = 1.0f / 60.0f;

// The clip runs at 1000 samples a second, so ClipOf(1.0) makes 1000 samples and lasts one second.
// Its length is what the pain test measures; the constant level of 0.25 plays no part in the
// checks.
engine::AudioClipPtr ClipOf(double seconds) {
    const int samples = static_cast<int>(seconds * 1000.0);
    return engine::AudioClip::FromFloat("pain", 1000, std::vector<float>(static_cast<size_t>(samples), 0.25f));
}

// Story day 1 of the whole game with the real zombies, the controls in the test's hands.
class PlayerCharacterTest : public ::testing::Test, public level_test::GameRun {
protected:
    // The input is added at construction, before any test body runs, so the controls are already
    // there when Play builds the level.
    PlayerCharacterTest() : GameRun(3) { AddInput(); }

    // Into Story day 1 and past its intro; `rifle` buys the rifle first so two weapons are owned.
    PlayerHandler* Play(bool rifle = false) {
        // The rifle goes into the ledger before the level starts, because the tests that ask for
        // it expect two weapons in the inventory as soon as Play returns. The product is defined
        // before it is bought, and its price of 0 coins keeps the purchase from depending on the
        // balance.
        if (rifle) {
            engine::Product p;
            p.id = "assault_rifle";
            p.group = "Armory";
            p.prices = engine::Product::Coins(0);
            services.Ledger().DefineProduct(p);
            services.Ledger().PurchaseWithCoins("assault_rifle");
        }
        // A level that did not start gives a null player, so each test asserts on the result
        // before using it.
        if (!GameRun::Play(GamePlayMode::Story, 1)) return nullptr;
        PassIntro();
        return VEZID::PlayerHandler::Current();
    }
};

}  // namespace

// The expected rows follow minimum = (100 - health) / 200 and amount = minimum + 0.3. Health 40
// gives 60 / 200 = 0.3 and 0.6; health 10 gives 90 / 200 = 0.45 and 0.75. Full health still gives
// an amount of 0.3.
TEST(PlayerBloodTest, ScreenBloodAmountsByHealth) {
    struct Case {
        float health, minimum, amount;
    };
    for (const Case& c : {Case{100.0f, 0.0f, 0.3f}, Case{40.0f, 0.3f, 0.6f}, Case{0.0f, 0.5f, 0.8f}, Case{80.0f, 0.1f, 0.4f},
                          Case{10.0f, 0.45f, 0.75f}}) {
        const VEZID::ScreenBloodAmounts b = PlayerHandler::BloodAmountsFor(c.health);
        EXPECT_NEAR(b.minBloodAmount, c.minimum, 1e-5f) << "health " << c.health;
        EXPECT_NEAR(b.bloodAmount, c.amount, 1e-5f) << "health " << c.health;
    }
}

TEST(PlayerNoiseTest, NoiseRadiusGrowsWithTheLostHealth) {
    // A handler with no entity and no world is enough here, since the radius comes from the health
    // passed in and _walkRadius alone. With a walk radius of 5 the lost health takes over once
    // more than 30 points are gone, as 30 / 6 = 5; at zero health the radius is about 16.7.
    PlayerHandler p;
    p.settings._walkRadius = 5.0f;
    EXPECT_FLOAT_EQ(p.NoiseRadiusFor(40.0f), 10.0f);   // max(5, 60 / 6)
    EXPECT_FLOAT_EQ(p.NoiseRadiusFor(100.0f), 5.0f);
    EXPECT_FLOAT_EQ(p.NoiseRadiusFor(80.0f), 5.0f);    // 20 / 6 is under the walk
    EXPECT_FLOAT_EQ(p.NoiseRadiusFor(0.0f), 100.0f / 6.0f);
}

TEST_F(PlayerCharacterTest, TheBuiltPlayerCarriesItsPartsAndItsHurtNoiseCarriesFarther) {
    PlayerHandler* p = Play();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->Inventory(), nullptr);
    ASSERT_NE(p->GetWeaponManager(), nullptr);
    EXPECT_NE(p->GetWeaponManager()->CurrentWeapon(), nullptr) << "the level's start drew a weapon";
    AISoundEmitter* emitter = p->GetEntity().FindInChildren<AISoundEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetEntity().Tag(), "AI Sound Emitter");
    // The emitter gets its radius while frames run, so some pass before the unhurt value is read.
    world.StepFrames(5, kFrame);
    EXPECT_FLOAT_EQ(emitter->targetRadius(), PlayerBody::kWalkNoiseRadius);

    // 60 points lost give 60 / 6 = 10, which has to beat the walking radius for the last check to
    // hold. The health stays at 40 for the blood check further down.
    p->GetHealth()->SetValue(40);
    world.StepFrames(2, kFrame);
    EXPECT_FLOAT_EQ(emitter->targetRadius(), 10.0f);

    // A hit records its screen blood and plays the blood particles where the blow came from.
    engine::Entity* hand = world.CreateEntity("Hand");
    hand->GetTransform().SetPosition(glm::vec3(0.5f, 1.2f, 0.5f));
    // A damage of 0 leaves the health at 40, so the recorded amounts are those of the health 40
    // row in the blood table: 0.3 and 0.6.
    p->TakeDamage(hand->RefThis(), 0.0f, false, false);
    EXPECT_NEAR(p->LastBlood().minBloodAmount, 0.3f, 1e-5f);
    EXPECT_NEAR(p->LastBlood().bloodAmount, 0.6f, 1e-5f);
    ASSERT_NE(p->BloodParticles(), nullptr);
    EXPECT_NEAR(glm::distance(p->BloodParticles()->GetEntity().GetTransform().Position(), glm::vec3(0.5f, 1.2f, 0.5f)),
                0.0f, 1e-4f);
}

// The damage is a rate per second: 20 for one second of contact at any frame rate.
TEST_F(PlayerCharacterTest, DamageRateOverOneSecondAtAnyFrameRate) {
    PlayerHandler* p = Play();
    ASSERT_NE(p, nullptr);
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        // Each frame rate starts again from full health; without the restart the second pass would
        // begin at about 80 and end near 60.
        p->Restart();
        // Adding 0.5 rounds to the nearest whole frame, so a quotient just under 30 does not get
        // cut to 29 and lose a frame of damage.
        const int frames = static_cast<int>(1.0f / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // The step comes first so that the damage call is scaled by this pass's frame time and
            // not by the one before. At 1/60 each call takes 20 / 60, about 0.33, and 60 calls add
            // up to 20.
            world.Step(dt);
            p->TakeDamage({}, 20.0f, false, false);
        }
        // The tolerance of one point leaves room for rounding over up to 144 small hits.
        EXPECT_NEAR(p->GetHealth()->Value(), 80, 1) << "dt " << dt;
    }
}

TEST_F(PlayerCharacterTest, TwoHitsInsideThePainClipGiveOnePainSound) {
    PlayerHandler* p = Play();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->settings._painSounds, nullptr) << "the level gives the player its pain sounds";
    // The collection is copied before its banks are replaced, so the one the level handed out
    // keeps its own clips. With a single one-second clip left, whichever clip is picked gives the
    // same known length.
    auto pain = std::make_shared<Morvane::AudioCollection>(*p->settings._painSounds);
    pain->_audioClipBanks = {Morvane::ClipBank{{ClipOf(1.0)}}};
    p->settings._painSounds = pain;

    // The next allowed time is the moment of the hit plus the clip's length, so the time is read
    // just before the hit with no step in between.
    const float first = world.GetTime().TimeSinceStart();
    p->TakeDamage({}, 1.0f, false, true);
    EXPECT_NEAR(p->NextPainSoundTime(), first + 1.0f, 1e-4f);
    // The second hit lands about 0.2 s into the one-second clip; an unchanged next time shows that
    // it neither started a sound nor pushed the limit back.
    world.StepSeconds(0.2f, kFrame);
    p->TakeDamage({}, 1.0f, false, true);
    EXPECT_NEAR(p->NextPainSoundTime(), first + 1.0f, 1e-4f) << "the second hit started no pain sound";
    // The third hit comes about 1.2 s after the first, past the end of the clip, so the spacing is
    // counted afresh from this hit.
    world.StepSeconds(1.0f, kFrame);
    const float third = world.GetTime().TimeSinceStart();
    p->TakeDamage({}, 1.0f, false, true);
    EXPECT_NEAR(p->NextPainSoundTime(), third + 1.0f, 1e-4f) << "after the clip a new one starts";
}

TEST_F(PlayerCharacterTest, PickUpsByType) {
    PlayerHandler* p = Play();
    ASSERT_NE(p, nullptr);
    VEZID::PlayerInventory* inv = p->Inventory();
    // Starting at 50 leaves room for the whole 20 points, so the result of 70 is not cut off at
    // full health.
    p->GetHealth()->SetValue(50);
    // Coins and rounds are compared with what the player holds at this point, because the started
    // level decides those amounts.
    const int coins = services.Ledger().GetFunds(engine::PurchaseLedger::kCoins);
    const int rounds = inv->GetWeaponAmmo("ammo_pistol");

    // The arguments are the item type, the amount and a name, and only the ammo pick-up needs the
    // name. The amount is passed as a float even where the result is a whole number.
    EXPECT_TRUE(p->Dispatch("OnPickUp", {ItemType::Hp, 20.0f, std::string()}));
    EXPECT_EQ(p->GetHealth()->Value(), 70);
    EXPECT_TRUE(p->Dispatch("OnPickUp", {ItemType::Gold, 15.0f, std::string()}));
    EXPECT_EQ(services.Ledger().GetFunds(engine::PurchaseLedger::kCoins), coins + 15);
    EXPECT_TRUE(p->Dispatch("OnPickUp", {ItemType::RandomBullets, 24.0f, std::string("ammo_pistol")}));
    EXPECT_EQ(inv->GetWeaponAmmo("ammo_pistol"), rounds + 24);

    // Power: nothing at all.
    EXPECT_TRUE(p->Dispatch("OnPickUp", {ItemType::Power, 50.0f, std::string("ammo_pistol")}));
    // The call was accepted, yet health, coins and rounds all keep their earlier values. The ammo
    // name and the amount of 50 were passed on purpose, so a Power item handled as health or ammo
    // would show up here.
    EXPECT_EQ(p->GetHealth()->Value(), 70);
    EXPECT_EQ(services.Ledger().GetFunds(engine::PurchaseLedger::kCoins), coins + 15);
    EXPECT_EQ(inv->GetWeaponAmmo("ammo_pistol"), rounds + 24);
}

// A balance far above anything a player earns still goes up with a coin pick-up: the player's
// coin value never clamps what it writes back to the ledger.
TEST_F(PlayerCharacterTest, ACoinPickUpNeverLowersALargeBalance) {
    // The balance is set before the level is built, so the player starts out with the large value
    // instead of meeting it later.
    services.Ledger().SetFunds(engine::PurchaseLedger::kCoins, 5000000);
    PlayerHandler* p = Play();
    ASSERT_NE(p, nullptr);
    // The balance is read again after the start, so the check rests on the 10 coins of the pick-up
    // alone.
    const int before = services.Ledger().GetFunds(engine::PurchaseLedger::kCoins);
    ASSERT_GE(before, 5000000);
    p->OnPickUp(ItemType::Gold, 10.0f, {});
    EXPECT_EQ(services.Ledger().GetFunds(engine::PurchaseLedger::kCoins), before + 10);
}

TEST_F(PlayerCharacterTest, KillCreditsScoreForTheLevel) {
    PlayerHandler* p = Play();
    ASSERT_NE(p, nullptr);
    // The second argument is the score and each call counts as one kill: 15 + 10 = 25 points and 2
    // kills. The first arguments, 2 and 1, enter neither total.
    EXPECT_TRUE(p->Dispatch("OnEnemyKilled", {2, 15}));
    EXPECT_TRUE(p->Dispatch("OnEnemyKilled", {1, 10}));
    EXPECT_EQ(LevelManager::instance()->LevelScore(), 25);
    EXPECT_EQ(LevelManager::instance()->LevelKilled(), 2);
}

TEST_F(PlayerCharacterTest, DeathPutsTheWeaponAwayAndSilencesTheBodyRestartBringsThemBack) {
    PlayerHandler* p = Play();
    ASSERT_NE(p, nullptr);
    WeaponManager* manager = p->GetWeaponManager();
    // A second of play lets the starting weapon come into the hand, so that its absence after the
    // death means something.
    world.StepSeconds(1.0f, kFrame);
    ASSERT_NE(manager->CurrentWeapon(), nullptr);
    engine::Entity* zone = p->GetEntity().FindChild(PlayerNames::MeleeZone);
    engine::Entity* noise = p->GetEntity().FindChild(PlayerNames::SoundEmitter);
    ASSERT_TRUE(zone && noise);

    p->GetHealth()->SetValue(0);
    // This second covers both the death itself and the time the weapon takes to be put away. It
    // also stays well inside the 3 s before the level is told.
    world.StepSeconds(1.0f, kFrame);
    EXPECT_TRUE(p->IsDead());
    EXPECT_FALSE(p->Get<engine::Collider>()->Enabled());
    EXPECT_FALSE(zone->IsActive());
    EXPECT_FALSE(noise->IsActive());
    EXPECT_FALSE(manager->CurrentWeapon()->IsInHand());
    // Hits and weapon choices on a dead player change nothing.
    p->TakeDamage({}, 50.0f, true, true);
    EXPECT_EQ(p->GetHealth()->Value(), 0);

    // Restarted within the 3 s: the death report of the life that ended never comes.
    GameManager::instance()->RestartLevel();
    world.StepSeconds(5.0f, kFrame);
    EXPECT_NE(LevelManager::instance()->GetLevelState(), LevelState::Lose);
    // The player is looked up again after the level restart; the earlier pointer is not used for
    // the checks that follow.
    PlayerHandler* again = VEZID::PlayerHandler::Current();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());

    // Restarting the same player: alive, parts on, weapon back in hand.
    p = again;
    p->GetHealth()->SetValue(0);
    world.StepSeconds(0.5f, kFrame);
    ASSERT_TRUE(p->IsDead());
    // This is the player's own restart, not the level's, and it has to undo the death by itself:
    // health, collider, both child parts and the weapon. It comes 0.5 s after the death, with the
    // report still pending.
    p->Restart();
    world.StepSeconds(1.0f, kFrame);
    EXPECT_FALSE(p->IsDead());
    EXPECT_EQ(p->GetHealth()->Value(), 100);
    EXPECT_TRUE(p->Get<engine::Collider>()->Enabled());
    EXPECT_TRUE(p->GetEntity().FindChild(PlayerNames::MeleeZone)->IsActive());
    EXPECT_TRUE(p->GetEntity().FindChild(PlayerNames::SoundEmitter)->IsActive());
    ASSERT_NE(p->GetWeaponManager()->CurrentWeapon(), nullptr);
    EXPECT_TRUE(p->GetWeaponManager()->CurrentWeapon()->IsInHand());
    // With the 0.5 s and 1 s before it, this goes 5.5 s past the second death, well beyond the 3 s
    // mark, so a report that was not cancelled would have lost the level by now.
    world.StepSeconds(4.0f, kFrame);
    EXPECT_NE(LevelManager::instance()->GetLevelState(), LevelState::Lose);
}

TEST_F(PlayerCharacterTest, DeathWithoutARestartLosesTheLevelThreeSecondsLater) {
    PlayerHandler* p = Play();
    ASSERT_NE(p, nullptr);
    p->GetHealth()->SetValue(0);
    // The two waits stand on either side of the 3 s mark: nothing at 2.8 s, lost by 3.2 s.
    world.StepSeconds(2.8f, kFrame);
    EXPECT_NE(LevelManager::instance()->GetLevelState(), LevelState::Lose);
    world.StepSeconds(0.4f, kFrame);
    EXPECT_EQ(LevelManager::instance()->GetLevelState(), LevelState::Lose);
}

// Holding "Change" for two seconds changes the weapon at most once per half second.
TEST_F(PlayerCharacterTest, HeldChangeSwitchesAtMostEveryHalfSecond) {
    PlayerHandler* p = Play(true);
    ASSERT_NE(p, nullptr);
    // With one weapon the index could never change and the count below would fail for the wrong
    // reason.
    ASSERT_EQ(p->Inventory()->Weapons.size(), 2u);
    std::vector<float> changes;
    int last = p->Inventory()->GetActiveIndex();
    input->Press("Change");
    for (int i = 0; i < 120; ++i) {
        world.Step(kFrame);
        // The index is compared after every step, so each change is timed to the frame in which it
        // happened.
        const int now = p->Inventory()->GetActiveIndex();
        if (now != last) changes.push_back(world.GetTime().TimeSinceStart());
        last = now;
    }
    input->Release("Change");
    // Changes half a second apart over two seconds give four at most, near 0, 0.5, 1.0 and 1.5 s.
    // Three are accepted because a late first change or frame rounding can push the last one out
    // of the window.
    EXPECT_GE(changes.size(), 3u);
    EXPECT_LE(changes.size(), 4u);
    // The small allowance is for float error in the summed frame times.
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_GE(changes[i] - changes[i - 1], 0.5f - 1e-4f);
}

TEST_F(PlayerCharacterTest, TheWeaponBarsMessageSelectsUnlessDead) {
    PlayerHandler* p = Play(true);
    ASSERT_NE(p, nullptr);
    const int start = p->Inventory()->GetActiveIndex();
    // The test takes whichever slot is not active, so it does not depend on which weapon the level
    // draws first.
    const int other = start == 0 ? 1 : 0;
    world.Hub().Send(PlayerHandler::kPlayerMessage, PlayerHandler::kWeaponSelectFilter, engine::Value(other));
    world.StepSeconds(1.0f, kFrame);
    EXPECT_EQ(p->Inventory()->GetActiveIndex(), other);

    p->GetHealth()->SetValue(0);
    // One frame lets the death take effect before the message is sent. The active index stays
    // where it was even though the player is dead, which is why the last check still expects the
    // other slot.
    world.Step(kFrame);
    world.Hub().Send(PlayerHandler::kPlayerMessage, PlayerHandler::kWeaponSelectFilter, engine::Value(start));
    world.StepSeconds(1.0f, kFrame);
    EXPECT_EQ(p->Inventory()->GetActiveIndex(), other) << "a dead player's choice is ignored";
}

TEST_F(PlayerCharacterTest, TheScreenStatePausesAndResumesTheController) {
    PlayerHandler* p = Play();
    ASSERT_NE(p, nullptr);
    VEZID::VEZIDController* controller = p->Get<VEZID::VEZIDController>();
    Velmora::GameUIManager* ui = Velmora::GameUIManager::instance();
    ASSERT_TRUE(controller && ui);
    EXPECT_FALSE(controller->IsPaused());
    ui->OnPauseButton();
    // The buttons change the screen state and the controller is checked a frame later, once that
    // state has had time to reach it.
    world.Step(kFrame);
    EXPECT_TRUE(controller->IsPaused());
    ui->OnResumeButton();
    world.Step(kFrame);
    EXPECT_FALSE(controller->IsPaused());
}

TEST_F(PlayerCharacterTest, TheHudShowsTheCoinsOnPlayAndFadesOutOtherwise) {
    ASSERT_NE(Play(), nullptr);
    engine::Entity* canvas = &engine::UiTree::CreateCanvas(world, "PlayerHud", glm::vec2(1920.0f, 1080.0f), 0)->GetEntity();
    canvas->Add<engine::CanvasGroup>();
    engine::Text* funds = engine::UiTree::Create<engine::Text>(world, "Funds", canvas);
    PlayerUIHandler* hud = canvas->Add<PlayerUIHandler>();
    // The text is handed over before the first step, so the read-out has its target when the
    // handler starts to run.
    hud->settings.fundsText = funds->RefThis<engine::Text>();
    world.Step(kFrame);
    // The coins change after the HUD has started, so the text must follow the ledger and not only
    // show the balance it began with.
    services.Ledger().IncreaseFunds(engine::PurchaseLedger::kCoins, 42);
    const int coins = services.Ledger().GetFunds(engine::PurchaseLedger::kCoins);

    Velmora::GameUIManager* ui = Velmora::GameUIManager::instance();
    ui->OnPauseButton();
    // The pause stops game time, so the fade to 0 has to finish within this second on real time.
    world.StepSeconds(1.0f, kFrame);
    EXPECT_LE(hud->Alpha(), 0.0f);
    ui->OnResumeButton();
    world.StepSeconds(1.0f, kFrame);
    EXPECT_EQ(funds->GetText(), std::to_string(coins));
    EXPECT_GT(hud->Alpha(), 0.0f);
}
