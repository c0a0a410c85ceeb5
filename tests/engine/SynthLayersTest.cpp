// Layers and recipes of synthesised sounds, on small recipes of the tests' own: each layer
// sounds only where it is placed and for as long as its envelope lasts, glides and wraps as
// asked, a finished sound has its peak and a silent end, a voice has its pitch, loop helpers
// join up at the seam, and a recipe makes a clip named after it, at its rate, seeded by its
// name and the seed, or no clip and a log line.
#include "engine/audio/SynthLayers.h"
#include "engine/audio/SynthRecipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::AudioClipPtr;
using engine::Synth;
using engine::SynthBuffer;
using engine::SynthContext;
using engine::SynthFilter;
using engine::SynthRecipe;
using engine::SynthVoice;
using engine::SynthVowel;
using engine::SynthWave;

constexpr int kRate = 44100;

int UpwardZeroCrossings(const SynthBuffer& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = std::max<size_t>(from, 1); i < to && i < s.size(); ++i) n += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;
    return n;
}

float Rms(const SynthBuffer& s, size_t from, size_t to) {
    return Synth::Rms(SynthBuffer(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(to)));
}

// --- layers ----------------------------------------------------------------------------------

TEST(SynthLayers, EachLayerSoundsOnlyFromItsStartForAsLongAsItsEnvelopeLasts) {
    struct Row {
        const char* name;
        std::function<void(SynthContext&, SynthBuffer&, float)> add;
        float span;  // seconds it renders for
    };
    const Row rows[] = {
        {"noise", [](SynthContext& c, SynthBuffer& b, float at) {
             engine::AddNoise(c, b, at, {SynthFilter::Mode::LowPass, 4000.0f, 500.0f, 0.02f, 0.7f, 0.002f, 0.02f, 1.0f});
         }, 0.002f + 0.02f * 9.2f},
        {"pink noise", [](SynthContext& c, SynthBuffer& b, float at) {
             engine::AddNoise(c, b, at, {SynthFilter::Mode::BandPass, 1000.0f, 1000.0f, 1.0f, 1.0f, 0.001f, 0.03f, 1.0f, true});
         }, 0.001f + 0.03f * 9.2f},
        {"tone", [](SynthContext& c, SynthBuffer& b, float at) {
             engine::AddTone(c, b, at, {SynthWave::Sine, 200.0f, 80.0f, 0.02f, 0.001f, 0.03f, 1.0f});
         }, 0.001f + 0.03f * 9.2f},
        {"ping", [](SynthContext& c, SynthBuffer& b, float at) { engine::AddPing(c, b, at, 1500.0f, 0.02f, 1.0f); },
         0.0005f + 0.02f * 9.2f},
        {"click", [](SynthContext& c, SynthBuffer& b, float at) { engine::AddClick(c, b, at, 2000.0f, 1.0f); },
         0.0005f + 0.012f * 9.2f},
        {"scrape", [](SynthContext& c, SynthBuffer& b, float at) {
             engine::AddScrape(c, b, at, 0.1f, 1500.0f, 2500.0f, 2.0f, 1.0f);
         }, 0.1f},
        {"whoosh", [](SynthContext& c, SynthBuffer& b, float at) { engine::AddWhoosh(c, b, at, 0.2f, 300.0f, 2000.0f, 1.0f); },
         0.2f},
        {"squelch", [](SynthContext& c, SynthBuffer& b, float at) { engine::AddSquelch(c, b, at, 1.0f); },
         0.06f * 9.2f * 0.6f},
        {"bell", [](SynthContext& c, SynthBuffer& b, float at) { engine::AddBell(c, b, at, 880.0f, 0.05f, 1.0f); },
         0.05f * 6.0f},
    };
    constexpr float kStart = 0.1f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SynthContext c(7, kRate);
        SynthBuffer b = c.Make(1.0f);
        r.add(c, b, kStart);
        ASSERT_EQ(b.size(), static_cast<size_t>(kRate));
        const size_t first = static_cast<size_t>(c.ToIndex(kStart));
        const size_t end = first + static_cast<size_t>(c.ToIndex(r.span));
        ASSERT_LT(end, b.size());
        EXPECT_EQ(Synth::Peak(SynthBuffer(b.begin(), b.begin() + static_cast<long>(first))), 0.0f) << "sounds before its start";
        EXPECT_EQ(Synth::Peak(SynthBuffer(b.begin() + static_cast<long>(end), b.end())), 0.0f) << "sounds past its span";
        EXPECT_GT(Rms(b, first, end), 1e-3f) << "silent";
        // Rendered to the end of its span, by when it has died away: its last tenth still
        // sounds, far quieter than its loudest.
        const size_t tail = end - (end - first) / 10;
        const float tailPeak =
            Synth::Peak(SynthBuffer(b.begin() + static_cast<long>(tail), b.begin() + static_cast<long>(end)));
        EXPECT_GT(tailPeak, 0.0f) << "cut short";
        EXPECT_LT(tailPeak, 0.2f * Synth::Peak(b)) << "still loud at the end of its span";
        // Placed near the end, it is cut there: the buffer keeps its size.
        SynthBuffer shortBuffer = c.Make(0.05f);
        r.add(c, shortBuffer, 0.04f);
        EXPECT_EQ(shortBuffer.size(), static_cast<size_t>(c.ToIndex(0.05f)));
    }
}

TEST(SynthLayers, ALayerAddsToWhatIsThere) {
    SynthContext a(3, kRate), b(3, kRate);
    SynthBuffer alone = a.Make(0.3f);
    engine::AddTone(a, alone, 0.0f, {SynthWave::Sine, 300.0f, 300.0f, 0.02f, 0.001f, 0.05f, 0.5f});
    SynthBuffer onTop(b.Make(0.3f).size(), 0.25f);
    engine::AddTone(b, onTop, 0.0f, {SynthWave::Sine, 300.0f, 300.0f, 0.02f, 0.001f, 0.05f, 0.5f});
    for (size_t i = 0; i < alone.size(); i += 97) ASSERT_FLOAT_EQ(onTop[i], alone[i] + 0.25f) << i;
}

TEST(SynthLayers, AToneGlidesToItsTargetPitch) {
    SynthContext c(1, kRate);
    SynthBuffer b = c.Make(1.0f);
    // From 880 Hz down to 220 Hz within a few hundredths of a second, ringing for the whole second.
    engine::AddTone(c, b, 0.0f, {SynthWave::Sine, 880.0f, 220.0f, 0.01f, 0.001f, 1.0f, 1.0f});
    EXPECT_NEAR(UpwardZeroCrossings(b, kRate / 2, kRate), 110, 2);
    EXPECT_GT(UpwardZeroCrossings(b, 0, kRate / 100), 3) << "it starts high (above 300 Hz over its first 10 ms)";
}

TEST(SynthLayers, AWrappedLayerComesInAgainAtTheStart) {
    SynthContext c(1, 1000);
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrapped" : "cut");
        SynthBuffer b = c.Make(1.0f);
        engine::RenderLayer(c, b, 0.8f, 0.3f, wrap, [](float) { return 1.0f; });
        for (int i = 0; i < 1000; ++i) {
            const bool inside = i >= 800 || (wrap && i < 100);
            ASSERT_EQ(b[static_cast<size_t>(i)], inside ? 1.0f : 0.0f) << i;
        }
    }
    // Time runs from the layer's own start.
    SynthBuffer t = c.Make(1.0f);
    engine::RenderLayer(c, t, 0.5f, 0.1f, false, [](float s) { return s; });
    EXPECT_FLOAT_EQ(t[500], 0.0f);
    EXPECT_FLOAT_EQ(t[550], 0.05f);
    // An empty buffer takes nothing, wrapped or not.
    SynthBuffer empty;
    engine::RenderLayer(c, empty, 0.0f, 0.1f, true, [](float) { return 1.0f; });
    EXPECT_TRUE(empty.empty());
}

TEST(SynthLayers, AFinishedSoundHasItsPeakAndASilentEnd) {
    for (const float drive : {0.0f, 2.5f}) {
        SCOPED_TRACE(drive);
        SynthContext c(1, kRate);
        SynthBuffer b = c.Make(0.2f);
        engine::AddTone(c, b, 0.0f, {SynthWave::Sine, 440.0f, 440.0f, 0.02f, 0.001f, 0.05f, 3.0f});
        const float quietBefore = Synth::Rms(b) / Synth::Peak(b);
        const SynthBuffer done = engine::FinishSound(c, b, drive, 0.8f);
        ASSERT_EQ(done.size(), b.size());
        EXPECT_NEAR(Synth::Peak(done), 0.8f, 1e-5f);
        EXPECT_EQ(done.back(), 0.0f);
        EXPECT_LT(std::abs(done[done.size() - 10]), 0.01f) << "the last 10 ms fade out";
        const float quietAfter = Synth::Rms(done) / Synth::Peak(done);
        if (drive > 0.0f)
            EXPECT_GT(quietAfter, quietBefore * 1.2f) << "saturation lifts the quiet parts";
        else
            EXPECT_NEAR(quietAfter, quietBefore, 0.01f) << "no drive leaves the shape alone";
    }
}

// --- voices ----------------------------------------------------------------------------------

// The strongest period between 1/maxHz and 1/minHz, by autocorrelation, as a frequency.
float Pitch(const SynthBuffer& s, int sampleRate, float minHz, float maxHz) {
    const int lo = static_cast<int>(sampleRate / maxHz), hi = static_cast<int>(sampleRate / minHz);
    int best = lo;
    double bestSum = -1e30;
    for (int lag = lo; lag <= hi; ++lag) {
        double sum = 0.0;
        for (size_t i = 0; i + static_cast<size_t>(lag) < s.size(); ++i) sum += double(s[i]) * s[i + static_cast<size_t>(lag)];
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return static_cast<float>(sampleRate) / static_cast<float>(best);
}

TEST(SynthVoice, HasItsPitchItsLengthAndEndsInSilence) {
    for (const float hz : {90.0f, 150.0f}) {
        SCOPED_TRACE(hz);
        // A steady voice: no vibrato, jitter, breath or growl.
        const SynthVoice steady{0.5f, hz, hz, hz, 5.0f, 0.0f, 0.0f, {}, {}, 6.0f, 0.0f, 0.0f, 20.0f, 0.0f, 0.02f, 0.05f};
        const SynthVoice v = engine::WithFormants(steady, SynthVowel::kAa, SynthVowel::kOo);
        EXPECT_EQ(v.formantsFrom[1], SynthVowel::kAa[1]);
        EXPECT_EQ(v.formantsTo[2], SynthVowel::kOo[2]);
        SynthContext c(5, 22050);
        const SynthBuffer b = engine::MakeVoice(c, v);
        EXPECT_EQ(b.size(), static_cast<size_t>(c.ToIndex(0.5f)));
        EXPECT_NEAR(Synth::Peak(b), 0.9f, 1e-5f);
        EXPECT_LT(std::abs(b.back()), 1e-3f);
        EXPECT_NEAR(Pitch(b, 22050, 60.0f, 200.0f), hz, hz * 0.03f);
    }
}

// --- loops -----------------------------------------------------------------------------------

TEST(SynthLoops, LoopHzGivesWholeCyclesPerLoop) {
    const struct {
        float hz, seconds, expected;
    } rows[] = {{55.0f, 8.0f, 55.0f}, {293.66f, 8.0f, 293.625f}, {440.3f, 1.0f, 440.0f}, {0.05f, 8.0f, 0.0f}};
    for (const auto& r : rows) {
        const float hz = engine::LoopHz(r.hz, r.seconds);
        EXPECT_FLOAT_EQ(hz, r.expected) << r.hz << " Hz over " << r.seconds << " s";
        EXPECT_FLOAT_EQ(hz * r.seconds, std::round(hz * r.seconds));
    }
}

TEST(SynthLoops, APadAcrossTheSeamAndTheLoopFiltersJoinUp) {
    SynthContext c(2, 8000);
    SynthBuffer loop = c.Make(2.0f);
    // A chord held over the seam: its notes and release come in again at the start.
    const float notes[3] = {57.0f, 60.0f, 64.0f};
    // Half a second held and its 1.2 s release: it sounds from 1.5 s round to 1.2 s.
    engine::AddPadChord(c, loop, 1.5f, 0.5f, notes, 3, 0.3f);
    EXPECT_GT(Rms(loop, 0, static_cast<size_t>(c.ToIndex(0.3f))), 0.01f) << "nothing wrapped round";
    EXPECT_EQ(Synth::Peak(SynthBuffer(loop.begin() + c.ToIndex(1.25f), loop.begin() + c.ToIndex(1.5f))), 0.0f)
        << "the chord sounds before it starts";
    engine::BreatheLowPass(c, loop, 300.0f, 1500.0f);
    engine::LoopReverb(c, loop, 0.4f);
    float typical = 0.0f;
    for (size_t i = 1; i < loop.size(); ++i) typical = std::max(typical, std::abs(loop[i] - loop[i - 1]));
    EXPECT_LE(std::abs(loop.front() - loop.back()), typical) << "a step at the seam";
    EXPECT_GT(Synth::Rms(loop), 0.01f);
}

// --- recipes ---------------------------------------------------------------------------------

SynthBuffer Hiss(SynthContext& c) {
    SynthBuffer b = c.Make(0.2f);
    engine::AddNoise(c, b, 0.0f, {SynthFilter::Mode::HighPass, 3000.0f, 3000.0f, 1.0f, 0.7f, 0.001f, 0.02f, 1.0f});
    return engine::FinishSound(c, std::move(b), 0.0f, 0.7f);
}

TEST(SynthRecipe, MakesAClipNamedAfterItAtItsRateSeededByItsNameAndTheSeed) {
    const SynthRecipe hiss{"Hiss", false, Hiss};
    const SynthRecipe hush{"Hush", true, Hiss, 22050};
    const AudioClipPtr a = hiss.Make(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Hiss");
    EXPECT_EQ(a->SampleRate(), SynthRecipe::kDefaultSampleRate);
    EXPECT_EQ(a->SampleCount(), static_cast<int>(0.2f * SynthRecipe::kDefaultSampleRate));
    const AudioClipPtr b = hush.Make(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->SampleRate(), 22050);
    EXPECT_EQ(b->SampleCount(), static_cast<int>(0.2f * 22050));
    // The same recipe and seed give the same samples whatever was made in between; another
    // seed, or the same make under another name, gives other noise.
    const SynthRecipe hissToo{"Hiss2", false, Hiss};
    EXPECT_EQ(hiss.Make(1)->FloatSamples(), a->FloatSamples());
    EXPECT_NE(hiss.Make(2)->FloatSamples(), a->FloatSamples());
    EXPECT_NE(hissToo.Make(1)->FloatSamples(), a->FloatSamples());
}

TEST(SynthRecipe, ABadRecipeMakesNoClipAndSaysSo) {
    const struct {
        SynthRecipe recipe;
        const char* says;
    } rows[] = {
        {{"Nothing", false, nullptr}, "makes nothing"},
        {{"TooSlow", false, Hiss, 10}, "sample rate of 10 Hz"},
        {{"TooFast", false, Hiss, 1'000'000}, "sample rate of 1000000 Hz"},
        {{"", false, Hiss}, "no name"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.recipe.name));
        engine::LogCapture log;
        EXPECT_EQ(r.recipe.Make(1), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, r.says), 1);
    }
}

}  // namespace
