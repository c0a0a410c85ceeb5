// Synthesiser building blocks.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Produces audio one float sample at a time: oscillators and noise are the sources, envelopes give
// their level over time, and filters, reverb and echo shape the result, while the Synth helpers
// work on whole buffers afterwards. Each generator or effect object keeps its phase, filter memory
// or delay line between calls, so it has to be called once per sample, in order, and not shared
// between two signals. Envelopes and buffer helpers keep no state.
constexpr double kPi = 3.14159265358979323846;

// The polyBLEP correction that rounds off a waveform's jump near phase 0 (dt: phase step).
float PolyBlep(double t, double dt) {
    // Just after the jump the result climbs from -1 to 0, and just before it from 0 to 1.
    // Subtracted from a saw, this makes both sides of the jump meet at 0 instead of at 1 and -1.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// sin(2 pi t) for t in [0, 1) from a table with linear interpolation: within 3e-7 of the real
// thing, and several times cheaper than std::sin, which dominated making the sound set.
constexpr int kSineTable = 4096;

float TableSine(double t) {
    // Built once, on the first call. The extra last entry lets a t just under 1 interpolate
    // between entries 4095 and 4096 without reading past the end.
    static const std::vector<float> table = [] {
        std::vector<float> v(kSineTable + 1);
        for (int i = 0; i <= kSineTable; ++i) v[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * i / kSineTable));
        return v;
    }();
    const double x = t * kSineTable;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * f;
}

}  // namespace

SynthOscillator::SynthOscillator(SynthWave wave, float sampleRate, double phase)
    : m_wave(wave), m_sampleRate(sampleRate), m_phase(phase - std::floor(phase)) {}

void SynthOscillator::SetPulseWidth(float width) { m_width = std::clamp(width, 0.05f, 0.95f); }

float SynthOscillator::Next(float hz) {
    // Capping the step at half a cycle lets a single subtraction wrap the phase below; a negative
    // hz holds the phase still.
    const double dt = std::clamp(static_cast<double>(hz) / m_sampleRate, 0.0, 0.5);
    const double t = m_phase;
    float v = 0.0f;
    switch (m_wave) {
        case SynthWave::Sine:
            v = TableSine(t);
            break;
        case SynthWave::Triangle:
            v = static_cast<float>(4.0 * std::abs(t - 0.5) - 1.0);
            break;
        case SynthWave::Saw:
            v = static_cast<float>(2.0 * t - 1.0);
            if (dt > 0.0) v -= PolyBlep(t, dt);
            break;
        case SynthWave::Square: {
            v = t < m_width ? 1.0f : -1.0f;
            if (dt > 0.0) {
                v += PolyBlep(t, dt);
                // The falling edge sits at m_width, so its correction uses a phase measured from
                // there: with width 0.5, t = 0.2 gives t2 = 0.7.
                double t2 = t - m_width;
                if (t2 < 0.0) t2 += 1.0;
                v -= PolyBlep(t2, dt);
            }
            break;
        }
    }
    m_phase += dt;
    if (m_phase >= 1.0) m_phase -= 1.0;
    return v;
}

SynthNoise::SynthNoise(uint64_t seed) : m_random(seed) {}

float SynthNoise::White() { return m_random.Value() * 2.0f - 1.0f; }

// Paul Kellet's refined pink filter over white noise.
float SynthNoise::Pink() {
    const float w = White();
    m_p0 = 0.99886f * m_p0 + w * 0.0555179f;
    m_p1 = 0.99332f * m_p1 + w * 0.0750759f;
    m_p2 = 0.96900f * m_p2 + w * 0.1538520f;
    m_p3 = 0.86650f * m_p3 + w * 0.3104856f;
    m_p4 = 0.55000f * m_p4 + w * 0.5329522f;
    m_p5 = -0.7616f * m_p5 - w * 0.0168980f;
    const float pink = m_p0 + m_p1 + m_p2 + m_p3 + m_p4 + m_p5 + m_p6 + w * 0.5362f;
    m_p6 = w * 0.115926f;
    return std::clamp(pink * 0.2f, -1.0f, 1.0f);
}

float SynthNoise::Brown() {
    // The division leaks the running sum back towards 0. Fed a constant 1 it settles at (1 + 0.02)
    // / 1.02 = 1, so it can't drift away.
    m_brown = (m_brown + 0.02f * White()) / 1.02f;
    return std::clamp(m_brown * 3.5f, -1.0f, 1.0f);
}

float SynthEnvelope::Value(float t, float length) const {
    if (t < 0.0f) return 0.0f;
    auto held = [this](float u) {
        if (u < attack) return attack > 0.0f ? u / attack : 1.0f;
        u -= attack;
        if (u < decay) return decay > 0.0f ? 1.0f - (1.0f - sustain) * (u / decay) : sustain;
        return sustain;
    };
    if (t < length) return held(t);
    // The release starts from the level reached at the note's end, even in mid-attack, so there is
    // no jump. With the decay over, sustain 0.8, release 1.2 and length 1.7, t = 2.3 gives 0.8 *
    // (1 - 0.6 / 1.2) = 0.4.
    const float atRelease = held(length);
    const float r = t - length;
    if (release <= 0.0f || r >= release) return 0.0f;
    return atRelease * (1.0f - r / release);
}

float SynthEnvelope::Percussive(float t, float attack, float tau) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

SynthFilter::SynthFilter(Mode mode, float sampleRate, float cutoffHz, float q)
    : m_mode(mode), m_sampleRate(sampleRate), m_cutoff(cutoffHz), m_q(q) {
    Coefficients();
}

void SynthFilter::SetCutoff(float hz) {
    m_cutoff = hz;
    Coefficients();
}

void SynthFilter::SetQ(float q) {
    m_q = q;
    Coefficients();
}

void SynthFilter::Coefficients() {
    // tan() grows without bound towards half the sample rate, hence the cap at 0.45 of it. The
    // memory in m_ic1 and m_ic2 is left alone, so a moving cutoff doesn't restart the filter.
    const float fc = std::clamp(m_cutoff, 10.0f, 0.45f * m_sampleRate);
    const float g = static_cast<float>(std::tan(kPi * fc / m_sampleRate));
    m_k = 1.0f / std::max(m_q, 0.05f);
    m_a1 = 1.0f / (1.0f + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
}

float SynthFilter::Process(float x) {
    const float v3 = x - m_ic2;
    const float v1 = m_a1 * m_ic1 + m_a2 * v3;
    const float v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    // v1 is the band-pass and v2 the low-pass signal. Both must be computed from the old states
    // before either state moves on.
    m_ic1 = 2.0f * v1 - m_ic1;
    m_ic2 = 2.0f * v2 - m_ic2;
    switch (m_mode) {
        case Mode::LowPass: return v2;
        case Mode::BandPass: return m_k * v1;  // unity gain at the centre
        case Mode::HighPass: return x - m_k * v1 - v2;
        case Mode::Notch: return x - m_k * v1;
    }
    return v2;
}

SynthReverb::SynthReverb(float sampleRate, float roomSize, float damping)
    : m_feedback(0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f)), m_damping(std::clamp(damping, 0.0f, 1.0f)) {
    // The classic tunings at 44.1 kHz, scaled to the rate.
    const int combs[4] = {1116, 1188, 1277, 1356};
    const int allpasses[2] = {556, 441};
    // At 22050 Hz the first comb is 1116 * 0.5 = 558 samples, the same delay in seconds. The
    // minimum of one sample keeps line[pos] valid.
    const float scale = sampleRate / 44100.0f;
    for (int i = 0; i < 4; ++i) m_combs[i].line.assign(static_cast<size_t>(std::max(1.0f, combs[i] * scale)), 0.0f);
    for (int i = 0; i < 2; ++i) m_allpasses[i].line.assign(static_cast<size_t>(std::max(1.0f, allpasses[i] * scale)), 0.0f);
}

float SynthReverb::Process(float x) {
    const float in = x * 0.25f;
    float out = 0.0f;
    for (Comb& c : m_combs) {
        const float y = c.line[c.pos];
        // A one-pole low-pass inside the feedback path, so higher damping makes the treble die
        // sooner than the bass.
        c.store = y * (1.0f - m_damping) + c.store * m_damping;
        c.line[c.pos] = in + c.store * m_feedback;
        if (++c.pos == c.line.size()) c.pos = 0;
        out += y;
    }
    for (Allpass& a : m_allpasses) {
        const float b = a.line[a.pos];
        // Written before out is replaced, since the line needs the allpass's input.
        a.line[a.pos] = out + b * 0.5f;
        if (++a.pos == a.line.size()) a.pos = 0;
        out = b - out;
    }
    return out;
}

SynthEcho::SynthEcho(float sampleRate, float delaySeconds, float feedback)
    : m_line(static_cast<size_t>(std::max(1.0f, delaySeconds * sampleRate)), 0.0f),
      m_feedback(std::clamp(feedback, 0.0f, 0.95f)) {}

float SynthEcho::Process(float x) {
    const float y = m_line[m_pos];
    // The delayed sample is read first, so the first echo returns at full level and each later one
    // is multiplied by m_feedback.
    m_line[m_pos] = x + y * m_feedback;
    if (++m_pos == m_line.size()) m_pos = 0;
    return y;
}

float Synth::MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float Synth::Peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

float Synth::Rms(const std::vector<float>& s) {
    if (s.empty()) return 0.0f;
    double sum = 0.0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

void Synth::Normalize(std::vector<float>& s, float peak) {
    const float p = Peak(s);
    if (p <= 1e-9f) return;
    const float g = peak / p;
    for (float& x : s) x *= g;
}

float Synth::SoftClip(float x, float drive) {
    const float d = std::max(drive, 1e-3f);
    // Dividing by tanh(d) maps 1 to 1: with drive 2, an input of 0.5 becomes 0.76 / 0.96 = 0.79.
    // The floor on drive avoids 0 / 0.
    return std::tanh(x * d) / std::tanh(d);
}

void Synth::SoftClip(std::vector<float>& s, float drive) {
    for (float& x : s) x = SoftClip(x, drive);
}

void Synth::FadeIn(std::vector<float>& s, int samples) {
    const int n = std::min<int>(samples, static_cast<int>(s.size()));
    for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] *= static_cast<float>(i) / n;
}

void Synth::FadeOut(std::vector<float>& s, int samples) {
    const int size = static_cast<int>(s.size());
    const int n = std::min(samples, size);
    for (int i = 0; i < n; ++i) s[static_cast<size_t>(size - 1 - i)] *= static_cast<float>(i) / n;
}

void Synth::MixInto(std::vector<float>& dst, const std::vector<float>& src, int offset, float gain, bool wrap) {
    const int size = static_cast<int>(dst.size());
    if (size == 0) return;
    for (size_t i = 0; i < src.size(); ++i) {
        int j = offset + static_cast<int>(i);
        if (wrap) {
            // In C++ % keeps the sign, so a negative index needs the added size: -3 in a buffer of
            // 10 becomes 7.
            j %= size;
            if (j < 0) j += size;
        } else if (j < 0 || j >= size) {
            continue;
        }
        dst[static_cast<size_t>(j)] += src[i] * gain;
    }
}

}  // namespace engine
