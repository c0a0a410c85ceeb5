// The message hub: filters, delayed game and real messages under pause, withdrawal, next-update
// delivery and re-entrant use from handlers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/engine/TestWorld.h"
#include "engine/core/MessageHub.h"

using engine::HubMessage;
using engine::TestWorld;
using engine::TimeKind;
using testing::ElementsAre;

namespace {

// One row of the filter table: what the subscriber asks for, what the message carries, and whether
// the handler should run.
struct FilterCase {
    const char* subscriberFilter;
    const char* messageFilter;
    bool heard;
};

class HubFilter : public testing::TestWithParam<FilterCase> {};

// An empty subscriber filter accepts any message of its type. A non-empty one needs an equal
// filter, so a message without a filter does not reach it.
TEST_P(HubFilter, MatchesAsDocumented) {
    const FilterCase c = GetParam();
    engine::MessageHub hub;
    int heard = 0;
    // The token has to be kept in a variable, because the subscription ends when the token is
    // destroyed.
    auto token = hub.Subscribe("Spawner", [&](const HubMessage&) { ++heard; }, c.subscriberFilter);
    hub.Send("Spawner", c.messageFilter);
    hub.Send("Other", c.messageFilter);  // another type is never heard
    EXPECT_EQ(heard, c.heard ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, HubFilter,
                         testing::Values(FilterCase{"", "", true}, FilterCase{"", "OnSpawnStarted", true},
                                         FilterCase{"OnSpawnStarted", "OnSpawnStarted", true},
                                         FilterCase{"OnSpawnStarted", "OnSpawnCompleted", false},
                                         FilterCase{"OnSpawnStarted", "", false}));

TEST(Hub, MessageCarriesTypeFilterPayloadAndSender) {
    TestWorld w;
    engine::Entity* sender = w.CreateEntity("spawner");
    // Messages are stored by value so that their fields can be checked after Send has returned. No
    // frame is stepped: Send calls the handlers directly.
    std::vector<HubMessage> got;
    auto token = w.Hub().Subscribe("GameState", [&](const HubMessage& m) { got.push_back(m); });
    w.Hub().Send("GameState", "f", 3.5f, engine::Ref<engine::Object>(sender));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, "GameState");
    EXPECT_EQ(got[0].filter, "f");
    EXPECT_FLOAT_EQ(got[0].payload.AsFloat(), 3.5f);
    EXPECT_EQ(got[0].sender.Get(), sender);
}

TEST(Hub, SubscriptionEndsWithItsToken) {
    engine::MessageHub hub;
    int heard = 0;
    {
        // The inner block ends the token's life, so the second Send finds no subscriber and heard
        // stays at 1.
        auto token = hub.Subscribe("A", [&](const HubMessage&) { ++heard; });
        hub.Send("A");
        EXPECT_EQ(hub.SubscriberCount("A"), 1);
    }
    hub.Send("A");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(hub.SubscriberCount("A"), 0);
    // A token may outlive its hub.
    engine::EventToken late;
    {
        engine::MessageHub shortLived;
        late = shortLived.Subscribe("A", [](const HubMessage&) {});
    }
    late.Reset();
}

// Both messages are due after 0.1 s, each on its own clock. While paused, the fifth 0.02 s frame
// delivers the real one and fifty more leave the game one untouched. After the pause it needs its
// own full five frames, since no game time had passed before.
TEST(Hub, DelayedGameMessagesStopWhilePausedRealOnesGoOn) {
    TestWorld w;
    std::vector<std::string> got;
    auto t1 = w.Hub().Subscribe("Game", [&](const HubMessage&) { got.push_back("game"); });
    auto t2 = w.Hub().Subscribe("Real", [&](const HubMessage&) { got.push_back("real"); });
    w.GetTime().SetTimeScale(0.0f);
    w.Hub().SendDelayed(0.1f, TimeKind::Game, "Game");
    w.Hub().SendDelayed(0.1f, TimeKind::Real, "Real");
    w.StepFrames(4);
    EXPECT_TRUE(got.empty());
    w.StepFrames(1);  // 0.10 s real
    EXPECT_THAT(got, ElementsAre("real"));
    w.StepFrames(50);
    EXPECT_THAT(got, ElementsAre("real"));
    w.GetTime().SetTimeScale(1.0f);
    w.StepFrames(4);
    EXPECT_THAT(got, ElementsAre("real"));
    w.StepFrames(1);
    EXPECT_THAT(got, ElementsAre("real", "game"));
    EXPECT_EQ(w.Hub().PendingCount(), 0);
}

// Withdraw returns true only while the message is pending: a second try, an unknown id and a
// delivered message all give false. The two messages are otherwise equal, so heard being 1 shows
// that only the one with the given id was removed.
TEST(Hub, WithdrawRemovesAPendingMessageOnce) {
    TestWorld w;
    int heard = 0;
    auto token = w.Hub().Subscribe("T", [&](const HubMessage&) { ++heard; });
    const uint64_t a = w.Hub().SendDelayed(0.05f, TimeKind::Game, "T");
    const uint64_t b = w.Hub().SendDelayed(0.05f, TimeKind::Game, "T");
    EXPECT_TRUE(w.Hub().Withdraw(a));
    EXPECT_FALSE(w.Hub().Withdraw(a));
    EXPECT_FALSE(w.Hub().Withdraw(12345));
    w.StepFrames(5);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(w.Hub().Withdraw(b));  // already delivered
}

TEST(Hub, HandlerMayWithdrawAMessageDueInTheSameUpdate) {
    TestWorld w;
    std::vector<std::string> got;
    // Captured by reference and filled in after the first message is queued. The handler runs
    // later, inside Step, so it sees the real id.
    uint64_t second = 0;
    auto token = w.Hub().Subscribe("T", [&](const HubMessage& m) {
        got.push_back(m.filter);
        if (m.filter == "first") {
            EXPECT_TRUE(w.Hub().Withdraw(second));
        }
    });
    w.Hub().SendNextUpdate("T", "first");
    second = w.Hub().SendNextUpdate("T", "second");
    w.Step(0.02f);
    EXPECT_THAT(got, ElementsAre("first"));
}

// Queued messages are delivered after OnStart and before the first fixed step, so components
// started in this frame are ready and their fixed step already sees the effect.
TEST(Hub, NextUpdateIsDeliveredEarlyInTheNextFrame) {
    TestWorld w;
    std::vector<std::string> order;
    struct Framer : engine::Component {
        std::vector<std::string>* order;
        explicit Framer(std::vector<std::string>* o) : order(o) {}
        void OnStart() override { order->push_back("start"); }
        void OnFixedStep() override { order->push_back("fixed"); }
    };
    w.CreateEntity()->Add<Framer>(&order);
    auto token = w.Hub().Subscribe("OnUpdateInventory", [&](const HubMessage&) { order.push_back("hub"); });
    w.Hub().SendNextUpdate("OnUpdateInventory");
    EXPECT_TRUE(order.empty());
    w.Step(0.02f);
    EXPECT_THAT(order, ElementsAre("start", "hub", "fixed"));
}

TEST(Hub, MessagesSentDuringAnUpdateWaitForTheNext) {
    TestWorld w;
    int heard = 0;
    auto token = w.Hub().Subscribe("Again", [&](const HubMessage&) {
        // Sends again from inside the delivery. The new message is held for the next frame, so
        // heard goes up by one per step instead of looping within one, and the condition stops it
        // at 3.
        if (++heard < 3) w.Hub().SendNextUpdate("Again");
    });
    w.Hub().SendNextUpdate("Again");
    w.Step(0.02f);
    EXPECT_EQ(heard, 1);
    w.Step(0.02f);
    EXPECT_EQ(heard, 2);
    w.StepFrames(3);
    EXPECT_EQ(heard, 3);
}

TEST(Hub, HandlersMaySubscribeUnsubscribeAndSendDuringASend) {
    engine::MessageHub hub;
    std::vector<std::string> got;
    // Declared together up front because the handlers reach one another's tokens by reference.
    engine::EventToken a, b, c, added;
    a = hub.Subscribe("M", [&](const HubMessage& m) {
        got.push_back("a:" + m.filter);
        if (m.filter == "1") {
            b.Reset();  // b has not run yet in this send: it is skipped
            added = hub.Subscribe("M", [&](const HubMessage& n) { got.push_back("added:" + n.filter); });
            hub.Send("M", "2");  // re-entrant send sees the new subscriber
        }
    });
    b = hub.Subscribe("M", [&](const HubMessage& m) { got.push_back("b:" + m.filter); });
    c = hub.Subscribe("M", [&](const HubMessage& m) {
        got.push_back("c:" + m.filter);
        c.Reset();  // unsubscribing itself while it runs
    });
    // The outer send runs a, which drops b, adds a subscriber and sends "2". That inner send
    // reaches a, c and the new one, and c unsubscribes there. Back in the outer send, c is gone
    // and the new subscriber joined too late, so there is neither "c:1" nor "added:1".
    hub.Send("M", "1");
    EXPECT_THAT(got, ElementsAre("a:1", "a:2", "c:2", "added:2"));
    got.clear();
    hub.Send("M", "3");
    EXPECT_THAT(got, ElementsAre("a:3", "added:3"));
    // The two left are a and the one added during the send.
    EXPECT_EQ(hub.SubscriberCount("M"), 2);
}

// Clear removes the pending message and the subscription alike. The token is still held, yet the
// direct Send afterwards is not heard either.
TEST(Hub, ClearDropsEverything) {
    TestWorld w;
    int heard = 0;
    auto token = w.Hub().Subscribe("X", [&](const HubMessage&) { ++heard; });
    w.Hub().SendNextUpdate("X");
    w.Hub().Clear();
    w.StepFrames(2);
    w.Hub().Send("X");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(w.Hub().PendingCount(), 0);
}

}  // namespace
