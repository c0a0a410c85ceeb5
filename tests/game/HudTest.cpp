// The player's HUD pieces: the wave counter against a wave spawner with two waves (its text,
// its progress bar and the log line of each wave change), the crosshair's strokes, and the
// timed title line; and that the level's player screen carries them.
#include "PlayerTestSupport.h"
#include "WaveTestSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "game/content/PlayerBuilder.h"
#include "game/player/CommonUI.h"
#include "game/player/Crosshair.h"
#include "game/ui/WaveUI.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::LogCapture;
using engine::LogLevel;
using namespace wave_test;

class HudTest : public ::testing::Test {
protected:
    HudTest() { player_test::ResetFacade(); }
    // The screen's MobileInput switched the shared answerer to the controls.
    ~HudTest() override { player_test::ResetFacade(); }

    // The player's screen as the level builds it; its parts by name.
    void BuildScreen() { canvas = BuildPlayerControls(ww.world); }
    template <class T>
    T* Part(const char* name) const {
        return engine::UiTree::FindComponent<T>(*canvas, name);
    }

    WaveWorld ww;
    engine::Entity* canvas = nullptr;
};

TEST_F(HudTest, WaveCounterShowsOneOfTwoThenTwoOfTwo) {
    LogCapture log;
    WaveSpawner* spawner = ww.AddSpawner();
    for (int delay : {1, 2}) {
        Wave* w = ww.AddWave<Wave>({Instruction(delay == 1 ? 2 : 1, 1.0f)}, delay, &spawner->GetEntity());
        spawner->settings.waves.push_back(w);
    }
    BuildScreen();  // made after the spawner, so it finds it
    VEZID::WaveUI* ui = canvas->FindInChildren<VEZID::WaveUI>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->TotalWaves(), 2);
    engine::Text* count = Part<engine::Text>(PlayerNames::WaveCount);
    engine::ScrollBar* bar = Part<engine::ScrollBar>(PlayerNames::WaveSlider);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(count->GetEntity().IsActiveInTree());
    EXPECT_TRUE(bar->GetEntity().IsActiveInTree());

    spawner->StartSpawn();
    ww.Step();
    EXPECT_EQ(count->GetText(), "1/2");
    EXPECT_EQ(log.Count(LogLevel::Info, "WaveChanged"), 1);
    ww.StepTo(1.5f);
    EXPECT_FLOAT_EQ(bar->Size(), 0.5f);  // one of the first wave's two has come
    ww.StepTo(3.125f);
    EXPECT_EQ(count->GetText(), "2/2");
    EXPECT_EQ(log.Count(LogLevel::Info, "WaveChanged"), 2);
    ww.StepTo(10.0f);
    EXPECT_EQ(count->GetText(), "2/2");
    EXPECT_FLOAT_EQ(bar->Size(), 1.0f);
}

TEST_F(HudTest, WaveCounterListensOnlyWhileEnabledAndOnlyToWaveChanges) {
    LogCapture log;
    BuildScreen();
    VEZID::WaveUI* ui = canvas->FindInChildren<VEZID::WaveUI>();
    ASSERT_NE(ui, nullptr);
    ww.Step();
    ww.world.Hub().Send(WaveSpawner::kWaveMessageType, "OnSpawnStarted");
    EXPECT_EQ(log.Count("WaveChanged"), 0);
    ww.world.Hub().Send(WaveSpawner::kWaveMessageType, WaveSpawner::kWaveChanged);
    EXPECT_EQ(log.Count(LogLevel::Info, "WaveChanged"), 1);
    ui->SetEnabled(false);
    ww.world.Hub().Send(WaveSpawner::kWaveMessageType, WaveSpawner::kWaveChanged);
    EXPECT_EQ(log.Count("WaveChanged"), 1);
    ui->SetEnabled(true);
    ww.world.Hub().Send(WaveSpawner::kWaveMessageType, WaveSpawner::kWaveChanged);
    EXPECT_EQ(log.Count("WaveChanged"), 2);
    // Without a wave spawner the counter and its bar are hidden and stay blank.
    ww.Step();
    EXPECT_EQ(Part<engine::Text>(PlayerNames::WaveCount)->GetText(), "");
    EXPECT_FALSE(Part<engine::Text>(PlayerNames::WaveCount)->GetEntity().IsActive());
    EXPECT_FALSE(Part<engine::ScrollBar>(PlayerNames::WaveSlider)->GetEntity().IsActive());
}

TEST_F(HudTest, CrosshairStrokesComeBackEveryFrame) {
    BuildScreen();
    VEZID::Crosshair* crosshair = canvas->FindInChildren<VEZID::Crosshair>();
    ASSERT_NE(crosshair, nullptr);
    ww.Step();
    const VEZID::Crosshair::Settings& strokes = crosshair->settings;
    for (engine::Image* stroke : {strokes.up.Get(), strokes.down.Get(), strokes.left.Get(), strokes.right.Get()}) {
        ASSERT_NE(stroke, nullptr);
        EXPECT_TRUE(stroke->GetEntity().IsActive());
    }
    crosshair->SetActive(false);
    EXPECT_FALSE(crosshair->settings.up->GetEntity().IsActive());
    EXPECT_FALSE(crosshair->settings.right->GetEntity().IsActive());
    ww.Step();
    EXPECT_TRUE(crosshair->settings.up->GetEntity().IsActive());
    EXPECT_TRUE(crosshair->settings.right->GetEntity().IsActive());
}

TEST_F(HudTest, TitleShowsAMessageForItsGameSeconds) {
    // Without an instance nothing happens (and nothing breaks).
    VEZID::CommonUI::DisplayMessage("nobody", 1.0f);
    BuildScreen();
    engine::Text* title = Part<engine::Text>(PlayerNames::Title);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(VEZID::CommonUI::instance(), nullptr);
    EXPECT_FALSE(title->GetEntity().IsActive());
    ww.Step();
    VEZID::CommonUI::DisplayMessage("Day 2", 1.0f);
    EXPECT_TRUE(title->GetEntity().IsActive());
    EXPECT_EQ(title->GetText(), "Day 2");
    ww.Step(7);  // 0.875 s
    EXPECT_TRUE(title->GetEntity().IsActive());
    ww.Step(2);
    EXPECT_FALSE(title->GetEntity().IsActive());

    // Paused game time holds it up.
    VEZID::CommonUI::DisplayMessage("Paused", 0.5f);
    ww.world.GetTime().SetTimeScale(0.0f);
    ww.Step(20);
    EXPECT_TRUE(title->GetEntity().IsActive());
    ww.world.GetTime().SetTimeScale(1.0f);
    ww.Step(5);
    EXPECT_FALSE(title->GetEntity().IsActive());
}

}  // namespace
