// Blend-tree weight maths. The 2D freeform trees use gradient bands: each child's weight is
// the smallest of its "influence" against every other child, then all are normalised.
#include "engine/animation/BlendTree.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Turns one or two parameter values into a weight per child, written to a caller-owned array that
// must hold at least count floats. The four weight functions first clear that array and return
// early for an empty tree, so the later code can rely on a child 0. The two freeform functions
// score children independently, then normalise the scores or fall back to the nearest child when
// all are zero. Nothing is kept between calls, so results depend only on the arguments.
constexpr float kPi = 3.14159265358979f;
constexpr float kTiny = 1e-5f;

void Zero(float* w, int n) {
    for (int i = 0; i < n; ++i) w[i] = 0.0f;
}

// An all-zero array is left as it is instead of being divided by zero, so a caller that needs a
// sum of 1 must handle that case itself.
void Normalise(float* w, int n) {
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) sum += w[i];
    if (sum <= 0.0f) return;
    for (int i = 0; i < n; ++i) w[i] /= sum;
}

// The atan2 of cross and dot product gives the turn from a to b, positive counter-clockwise,
// without normalising either vector: (1,0) to (0,1) gives pi/2.
float SignedAngle(glm::vec2 a, glm::vec2 b) { return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y); }

// Angle wrapped into (-pi, pi].
float Wrap(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a <= -kPi) a += 2.0f * kPi;
    return a;
}

// Compares squared distances, which keeps the order and saves a root. The strict test gives ties
// to the lowest index.
int NearestChild(const glm::vec2* positions, int count, glm::vec2 input) {
    int best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i) {
        const glm::vec2 d = positions[i] - input;
        const float dd = glm::dot(d, d);
        if (dd < bestD) {
            bestD = dd;
            best = i;
        }
    }
    return best;
}

}  // namespace

void Blend1DWeights(const float* thresholds, int count, float value, float* weights) {
    Zero(weights, count);
    if (count <= 0) return;
    if (count == 1 || value <= thresholds[0]) {
        weights[0] = 1.0f;
        return;
    }
    if (value >= thresholds[count - 1]) {
        weights[count - 1] = 1.0f;
        return;
    }
    // Thresholds 0, 1, 3 with value 2 stop at i = 1: span is 2 and u is 0.5, so the last two
    // children get half each.
    for (int i = 0; i + 1 < count; ++i) {
        if (value < thresholds[i + 1]) {
            const float span = thresholds[i + 1] - thresholds[i];
            const float u = span > 0.0f ? (value - thresholds[i]) / span : 1.0f;
            weights[i] = 1.0f - u;
            weights[i + 1] = u;
            return;
        }
    }
    // Reached when every comparison above fails, as with a NaN value; the weights still add up to
    // 1.
    weights[count - 1] = 1.0f;
}

// The two directions on either side of the input share it with the centre child: the input
// is written as wa × a + wb × b; what is left below 1 goes to the centre. Outside the fan of
// directions (or with one direction) the nearest direction takes it alone.
void BlendSimpleDirectionalWeights(const glm::vec2* positions, int count, glm::vec2 input, float* weights) {
    Zero(weights, count);
    if (count <= 0) return;
    int centre = -1;
    for (int i = 0; i < count; ++i)
        if (glm::length(positions[i]) < kTiny) {
            centre = i;
            break;
        }
    // A zero input has no direction, so it is settled before the atan2: the centre takes it all,
    // or every child shares equally.
    if (glm::length(input) < kTiny) {
        if (centre >= 0) {
            weights[centre] = 1.0f;
        } else {
            for (int i = 0; i < count; ++i) weights[i] = 1.0f;
            Normalise(weights, count);
        }
        return;
    }
    const float theta = std::atan2(input.y, input.x);
    int a = -1, b = -1;  // nearest direction counter-clockwise (d >= 0) and clockwise (d < 0)
    float da = 0.0f, db = 0.0f;
    int mostCcw = -1, mostCw = -1;
    float dMax = -10.0f, dMin = 10.0f;
    for (int i = 0; i < count; ++i) {
        if (i == centre) continue;
        // Wrapping picks the shorter way round: 170 degrees minus -170 degrees is 340, which
        // becomes -20.
        const float d = Wrap(std::atan2(positions[i].y, positions[i].x) - theta);
        if (d >= 0.0f && (a < 0 || d < da)) {
            a = i;
            da = d;
        }
        if (d < 0.0f && (b < 0 || d > db)) {
            b = i;
            db = d;
        }
        if (d > dMax) {
            dMax = d;
            mostCcw = i;
        }
        if (d < dMin) {
            dMin = d;
            mostCw = i;
        }
    }
    if (a < 0 && b < 0) {  // only a centre child
        weights[centre] = 1.0f;
        return;
    }
    // With no child clockwise, the furthest counter-clockwise one is reached from the other side
    // by taking off a full turn, so da - db stays the angle of the gap around the input.
    if (b < 0) {
        b = mostCcw;
        db = dMax - 2.0f * kPi;
    }
    if (a < 0) {
        a = mostCw;
        da = dMin + 2.0f * kPi;
    }
    // Projects the input onto one direction: halfway along gives 0.5 to the child and 0.5 to the
    // centre, and an input pointing away gives the centre everything.
    const auto single = [&](int i) {
        const glm::vec2 p = positions[i];
        const float along = std::clamp(glm::dot(input, p) / glm::dot(p, p), 0.0f, 1.0f);
        if (centre >= 0) {
            weights[i] = along;
            weights[centre] = 1.0f - along;
        } else {
            weights[i] = 1.0f;
        }
    };
    // A gap of half a turn or more cannot be spanned by non-negative amounts of both directions,
    // so the one at the smaller angle is used.
    if (a == b || da - db >= kPi - 1e-4f) {
        single(std::abs(da) <= std::abs(db) ? a : b);
        return;
    }
    const glm::vec2 pa = positions[a], pb = positions[b];
    const float det = pa.x * pb.y - pa.y * pb.x;
    if (std::abs(det) < kTiny) {
        single(a);
        return;
    }
    // Cramer's rule for input = wa * pa + wb * pb. With pa (0,1), pb (1,0) and input (0.5,0.25),
    // det is -1, wa 0.25 and wb 0.5, leaving 0.25 for the centre.
    float wa = (input.x * pb.y - input.y * pb.x) / det;
    float wb = (pa.x * input.y - pa.y * input.x) / det;
    wa = std::max(wa, 0.0f);
    wb = std::max(wb, 0.0f);
    const float s = wa + wb;
    // Past the line between the two children the weights are scaled down to 1; without a centre
    // they are also scaled up, as nothing else can take the rest.
    if (s > 1.0f || centre < 0) {
        if (s > 0.0f) {
            weights[a] = wa / s;
            weights[b] = wb / s;
        } else {
            weights[a] = 1.0f;
        }
    } else {
        weights[a] = wa;
        weights[b] = wb;
        weights[centre] = 1.0f - s;
    }
}

void BlendFreeformCartesianWeights(const glm::vec2* positions, int count, glm::vec2 input, float* weights) {
    Zero(weights, count);
    if (count <= 0) return;
    for (int i = 0; i < count; ++i) {
        float w = 1.0f;
        for (int j = 0; j < count; ++j) {
            if (j == i) continue;
            const glm::vec2 pij = positions[j] - positions[i];
            const float len2 = glm::dot(pij, pij);
            // Children at the same spot are not compared, which avoids a division by zero and lets
            // them score alike.
            if (len2 < kTiny * kTiny) continue;
            // Falls from 1 at child i to 0 level with child j: for children at (0,0) and (1,0),
            // input (0.25,0) gives 0.75 to the first.
            const float h = 1.0f - glm::dot(input - positions[i], pij) / len2;
            w = std::min(w, std::clamp(h, 0.0f, 1.0f));
        }
        weights[i] = w;
    }
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) sum += weights[i];
    if (sum <= 0.0f)
        weights[NearestChild(positions, count, input)] = 1.0f;
    else
        Normalise(weights, count);
}

// Gradient bands in polar space: the radial difference is measured relative to the pair's
// mean magnitude and the angular one in radians (times 2, so direction counts more than speed).
void BlendFreeformDirectionalWeights(const glm::vec2* positions, int count, glm::vec2 input, float* weights) {
    Zero(weights, count);
    if (count <= 0) return;
    constexpr float kAngleScale = 2.0f;
    const float m = glm::length(input);
    for (int i = 0; i < count; ++i) {
        const float mi = glm::length(positions[i]);
        float w = 1.0f;
        for (int j = 0; j < count; ++j) {
            if (j == i) continue;
            const float mj = glm::length(positions[j]);
            const float avg = 0.5f * (mi + mj);
            if (avg < kTiny) continue;
            float angleIJ = 0.0f, angleIP = 0.0f;
            // A child at the origin has no direction, so both angles stay 0 and the pair is
            // compared by magnitude alone.
            if (mi > kTiny && mj > kTiny) {
                angleIJ = SignedAngle(positions[i], positions[j]);
                if (m > kTiny) angleIP = SignedAngle(positions[i], input);
            }
            const glm::vec2 vij((mj - mi) / avg, angleIJ * kAngleScale);
            const glm::vec2 vip((m - mi) / avg, angleIP * kAngleScale);
            const float len2 = glm::dot(vij, vij);
            if (len2 < kTiny * kTiny) continue;
            // For children (1,0) and (2,0) with input (1.5,0), avg is 1.5, vij.x is 0.667 and
            // vip.x is 0.333, so h is 0.5.
            const float h = 1.0f - glm::dot(vip, vij) / len2;
            w = std::min(w, std::clamp(h, 0.0f, 1.0f));
        }
        weights[i] = w;
    }
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) sum += weights[i];
    if (sum <= 0.0f)
        weights[NearestChild(positions, count, input)] = 1.0f;
    else
        Normalise(weights, count);
}

}  // namespace engine
