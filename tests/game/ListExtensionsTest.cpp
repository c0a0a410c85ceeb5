// Weighted choice, shuffle and index stepping of the list helpers.
#include "game/core/IListExtensions.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using Core::Extensions::IListExtensions;

namespace {

// Checks the list helpers against results worked out separately: fixed index tables, or a second
// generator with the same seed that repeats the expected draws. The selection tests share one list
// whose weights add up to 6, and steer the pick either by passing r straight to IndexForDraw or by
// searching for a seed that yields it. The integer selection draws from the generator it is given;
// the float one draws from a shared generator, which a test has to seed before it can predict a
// pick.
struct Weighted {
    std::string name;
    int weight;
    float fweight;
};

// The weights split r into bands: 0 picks a, 1 and 2 pick b, 3 to 5 pick c. The tests pass the
// sum, 6, by hand, so it must change together with this table.
const std::vector<Weighted> kOneTwoThree = {{"a", 1, 1.0f}, {"b", 2, 2.0f}, {"c", 3, 3.0f}};
auto IntWeight = [](const Weighted& w) { return w.weight; };
auto FloatWeight = [](const Weighted& w) { return w.fweight; };

// A seed whose first draw in [0, span) is `wanted`, so a test can make the engine random
// produce a chosen r without a hook into the selection.
uint64_t SeedDrawing(int wanted, int span) {
    // The search has no upper bound, so wanted must lie in 0 to span - 1 or the loop never ends.
    // The seed found is only good for a fresh generator whose first call is Range(0, span).
    for (uint64_t seed = 1;; ++seed) {
        engine::Random probe(seed);
        if (probe.Range(0, span) == wanted) return seed;
    }
}

TEST(WeightedSelection, IntegerWalkTableForEachDraw) {
    // Worked out by taking the weights off r in turn: for r = 3, 3 - 1 = 2, 2 - 2 = 0, and 0 is
    // below c's weight of 3, so index 2.
    const int expected[] = {0, 1, 1, 2, 2, 2};  // r = 0 .. 5 over weights 1, 2, 3
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(IListExtensions::IndexForDraw(kOneTwoThree, r, IntWeight), expected[r]);

        // The same r produced by the engine random through the public selection.
        engine::Random random(SeedDrawing(r, 6));
        EXPECT_EQ(IListExtensions::WeightedSelectionIndex(kOneTwoThree, 6, IntWeight, random), expected[r]);
        // The first generator has already spent the wanted draw, so the pointer form needs a new
        // one with the same seed.
        engine::Random again(SeedDrawing(r, 6));
        const Weighted* chosen = IListExtensions::WeightedSelection(kOneTwoThree, 6, IntWeight, again);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen, &kOneTwoThree[static_cast<size_t>(expected[r])]);
    }
}

TEST(WeightedSelection, IntegerDrawsFollowTheSeededRandom) {
    engine::Random random(99), mirror(99);
    for (int i = 0; i < 200; ++i) {
        const int r = mirror.Range(0, 6);
        EXPECT_EQ(IListExtensions::WeightedSelectionIndex(kOneTwoThree, 6, IntWeight, random),
                  IListExtensions::IndexForDraw(kOneTwoThree, r, IntWeight));
    }
}

TEST(WeightedSelection, ExceededRangeFailsWithItsText) {
    engine::LogCapture log;
    std::string error;
    // 6 is the first r past the end: 6 - 1 - 2 - 3 = 0 is left over with no element to take it.
    EXPECT_EQ(IListExtensions::IndexForDraw(kOneTwoThree, 6, IntWeight, &error), -1);
    EXPECT_EQ(error, "Weighted selection exceeded indexable range. Is your weightSum correct?");

    error.clear();
    // A sum of 7 overstates the real 6, so r = 6 can be drawn and falls outside all the weights;
    // the seed forces that draw.
    engine::Random random(SeedDrawing(6, 7));
    EXPECT_EQ(IListExtensions::WeightedSelectionIndex(kOneTwoThree, 7, IntWeight, random, &error), -1);
    EXPECT_EQ(error, "Weighted selection exceeded indexable range. Is your weightSum correct?");
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "Weighted selection exceeded indexable range. Is your weightSum correct?"),
              2);

    engine::Random random2(SeedDrawing(6, 7));
    EXPECT_EQ(IListExtensions::WeightedSelection(kOneTwoThree, 7, IntWeight, random2), nullptr);
}

TEST(WeightedSelection, BadWeightSumAndEmptyListFail) {
    engine::LogCapture log;
    const std::vector<Weighted> empty;
    engine::Random random(1);
    std::string error;

    for (int sum : {0, -3}) {
        error.clear();
        EXPECT_EQ(IListExtensions::WeightedSelectionIndex(kOneTwoThree, sum, IntWeight, random, &error), -1);
        EXPECT_EQ(error, "WeightSum should be a positive value");
    }
    for (float sum : {0.0f, -1.5f}) {
        error.clear();
        EXPECT_EQ(IListExtensions::WeightedSelectionIndex(kOneTwoThree, sum, FloatWeight, &error), -1);
        EXPECT_EQ(error, "WeightSum should be a positive value");
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "WeightSum should be a positive value"), 4);

    error.clear();
    // The sum is positive here, so emptiness is the only ground for failure.
    EXPECT_EQ(IListExtensions::WeightedSelectionIndex(empty, 5, IntWeight, random, &error), -1);
    EXPECT_EQ(error, "Cannot perform selection on an empty collection");
    error.clear();
    EXPECT_EQ(IListExtensions::WeightedSelectionIndex(empty, 5.0f, FloatWeight, &error), -1);
    EXPECT_EQ(error, "Cannot perform selection on an empty collection");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Cannot perform selection on an empty collection"), 2);
}

TEST(WeightedSelection, PositiveWeightSumIsCheckedBeforeTheDraw) {
    // A rejected weightSum must not consume a draw; an empty list (checked after) does.
    engine::LogCapture log;
    // Equal seeds make mirror a draw counter: if the rejected call had advanced random, their next
    // raw values would differ.
    engine::Random random(5), mirror(5);
    IListExtensions::WeightedSelectionIndex(kOneTwoThree, 0, IntWeight, random);
    EXPECT_EQ(random.NextU64(), mirror.NextU64());

    const std::vector<Weighted> empty;
    IListExtensions::WeightedSelectionIndex(empty, 4, IntWeight, random);
    // Both generators have taken one raw value above and are still level; this repeats the single
    // draw the empty-list call is expected to spend.
    mirror.Range(0, 4);
    EXPECT_EQ(random.NextU64(), mirror.NextU64());
}

TEST(WeightedSelection, FloatWeightsUseTheSharedRandomInDoublePrecision) {
    IListExtensions::SeedShared(1234);
    engine::Random mirror(1234);
    for (int i = 0; i < 200; ++i) {
        const double r = mirror.NextDouble() * 6.0;
        // The same bands as for integers but with real edges: a draw of 0.4 gives r = 2.4, which
        // lies between 1 and 3 and picks index 1.
        const int expected = r < 1.0 ? 0 : (r < 3.0 ? 1 : 2);
        EXPECT_EQ(IListExtensions::WeightedSelectionIndex(kOneTwoThree, 6.0f, FloatWeight), expected);
    }
    // r equal to a weight moves on to the next element.
    EXPECT_EQ(IListExtensions::IndexForDraw(kOneTwoThree, 1.0, FloatWeight), 1);
    EXPECT_EQ(IListExtensions::IndexForDraw(kOneTwoThree, 2.999, FloatWeight), 1);
    EXPECT_EQ(IListExtensions::IndexForDraw(kOneTwoThree, 0.999, FloatWeight), 0);

    IListExtensions::SeedShared(77);
    std::vector<Weighted> list = kOneTwoThree;
    Weighted* chosen = IListExtensions::WeightedSelection(list, 6.0f, FloatWeight);
    ASSERT_NE(chosen, nullptr);
    chosen->name = "picked";  // a pointer into the caller's list, not a copy
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Weighted& w) { return w.name == "picked"; }), 1);
}

TEST(Shuffle, MirrorsTheInsideOutDrawsAndLeavesTheListAlone) {
    const std::vector<int> source = {10, 20, 30, 40, 50};
    engine::Random random(31), mirror(31);
    const std::vector<int> shuffled = IListExtensions::Shuffle(source, random);

    std::vector<int> expected(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        // Range leaves out its upper end, so i + 1 lets j equal i and the new element stay last.
        // Otherwise the occupant of j moves to i before it is overwritten: with 10 placed and j =
        // 0 for 20, the list becomes 20, 10.
        const size_t j = static_cast<size_t>(mirror.Range(0, static_cast<int>(i) + 1));
        if (j != i) expected[i] = expected[j];
        expected[j] = source[i];
    }
    EXPECT_EQ(shuffled, expected);
    EXPECT_EQ(source, (std::vector<int>{10, 20, 30, 40, 50}));
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, source);
    EXPECT_TRUE(IListExtensions::Shuffle(std::vector<int>{}, random).empty());
}

TEST(Shuffle, EveryOrderOfThreeComesUpEvenly) {
    engine::Random random(8);
    std::map<std::vector<int>, int> seen;
    const std::vector<int> source = {1, 2, 3};
    for (int i = 0; i < 6000; ++i) ++seen[IListExtensions::Shuffle(source, random)];
    // An order that never came up has no entry in the map, so the loop below would miss it.
    ASSERT_EQ(seen.size(), 6u);
    // 6000 shuffles over 6 orders average 1000 each; the floor of 850 allows for chance, and the
    // fixed seed keeps the outcome repeatable.
    for (const auto& [order, n] : seen) EXPECT_GT(n, 850) << order[0] << order[1] << order[2];
}

// One call of Next or Prev. The index left behind and the returned flag are both checked, since a
// step that returns false can still change the index.
struct StepCase {
    const char* what;
    int count;
    int index;
    bool wrap;
    bool forward;
    int expectedIndex;
    bool expectedResult;
};

TEST(NextPrev, StepTable) {
    // An index past the end acts like the last one: in a list of 3, Next from 7 without wrap
    // leaves 2 and returns false, while Prev from 9 goes to 1. An empty list leaves the index as
    // it was.
    const StepCase cases[] = {
        {"next middle", 3, 0, false, true, 1, true},
        {"next last wraps", 3, 2, true, true, 0, true},
        {"next last stops", 3, 2, false, true, 2, false},
        {"next from none", 3, -1, false, true, 0, true},
        {"next far negative", 3, -9, false, true, 0, true},
        {"next empty", 0, 4, true, true, 4, false},
        {"next shrunk wraps", 3, 7, true, true, 0, true},
        {"next shrunk stops", 3, 7, false, true, 2, false},
        {"next single stops", 1, 0, false, true, 0, false},
        {"next single wraps", 1, 0, true, true, 0, true},
        {"prev middle", 3, 2, false, false, 1, true},
        {"prev first stops", 3, 0, false, false, 0, false},
        {"prev first wraps", 3, 0, true, false, 2, true},
        {"prev empty", 0, 1, false, false, 1, false},
        {"prev shrunk", 3, 9, false, false, 1, true},
        {"prev negative wraps", 3, -4, true, false, 2, true},
        {"prev negative stops", 3, -4, false, false, 0, false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> list(static_cast<size_t>(c.count), 0);
        int index = c.index;
        const bool result = c.forward ? IListExtensions::Next(list, index, c.wrap)
                                      : IListExtensions::Prev(list, index, c.wrap);
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_EQ(index, c.expectedIndex);
    }
}

TEST(NextPrev, WalkingForwardWithoutWrapEndsOnTheLast) {
    const std::vector<int> waves = {1, 2, 3, 4};
    int index = 0;
    // Next never reports the starting element, so four elements give three steps, 0 to 1, 2 and 3;
    // the fourth call returns false and leaves 3.
    int steps = 0;
    while (IListExtensions::Next(waves, index, false)) ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(index, 3);
}

}  // namespace
