/*
 * Checks that equal seeds replay equal int, float and double draws within their bounds, and that
 * an int range reaches each of its values.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, SameSeedReplaysAndRangesStayInBounds) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.Range(-3, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
        const float f = a.Range(2.0f, 5.0f);
        EXPECT_EQ(f, b.Range(2.0f, 5.0f));
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 5.0f);
        const double d = a.NextDouble();
        EXPECT_EQ(d, b.NextDouble());
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
        differs |= c.Range(0, 1000000) != a.Range(0, 1000000);
        // Keeps b in step with the extra draw a just made; otherwise the next pass would compare
        // different positions.
        b.Range(0, 1000000);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Random, IntRangeCoversEveryValue) {
    engine::Random r(7);
    int seen[6] = {};
    for (int i = 0; i < 6000; ++i) ++seen[r.Range(0, 6)];
    // 6000 draws over 6 values average 1000 each.
    for (int n : seen) EXPECT_GT(n, 800);
}

}  // namespace
