// Routine frames come back to their size class's free list when a routine ends, is stopped or
// is destroyed with its world, and the next routine of that size takes them again; frames of
// other sizes and big frames keep out of each other's lists, and every frame is aligned as
// operator new would give it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/engine/TestWorld.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineFrames.h"
#include "engine/core/RoutineScheduler.h"

using engine::Component;
using engine::Routine;
using engine::TestWorld;
using engine::detail::CachedRoutineFrames;
using engine::detail::GetRoutineFrameStats;
using engine::detail::RoutineFrameStats;

namespace {

// What the frame lists did since it was made.
struct FrameDelta {
    RoutineFrameStats start = GetRoutineFrameStats();
    int64_t Made() const { return static_cast<int64_t>(GetRoutineFrameStats().made - start.made); }
    int64_t Recycled() const { return static_cast<int64_t>(GetRoutineFrameStats().recycled - start.recycled); }
    int64_t FromHeap() const { return static_cast<int64_t>(GetRoutineFrameStats().fromHeap - start.fromHeap); }
    int64_t Cached() const {
        return static_cast<int64_t>(GetRoutineFrameStats().cachedFrames) - static_cast<int64_t>(start.cachedFrames);
    }
    int64_t CachedBytes() const {
        return static_cast<int64_t>(GetRoutineFrameStats().cachedBytes) - static_cast<int64_t>(start.cachedBytes);
    }
};

#define SKIP_UNLESS_RECYCLED()                                                                   \
    if (!engine::detail::RoutineFramesRecycled())                                                \
    GTEST_SKIP() << "frames are plain heap blocks under the address sanitizer"

struct FrameHost : Component {
    std::vector<const void*> addresses;  // of a local kept in each started frame
    int ended = 0;

    Routine Short() {
        int marker = 0;
        addresses.push_back(&marker);
        co_await engine::NextFrame();
        ended += 1 + marker;
    }
    Routine Big() {
        std::array<char, 1024> scratch{};
        addresses.push_back(scratch.data());
        co_await engine::NextFrame();
        ended += 1 + scratch[0];
    }
    Routine Huge() {
        std::array<char, 3 * engine::detail::kMaxRecycledFrame> scratch{};
        addresses.push_back(scratch.data());
        co_await engine::NextFrame();
        ended += 1 + scratch[0];
    }
    Routine Endless() {
        while (true) co_await engine::NextFrame();
    }
    Routine Child() {
        co_await engine::NextFrame();
        ++ended;
    }
    Routine Parent() {
        co_await Child();
        co_await Child();
    }
};

// Bytes a stopped routine's frame puts on its list: its class's size.
template <class Body>
int64_t ClassBytesOf(FrameHost* h, Body body) {
    h->StartRoutine((h->*body)(), "measured");
    FrameDelta d;
    h->StopRoutine("measured");
    EXPECT_EQ(d.Cached(), 1);
    return d.CachedBytes();
}

TEST(RoutineFrames, ARoutineStartedAgainAfterItEndedReusesItsFrame) {
    SKIP_UNLESS_RECYCLED();
    TestWorld w;
    auto* h = w.CreateEntity()->Add<FrameHost>();
    h->StartRoutine(h->Short(), "s");
    w.StepFrames(2);
    ASSERT_EQ(h->ended, 1);

    FrameDelta d;
    h->StartRoutine(h->Short(), "s");
    EXPECT_EQ(d.Made(), 1);
    EXPECT_EQ(d.Recycled(), 1);
    EXPECT_EQ(d.FromHeap(), 0);
    ASSERT_EQ(h->addresses.size(), 2u);
    EXPECT_EQ(h->addresses[1], h->addresses[0]);  // the very same frame
    w.StepFrames(2);
    EXPECT_EQ(h->ended, 2);
    EXPECT_EQ(d.Cached(), 0);  // taken and given back
}

TEST(RoutineFrames, ARoutineStoppedMidwayGivesItsFrameBack) {
    SKIP_UNLESS_RECYCLED();
    TestWorld w;
    auto* h = w.CreateEntity()->Add<FrameHost>();
    h->StartRoutine(h->Endless(), "e");
    w.StepFrames(3);

    FrameDelta stopped;
    h->StopRoutine("e");
    EXPECT_EQ(stopped.Cached(), 1);
    const auto bytes = static_cast<size_t>(stopped.CachedBytes());
    EXPECT_GE(CachedRoutineFrames(bytes), 1u);

    FrameDelta again;
    h->StartRoutine(h->Endless(), "e");
    EXPECT_EQ(again.Recycled(), 1);
    EXPECT_EQ(again.FromHeap(), 0);
    EXPECT_EQ(again.Cached(), -1);
    w.StepFrames(3);
    EXPECT_TRUE(h->IsRoutineRunning("e"));
}

TEST(RoutineFrames, RoutinesOfDifferentFrameSizesDoNotShareFrames) {
    SKIP_UNLESS_RECYCLED();
    TestWorld w;
    auto* h = w.CreateEntity()->Add<FrameHost>();
    const auto shortBytes = static_cast<size_t>(ClassBytesOf(h, &FrameHost::Short));
    const auto bigBytes = static_cast<size_t>(ClassBytesOf(h, &FrameHost::Big));
    ASSERT_GT(bigBytes, shortBytes + 1000);  // the big one keeps 1 KiB across its wait

    // A short frame waits on its list; the big routine must not take it.
    h->StartRoutine(h->Short());
    w.StepFrames(2);
    const size_t shortCached = CachedRoutineFrames(shortBytes);
    const size_t bigCached = CachedRoutineFrames(bigBytes);
    ASSERT_GE(shortCached, 1u);
    ASSERT_GE(bigCached, 1u);
    h->StartRoutine(h->Big(), "big");
    EXPECT_EQ(CachedRoutineFrames(shortBytes), shortCached);
    EXPECT_EQ(CachedRoutineFrames(bigBytes), bigCached - 1);
    // And the short one takes a short frame, not the big one given back.
    h->StopRoutine("big");
    h->StartRoutine(h->Short());
    EXPECT_EQ(CachedRoutineFrames(shortBytes), shortCached - 1);
    EXPECT_EQ(CachedRoutineFrames(bigBytes), bigCached);
}

TEST(RoutineFrames, NestedRoutinesReuseTheirFramesToo) {
    SKIP_UNLESS_RECYCLED();
    TestWorld w;
    auto* h = w.CreateEntity()->Add<FrameHost>();
    h->StartRoutine(h->Parent());
    w.StepFrames(3);
    ASSERT_EQ(h->ended, 2);

    FrameDelta d;
    h->StartRoutine(h->Parent());
    w.StepFrames(3);
    EXPECT_EQ(h->ended, 4);
    EXPECT_EQ(d.Made(), 3);  // the parent and its two children, one after the other
    EXPECT_EQ(d.Recycled(), 3);
    EXPECT_EQ(d.FromHeap(), 0);
    EXPECT_EQ(d.Cached(), 0);
}

TEST(RoutineFrames, AfterTheMostAtOnceWereSeenStartingAllocatesNothing) {
    SKIP_UNLESS_RECYCLED();
    constexpr int kAtOnce = 40;
    TestWorld w;
    auto* h = w.CreateEntity()->Add<FrameHost>();
    for (int round = 0; round < 3; ++round) {
        FrameDelta d;
        for (int i = 0; i < kAtOnce; ++i) h->StartRoutine(h->Endless(), "e");
        w.StepFrames(2);
        h->StopRoutine("e");
        if (round > 0) {
            EXPECT_EQ(d.FromHeap(), 0) << "round " << round;
            EXPECT_EQ(d.Recycled(), kAtOnce) << "round " << round;
        }
        EXPECT_EQ(d.Cached(), round == 0 ? d.FromHeap() : 0) << "round " << round;
    }
}

TEST(RoutineFrames, FramesOutlivingTheirWorldStillComeBack) {
    SKIP_UNLESS_RECYCLED();
    Routine kept;
    FrameDelta teardown;
    {
        TestWorld w;
        auto* h = w.CreateEntity()->Add<FrameHost>();
        for (int i = 0; i < 3; ++i) h->StartRoutine(h->Endless());
        kept = h->Short();  // made, never started
        teardown = FrameDelta{};
    }
    EXPECT_EQ(teardown.Cached(), 3);  // the suspended routines, destroyed with the world
    FrameDelta late;
    kept = Routine{};
    EXPECT_EQ(late.Cached(), 1);
}

TEST(RoutineFrames, BigFramesGoToTheHeapAndBack) {
    TestWorld w;
    auto* h = w.CreateEntity()->Add<FrameHost>();
    for (int i = 0; i < 2; ++i) {
        FrameDelta d;
        h->StartRoutine(h->Huge());
        EXPECT_EQ(d.FromHeap(), 1);
        EXPECT_EQ(d.Recycled(), 0);
        w.StepFrames(2);
        EXPECT_EQ(d.Cached(), 0);
    }
    EXPECT_EQ(h->ended, 2);
}

// Raw blocks of the sizes a frame may have: aligned, writable to the full size, recycled within
// a class (sizes in one 16-byte step share it) and not across classes.
struct SizeCase {
    size_t size;
    size_t sameClass;   // another size in the same class
    size_t otherClass;  // a size of a different class
};

static_assert(engine::detail::kRoutineFrameGranule == 16, "the table below is in 16-byte classes");

class RoutineFrameSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(RoutineFrameSizes, AreAlignedAndRecycledWithinTheirClass) {
    const SizeCase c = GetParam();
    constexpr size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    void* p = engine::detail::AllocRoutineFrame(c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kAlign, 0u) << c.size;
    std::memset(p, 0x5a, c.size);
    engine::detail::FreeRoutineFrame(p, c.size);
    if (!engine::detail::RoutineFramesRecycled()) return;

    void* other = engine::detail::AllocRoutineFrame(c.otherClass);
    EXPECT_NE(other, p) << c.size << " then " << c.otherClass;
    std::memset(other, 0x3c, c.otherClass);
    void* same = engine::detail::AllocRoutineFrame(c.sameClass);
    EXPECT_EQ(same, p) << c.size << " then " << c.sameClass;
    std::memset(same, 0x7e, c.sameClass);
    engine::detail::FreeRoutineFrame(same, c.sameClass);
    engine::detail::FreeRoutineFrame(other, c.otherClass);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoutineFrameSizes,
                         testing::Values(SizeCase{1, 16, 17}, SizeCase{17, 32, 16}, SizeCase{100, 97, 113},
                                         SizeCase{1000, 993, 1024}, SizeCase{4096, 4081, 4080}));

TEST(RoutineFrames, SizesOverTheLimitAreNeverKept) {
    const size_t big = engine::detail::kMaxRecycledFrame + 1;
    for (int i = 0; i < 2; ++i) {
        FrameDelta d;
        void* p = engine::detail::AllocRoutineFrame(big);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
        std::memset(p, 0, big);
        engine::detail::FreeRoutineFrame(p, big);
        EXPECT_EQ(d.FromHeap(), 1);
        EXPECT_EQ(d.Cached(), 0);
    }
    EXPECT_EQ(CachedRoutineFrames(big), 0u);
}

TEST(RoutineFrames, UnderTheAddressSanitizerEveryFrameIsItsOwnHeapBlock) {
    if (engine::detail::RoutineFramesRecycled()) GTEST_SKIP() << "only without recycling";
    TestWorld w;
    auto* h = w.CreateEntity()->Add<FrameHost>();
    for (int i = 0; i < 3; ++i) {
        FrameDelta d;
        h->StartRoutine(h->Short());
        w.StepFrames(2);
        EXPECT_EQ(d.FromHeap(), 1);
        EXPECT_EQ(d.Recycled(), 0);
        EXPECT_EQ(d.Cached(), 0);
    }
}

}  // namespace
