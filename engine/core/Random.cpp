/*
 * Turns a 64-bit seed into a repeatable stream of numbers. Seed expands it into four state words,
 * NextU64 steps them, and the conversions scale its high bits. They all share that one state, so
 * adding or reordering draws changes what later callers get.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) {
    m_seed = seed;
    uint64_t x = seed;
    // SplitMix advances x on each call, so the four words differ and cannot all be zero, a state
    // the generator would never leave.
    for (uint64_t& s : m_s) s = SplitMix(x);
}

uint64_t Random::NextU64() {
    const uint64_t result = Rotl(m_s[1] * 5, 7) * 9;
    const uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 45);
    return result;
}

double Random::NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }

float Random::Value() { return static_cast<float>(NextU64() >> 40) * 0x1.0p-24f; }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the difference can overflow int. For Range(10, 20) the span is 10, and
    // a draw of 2^63 gives r = 5 and a result of 15.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the draw unbiased enough for game use and branch-free.
    const uint64_t r = static_cast<uint64_t>((static_cast<unsigned __int128>(NextU64()) * span) >> 64);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r));
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Dividing by 2^24 - 1 instead of 2^24 lets the largest draw reach 1, which makes the upper
    // bound inclusive.
    const float t = static_cast<float>(NextU64() >> 40) * (1.0f / 16777215.0f);  // [0, 1]
    return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace engine
