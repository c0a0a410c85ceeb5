// The game UI manager as the level uses it today: the timed dialog, the registry entry and
// the screen state that follows the level messages.
#include "game/core/GameUIManager.h"

#include "engine/core/TestWorld.h"
#include "game/core/Store.h"
#include "game/level/LevelManager.h"

#include <gtest/gtest.h>

namespace {

using Core::GameState;
using Velmora::GameUIManager;
using VEZID::LevelMessage;

class GameUIManagerTest : public ::testing::Test {
protected:
    GameUIManagerTest() { Store::Clear(); }
    ~GameUIManagerTest() override { Store::Clear(); }

    GameUIManager* MakeUI() {
        GameUIManager* ui = world.CreateEntity("GameUIManager")->AddComponent<GameUIManager>();
        world.Step(0.02f);
        return ui;
    }
    engine::TestWorld world;
};

TEST_F(GameUIManagerTest, WithoutAManagerTheActionRunsAtOnce) {
    int ran = 0;
    GameUIManager::ShowDialog("Day 1", "Zombie is comming", [&] { ++ran; }, 2.0f);
    EXPECT_EQ(ran, 1);
}

TEST_F(GameUIManagerTest, DialogRunsItsActionAfterTheShowingTimeOfGameTime) {
    GameUIManager* ui = MakeUI();
    int ran = 0;
    GameUIManager::ShowDialog("Day 3", "Zombie is comming", [&] { ++ran; }, 2.0f);
    EXPECT_EQ(ui->DialogTitle(), "Day 3");
    EXPECT_EQ(ui->DialogText(), "Zombie is comming");
    EXPECT_TRUE(ui->DialogShowing());
    world.GetTime().SetTimeScale(0.0f);
    world.StepSeconds(5.0f);
    EXPECT_EQ(ran, 0);
    world.GetTime().SetTimeScale(1.0f);
    world.StepSeconds(1.9f);
    EXPECT_EQ(ran, 0);
    world.StepSeconds(0.2f);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(ui->DialogShowing());
}

TEST_F(GameUIManagerTest, RegistersWhileItLivesAndFollowsTheLevel) {
    GameUIManager* ui = MakeUI();
    EXPECT_EQ(Store::Get<GameUIManager>(Store::GameUIManager), ui);
    EXPECT_EQ(ui->stateMain(), GameState::State::Intro);

    struct Step {
        LevelMessage message;
        GameState::State state;
        GameState::SubState sub;
    };
    const Step steps[] = {
        {LevelMessage::Start, GameState::State::Normal, GameState::SubState::Complete},
        {LevelMessage::Pause, GameState::State::Normal, GameState::SubState::Complete},
        {LevelMessage::Failed, GameState::State::GameOver, GameState::SubState::Fail},
        {LevelMessage::Continue, GameState::State::Normal, GameState::SubState::Complete},
        {LevelMessage::StopSpawn, GameState::State::Normal, GameState::SubState::Complete},
        {LevelMessage::Complete, GameState::State::GameOver, GameState::SubState::Complete},
    };
    for (const Step& s : steps) {
        VEZID::LevelManager::LevelMessageListener.Invoke(s.message);
        EXPECT_EQ(ui->stateMain(), s.state) << VEZID::ToString(s.message);
        EXPECT_EQ(ui->stateSub(), s.sub) << VEZID::ToString(s.message);
    }

    world.DestroyImmediate(&ui->GetEntity());
    EXPECT_TRUE(Store::Has(Store::GameUIManager));
    EXPECT_EQ(Store::Get<GameUIManager>(Store::GameUIManager), nullptr);
    // Later messages reach nobody.
    VEZID::LevelManager::LevelMessageListener.Invoke(LevelMessage::Start);
    int ran = 0;
    GameUIManager::ShowDialog("t", "d", [&] { ++ran; }, 2.0f);
    EXPECT_EQ(ran, 1);
}

TEST_F(GameUIManagerTest, ASecondManagerGoesAway) {
    GameUIManager* first = MakeUI();
    engine::Ref<GameUIManager> second(world.CreateEntity("GameUIManager 2")->AddComponent<GameUIManager>());
    EXPECT_TRUE(second->IsDuplicate());
    world.Step(0.02f);
    EXPECT_EQ(GameUIManager::instance(), first);
    EXPECT_FALSE(second);  // its object was destroyed at the end of its first frame
    EXPECT_EQ(Store::Get<GameUIManager>(Store::GameUIManager), first);
}

}  // namespace
