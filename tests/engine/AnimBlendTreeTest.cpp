// Blend-tree weights: 1D thresholds, the 2D directional and freeform trees.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/animation/BlendTree.h"

namespace {

// Checks blend weights against values worked out by hand, for inputs on a child, between children
// and outside their range. The functions under test take child positions and an input and fill a
// caller's array with one weight per child, in the same order. The 1D and simple directional trees
// get exact expectations; the two freeform trees share a parameterized test of general rules, and
// one of them a check between two speeds.
constexpr float kTol = 1e-4f;

float Sum(const float* w, int n) {
    float s = 0.0f;
    for (int i = 0; i < n; ++i) s += w[i];
    return s;
}

TEST(Blend1D, FullWeightAtEachThresholdAndLinearBetween) {
    const float th[] = {0.0f, 1.0f, 2.0f, 3.0f};
    float w[4];
    for (int i = 0; i < 4; ++i) {
        engine::Blend1DWeights(th, 4, th[i], w);
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(w[j], i == j ? 1.0f : 0.0f, kTol) << "at threshold " << i;
    }
    // 1.25 lies a quarter of the way from 1 to 2, so the lower child keeps 0.75 and the upper gets
    // 0.25.
    engine::Blend1DWeights(th, 4, 1.25f, w);
    EXPECT_NEAR(w[1], 0.75f, kTol);
    EXPECT_NEAR(w[2], 0.25f, kTol);
    EXPECT_NEAR(w[0] + w[3], 0.0f, kTol);
    // Inputs outside the thresholds are clamped to the end child, not extrapolated.
    engine::Blend1DWeights(th, 4, -5.0f, w);
    EXPECT_NEAR(w[0], 1.0f, kTol);
    engine::Blend1DWeights(th, 4, 7.0f, w);
    EXPECT_NEAR(w[3], 1.0f, kTol);
}

TEST(Blend1D, UnevenThresholdsAndOneChild) {
    const float th[] = {-1.0f, 0.5f, 4.0f};
    float w[3];
    // The share depends on the gap between neighbours: (2.25 - 0.5) / (4 - 0.5) = 0.5.
    engine::Blend1DWeights(th, 3, 2.25f, w);
    EXPECT_NEAR(w[1], 0.5f, kTol);
    EXPECT_NEAR(w[2], 0.5f, kTol);
    float one[1];
    // A lone child takes full weight whatever the input, with no neighbour to interpolate towards.
    engine::Blend1DWeights(th, 1, 99.0f, one);
    EXPECT_NEAR(one[0], 1.0f, kTol);
}

// Centre, forward, right, back, left.
const glm::vec2 kCross[] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};

TEST(BlendSimpleDirectional, DirectionsAndTheCentreShareTheInput) {
    float w[5];
    engine::BlendSimpleDirectionalWeights(kCross, 5, {0, 1}, w);
    EXPECT_NEAR(w[1], 1.0f, kTol);
    engine::BlendSimpleDirectionalWeights(kCross, 5, {0, 0}, w);
    EXPECT_NEAR(w[0], 1.0f, kTol);
    engine::BlendSimpleDirectionalWeights(kCross, 5, {0, 0.5f}, w);
    EXPECT_NEAR(w[0], 0.5f, kTol);
    EXPECT_NEAR(w[1], 0.5f, kTol);
    // The input is 0.5 forward plus 0.5 right; those weights already sum to 1, so nothing remains
    // for the centre.
    engine::BlendSimpleDirectionalWeights(kCross, 5, {0.5f, 0.5f}, w);
    EXPECT_NEAR(w[1], 0.5f, kTol);  // forward
    EXPECT_NEAR(w[2], 0.5f, kTol);  // right
    EXPECT_NEAR(w[0], 0.0f, kTol);
    // Back and left take 0.2 each and the centre gets the rest, 1 - 0.4 = 0.6.
    engine::BlendSimpleDirectionalWeights(kCross, 5, {-0.2f, -0.2f}, w);
    EXPECT_NEAR(w[3], 0.2f, kTol);
    EXPECT_NEAR(w[4], 0.2f, kTol);
    EXPECT_NEAR(w[0], 0.6f, kTol);
    engine::BlendSimpleDirectionalWeights(kCross, 5, {3.0f, 0.0f}, w);  // beyond the ring
    EXPECT_NEAR(w[2], 1.0f, kTol);
}

TEST(BlendSimpleDirectional, OutsideTheFanTheNearestDirectionTakesIt) {
    const glm::vec2 fan[] = {{0, 0}, {0, 1}, {1, 1}};
    float w[3];
    // The input's dot product with both directions is -1, so neither gains weight and the centre
    // takes it all.
    engine::BlendSimpleDirectionalWeights(fan, 3, {0, -1}, w);
    EXPECT_NEAR(Sum(w, 3), 1.0f, kTol);
    EXPECT_NEAR(w[0], 1.0f, kTol);  // straight back projects to nothing: the centre
}

using Blend2D = void (*)(const glm::vec2*, int, glm::vec2, float*);

// The parameter is the weight function itself, so a further tree with the same signature needs
// just another entry in the Values list.
class Blend2DTrees : public testing::TestWithParam<Blend2D> {};

// Every 2D tree gives a child its full weight at its own position and always sums to 1.
TEST_P(Blend2DTrees, FullWeightAtEachChildAndAlwaysNormalised) {
    // (0, 1) and (0, 2) share a direction, so a tree must also tell children apart by distance.
    const glm::vec2 points[] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 2}};
    const int n = 6;
    float w[n];
    for (int i = 0; i < n; ++i) {
        GetParam()(points, n, points[i], w);
        EXPECT_NEAR(w[i], 1.0f, 1e-3f) << "child " << i;
    }
    // Steps of 0.5 are exact in binary, so the loops reach 2.5 and cover 11 by 11 inputs, some
    // beyond the outermost children.
    for (float x = -2.5f; x <= 2.5f; x += 0.5f)
        for (float y = -2.5f; y <= 2.5f; y += 0.5f) {
            GetParam()(points, n, {x, y}, w);
            EXPECT_NEAR(Sum(w, n), 1.0f, 1e-3f) << x << "," << y;
            for (int i = 0; i < n; ++i) EXPECT_GE(w[i], 0.0f);
        }
}

INSTANTIATE_TEST_SUITE_P(Trees, Blend2DTrees,
                         testing::Values(&engine::BlendFreeformCartesianWeights, &engine::BlendFreeformDirectionalWeights));

TEST(BlendFreeformDirectional, BetweenTwoSpeedsOfOneDirection) {
    const glm::vec2 points[] = {{0, 0}, {0, 1}, {0, 3}};
    float w[3];
    engine::BlendFreeformDirectionalWeights(points, 3, {0, 2}, w);
    // Speed 2 is midway between 1 and 3, hence equal shares; the centre must get none.
    EXPECT_NEAR(w[1], 0.5f, 0.05f);
    EXPECT_NEAR(w[2], 0.5f, 0.05f);
    EXPECT_NEAR(w[0], 0.0f, kTol);
}

}  // namespace
