// The level's day-and-night clock: names of the times of day, the clock text, and advancing
// with game time (a whole day, the end of a day, standing still while paused).
#include "game/environment/DayAndNightControl.h"

#include "tests/support/engine/TestWorld.h"
#include "game/core/Util.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One time of day paired with the name the clock must give it. The time is a fraction of a whole
// day, so 0.3 means three tenths of the way from midnight to midnight.
struct NameCase {
    float t;
    const char* name;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// NameCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.t << " -> \"" << c.name << "\""; }

class TimeOfDayTest : public ::testing::TestWithParam<NameCase> {};

// The same fraction goes through Util and through the clock's own static function, so the two
// cannot drift apart. The cases sit close to the bounds: 0.1001 is already Morning and 0.9999 is
// still Night.
TEST_P(TimeOfDayTest, NamesTheFractionWithExclusiveBounds) {
    const NameCase c = GetParam();
    EXPECT_EQ(Util::TimeOfDay(c.t), c.name) << "t = " << c.t;
    EXPECT_EQ(DayAndNightControl::TimeOfDay(c.t), c.name) << "the clock's name, t = " << c.t;
}

INSTANTIATE_TEST_SUITE_P(
    Fractions, TimeOfDayTest,
    ::testing::Values(NameCase{0.0f, ""}, NameCase{0.05f, "Midnight"}, NameCase{0.1f, ""}, NameCase{0.1001f, "Morning"},
                      NameCase{0.3f, "Morning"}, NameCase{0.5f, ""}, NameCase{0.55f, "Mid Noon"}, NameCase{0.6f, ""},
                      NameCase{0.7f, "Evening"}, NameCase{0.8f, ""}, NameCase{0.9f, "Night"}, NameCase{0.9999f, "Night"},
                      NameCase{1.0f, ""}, NameCase{-0.2f, ""}, NameCase{1.5f, ""}));

struct ClockCase {
    float t;
    const char* text;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.t << " -> " << c.text; }

class ClockTextTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextTest, FormatsMinutesSinceMidnight) {
    const ClockCase c = GetParam();
    engine::TestWorld world;
    DayAndNightControl* clock = world.CreateEntity("Level")->Add<DayAndNightControl>();
    // The time is written directly and the world is never stepped, so ToString sees this exact
    // value.
    clock->settings.currentTime = c.t;
    EXPECT_EQ(clock->ToString(), c.text);
}

// A day has 1440 minutes and the part minute is dropped, not rounded: 0.3 gives 432 minutes,
// 07:12, while 0.0415 gives 59.76 and must still read 00:59.
INSTANTIATE_TEST_SUITE_P(Times, ClockTextTest,
                         ::testing::Values(ClockCase{0.0f, "00:00"}, ClockCase{0.3f, "07:12"},
                                           ClockCase{0.5f, "12:00"}, ClockCase{0.999f, "23:58"},
                                           ClockCase{0.0415f, "00:59"}));

class DayAndNightTest : public ::testing::Test {
protected:
    // The build scope lives until the return, so _startDay is set while it is still open. Callers
    // step the world once before they read what the start did.
    DayAndNightControl* MakeClock(bool startDay) {
        engine::World::BuildScope build(world);
        DayAndNightControl* c = world.CreateEntity("Level")->Add<DayAndNightControl>();
        c->settings._startDay = startDay;
        return c;
    }
    engine::TestWorld world;
};

TEST_F(DayAndNightTest, DefaultsAndAStoppedClock) {
    DayAndNightControl* clock = MakeClock(false);
    world.Step(0.02f);
    EXPECT_EQ(clock->settings.currentDay, 1);
    // The other tests take their numbers from this length: at 360 seconds a day, 36 seconds move
    // the clock by 0.1.
    EXPECT_FLOAT_EQ(clock->settings.SecondsInAFullDay, 360.0f);
    EXPECT_FLOAT_EQ(clock->settings.timeMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(clock->settings.currentTime, 0.0f);
    EXPECT_FALSE(clock->start());
    world.StepSeconds(5.0f);
    EXPECT_FLOAT_EQ(clock->settings.currentTime, 0.0f);
}

// From 0.3 to the end of the day is 0.7 of 360 seconds, which is 252.
TEST_F(DayAndNightTest, MorningStartEndsTheDayAfter252Seconds) {
    DayAndNightControl* clock = MakeClock(true);
    world.Step(0.02f);  // start: morning
    EXPECT_FLOAT_EQ(clock->settings.currentTime, 0.3f);
    EXPECT_EQ(clock->timeOfDay(), "Morning");
    EXPECT_EQ(clock->ToString(), "07:12");
    clock->StartDay();
    EXPECT_TRUE(clock->start());
    // Stops half a second short: 0.3 + 251.5 / 360 is about 0.9986. The next step ends half a
    // second past 252, so small rounding in the steps cannot tip either check.
    world.StepSeconds(251.5f);
    EXPECT_TRUE(clock->start());
    EXPECT_GT(clock->settings.currentTime, 0.99f);
    world.StepSeconds(1.0f);
    // The day is over: back to midnight and stopped (nobody to start the next one).
    EXPECT_FALSE(clock->start());
    EXPECT_FLOAT_EQ(clock->settings.currentTime, 0.0f);
    EXPECT_EQ(clock->settings.currentDay, 1);
}

TEST_F(DayAndNightTest, AdvancesWithGameTimeOnly) {
    DayAndNightControl* clock = MakeClock(false);
    world.Step(0.02f);
    clock->StartDay();
    world.StepSeconds(36.0f);
    EXPECT_NEAR(clock->settings.currentTime, 0.1f, 0.001f);

    // With a time scale of zero the world still steps, but no game time passes, so even 100
    // seconds must leave the clock where it was.
    world.GetTime().SetTimeScale(0.0f);
    const float paused = clock->settings.currentTime;
    world.StepSeconds(100.0f);
    EXPECT_FLOAT_EQ(clock->settings.currentTime, paused);

    world.GetTime().SetTimeScale(1.0f);
    clock->settings.timeMultiplier = 2.0f;
    // 18 seconds at double speed count as 36, another 0.1 on top of the 0.1 already reached.
    world.StepSeconds(18.0f);
    EXPECT_NEAR(clock->settings.currentTime, 0.2f, 0.001f);

    clock->StopDay();
    // StopDay keeps the time it stopped at, unlike the end of a day, which goes back to 0.
    const float stopped = clock->settings.currentTime;
    world.StepSeconds(10.0f);
    EXPECT_FLOAT_EQ(clock->settings.currentTime, stopped);
    EXPECT_FALSE(clock->start());
}

}  // namespace
