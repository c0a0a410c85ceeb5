// The layers sounds are built from, on top of the synthesiser's parts (Synth.h): noise bursts
// through moving filters, pitched tones that glide, metal pings and clicks, scrapes, whooshes,
// squelches, bells, a formant voice and a pad chord, and the finishing of a sound (saturation,
// fade, normalising). A recipe (SynthRecipe.h) adds layers into one buffer and finishes it.
// Layers stop rendering once their envelope has died away, which keeps a whole set of sounds
// quick to make at start. Every layer adds into the buffer; one that runs past its end is cut
// there, unless it is written round a loop.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/Synth.h"

namespace engine {

using SynthBuffer = std::vector<float>;

// What a recipe works with: the sound's own noise (seeded per sound) and its sample rate.
struct SynthContext {
    SynthNoise noise;
    float sr;

    SynthContext(uint64_t seed, int sampleRate) : noise(seed), sr(static_cast<float>(sampleRate)) {}
    // A silent buffer of `seconds`.
    SynthBuffer Make(float seconds) const { return SynthBuffer(static_cast<size_t>(seconds * sr), 0.0f); }
    int ToIndex(float seconds) const { return static_cast<int>(seconds * sr); }
};

// Adds s(t) for t in [0, duration) seconds at `start`, cut at the buffer's end or, with `wrap`,
// wrapped round it (loops).
template <class F>
void RenderLayer(const SynthContext& c, SynthBuffer& b, float start, float duration, bool wrap, F&& s) {
    const int size = static_cast<int>(b.size());
    if (size == 0) return;
    const int first = c.ToIndex(start);
    const int count = c.ToIndex(duration);
    for (int i = 0; i < count; ++i) {
        int j = first + i;
        if (wrap) {
            j %= size;
        } else if (j >= size) {
            break;
        }
        if (j < 0) continue;
        b[static_cast<size_t>(j)] += s(static_cast<float>(i) / c.sr);
    }
}

// A burst of filtered noise: a percussive envelope (linear rise over `attack`, then
// exp(-t / tau)) and a cutoff that glides from cutoffFrom to cutoffTo with time constant
// sweepTau.
struct SynthNoiseHit {
    SynthFilter::Mode mode = SynthFilter::Mode::LowPass;
    float cutoffFrom = 2000.0f;
    float cutoffTo = 2000.0f;
    float sweepTau = 0.05f;
    float q = 0.7071f;
    float attack = 0.001f;
    float tau = 0.05f;
    float gain = 1.0f;
    bool pink = false;
};
void AddNoise(SynthContext& c, SynthBuffer& b, float start, const SynthNoiseHit& h);

// A pitched hit: the percussive envelope on an oscillator whose pitch falls (or rises) from
// `from` to `to` with time constant glideTau.
struct SynthToneHit {
    SynthWave wave = SynthWave::Sine;
    float from = 100.0f;
    float to = 100.0f;
    float glideTau = 0.03f;
    float attack = 0.001f;
    float tau = 0.05f;
    float gain = 1.0f;
};
void AddTone(SynthContext& c, SynthBuffer& b, float start, const SynthToneHit& h);

// A struck piece of metal: three inharmonic partials of `hz` that ring for about `tau`.
void AddPing(SynthContext& c, SynthBuffer& b, float start, float hz, float tau, float gain);
// A mechanical click: a very short bright noise tick and a small metallic ring at `hz`.
void AddClick(SynthContext& c, SynthBuffer& b, float start, float hz, float gain);
// Friction: band-passed noise whose centre moves from hzFrom to hzTo, swelling and fading
// over `duration`.
void AddScrape(SynthContext& c, SynthBuffer& b, float start, float duration, float hzFrom, float hzTo, float q,
               float gain);
// Air moved by a swing or a throw: band-passed noise rising from `lo` to `hi` and back.
void AddWhoosh(SynthContext& c, SynthBuffer& b, float start, float duration, float lo, float hi, float gain);
// Something wet struck: low-passed noise with a lumpy level and a falling cutoff.
void AddSquelch(SynthContext& c, SynthBuffer& b, float start, float gain);
// A bell: a triangle at `hz` with a sine an octave up that fades faster, decaying with `tau`.
void AddBell(SynthContext& c, SynthBuffer& b, float start, float hz, float tau, float gain, bool wrap = false);
// The wet signal of a small room (SynthReverb) added at `mix`.
void AddReverb(const SynthContext& c, SynthBuffer& b, float mix, float room, float damping);

// Saturates (from full scale, so `drive` means the same whatever the layers added up to; 0
// leaves the sound clean), fades the last 10 ms against a click and normalises to `peak`.
SynthBuffer FinishSound(const SynthContext& c, SynthBuffer b, float drive, float peak);

// --- voices -----------------------------------------------------------------------------------

// A throat: a saw at the voice's pitch (with vibrato and a wandering jitter) plus breath,
// through three band-pass formants that move from one vowel to another over its length.
struct SynthVoice {
    float length;
    float f0Start, f0Mid, f0End;  // pitch at 0, 40 % and the end
    float vibratoHz, vibratoDepth, jitter;
    float formantsFrom[3], formantsTo[3];
    float formantQ;
    float breath;   // noise in the source
    float growl;    // depth of a rough amplitude flutter (vocal fry)
    float growlHz;
    float drive;
    float attack, release;
};

// Formant frequencies (Hz) of a few vowels.
struct SynthVowel {
    static constexpr float kAa[3] = {730.0f, 1090.0f, 2440.0f};
    static constexpr float kOo[3] = {300.0f, 870.0f, 2240.0f};
    static constexpr float kUh[3] = {640.0f, 1190.0f, 2390.0f};
    static constexpr float kAe[3] = {660.0f, 1720.0f, 2410.0f};
    static constexpr float kEr[3] = {490.0f, 1350.0f, 1690.0f};
};

// `v` moving from the vowel `from` to the vowel `to`.
SynthVoice WithFormants(SynthVoice v, const float (&from)[3], const float (&to)[3]);
// The voice, finished with its drive to a peak of 0.9.
SynthBuffer MakeVoice(SynthContext& c, const SynthVoice& v);

// --- loops ------------------------------------------------------------------------------------

// Rounds a frequency to a whole number of cycles per loop of `loopSeconds`, so a drone joins up
// at the seam.
float LoopHz(float hz, float loopSeconds);
// A held chord of detuned saws (MIDI notes), `length` seconds and a release, written round the
// loop.
void AddPadChord(SynthContext& c, SynthBuffer& b, float start, float length, const float* notes, int count,
                 float gain);
// A low-pass whose cutoff breathes from `lo` up to `hi` and back once per loop, run round the
// loop so the seam joins up.
void BreatheLowPass(const SynthContext& c, SynthBuffer& loop, float lo, float hi);
// A large room's reverb added at `mix`, run round the loop.
void LoopReverb(const SynthContext& c, SynthBuffer& loop, float mix);

}  // namespace engine
