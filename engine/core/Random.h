// Seeded random numbers. Each World owns one, so a run with the same seed replays exactly;
// the conversions are our own, so results do not depend on the standard library's
// distributions.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t Seed() const { return m_seed; }

    // 64 uniform bits (xoshiro256**).
    uint64_t NextU64();
    // Uniform double in [0, 1).
    double NextDouble();
    // Uniform float in [0, 1).
    float Value();
    // Uniform int in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);

private:
    uint64_t m_seed = 0;
    uint64_t m_s[4] = {};
};

}  // namespace engine
