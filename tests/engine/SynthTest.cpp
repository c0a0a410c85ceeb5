// The synthesiser's building blocks do what they say: pitch, filtering, envelopes, noise
// seeding, buffer helpers and loop processing.
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::Synth;
using engine::SynthEnvelope;
using engine::SynthFilter;
using engine::SynthNoise;
using engine::SynthOscillator;
using engine::SynthWave;

// Synthesises short signals in memory and judges them by measurement: pitch by counting zero
// crossings, filters by loudness out over loudness in, envelopes and buffer helpers by levels
// worked out by hand. Oscillators, filters and noise sources carry state from call to call, so
// samples are drawn in order and a run that must start clean gets a fresh object. Tone supplies
// the pitch and filter tests; the others build their own data.
constexpr float kSr = 44100.0f;

std::vector<float> Tone(SynthWave wave, float hz, float seconds) {
    SynthOscillator o(wave, kSr);
    std::vector<float> s(static_cast<size_t>(seconds * kSr));
    for (float& x : s) x = o.Next(hz);
    return s;
}

// Counts one crossing per cycle. The first sample has no predecessor, so a tone that starts at
// zero loses its first crossing, which the pitch test's tolerance of 2 absorbs.
int UpwardZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;
    return n;
}

TEST(SynthOscillator, EveryWaveHasItsPitchAndStaysInRange) {
    for (SynthWave wave : {SynthWave::Sine, SynthWave::Triangle, SynthWave::Saw, SynthWave::Square}) {
        const std::vector<float> s = Tone(wave, 440.0f, 1.0f);
        EXPECT_NEAR(UpwardZeroCrossings(s), 440, 2) << static_cast<int>(wave);
        EXPECT_LE(Synth::Peak(s), 1.1f) << static_cast<int>(wave);  // polyBLEP may overshoot a hair
        // At full amplitude a sine has an RMS of about 0.71, a triangle or saw 0.58 and a square
        // 1, so 0.5 catches a wave that is too quiet.
        EXPECT_GT(Synth::Rms(s), 0.5f) << static_cast<int>(wave);
    }
}

TEST(SynthFilter, LowPassAndHighPassSplitTheSpectrum) {
    const std::vector<float> low = Tone(SynthWave::Sine, 100.0f, 0.5f);
    const std::vector<float> high = Tone(SynthWave::Sine, 8000.0f, 0.5f);
    const auto through = [](SynthFilter::Mode mode, const std::vector<float>& in) {
        SynthFilter f(mode, kSr, 1000.0f);
        std::vector<float> out = in;
        for (float& x : out) x = f.Process(x);
        return Synth::Rms(out) / Synth::Rms(in);
    };
    EXPECT_GT(through(SynthFilter::Mode::LowPass, low), 0.95f);
    // A second-order slope leaves about (1000 / 8000)^2 = 0.016 of this tone; a first-order one
    // would leave about 0.12 and fail.
    EXPECT_LT(through(SynthFilter::Mode::LowPass, high), 0.03f);
    EXPECT_LT(through(SynthFilter::Mode::HighPass, low), 0.03f);
    EXPECT_GT(through(SynthFilter::Mode::HighPass, high), 0.95f);
    EXPECT_LT(through(SynthFilter::Mode::BandPass, low), 0.2f);
    EXPECT_LT(through(SynthFilter::Mode::BandPass, high), 0.2f);
    EXPECT_GT(through(SynthFilter::Mode::BandPass, Tone(SynthWave::Sine, 1000.0f, 0.5f)), 0.95f);
    // A narrower band passes the centre just the same and less beside it.
    const auto band = [](float q, float hz) {
        SynthFilter f(SynthFilter::Mode::BandPass, kSr, 1000.0f, q);
        std::vector<float> s = Tone(SynthWave::Sine, hz, 0.5f);
        const float in = Synth::Rms(s);
        for (float& x : s) x = f.Process(x);
        return Synth::Rms(s) / in;
    };
    EXPECT_NEAR(band(8.0f, 1000.0f), 1.0f, 0.05f);
    EXPECT_LT(band(8.0f, 1500.0f), band(0.7f, 1500.0f) * 0.5f);
}

TEST(SynthEnvelope, AdsrAndPercussiveShapes) {
    const SynthEnvelope env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Row {
        float t, length, level;
    };
    // At t 0.2 half of the 0.2 s decay from 1 to 0.5 is done, giving 0.75; at 1.2 half of the 0.4
    // s release is done, giving 0.25. The last row lets go at 0.05 with level 0.5, and 0.2 s later
    // half of that is left.
    const Row rows[] = {{-1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.05f, 1.0f, 0.5f}, {0.1f, 1.0f, 1.0f},
                        {0.2f, 1.0f, 0.75f}, {0.5f, 1.0f, 0.5f}, {1.2f, 1.0f, 0.25f}, {1.4f, 1.0f, 0.0f},
                        // Released during the attack: the release starts from where it got to.
                        {0.05f, 0.05f, 0.5f}, {0.25f, 0.05f, 0.25f}};
    for (const Row& r : rows) EXPECT_NEAR(env.Value(r.t, r.length), r.level, 1e-5f) << "t " << r.t << " length " << r.length;
    EXPECT_FLOAT_EQ(SynthEnvelope::Percussive(0.005f, 0.01f, 0.1f), 0.5f);
    EXPECT_FLOAT_EQ(SynthEnvelope::Percussive(0.01f, 0.01f, 0.1f), 1.0f);
    // One decay constant past the attack: (0.11 - 0.01) / 0.1 = 1, so e^-1.
    EXPECT_NEAR(SynthEnvelope::Percussive(0.11f, 0.01f, 0.1f), std::exp(-1.0f), 1e-6f);
}

TEST(SynthNoise, SeededAndCentred) {
    SynthNoise a(7), b(7), c(8);
    double sum = 0.0;
    bool differs = false;
    for (int i = 0; i < 20000; ++i) {
        const float x = a.White();
        EXPECT_EQ(x, b.White());
        // The |= always evaluates its right side, so c advances on each pass even once a
        // difference is found.
        differs |= x != c.White();
        ASSERT_GE(x, -1.0f);
        ASSERT_LT(x, 1.0f);
        sum += x;
    }
    EXPECT_TRUE(differs);
    EXPECT_NEAR(sum / 20000.0, 0.0, 0.02);
    for (int i = 0; i < 20000; ++i) {
        const float p = a.Pink(), br = a.Brown();
        ASSERT_LE(std::abs(p), 1.0f);
        ASSERT_LE(std::abs(br), 1.0f);
    }
}

TEST(SynthBuffers, NormalizeSoftClipFadesAndMixing) {
    std::vector<float> s = {0.1f, -0.4f, 0.2f};
    Synth::Normalize(s, 0.8f);
    EXPECT_FLOAT_EQ(s[1], -0.8f);
    EXPECT_FLOAT_EQ(s[0], 0.2f);
    std::vector<float> silent(4, 0.0f);
    // With a peak of zero there is nothing to scale by; the buffer must stay zero and not become
    // NaN.
    Synth::Normalize(silent, 1.0f);
    EXPECT_EQ(Synth::Peak(silent), 0.0f);
    EXPECT_FLOAT_EQ(Synth::SoftClip(1.0f, 3.0f), 1.0f);
    EXPECT_LT(Synth::SoftClip(5.0f, 3.0f), 1.01f);
    EXPECT_GT(Synth::SoftClip(0.2f, 3.0f), 0.2f);  // saturation lifts the quiet parts
    // Two fades of 5 in 12 samples leave indices 5 and 6 untouched. The gain at index i is i / 5
    // going in, mirrored going out.
    std::vector<float> ramp(12, 1.0f);
    Synth::FadeIn(ramp, 5);
    Synth::FadeOut(ramp, 5);
    EXPECT_EQ(ramp.front(), 0.0f);
    EXPECT_FLOAT_EQ(ramp[1], 0.2f);
    EXPECT_EQ(ramp[5], 1.0f);
    EXPECT_EQ(ramp[6], 1.0f);
    EXPECT_FLOAT_EQ(ramp[10], 0.2f);
    EXPECT_EQ(ramp.back(), 0.0f);
    std::vector<float> loop(4, 0.0f);
    // From index 2 the samples land on 2, 3 and, wrapped round, 0. Without looping the third is
    // dropped.
    Synth::MixInto(loop, {1.0f, 2.0f, 3.0f}, 2, 0.5f, true);
    EXPECT_EQ(loop, (std::vector<float>{1.5f, 0.0f, 0.5f, 1.0f}));
    std::vector<float> once(4, 0.0f);
    Synth::MixInto(once, {1.0f, 2.0f, 3.0f}, 2, 1.0f, false);
    EXPECT_EQ(once, (std::vector<float>{0.0f, 0.0f, 1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(Synth::MidiToHz(69.0f), 440.0f);
    EXPECT_NEAR(Synth::MidiToHz(57.0f), 220.0f, 1e-3f);
}

TEST(SynthBuffers, ProcessLoopJoinsAFilteredLoopAtTheSeam) {
    // Noise low-passed straight through starts from a cold filter; round the loop it does not.
    SynthNoise noise(3);
    std::vector<float> raw(4410);
    for (float& x : raw) x = noise.White();
    std::vector<float> looped = raw;
    SynthFilter f(SynthFilter::Mode::LowPass, kSr, 200.0f);
    Synth::ProcessLoop(looped, [&](float x) { return f.Process(x); });
    float typical = 0.0f;
    for (size_t i = 1; i < looped.size(); ++i) typical = std::max(typical, std::abs(looped[i] - looped[i - 1]));
    // typical is the largest step inside the loop, so the jump from last sample to first must not
    // exceed it.
    EXPECT_LE(std::abs(looped.front() - looped.back()), typical);
    // Silence would pass the seam check too, so some sound must remain.
    EXPECT_GT(Synth::Rms(looped), 0.01f);
}

}  // namespace
