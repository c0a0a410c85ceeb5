// Whole levels played by the bot against the real zombies, headless, through the game's menu
// and level scenes: it wins Story days 1, 3 and 5 (from a save holding bought rounds) for seeds 1 to 8, and
// day 1 with the on-screen controls answering the input names too; the same seed replays the
// same run, a bot that only watches loses, and a Survival run ends in death with kills and a
// saved record.
#include "GameTestSupport.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "tests/support/engine/TestWorld.h"
#include "game/bot/Bot.h"
#include "game/content/SceneBuilders.h"
#include "game/core/GameManager.h"
#include "game/core/Input.h"
#include "game/core/MobileInput.h"
#include "game/damage/Health.h"
#include "game/level/LevelManager.h"
#include "game/level/SpawnManager.h"
#include "game/player/PlayerHandler.h"
#include "game/weapons/PlayerInventory.h"

namespace {

using Velmora::GameManager;
using Velmora::GamePlayMode;
using VEZID::LevelManager;
using VEZID::LevelState;

constexpr float kFrame = 1.0f / 60.0f;
// Twenty simulated minutes: far past any level the bot plays here.
constexpr int kFrameCap = 60 * 60 * 20;

SceneOptions BotOptions(bool touch = false) {
    SceneOptions o;
    o.touchControls = touch;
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

class BotRun {
public:
    explicit BotRun(uint64_t seed = 1, bool touch = false) : world(seed) {
        VEZID::MobileInput::InputImpl = VEZID::MobileInputImpl{};
        RegisterScenes(world, BotOptions(touch));
        bot = VEZID::Bot::Create(world);
    }
    ~BotRun() {
        VEZID::Input::Detach(world);
        VEZID::MobileInput::InputImpl = VEZID::MobileInputImpl{};
    }

    // `health` other than 100: the player comes in wounded (the zombies' bites are slow).
    bool Play(GamePlayMode mode, int level, int health = 100) {
        world.GetScenes().Load(SceneNames::Splash);
        world.StepFrames(2, kFrame);
        GameManager* gm = GameManager::instance();
        if (!gm) return false;
        gm->PlayGame(mode, level);
        if (!world.StepUntil([&] { return VEZID::PlayerHandler::Current() != nullptr; }, 100, kFrame)) return false;
        if (health != 100) VEZID::PlayerHandler::Current()->GetHealth()->SetValue(health);
        return LevelManager::instance() != nullptr;
    }
    static bool Over() {
        const LevelManager* lm = LevelManager::instance();
        return lm && (lm->GetLevelState() == LevelState::Win || lm->GetLevelState() == LevelState::Lose);
    }
    // `frame`: the frame time played at (the physics keeps its own fixed step).
    RunResult PlayToTheEnd(float frame = kFrame) {
        RunResult r;
        int64_t frames = 0;
        const int64_t cap = static_cast<int64_t>(static_cast<float>(kFrameCap) * kFrame / frame);
        while (frames < cap && !Over()) {
            world.Step(frame);
            ++frames;
        }
        const LevelManager* lm = LevelManager::instance();
        r.frames = frames;
        if (!lm) return r;
        r.state = lm->GetLevelState();
        r.kills = lm->LevelKilled();
        r.score = lm->LevelScore();
        if (const VEZID::SpawnManager* s = lm->settings.spawnManager.Get()) r.spawned = s->Spawned();
        if (const VEZID::PlayerHandler* p = VEZID::PlayerHandler::Current(); p && p->GetHealth())
            r.health = p->GetHealth()->Value();
        r.shotFrames = bot->ShotsHeldFrames();
        return r;
    }

    game_test::ServicesFixture services;
    engine::TestWorld world;
    VEZID::Bot* bot = nullptr;
};

class BotScenarioTest : public ::testing::Test, public BotRun {};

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

// Day 3 sends fifteen zombies: more than the pistol's first twenty rounds can drop, so the
// player comes to it with the rounds a player buys between days (three boxes of 36).
TEST_F(BotScenarioTest, WinsStoryDayThreeWithBoughtRounds) {
    services.SaveStore().Save(VEZID::PlayerInventory::kSaveKey,
                              nlohmann::json::array({{{"id", "ammo_pistol"}, {"refId", ""}, {"usage", 108}}}));
    ASSERT_TRUE(Play(GamePlayMode::Story, 3));
    const RunResult r = PlayToTheEnd();
    ASSERT_EQ(r.state, LevelState::Win);
    EXPECT_EQ(r.kills, r.spawned);
    EXPECT_GT(r.health, 0);
}

// Rounds bought between days, at the shop's price: a box of 36 pistol rounds costs 10 coins
// and each of days 1 to 9 pays 20, so a player who spends it all comes to day 3 with up to
// four boxes and to day 5 with up to eight. The sweep gives day 3 three (as above) and day 5
// eight: 288 rounds for its 25 zombies.
// Some days are also played at other frame rates than 60 a second: how often the view turns
// and the physics steps between two looks must not decide whether the bot can shoot.
struct DayCase {
    int day;
    int rounds;  // pistol rounds bought
    uint64_t seed;
    int fps = 60;
};

void PrintTo(const DayCase& c, std::ostream* os) {
    *os << "day " << c.day << " seed " << c.seed << " at " << c.fps << " fps";
}

class BotWinsTheDay : public ::testing::TestWithParam<DayCase> {};

// Each day is won whatever the seed: every zombie the day sends is dead, nearly all of them by
// the bot's hand (one whose fall leaves it propped on a crate dies where it lies, uncredited),
// and the player is still standing.
TEST_P(BotWinsTheDay, AcrossSeeds) {
    const DayCase c = GetParam();
    BotRun t(c.seed);
    if (c.rounds > 0)
        t.services.SaveStore().Save(
            VEZID::PlayerInventory::kSaveKey,
            nlohmann::json::array({{{"id", "ammo_pistol"}, {"refId", ""}, {"usage", c.rounds}}}));
    ASSERT_TRUE(t.Play(GamePlayMode::Story, c.day));
    const RunResult r = t.PlayToTheEnd(1.0f / static_cast<float>(c.fps));
    ASSERT_EQ(r.state, LevelState::Win) << r.kills << " of " << r.spawned << " killed in " << r.frames << " frames";
    EXPECT_EQ(r.spawned, c.day * 5);
    EXPECT_GE(r.kills, r.spawned - 2);
    EXPECT_GT(r.health, 0);
}

std::vector<DayCase> DayCases() {
    std::vector<DayCase> cases;
    for (uint64_t seed = 2; seed <= 8; ++seed) cases.push_back({1, 0, seed});
    for (uint64_t seed = 2; seed <= 8; ++seed) cases.push_back({3, 108, seed});
    for (uint64_t seed = 1; seed <= 8; ++seed) cases.push_back({5, 288, seed});
    for (const int fps : {45, 50, 90, 120})
        for (uint64_t seed = 1; seed <= 4; ++seed) cases.push_back({1, 0, seed, fps});
    for (const int fps : {50, 90}) cases.push_back({3, 108, 1, fps});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Story, BotWinsTheDay, ::testing::ValuesIn(DayCases()),
                         [](const ::testing::TestParamInfo<DayCase>& info) {
                             return "Day" + std::to_string(info.param.day) + "Seed" + std::to_string(info.param.seed) +
                                    (info.param.fps == 60 ? "" : "At" + std::to_string(info.param.fps) + "Fps");
                         });

// Touch play (--touch): the facade answers from the on-screen controls, and the bot's names
// still reach the game, so it wins the day as it does with mouse and keys.
TEST(BotTouchTest, TheBotWinsDayOneWithTheOnScreenControls) {
    for (uint64_t seed : {1u, 4u}) {
        SCOPED_TRACE(seed);
        BotRun t(seed, true);
        ASSERT_TRUE(t.Play(GamePlayMode::Story, 1));
        ASSERT_TRUE(VEZID::MobileInput::InputImpl.UseMobileInput) << "the controls answer the facade";
        const RunResult r = t.PlayToTheEnd();
        ASSERT_EQ(r.state, LevelState::Win) << r.kills << " of " << r.spawned << " killed in " << r.frames << " frames";
        EXPECT_EQ(r.kills, r.spawned);
        EXPECT_GT(r.shotFrames, 0);
    }
}

// The same seed plays the same day: the same kills, score, health and frames.
TEST(BotReplayTest, TheSameSeedReplaysTheSameDay) {
    auto run = [](RunResult& out) {
        BotRun t(7);
        ASSERT_TRUE(t.Play(GamePlayMode::Story, 1));
        out = t.PlayToTheEnd();
    };
    RunResult a, b;
    run(a);
    run(b);
    EXPECT_EQ(a.state, LevelState::Win);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.kills, b.kills);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.health, b.health);
    EXPECT_EQ(a.shotFrames, b.shotFrames);
    EXPECT_EQ(a.frames, b.frames);
}

// A wounded player whose bot only watches: the zombies come and the day is lost.
TEST_F(BotScenarioTest, ABotThatOnlyWatchesLosesTheDay) {
    bot->settings.passive = true;
    ASSERT_TRUE(Play(GamePlayMode::Story, 1, 10));
    const RunResult r = PlayToTheEnd();
    EXPECT_EQ(r.state, LevelState::Lose);
    EXPECT_EQ(r.kills, 0);
    EXPECT_EQ(r.shotFrames, 0);
}

// Survival never ends by itself: the (wounded) player's bot kills until the rounds run out and
// the zombies win; the record run is saved. The bot keeps off the knife here (with it, an
// empty gun still kills and the run goes on far longer).
TEST_F(BotScenarioTest, ASurvivalRunEndsInDeathWithKillsAndASavedRecord) {
    bot->settings.meleeRange = 0.0f;
    ASSERT_TRUE(Play(GamePlayMode::Survival, 1, 20));
    const RunResult r = PlayToTheEnd();
    ASSERT_EQ(r.state, LevelState::Lose);
    EXPECT_GT(r.kills, 0);
    EXPECT_EQ(r.health, 0);
    const engine::SaveStore::Record saved = services.SaveStore().Load("GameData");
    ASSERT_TRUE(saved.Ok()) << saved.error;
    EXPECT_EQ(saved.value["playerData"]["survivalKilled"], r.kills);
    EXPECT_GT(saved.value["playerData"]["survivalDay"].get<float>(), 0.0f);
}

// The program itself: `--headless --mode story --level 1 --bot --seed 1` prints a won day as one
// JSON line, and the same again on a second run with the same seed.
TEST(BotProgramTest, TheHeadlessBotRunWinsDayOneAndReplaysItsSummary) {
    const std::string bin = std::string(DEADYARD_BIN_DIR) + "/deadyard";
    if (!std::filesystem::exists(bin)) GTEST_SKIP() << "the deadyard program is not built";
    auto run = [&](const game_test::TempDir& dir) {
        std::string out;
        const std::string command =
            bin + " --headless --mode story --level 1 --bot --seed 1 --data-dir " + dir.Path().string() + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0);
        return out;
    };
    game_test::TempDir first, second;
    const std::string a = run(first);
    const std::string b = run(second);
    const nlohmann::json j = nlohmann::json::parse(a, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << a;
    EXPECT_EQ(j["outcome"], "win");
    EXPECT_EQ(j["kills"], j["enemiesSpawned"]);
    EXPECT_EQ(j["enemiesAlive"], 0);
    EXPECT_EQ(a, b) << "the same seed gives the same summary";
}


// `--touch` in a headless run plays with the on-screen controls answering the input names; the
// bot still wins day 1.
TEST(BotProgramTest, WithTouchTheHeadlessBotRunStillWinsDayOne) {
    const std::string bin = std::string(DEADYARD_BIN_DIR) + "/deadyard";
    if (!std::filesystem::exists(bin)) GTEST_SKIP() << "the deadyard program is not built";
    game_test::TempDir dir;
    std::string out;
    const std::string command = bin + " --headless --touch --mode story --level 1 --bot --seed 2 --data-dir " +
                                dir.Path().string() + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << out;
    EXPECT_EQ(j["outcome"], "win");
    EXPECT_EQ(j["kills"], j["enemiesSpawned"]);
}
