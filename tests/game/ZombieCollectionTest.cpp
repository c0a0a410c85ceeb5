// Drawing enemy templates from a zombie collection.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/ZombieCollection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Fills the public list directly, so each call hands back a collection from which nothing has been
// drawn yet.
VEZID::ZombieCollection Make(std::vector<std::string> names) {
    VEZID::ZombieCollection c;
    c.collection = std::move(names);
    return c;
}

TEST(ZombieCollection, NeverRepeatsTheLastDrawWithTwoOrMoreEntries) {
    for (const auto& names : {std::vector<std::string>{"Zombie_A", "Zombie_B"},
                              std::vector<std::string>{"Zombie_A", "Zombie_B", "Zombie_C"}}) {
        VEZID::ZombieCollection c = Make(names);
        engine::Random random(1234);
        std::map<std::string, int> seen;
        // No template name is empty, so the first draw passes the comparison below without a
        // special case.
        std::string last;
        for (int i = 0; i < 3000; ++i) {
            const std::string& drawn = c.GetRandom(random);
            ASSERT_NE(drawn, last) << "draw " << i;
            last = drawn;
            ++seen[drawn];
        }
        // Every template comes up, none is starved.
        ASSERT_EQ(seen.size(), names.size());
        // The floor is half of an even share: 750 draws each for two names, 500 each for three.
        // With two names the no-repeat rule forces strict alternation, so each gets 1500.
        for (const auto& [name, count] : seen) EXPECT_GT(count, 3000 / static_cast<int>(names.size()) / 2) << name;
    }
}

TEST(ZombieCollection, SameSeedGivesTheSameSequence) {
    VEZID::ZombieCollection a = Make({"Zombie_A", "Zombie_B", "Zombie_C", "Zombie_D"});
    // Copied before any draw, so both collections start from the same state and only the
    // generators could make them differ.
    VEZID::ZombieCollection b = a;
    engine::Random ra(99), rb(99);
    std::vector<std::string> first, second;
    for (int i = 0; i < 200; ++i) {
        first.push_back(a.GetRandom(ra));
        second.push_back(b.GetRandom(rb));
    }
    EXPECT_EQ(first, second);

    // A fresh collection rather than `a`, whose last draw would carry over; this way the seed is
    // the only difference.
    VEZID::ZombieCollection c = Make({"Zombie_A", "Zombie_B", "Zombie_C", "Zombie_D"});
    engine::Random rc(100);
    std::vector<std::string> other;
    for (int i = 0; i < 200; ++i) other.push_back(c.GetRandom(rc));
    EXPECT_NE(first, other);
}

// The draw is a plain uniform index, redrawn while it equals the last one; replaying that
// rule on a twin generator must give the same indices and leave both generators in step.
TEST(ZombieCollection, DrawsAUniformIndexAndRedrawsOnlyOnARepeat) {
    const std::vector<std::string> names = {"Zombie_A", "Zombie_B", "Zombie_C"};
    VEZID::ZombieCollection c = Make(names);
    engine::Random random(7), twin(7);
    // -1 equals no index, so the first draw is never redrawn.
    int last = -1;
    for (int i = 0; i < 500; ++i) {
        int expected = twin.Range(0, 3);
        while (expected == last) expected = twin.Range(0, 3);
        last = expected;
        ASSERT_EQ(c.GetRandom(random), names[expected]) << "draw " << i;
    }
    // Matching names alone could hide a surplus draw after the last pick; comparing the next raw
    // value shows that both generators consumed equally many.
    EXPECT_EQ(random.NextU64(), twin.NextU64());
}

TEST(ZombieCollection, FirstDrawCanBeAnyEntry) {
    std::map<std::string, int> firsts;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        // Rebuilt for each seed so that every draw counted is a first one. If index 0 were treated
        // as already drawn, Zombie_A would never appear and the count would be 2.
        VEZID::ZombieCollection c = Make({"Zombie_A", "Zombie_B", "Zombie_C"});
        engine::Random random(seed);
        ++firsts[c.GetRandom(random)];
    }
    EXPECT_EQ(firsts.size(), 3u);
}

TEST(ZombieCollection, SingleEntryIsReturnedEveryTimeAndEmptyGivesNoTemplate) {
    VEZID::ZombieCollection one = Make({"Zombie_A"});
    engine::Random random(3);
    // With a single entry the no-repeat rule has to give way, since redrawing until the index
    // changes would never end.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(one.GetRandom(random), "Zombie_A");

    VEZID::ZombieCollection none;
    // Must exist before the empty draw to record the error it logs.
    engine::LogCapture capture;
    EXPECT_EQ(none.GetRandom(random), "");
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "ZombieCollection"), 1);
    EXPECT_TRUE(none.Collection().empty());
}

}  // namespace
