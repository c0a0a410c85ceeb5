// Day strings of the level screens.
#include "game/core/Util.h"

#include <gtest/gtest.h>

namespace {

TEST(Util, DayStringOfAWholeDay) {
    EXPECT_EQ(Util::DayString(0), "--");
    EXPECT_EQ(Util::DayString(-2), "--");
    EXPECT_EQ(Util::DayString(3), "Day 3");
    EXPECT_EQ(Util::DayString(12), "Day 12");
}

TEST(Util, DayStringOfADateNamesTheTimeOfDay) {
    EXPECT_EQ(Util::DayString(0.0f), "--");
    EXPECT_EQ(Util::DayString(-1.5f), "--");
    EXPECT_EQ(Util::DayString(3.25f), "Day 3 " + Util::TimeOfDay(0.25f));
    EXPECT_EQ(Util::DayString(3.25f), "Day 3 Morning");
    EXPECT_EQ(Util::DayString(2.9f), "Day 2 Night");
    EXPECT_EQ(Util::DayString(0.55f), "Day 0 Mid Noon");
    // A whole date names no time of day (0 is a boundary of the formatter).
    EXPECT_EQ(Util::DayString(4.0f), "Day 4 ");
}

}  // namespace
