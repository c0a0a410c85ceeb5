// The layers of synthesised sounds. Envelopes are stepped with running products rather than an
// exp() per sample, and filters follow their sweeps in steps of a few samples, since making a
// game's whole set of sounds at start is mostly spent in these loops.
#include "engine/audio/SynthLayers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Renders sound layers sample by sample into a shared buffer and finishes the result. The one-shot
// and pad layers hand RenderLayer a lambda that owns its oscillators, filters and envelope for
// that one call, while the voice and the whole-buffer passes run their own loops. Noise comes from
// the single generator in the context, so adding, removing or reordering noisy layers changes the
// samples of those after them. FinishSound belongs last, because it rescales whatever the layers
// summed to.
constexpr float kPi = 3.14159265f;
// An exponential envelope is inaudible after this many time constants (-80 dB).
constexpr float kTauSpan = 9.2f;
// Filters follow a sweep in steps of this many samples (tan() per sample would dominate).
constexpr int kSweepStep = 32;

// Frequency that glides from `from` to `to` with time constant `tau`.
float Glide(float from, float to, float tau, float t) { return to + (from - to) * std::exp(-t / tau); }

// A percussive envelope (linear rise, then exp(-t / tau)) stepped one sample at a time with a
// running product instead of an exp() per sample.
struct Decay {
    // attackSamples is at least 1, so a zero attack neither divides by zero nor skips the opening
    // zero sample.
    float attackSamples, step, level = 1.0f;
    int i = 0;
    Decay(const SynthContext& c, float attack, float tau)
        : attackSamples(std::max(attack * c.sr, 1.0f)), step(std::exp(-1.0f / (tau * c.sr))) {}
    // Call once per rendered sample, since time is counted in calls. The level is read before it
    // is multiplied, so the first sample after the rise is exactly 1. With an attack of 44.1
    // samples, calls 0 to 44 rise and call 45 returns 1.
    float Next() {
        const float v = static_cast<float>(i) < attackSamples ? static_cast<float>(i) / attackSamples : level;
        if (static_cast<float>(i++) >= attackSamples) level *= step;
        return v;
    }
};

}  // namespace

void AddNoise(SynthContext& c, SynthBuffer& b, float start, const SynthNoiseHit& h) {
    SynthFilter f(h.mode, c.sr, h.cutoffFrom, h.q);
    Decay env(c, h.attack, h.tau);
    int n = 0;
    // With an attack of 0.001 and a tau of 0.05 this renders 0.001 + 0.05 * 9.2 = 0.461 seconds.
    RenderLayer(c, b, start, h.attack + h.tau * kTauSpan, false, [&](float t) {
        if (n++ % kSweepStep == 0) f.SetCutoff(Glide(h.cutoffFrom, h.cutoffTo, h.sweepTau, t));
        const float x = h.pink ? c.noise.Pink() : c.noise.White();
        return f.Process(x) * env.Next() * h.gain;
    });
}

void AddTone(SynthContext& c, SynthBuffer& b, float start, const SynthToneHit& h) {
    SynthOscillator o(h.wave, c.sr);
    Decay env(c, h.attack, h.tau);
    // The glide is a decay too: from + (to - from) falls away towards `to`.
    const float glideStep = std::exp(-1.0f / (h.glideTau * c.sr));
    float glide = 1.0f;
    RenderLayer(c, b, start, h.attack + h.tau * kTauSpan, false, [&](float) {
        // glide starts at 1, so the first sample is at `from`. Going from 200 to 50 Hz, one
        // glideTau later it is 50 + 150 * 0.368, about 105 Hz.
        const float hz = h.to + (h.from - h.to) * glide;
        glide *= glideStep;
        return o.Next(hz) * env.Next() * h.gain;
    });
}

void AddPing(SynthContext& c, SynthBuffer& b, float start, float hz, float tau, float gain) {
    const float ratios[3] = {1.0f, 1.51f, 2.37f};
    const float levels[3] = {1.0f, 0.5f, 0.3f};
    // Higher partials are quieter and die sooner: tau, tau / 2 and tau / 3. For 1000 Hz they lie
    // at 1000, 1510 and 2370 Hz. Both ends of the glide are equal, so the glide time of 1 has no
    // effect.
    for (int k = 0; k < 3; ++k)
        AddTone(c, b, start, {SynthWave::Sine, hz * ratios[k], hz * ratios[k], 1.0f, 0.0005f, tau / (1.0f + k), gain * levels[k]});
}

void AddClick(SynthContext& c, SynthBuffer& b, float start, float hz, float gain) {
    // The initialiser is positional, so it depends on the field order of SynthNoiseHit. The tick
    // lasts about 14 ms, and the ping below rings on for about 111 ms.
    AddNoise(c, b, start, {SynthFilter::Mode::HighPass, 3000.0f, 3000.0f, 1.0f, 0.7f, 0.0002f, 0.0015f, gain});
    AddPing(c, b, start, hz, 0.012f, gain * 0.45f);
}

void AddScrape(SynthContext& c, SynthBuffer& b, float start, float duration, float hzFrom, float hzTo, float q,
               float gain) {
    SynthFilter f(SynthFilter::Mode::BandPass, c.sr, hzFrom, q);
    int n = 0;
    RenderLayer(c, b, start, duration, false, [&](float t) {
        const float u = t / duration;
        if (n++ % kSweepStep == 0) f.SetCutoff(hzFrom + (hzTo - hzFrom) * u);
        // Squared below, the half sine starts and ends at zero with no slope, so the scrape needs
        // no separate fade against clicks.
        const float env = std::sin(kPi * u);
        return f.Process(c.noise.White()) * env * env * gain;
    });
}

void AddWhoosh(SynthContext& c, SynthBuffer& b, float start, float duration, float lo, float hi, float gain) {
    SynthFilter f(SynthFilter::Mode::BandPass, c.sr, lo, 1.3f);
    int n = 0;
    RenderLayer(c, b, start, duration, false, [&](float t) {
        const float u = t / duration;
        const float shape = std::sin(kPi * u);
        // Brightness follows the half sine and loudness its square, so both peak midway. With lo
        // 300 and hi 1500, a quarter of the way in gives a centre of about 1149 Hz at half level.
        if (n++ % kSweepStep == 0) f.SetCutoff(lo + (hi - lo) * shape);
        return f.Process(c.noise.White()) * shape * shape * gain;
    });
}

void AddSquelch(SynthContext& c, SynthBuffer& b, float start, float gain) {
    SynthFilter f(SynthFilter::Mode::LowPass, c.sr, 1500.0f, 2.0f);
    SynthFilter wobble(SynthFilter::Mode::LowPass, c.sr, 40.0f);
    int n = 0;
    // 0.06 * 9.2 * 0.6 is about 0.33 seconds, which cuts the tail near -48 dB.
    RenderLayer(c, b, start, 0.06f * kTauSpan * 0.6f, false, [&](float t) {
        if (n++ % kSweepStep == 0) f.SetCutoff(Glide(1500.0f, 380.0f, 0.05f, t));
        // Noise smoothed at 40 Hz gives slow lumps. abs() keeps them positive and the 0.4 keeps
        // the level from dropping out between them. The body draws its own noise sample, so the
        // lumps don't follow it.
        const float wet = 0.4f + 4.0f * std::abs(wobble.Process(c.noise.White()));
        return f.Process(c.noise.White()) * wet * SynthEnvelope::Percussive(t, 0.002f, 0.06f) * gain;
    });
}

void AddBell(SynthContext& c, SynthBuffer& b, float start, float hz, float tau, float gain, bool wrap) {
    SynthOscillator body(SynthWave::Triangle, c.sr);
    SynthOscillator shine(SynthWave::Sine, c.sr);
    // A bell under other parts is lost at -50 dB; no need to ring it out to -80.
    RenderLayer(c, b, start, tau * 6.0f, wrap, [&](float t) {
        const float env = SynthEnvelope::Percussive(t, 0.002f, tau);
        // The sine is under both exponentials, so it decays 3.5 times as fast as the triangle (1 +
        // 1 / 0.4).
        return (body.Next(hz) * 0.7f + shine.Next(hz * 2.0f) * 0.3f * std::exp(-t / (tau * 0.4f))) * env * gain;
    });
}

void AddReverb(const SynthContext& c, SynthBuffer& b, float mix, float room, float damping) {
    SynthReverb r(c.sr, room, damping);
    // The buffer isn't lengthened, so a tail needs room left at its end.
    for (float& x : b) x += r.Process(x) * mix;
}

SynthBuffer FinishSound(const SynthContext& c, SynthBuffer b, float drive, float peak) {
    if (drive > 0.0f) {
        Synth::Normalize(b, 1.0f);
        Synth::SoftClip(b, drive);
    }
    // The fade comes before the last normalise, so the sound still reaches `peak` when its loudest
    // sample was in the faded part.
    Synth::FadeOut(b, c.ToIndex(0.01f));
    Synth::Normalize(b, peak);
    return b;
}

// --- voices -----------------------------------------------------------------------------------

SynthVoice WithFormants(SynthVoice v, const float (&from)[3], const float (&to)[3]) {
    std::copy(from, from + 3, v.formantsFrom);
    std::copy(to, to + 3, v.formantsTo);
    return v;
}

SynthBuffer MakeVoice(SynthContext& c, const SynthVoice& v) {
    SynthBuffer b = c.Make(v.length);
    SynthOscillator glottis(SynthWave::Saw, c.sr);
    SynthOscillator vibrato(SynthWave::Sine, c.sr);
    SynthOscillator flutter(SynthWave::Sine, c.sr);
    SynthFilter formant[3] = {{SynthFilter::Mode::BandPass, c.sr, v.formantsFrom[0], v.formantQ},
                              {SynthFilter::Mode::BandPass, c.sr, v.formantsFrom[1], v.formantQ},
                              {SynthFilter::Mode::BandPass, c.sr, v.formantsFrom[2], v.formantQ}};
    const float level[3] = {1.0f, 0.7f, 0.35f};
    float jitter = 0.0f, jitterTarget = 0.0f;
    const int size = static_cast<int>(b.size());
    for (int i = 0; i < size; ++i) {
        const float t = static_cast<float>(i) / c.sr;
        const float u = t / v.length;
        // A new target is drawn every 400 samples, about 9 ms at 44100 Hz. The next line covers
        // about 80 % of the gap by then, so the pitch wanders without steps and stays within
        // v.jitter.
        if (i % 400 == 0) jitterTarget = c.noise.White() * v.jitter;
        jitter += (jitterTarget - jitter) * 0.004f;
        // Two straight lines meet at 40 %. For 120, 150 and 90 Hz, u = 0.2 gives 135 and u = 0.7
        // gives 120.
        const float base = u < 0.4f ? v.f0Start + (v.f0Mid - v.f0Start) * (u / 0.4f)
                                    : v.f0Mid + (v.f0End - v.f0Mid) * ((u - 0.4f) / 0.6f);
        const float hz = base * (1.0f + v.vibratoDepth * vibrato.Next(v.vibratoHz) + jitter);
        const float source = glottis.Next(hz) * (1.0f - v.breath) + c.noise.White() * v.breath;
        if (i % kSweepStep == 0)
            for (int k = 0; k < 3; ++k) formant[k].SetCutoff(v.formantsFrom[k] + (v.formantsTo[k] - v.formantsFrom[k]) * u);
        float y = 0.0f;
        for (int k = 0; k < 3; ++k) y += formant[k].Process(source) * level[k];
        // The flutter is mapped to 0..1, so a growl of 0.6 moves the level between 0.4 and 1.
        const float rough = 1.0f - v.growl * (0.5f + 0.5f * flutter.Next(v.growlHz * (1.0f + jitter)));
        float env = 1.0f;
        if (t < v.attack) env = t / v.attack;
        const float untilEnd = v.length - t;
        // The release multiplies the attack, so the two may overlap in a short voice. A zero
        // attack or release fails its test and never divides.
        if (untilEnd < v.release) env *= untilEnd / v.release;
        b[static_cast<size_t>(i)] = y * rough * env;
    }
    return FinishSound(c, std::move(b), v.drive, 0.9f);
}

// --- loops ------------------------------------------------------------------------------------

float LoopHz(float hz, float loopSeconds) { return std::round(hz * loopSeconds) / loopSeconds; }

void AddPadChord(SynthContext& c, SynthBuffer& b, float start, float length, const float* notes, int count,
                 float gain) {
    const SynthEnvelope env{0.6f, 0.4f, 0.8f, 1.2f};
    for (int n = 0; n < count; ++n) {
        const float hz = Synth::MidiToHz(notes[n]);
        // Different start phases keep the saws from all jumping on the same sample. The 0.3 %
        // detuning each way makes a 220 Hz note beat about 1.3 times a second.
        SynthOscillator a(SynthWave::Saw, c.sr, 0.13 * n), d(SynthWave::Saw, c.sr, 0.57 + 0.11 * n);
        RenderLayer(c, b, start, length + env.release, true, [&](float t) {
            return (a.Next(hz * 1.003f) + d.Next(hz * 0.997f)) * 0.5f * env.Value(t, length) * gain;
        });
    }
}

void BreatheLowPass(const SynthContext& c, SynthBuffer& loop, float lo, float hi) {
    SynthFilter f(SynthFilter::Mode::LowPass, c.sr, lo, 1.2f);
    const int size = static_cast<int>(loop.size());
    // The first pass only brings the filter to the state it has at the loop's end; writing then
    // would filter the sound twice. The cutoff is `lo` at both ends, so it joins up too.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < size; ++i) {
            if (i % kSweepStep == 0) {
                const float u = static_cast<float>(i) / static_cast<float>(size);
                f.SetCutoff(lo + (hi - lo) * (0.5f - 0.5f * std::cos(2.0f * kPi * u)));
            }
            const float y = f.Process(loop[static_cast<size_t>(i)]);
            if (pass == 1) loop[static_cast<size_t>(i)] = y;
        }
}

void LoopReverb(const SynthContext& c, SynthBuffer& loop, float mix) {
    SynthReverb r(c.sr, 0.85f, 0.45f);
    // The reverb's state carries over between the two passes, so the tail ringing at the end is
    // heard under the start.
    Synth::ProcessLoop(loop, [&](float x) { return x + r.Process(x) * mix; });
}

}  // namespace engine
