// Every Story day from 1 to 10 ends, won or lost, when the bot plays it headless from the
// menu, for seeds 1 to 8: no zombie stays alive out of reach for good (one stood frozen in its
// attack beside the player of day 3 with seed 7 until the run's one-hour cap). The bot comes
// with the pistol's first rounds only, so on the later days it runs dry and the zombies win;
// either way the day is over well within the cap here.
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using level_test::GameRun;
using Velmora::GamePlayMode;
using VEZID::LevelState;

// Fifteen simulated minutes: days 1 to 10 end in under three.
constexpr int kFrameCap = 60 * 60 * 15;

struct DaySeed {
    int day;
    uint64_t seed;
};

void PrintTo(const DaySeed& c, std::ostream* os) { *os << "day " << c.day << " seed " << c.seed; }

class LevelsEnd : public ::testing::TestWithParam<DaySeed> {};

TEST_P(LevelsEnd, TheDayIsWonOrLost) {
    const DaySeed c = GetParam();
    GameRun run(c.seed);
    run.AddBot();
    ASSERT_TRUE(run.Play(GamePlayMode::Story, c.day));
    const bool over = run.PlayToTheEnd(kFrameCap);
    const VEZID::LevelManager* lm = GameRun::LM();
    ASSERT_NE(lm, nullptr);
    EXPECT_TRUE(over) << lm->NumberOfEnemies() << " zombies still alive after " << kFrameCap / 3600 << " minutes, "
                      << lm->LevelKilled() << " killed";
    const LevelState s = lm->GetLevelState();
    EXPECT_TRUE(s == LevelState::Win || s == LevelState::Lose) << static_cast<int>(s);
}

std::vector<DaySeed> Cases() {
    std::vector<DaySeed> cases;
    for (int day = 1; day <= 10; ++day)
        for (uint64_t seed = 1; seed <= 8; ++seed) cases.push_back({day, seed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Story, LevelsEnd, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DaySeed>& i) {
                             return "Day" + std::to_string(i.param.day) + "Seed" + std::to_string(i.param.seed);
                         });

}  // namespace
