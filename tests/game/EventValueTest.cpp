// The notifying number: clamping, one message per change with the new value, Percent.
#include "game/core/EventValue.h"

#include "engine/core/MessageHub.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Tarnik::Core::EventValue;

// Exercises a named number that publishes its changes on a message hub. The fixture listens for
// "Ammo" from the start, Make hands out a bound value of that name, a test changes it, and
// ExpectOneMessage checks what was heard and empties the record so that the next check counts only
// later messages. The hub and the record are declared before the token because members are built
// in declaration order, and the subscription needs the hub and writes to the record.
struct EventValueTest : ::testing::Test {
    engine::MessageHub hub;
    std::vector<engine::HubMessage> heard;
    engine::EventToken token = hub.Subscribe("Ammo", [this](const engine::HubMessage& m) { heard.push_back(m); });

    // The value is bound inside and then returned, so the tests also depend on the binding coming
    // through the return.
    EventValue Make(float value) {
        EventValue v("Ammo", value);
        v.Bind(hub);
        return v;
    }
    void ExpectOneMessage(float payload) {
        // A failed ASSERT leaves only this helper: the calling test goes on, with the old messages
        // still recorded.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].type, "Ammo");
        EXPECT_TRUE(heard[0].filter.empty());
        EXPECT_FALSE(heard[0].sender);
        ASSERT_TRUE(heard[0].payload.Is<float>());
        EXPECT_FLOAT_EQ(heard[0].payload.AsFloat(), payload);
        heard.clear();
    }
};

TEST_F(EventValueTest, DefaultsAndConstructors) {
    const EventValue plain;
    EXPECT_EQ(plain.m_Name, "");
    EXPECT_EQ(plain.m_Value, 0.0f);
    EXPECT_EQ(plain.m_MaxValue, 100.0f);
    EXPECT_EQ(plain.m_MinValue, 0.0f);
    EXPECT_FALSE(plain.IsBound());

    EventValue named("CurrentAmmo", 20.0f);
    EXPECT_EQ(named.Name(), "CurrentAmmo");
    EXPECT_EQ(named.Value(), 20.0f);
    EXPECT_EQ(named.MaxValue(), 100.0f);
    EXPECT_EQ(named.MinValue(), 0.0f);

    named.m_MaxValue = 300.0f;
    // Initialize replaces the name alone; the value 20 and the raised maximum of 300 stay.
    named.Initialize("Grenade");
    EXPECT_EQ(named.Name(), "Grenade");
    EXPECT_EQ(named.Value(), 20.0f);
    EXPECT_EQ(named.MaxValue(), 300.0f);
}

TEST_F(EventValueTest, AdditionCapsAtTheMaximumAndPublishesOnce) {
    EventValue v = Make(95.0f);
    // The operator changes v itself, so the unused result is intended: 95 + 10 is 105, capped to
    // 100, and the message carries the capped number.
    v + 10.0f;
    EXPECT_EQ(v.Value(), 100.0f);
    ExpectOneMessage(100.0f);

    EventValue w = Make(10.0f);
    w += 5.0f;
    EXPECT_EQ(w.Value(), 15.0f);
    ExpectOneMessage(15.0f);
}

TEST_F(EventValueTest, SubtractionFloorsAtTheMinimumAndPublishesOnce) {
    EventValue v = Make(3.0f);
    v - 10.0f;
    EXPECT_EQ(v.Value(), 0.0f);
    ExpectOneMessage(0.0f);

    EventValue w = Make(10.0f);
    w.m_MinValue = -5.0f;
    // 10 - 20 is -10, which the lowered minimum turns into -5.
    w -= 20.0f;
    EXPECT_EQ(w.Value(), -5.0f);
    ExpectOneMessage(-5.0f);
}

TEST_F(EventValueTest, AssigningTheResultBackChangesItOnce) {
    EventValue v = Make(10.0f);
    // The addition has already changed and published v; copying the result back over it must not
    // send a second message.
    v = v + 5.0f;
    EXPECT_EQ(v.Value(), 15.0f);
    ExpectOneMessage(15.0f);
    v = v - 1.0f;
    EXPECT_EQ(v.Value(), 14.0f);
    ExpectOneMessage(14.0f);
    EXPECT_TRUE(v.IsBound());
}

TEST_F(EventValueTest, SetDoesNotClampAndUpdateRepublishes) {
    EventValue v = Make(50.0f);
    v.Set(150.0f);
    EXPECT_EQ(v.Value(), 150.0f);
    ExpectOneMessage(150.0f);
    v.Set(-20.0f);
    EXPECT_EQ(v.Value(), -20.0f);
    ExpectOneMessage(-20.0f);
    // Update sends the current value again although nothing changed.
    v.Update();
    ExpectOneMessage(-20.0f);
}

TEST_F(EventValueTest, OtherNamesAndUnboundValuesAreNotHeard) {
    EventValue other("Grenade", 1.0f);
    other.Bind(hub);
    other += 1.0f;
    EventValue loose("Ammo", 1.0f);
    // This one has the name being listened for but no hub, so it still counts from 1 to 2 without
    // a message.
    loose += 1.0f;
    EXPECT_EQ(loose.Value(), 2.0f);
    EXPECT_TRUE(heard.empty());

    EventValue bound = Make(1.0f);
    bound.Unbind();
    bound -= 1.0f;
    EXPECT_TRUE(heard.empty());
}

TEST(EventValuePercent, Table) {
    struct Case {
        float value, max, min, percent;
    };
    // With limits 20 and 60, the value 30 gives 30 / 40, or 75; taking the minimum off first would
    // give 25. The result isn't capped either: 150 of 100 stays 150.
    const Case cases[] = {
        {50.0f, 100.0f, 0.0f, 50.0f},
        {0.0f, 100.0f, 0.0f, 0.0f},
        {200.0f, 200.0f, 0.0f, 100.0f},
        {30.0f, 60.0f, 20.0f, 75.0f},  // value over the range, not (value - min)
        {150.0f, 100.0f, 0.0f, 150.0f},
        {40.0f, 100.0f, 100.0f, 0.0f},  // equal limits: 0, no division by zero
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EventValue v("Health", c.value);
        v.m_MaxValue = c.max;
        v.m_MinValue = c.min;
        EXPECT_FLOAT_EQ(v.Percent(), c.percent) << c.value << " " << c.max << " " << c.min;
    }
}

}  // namespace
