// The hurt and death feedback in the whole game, as the level builds it: a zombie's strike
// flashes the screen and bloodies the view by the health it leaves, a strike from behind shows
// its side, shots and pick-ups float their numbers, and a death shows the body from outside
// until the failure screen, with first person back on restart.
#include "LevelTestSupport.h"

#include <glm/geometric.hpp>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/content/DamageFeedbackBuilder.h"
#include "game/core/ItemType.h"
#include "game/damage/CameraBloodEffect.h"
#include "game/damage/DamagePopup.h"
#include "game/damage/HitDirectionIndicator.h"
#include "game/damage/KillCam.h"
#include "game/damage/PainFader.h"
#include "game/level/LootItem.h"
#include "game/level/LootManager.h"

namespace {

using namespace level_test;
constexpr float kFrame = GameRun::kFrame;
constexpr int kFrameCap = GameRun::kFrameCap;

class DamageFeedbackLevelTest : public ::testing::Test, public GameRun {
protected:
    static engine::Entity* Screen() {
        VEZID::PlayerHandler* p = Player();
        return p ? p->GetWorld().FindTagged("PainFade") : nullptr;
    }
    CameraBloodEffect* Blood() { return Player()->settings._cameraBloodEffect.Get(); }
    PainFader* Pain() {
        std::vector<PainFader*> all;
        world.FindComponents(all);
        return all.empty() ? nullptr : all.front();
    }
    HitDirectionIndicator* Marks() {
        std::vector<HitDirectionIndicator*> all;
        world.FindComponents(all);
        return all.empty() ? nullptr : all.front();
    }
    std::vector<DamagePopup*> Popups() {
        std::vector<DamagePopup*> all;
        world.FindComponents(all);
        return all;
    }
    std::string HealthShown() {
        std::vector<engine::Entity*> all;
        world.GetAllEntities(all);
        for (engine::Entity* e : all)
            if (e->Name() == "HealthValue") return e->Get<engine::Text>()->GetText();
        return {};
    }
};

// The standing player is struck by the day's zombies: each strike flashes the screen red, and
// the blood overlay keeps the floor the health left (half the share lost) and flares above it.
TEST_F(DamageFeedbackLevelTest, AZombiesStrikeFlashesTheScreenAndTheBloodFollowsHealth) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    PassIntro();
    ASSERT_NE(Blood(), nullptr);
    ASSERT_NE(Pain(), nullptr);
    engine::Image* flash = Screen() ? Screen()->Get<engine::Image>() : nullptr;
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->Enabled()) << "no flash before a hit";
    EXPECT_EQ(Blood()->bloodAmount(), 0.0f);

    VEZID::Health* health = Player()->GetHealth();
    int checked = 0;
    int last = health->Value();
    ASSERT_TRUE(world.StepUntil(
        [&] {
            if (health->Value() == last) return false;
            last = health->Value();
            const float h = health->settings.m_HealthValue.m_Value;
            const VEZID::ScreenBloodAmounts want = VEZID::PlayerHandler::BloodAmountsFor(h);
            EXPECT_NEAR(Blood()->minBloodAmount(), want.minBloodAmount, 1e-4f) << "health " << h;
            EXPECT_GE(Blood()->bloodAmount(), Blood()->minBloodAmount());
            EXPECT_LE(Blood()->bloodAmount(), want.bloodAmount + 1e-4f);
            EXPECT_TRUE(flash->Enabled()) << "health " << h;
            EXPECT_TRUE(Pain()->IsDamaged());
            EXPECT_EQ(HealthShown(), std::to_string(health->Value()));
            return ++checked >= 5 || !Player()->IsAlive();
        },
        kFrameCap, kFrame));
    EXPECT_GE(checked, 5);
    // The pass on the camera draws the same amount.
    world.Step(kFrame);
    EXPECT_NEAR(Blood()->GetMaterial()->GetFloat("_BloodAmount"), Blood()->bloodAmount(), 1e-6f);
    EXPECT_EQ(Blood()->GetMaterial()->GetFloat("_Skip"), 0.0f);
}

// A strike from behind, out of sight, lights the marks on that side; one from ahead does not.
TEST_F(DamageFeedbackLevelTest, AStrikeFromOutOfSightShowsItsSide) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    PassIntro();
    HitDirectionIndicator* marks = Marks();
    ASSERT_NE(marks, nullptr);
    const engine::Transform& body = Player()->GetTransform();
    engine::Entity* attacker = world.CreateEntity("Attacker");
    struct Case {
        glm::vec3 local;
        bool shown;
        float angle;
    };
    const Case cases[] = {{{0.0f, 0.0f, 1.2f}, false, 0.0f},
                          {{0.0f, 0.0f, -1.2f}, true, 180.0f},
                          {{-1.2f, 0.0f, 0.0f}, true, -90.0f}};
    for (const Case& c : cases) {
        world.StepSeconds(2.0f, kFrame);
        ASSERT_FALSE(marks->IsShowing());
        attacker->GetTransform().SetPosition(body.ToWorld(c.local));
        Player()->TakeDamage(attacker->RefThis(), 1.0f, false, false);
        world.Step(kFrame);
        EXPECT_EQ(marks->IsShowing(), c.shown);
        if (c.shown) {
            EXPECT_NEAR(std::remainder(marks->Angle() - c.angle, 360.0f), 0.0f, 8.0f);
        }
    }
}

// Shots float the damage they dealt over the zombie; a pick-up floats its amount in red.
TEST_F(DamageFeedbackLevelTest, ShotsAndPickUpsFloatTheirNumbers) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    ASSERT_TRUE(world.StepUntil([] { return !LivingZombies().empty(); }, kFrameCap, kFrame));
    world.StepFrames(30, kFrame);
    VEZID::ZombieHandler* zombie = LivingZombies().front();
    ASSERT_TRUE(HeadShot(world, *zombie, Player(), 40.0f));
    std::vector<DamagePopup*> popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->GetEntity().Get<engine::WorldText>()->GetText(), "40");
    EXPECT_EQ(popups[0]->TextColor(), glm::vec4(1.0f));
    EXPECT_LT(glm::distance(popups[0]->GetTransform().Position(), zombie->GetTransform().Position()), 2.0f);
    world.StepSeconds(1.0f, kFrame);
    EXPECT_TRUE(Popups().empty()) << "gone within a second";

    engine::Entity* enemy = world.CreateEntity("Dropper");
    enemy->GetTransform().SetPosition(Player()->GetTransform().Position() + glm::vec3(0.0f, 0.0f, 3.0f));
    engine::Entity* drop = enemy->Add<LootManager>()->SpawnItem(ItemType::Gold);
    ASSERT_NE(drop, nullptr);
    world.Step(kFrame);
    engine::CastHit hit;
    ASSERT_TRUE(drop->Get<LootItem>()->Dispatch(
        "OnHit", {engine::Value(static_cast<Dispatcher*>(Player())), engine::Value(30.0f),
                  engine::Value(glm::vec3(0.0f)), engine::Value::Ptr(&hit), engine::Value(glm::vec3(0.0f)),
                  engine::Value(glm::quat(1, 0, 0, 0)), engine::Value(glm::vec3(0, 0, 1))}));
    popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    const int value = static_cast<int>(drop->Get<LootItem>()->settings.itemValue);
    EXPECT_EQ(popups[0]->GetEntity().Get<engine::WorldText>()->GetText(), "+" + std::to_string(value));
    EXPECT_EQ(popups[0]->TextColor(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

// Death: the first-person view goes, the kill camera shows the player's body lying where the
// player fell, the failure screen follows; a restart brings first person back, clean.
TEST_F(DamageFeedbackLevelTest, ADeathShowsTheBodyFromOutsideAndARestartBringsFirstPersonBack) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    PassIntro();
    VEZID::KillCam* kill = Player()->Get<VEZID::KillCam>();
    ASSERT_NE(kill, nullptr);
    engine::Camera* fps = kill->settings.fpsCamera.Get();
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(engine::Camera::Main(world), fps);
    engine::Entity* body = kill->BodyModel();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsActive());
    const glm::vec3 feet = Player()->GetTransform().Position();

    // A restart while alive leaves the body at the player's feet.
    Player()->Restart();
    EXPECT_EQ(body->GetTransform().Position(), feet);

    Player()->TakeDamage({}, 10.0f, false, false);
    Player()->GetHealth()->SetValue(0);
    world.Step(kFrame);
    ASSERT_TRUE(Player()->IsDead());
    EXPECT_TRUE(kill->InDeathView());
    EXPECT_FALSE(fps->Enabled());
    EXPECT_TRUE(body->IsActiveInTree());
    ASSERT_NE(engine::Camera::Main(world), nullptr);
    EXPECT_EQ(&engine::Camera::Main(world)->GetEntity(), kill->Camera());
    EXPECT_LT(glm::distance(body->GetTransform().Position(), feet), 0.01f);
    // The kill camera stands off the body and sees it in front of it.
    const engine::Transform& cam = kill->Camera()->GetTransform();
    world.StepSeconds(1.5f, kFrame);
    EXPECT_GT(glm::distance(cam.Position(), feet), 1.5f);
    const glm::vec3 toBody = glm::normalize(kill->settings.lookAt->GetTransform().Position() - cam.Position());
    EXPECT_GT(glm::dot(cam.Forward(), toBody), 0.95f);
    EXPECT_LT(kill->settings.lookAt->GetTransform().Position().y, feet.y + 0.6f) << "the body has fallen";
    EXPECT_NE(LM()->GetLevelState(), LevelState::Lose);
    world.StepSeconds(1.7f, kFrame);
    EXPECT_EQ(LM()->GetLevelState(), LevelState::Lose);

    Velmora::GameManager::instance()->RestartLevel();
    ASSERT_TRUE(world.StepUntil([] { return Player() && Player()->IsAlive(); }, 600, kFrame));
    kill = Player()->Get<VEZID::KillCam>();
    EXPECT_FALSE(kill->InDeathView());
    EXPECT_TRUE(kill->settings.fpsCamera->Enabled());
    EXPECT_FALSE(kill->BodyModel()->IsActive());
    EXPECT_FALSE(kill->Camera()->IsActive());
    EXPECT_EQ(engine::Camera::Main(world), kill->settings.fpsCamera.Get());
    EXPECT_EQ(Blood()->bloodAmount(), 0.0f);
    EXPECT_EQ(Blood()->minBloodAmount(), 0.0f);
}

}  // namespace
