// Typed events: snapshots, tokens, and handlers that tear down the event's owner.
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(Event, HandlersMaySubscribeAndUnsubscribeDuringABroadcast) {
    engine::Event<int> ev;
    std::vector<int> calls;
    engine::EventToken second;
    engine::EventToken late;
    engine::EventToken first = ev.Subscribe([&](int v) {
        calls.push_back(v);
        second.Reset();  // removed during the walk: not called this time
        late = ev.Subscribe([&](int w) { calls.push_back(100 + w); });  // joins the next one
    });
    second = ev.Subscribe([&](int v) { calls.push_back(10 + v); });
    ev.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    late.Reset();
    ev.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST(Event, AHandlerMayDestroyTheObjectThatOwnsTheEvent) {
    struct Owner {
        engine::Event<> clicked;
    };
    auto owner = std::make_unique<Owner>();
    int after = 0;
    engine::EventToken a = owner->clicked.Subscribe([&] { owner.reset(); });
    engine::EventToken b = owner->clicked.Subscribe([&] { ++after; });
    owner->clicked.Invoke();  // must not read the freed event (ASan checks this)
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 1);
    a.Reset();  // tokens outliving their event are harmless
    EXPECT_FALSE(b.Active());
}

TEST(Event, ABroadcastFromInsideABroadcastReachesEveryoneAndTheOuterOneGoesOn) {
    engine::Event<int> ev;
    std::vector<int> calls;
    engine::EventToken b;
    engine::EventToken a = ev.Subscribe([&](int v) {
        calls.push_back(v);
        if (v == 1) ev.Invoke(2);  // nested: walks its own copy
    });
    b = ev.Subscribe([&](int v) {
        calls.push_back(10 + v);
        if (v == 2) b.Reset();  // gone before the outer broadcast reaches it
    });
    ev.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 12}));
    calls.clear();
    ev.Invoke(3);  // the reused snapshot starts clean
    ev.Invoke(4);
    EXPECT_EQ(calls, (std::vector<int>{3, 4}));
}

}  // namespace
