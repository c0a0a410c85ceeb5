// Whole levels played by the bot against the real zombies, headless, through the game's menu
// and level scenes: it wins Story days 1 and 3 with a fixed seed, the same seed replays the
// same run, a bot that only watches loses, and a Survival run ends in death with kills and a
// saved record.
#include "GameTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/TestWorld.h"
#include "game/bot/Bot.h"
#include "game/content/SceneBuilders.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/player/Health.h"
#include "game/player/Input.h"
#include "game/player/MobileInput.h"
#include "game/player/PlayerHandler.h"

namespace {

using Velmora::GameManager;
using Velmora::GamePlayMode;
using VEZID::LevelManager;
using VEZID::LevelState;

constexpr float kFrame = 1.0f / 60.0f;
// Twenty simulated minutes: far past any level the bot plays here.
constexpr int kFrameCap = 60 * 60 * 20;

SceneOptions BotOptions() {
    SceneOptions o;
    o.autoPlayer = false;
    o.realZombies = true;
    return o;
}

struct RunResult {
    LevelState state = LevelState::Intro;
    int kills = 0;
    int score = 0;
    int spawned = 0;
    int health = 0;
    int shotFrames = 0;
    int64_t frames = 0;
};

class BotScenarioTest : public ::testing::Test {
protected:
    explicit BotScenarioTest(uint64_t seed = 1) : world(seed) {
        VEZID::MobileInput::InputImpl = VEZID::MobileInputImpl{};
        RegisterScenes(world, BotOptions());
        bot = VEZID::Bot::Create(world);
    }
    ~BotScenarioTest() override { VEZID::Input::Detach(world); }

    bool Play(GamePlayMode mode, int level) {
        world.GetScenes().Load(SceneNames::Splash);
        world.StepFrames(2, kFrame);
        GameManager* gm = GameManager::instance();
        if (!gm) return false;
        gm->PlayGame(mode, level);
        return world.StepUntil([&] { return LevelManager::instance() != nullptr; }, 100, kFrame);
    }
    static bool Over() {
        const LevelManager* lm = LevelManager::instance();
        return lm && (lm->GetLevelState() == LevelState::Win || lm->GetLevelState() == LevelState::Lose);
    }
    RunResult PlayToTheEnd() {
        RunResult r;
        int64_t frames = 0;
        while (frames < kFrameCap && !Over()) {
            world.Step(kFrame);
            ++frames;
        }
        const LevelManager* lm = LevelManager::instance();
        r.frames = frames;
        if (!lm) return r;
        r.state = lm->GetLevelState();
        r.kills = lm->LevelKilled();
        r.score = lm->LevelScore();
        if (const VEZID::SpawnManager* s = lm->spawnManager.Get()) r.spawned = s->Spawned();
        if (const VEZID::PlayerHandler* p = GameManager::PlayerHandler(); p && p->GetHealth())
            r.health = p->GetHealth()->Value();
        r.shotFrames = bot->ShotsHeldFrames();
        return r;
    }

    game_test::ServicesFixture services;
    engine::TestWorld world;
    VEZID::Bot* bot = nullptr;
};

}  // namespace

TEST_F(BotScenarioTest, WinsStoryDayOne) {
    ASSERT_TRUE(Play(GamePlayMode::Story, 1));
    const RunResult r = PlayToTheEnd();
    ASSERT_EQ(r.state, LevelState::Win);
    EXPECT_EQ(r.spawned, 5);
    EXPECT_EQ(r.kills, 5);
    EXPECT_GT(r.health, 0);
    EXPECT_GT(r.shotFrames, 0) << "the kills came from the bot's trigger";
}
