// The screen state record: its constructors, the enumeration values the screens and the saved
// animator set-ups rely on, and the names used in log lines.
#include "game/core/GameState.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Core::GameState;
using State = GameState::State;
using SubState = GameState::SubState;

// Pins down the screen state record and the integers and names behind its two enumerations. The
// first tests build records directly and read them back, with Complete as the detail when none is
// given. The two parameterized suites then run one check over a table of cases, so a renumbered or
// renamed enumerator fails under its own name. The last test covers numbers that no enumerator
// has.
TEST(GameStateRecord, TwoArgumentsLeaveTheNeutralDetail) {
    const GameState s(State::Normal, State::Paused);
    EXPECT_EQ(s.Old(), State::Normal);
    EXPECT_EQ(s.Current(), State::Paused);
    EXPECT_EQ(s.Sub(), SubState::Complete);
}

TEST(GameStateRecord, ThreeArgumentsKeepTheDetail) {
    const GameState s(State::Normal, State::GameOver, SubState::Fail);
    EXPECT_EQ(s.Old(), State::Normal);
    EXPECT_EQ(s.Current(), State::GameOver);
    EXPECT_EQ(s.Sub(), SubState::Fail);
}

struct StateCase {
    State state;
    int value;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StateCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class GameStateValues : public ::testing::TestWithParam<StateCase> {};

TEST_P(GameStateValues, ValueAndName) {
    EXPECT_EQ(static_cast<int>(GetParam().state), GetParam().value);
    EXPECT_STREQ(Core::ToString(GetParam().state), GetParam().name);
}

// The lambda turns the case name into the test's suffix, as in
// States/GameStateValues.ValueAndName/Paused. The names therefore have to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(States, GameStateValues,
                         ::testing::Values(StateCase{State::Intro, 0, "Intro"}, StateCase{State::Normal, 1, "Normal"},
                                           StateCase{State::Paused, 2, "Paused"},
                                           StateCase{State::GameOver, 3, "GameOver"},
                                           StateCase{State::Insert, 4, "Insert"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SubCase {
    SubState sub;
    int value;
    const char* name;
};

void PrintTo(const SubCase& c, std::ostream* os) { *os << c.name; }

class GameSubStateValues : public ::testing::TestWithParam<SubCase> {};

TEST_P(GameSubStateValues, ValueAndName) {
    EXPECT_EQ(static_cast<int>(GetParam().sub), GetParam().value);
    EXPECT_STREQ(Core::ToString(GetParam().sub), GetParam().name);
}

// Complete is 0 here, the detail that a two-argument record carries.
INSTANTIATE_TEST_SUITE_P(SubStates, GameSubStateValues,
                         ::testing::Values(SubCase{SubState::Complete, 0, "Complete"}, SubCase{SubState::Fail, 1, "Fail"},
                                           SubCase{SubState::Pause, 2, "Pause"}, SubCase{SubState::Popup, 3, "Popup"},
                                           SubCase{SubState::Shop, 4, "Shop"}),
                         [](const auto& info) { return std::string(info.param.name); });

// 9 lies above the highest state, 4, and -1 below the lowest detail, 0. Both still have to give a
// printable string, not null, because the result goes into log lines.
TEST(GameStateNames, ValuesOutsideTheEnumerationReadAsQuestionMarks) {
    EXPECT_STREQ(Core::ToString(static_cast<State>(9)), "?");
    EXPECT_STREQ(Core::ToString(static_cast<SubState>(-1)), "?");
}

}  // namespace
