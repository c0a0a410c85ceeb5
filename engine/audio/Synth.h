// A small sound synthesiser, so sounds can be made in code: oscillators, noise, envelopes, a
// state-variable filter, a reverb and an echo, and a few buffer helpers. Everything is plain
// per-sample state, seeded where random, so the same seed gives the same samples on every
// machine. Sounds are built from these in layers (SynthLayers.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"

namespace engine {

enum class SynthWave { Sine, Triangle, Saw, Square };

// A band-limited (polyBLEP) oscillator. Next(hz) returns the current sample in [-1, 1] and
// advances the phase, so frequency may change every sample.
class SynthOscillator {
public:
    SynthOscillator(SynthWave wave, float sampleRate, double phase = 0.0);
    float Next(float hz);
    // Square waves only: the high part of the cycle, 0.05..0.95.
    void SetPulseWidth(float width);
    double Phase() const { return m_phase; }

private:
    SynthWave m_wave;
    float m_sampleRate;
    double m_phase;  // 0..1
    float m_width = 0.5f;
};

// White, pink and brown noise from a seeded generator.
class SynthNoise {
public:
    explicit SynthNoise(uint64_t seed);
    float White();  // uniform in [-1, 1)
    float Pink();   // about -3 dB per octave, roughly [-1, 1]
    float Brown();  // integrated white, kept within [-1, 1]
    float Uniform() { return m_random.Value(); }
    float Range(float lo, float hi) { return m_random.Range(lo, hi); }

private:
    Random m_random;
    float m_p0 = 0, m_p1 = 0, m_p2 = 0, m_p3 = 0, m_p4 = 0, m_p5 = 0, m_p6 = 0;
    float m_brown = 0.0f;
};

// Envelopes as functions of time since the note began (seconds).
struct SynthEnvelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 1.0f;  // level held after the decay
    float release = 0.1f;  // after the note's length

    // ADSR level for a note held `length` seconds.
    float Value(float t, float length) const;
    // A hit: linear rise over `attack`, then exp(-t / tau).
    static float Percussive(float t, float attack, float tau);
};

// Topology-preserving state-variable filter: stable while its cutoff moves, which is what
// sweeps and formants need. Every mode has unity gain in its pass band (the band-pass at
// its centre); Q sets how narrow the band or how sharp the corner is.
class SynthFilter {
public:
    enum class Mode { LowPass, HighPass, BandPass, Notch };
    SynthFilter(Mode mode, float sampleRate, float cutoffHz, float q = 0.7071f);
    void SetCutoff(float hz);
    void SetQ(float q);
    float Process(float x);
    void Reset() { m_ic1 = m_ic2 = 0.0f; }

private:
    void Coefficients();

    Mode m_mode;
    float m_sampleRate;
    float m_cutoff;
    float m_q;
    float m_a1 = 0, m_a2 = 0, m_a3 = 0, m_k = 0;
    float m_ic1 = 0.0f, m_ic2 = 0.0f;
};

// A small Schroeder reverb (four damped combs into two allpasses). Process returns the wet
// signal only; mix it in at the level wanted.
class SynthReverb {
public:
    SynthReverb(float sampleRate, float roomSize = 0.75f, float damping = 0.35f);
    float Process(float x);

private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> line;
        size_t pos = 0;
    };
    Comb m_combs[4];
    Allpass m_allpasses[2];
    float m_feedback;
    float m_damping;
};

// A feedback delay. Process returns the delayed (wet) signal.
class SynthEcho {
public:
    SynthEcho(float sampleRate, float delaySeconds, float feedback);
    float Process(float x);

private:
    std::vector<float> m_line;
    size_t m_pos = 0;
    float m_feedback;
};

// Buffer helpers.
struct Synth {
    static float MidiToHz(float note);
    static float Peak(const std::vector<float>& s);
    static float Rms(const std::vector<float>& s);
    // Scales so the largest sample is `peak` (a silent buffer stays silent).
    static void Normalize(std::vector<float>& s, float peak);
    // tanh saturation with `drive`, scaled back so a full-scale input stays near full scale.
    static void SoftClip(std::vector<float>& s, float drive);
    static float SoftClip(float x, float drive);
    // Linear ramps at the ends, against clicks.
    static void FadeIn(std::vector<float>& s, int samples);
    static void FadeOut(std::vector<float>& s, int samples);
    // Adds src x gain into dst from `offset` on; with `wrap`, what runs past the end comes in
    // again at the start (loops).
    static void MixInto(std::vector<float>& dst, const std::vector<float>& src, int offset, float gain, bool wrap);
    // Runs a per-sample process over a loop as if it had been playing forever: one pass to
    // reach the loop's steady state, a second that writes. Filters and reverbs on a loop then
    // join up at the seam.
    template <class F>
    static void ProcessLoop(std::vector<float>& s, F&& process) {
        for (float x : s) (void)process(x);
        for (float& x : s) x = process(x);
    }
};

}  // namespace engine
