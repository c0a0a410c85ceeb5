// The look settings beside the volumes: the settings screen's speed slider and inverted-look
// toggle show the stored values, apply to the game manager at once (and so to the look of a
// player in play) without saving, and are saved when the panel closes; the next run reads them
// back and its player turns by them; a damaged stored value never freezes or spins the view.
#include "GameTestSupport.h"
#include "PlayerTestSupport.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameDataStore.h"
#include "game/core/GameManager.h"
#include "game/player/SettingLookManager.h"
#include "game/player/VEZIDController.h"

namespace {

using Velmora::GameManager;

float YawOf(const glm::vec3& f) { return glm::degrees(std::atan2(f.x, f.z)); }

// One run of the game: the services on a save database shared between runs, a game manager
// that loads the record at start, and a first-person player to look with.
class LookRun {
public:
    explicit LookRun(engine::Database& db) : m_store(db), m_ledger(db) {
        GameServices s;
        s.saveStore = &m_store;
        s.purchaseLedger = &m_ledger;
        m_scope = std::make_unique<GameServicesScope>(s);
        Store::Clear();
        {
            engine::World::BuildScope build(w.world);
            gm = w.world.CreateEntity("GameManager")->Add<GameManager>();
        }
        w.Step();  // the manager loads the record
    }
    ~LookRun() { Store::Clear(); }

    VEZID::VEZIDController* AddPlayer() {
        player = w.world.CreateEntity("Player");
        engine::Entity* eye = w.world.CreateEntity("Eye", player);
        eye->SetTag("MainCamera");
        camera = eye->Add<engine::Camera>();
        VEZID::VEZIDController* c = player->Add<VEZID::VEZIDController>();
        c->settings.m_MouseLook.useAccelerator = false;
        w.Step();
        return c;
    }
    // The yaw and pitch one frame of mouse movement turns the player by.
    glm::vec2 TurnFor(glm::vec2 pixels) {
        const float yaw = YawOf(player->GetTransform().Forward());
        const float pitch = Pitch();
        w.script.MoveMouse(pixels.x, pixels.y);
        w.Step();
        return {YawOf(player->GetTransform().Forward()) - yaw, Pitch() - pitch};
    }
    float Pitch() const {
        const glm::quat q = camera->GetTransform().LocalRotation();
        return -2.0f * glm::degrees(std::atan(q.x / q.w));
    }

    SettingLookManager* AddScreen() {
        engine::World::BuildScope build(w.world);
        screen = w.world.CreateEntity("Settings");
        SettingLookManager* m = screen->Add<SettingLookManager>();
        m->settings.sensitivitySlider = w.world.CreateEntity("LookSpeed", screen)->Add<engine::Slider>();
        m->settings.invertToggle = w.world.CreateEntity("InvertLook", screen)->Add<engine::Toggle>();
        m->settings.sensitivityLabel = w.world.CreateEntity("Value", screen)->Add<engine::Text>();
        return m;
    }

    nlohmann::json Saved() {
        const engine::SaveStore::Record r = m_store.Load("GameData");
        EXPECT_TRUE(r.Ok()) << r.error;
        return r.value;
    }

private:
    // First: the world goes before the services it used.
    engine::SaveStore m_store;
    engine::PurchaseLedger m_ledger;
    std::unique_ptr<GameServicesScope> m_scope;

public:
    player_test::PlayerWorld w;
    GameManager* gm = nullptr;
    engine::Entity* player = nullptr;
    engine::Camera* camera = nullptr;
    engine::Entity* screen = nullptr;
};

class LookSettingsTest : public ::testing::Test {
protected:
    LookSettingsTest() { EXPECT_TRUE(db.OpenInMemory()); }
    engine::Database db;
};

TEST_F(LookSettingsTest, TheScreenShowsTheStoredValuesAppliesAtOnceAndSavesOnClosing) {
    LookRun run(db);
    VEZID::VEZIDController* controller = run.AddPlayer();
    // 10 pixels x map sensitivity 0.1 x the editor's 2 = 2 degrees at the default speed.
    EXPECT_NEAR(run.TurnFor({10.0f, 0.0f}).x, 2.0f, 1e-3f);

    SettingLookManager* m = run.AddScreen();
    run.w.Step();
    engine::Slider* speed = m->settings.sensitivitySlider.Get();
    engine::Toggle* invert = m->settings.invertToggle.Get();
    EXPECT_FLOAT_EQ(speed->MinValue(), GameManager::kMinLookSensitivity);
    EXPECT_FLOAT_EQ(speed->MaxValue(), GameManager::kMaxLookSensitivity);
    EXPECT_FLOAT_EQ(speed->Value(), 1.0f);
    EXPECT_FALSE(invert->IsOn());
    EXPECT_EQ(m->settings.sensitivityLabel->GetText(), "1.0x");

    // Moved: the game manager and the player in play have it at once; nothing is saved yet.
    speed->SetValue(2.5f);
    invert->Click();
    EXPECT_FLOAT_EQ(run.gm->LookSensitivity(), 2.5f);
    EXPECT_TRUE(run.gm->InvertLook());
    EXPECT_EQ(m->settings.sensitivityLabel->GetText(), "2.5x");
    const glm::vec2 turn = run.TurnFor({10.0f, 10.0f});
    EXPECT_NEAR(turn.x, 5.0f, 1e-3f);
    EXPECT_NEAR(turn.y, -5.0f, 1e-3f) << "inverted: the mouse up turns the view down";
    EXPECT_FLOAT_EQ(controller->settings.m_MouseLook.LookScale(), 2.5f);
    EXPECT_FLOAT_EQ(run.Saved()["lookSensitivity"].get<float>(), 1.0f) << "not saved while the panel is open";

    // Closing the panel saves them with the volumes.
    run.screen->Activate(false);
    const nlohmann::json saved = run.Saved();
    EXPECT_FLOAT_EQ(saved["lookSensitivity"].get<float>(), 2.5f);
    EXPECT_EQ(saved["invertLook"], true);
    EXPECT_TRUE(saved.contains("masterVolume")) << "one record, the volumes beside them";
}

TEST_F(LookSettingsTest, TheNextRunReadsThemBackAndItsPlayerTurnsByThem) {
    {
        LookRun first(db);
        first.gm->SetLook(0.5f, true, true);
    }
    LookRun next(db);
    EXPECT_FLOAT_EQ(next.gm->LookSensitivity(), 0.5f);
    EXPECT_TRUE(next.gm->InvertLook());
    next.AddPlayer();
    const glm::vec2 turn = next.TurnFor({20.0f, 20.0f});  // 4 degrees each way at speed 1
    EXPECT_NEAR(turn.x, 2.0f, 1e-3f);
    EXPECT_NEAR(turn.y, -2.0f, 1e-3f);
    // The screen of the next run shows them.
    SettingLookManager* m = next.AddScreen();
    next.w.Step();
    EXPECT_FLOAT_EQ(m->settings.sensitivitySlider->Value(), 0.5f);
    EXPECT_TRUE(m->settings.invertToggle->IsOn());
}

// Opening and closing the panel without touching it writes nothing; a record damaged (or
// edited by hand) to a speed out of range, or not a number, gives a view that still turns.
TEST_F(LookSettingsTest, AnUntouchedPanelSavesNothingAndAStoredSpeedIsKeptInRange) {
    struct Case {
        const char* what;
        nlohmann::json speed;
        float read;
    };
    const Case cases[] = {
        {"standing still", 0.0f, GameManager::kMinLookSensitivity},
        {"backwards", -3.0f, GameManager::kMinLookSensitivity},
        {"far too fast", 500.0f, GameManager::kMaxLookSensitivity},
        {"in range", 1.7f, 1.7f},
        {"text", "quick", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Database caseDb;
        ASSERT_TRUE(caseDb.OpenInMemory());
        {
            engine::SaveStore store(caseDb);
            ASSERT_TRUE(store.Save("GameData", nlohmann::json{{"lookSensitivity", c.speed}, {"level", 1}}));
        }
        LookRun run(caseDb);
        EXPECT_FLOAT_EQ(run.gm->LookSensitivity(), c.read);
        run.AddScreen();
        run.w.Step();
        const nlohmann::json before = run.Saved();
        run.screen->Activate(false);
        EXPECT_EQ(run.Saved(), before) << "nothing changed, nothing written";
        run.AddPlayer();
        EXPECT_NEAR(run.TurnFor({10.0f, 0.0f}).x, 2.0f * c.read, 1e-3f);
    }
}

}  // namespace
