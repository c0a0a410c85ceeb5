// Recipes of the game's sounds. Each is a few layers (noise bursts through moving filters,
// pitched tones that drop, clicks, a formant voice) summed into one buffer, then saturated and
// normalised. Layers stop rendering once their envelope has died away, which keeps the whole
// set quick to make at start.
#include "engine/audio/SynthSounds.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace engine {
namespace {

// Renders the game's sounds from code. SynthSounds::Make looks up a name in kRecipes and calls
// that row's function, which allocates a buffer, adds layers to it and levels it; the result
// becomes an AudioClip at the row's rate. One Ctx serves one sound and its noise generator is
// shared by the layers, so adding, dropping or reordering noisy layers changes the samples of
// those that follow. One-shots end in Finish, which fades them out; loops skip it and run their
// filters round the loop twice, so that the end meets the start.
constexpr float kPi = 3.14159265f;
// An exponential envelope is inaudible after this many time constants (-80 dB).
constexpr float kTauSpan = 9.2f;
// Filters follow a sweep in steps of this many samples (tan() per sample would dominate).
constexpr int kSweepStep = 32;

using Buffer = std::vector<float>;

// The working state of one sound: its noise stream and its sample rate. Make and ToIndex turn
// seconds into samples and drop any fraction, so at 44100 Hz 0.25 s is 11025 samples.
struct Ctx {
    SynthNoise noise;
    float sr;
    Ctx(uint64_t seed, int sampleRate) : noise(seed), sr(static_cast<float>(sampleRate)) {}
    Buffer Make(float seconds) const { return Buffer(static_cast<size_t>(seconds * sr), 0.0f); }
    int ToIndex(float seconds) const { return static_cast<int>(seconds * sr); }
};

// Adds s(t) for t in [0, duration) at `start`, clipped to the buffer (or wrapped round it).
template <class F>
void Render(const Ctx& c, Buffer& b, float start, float duration, bool wrap, F&& s) {
    const int size = static_cast<int>(b.size());
    const int first = c.ToIndex(start);
    const int count = c.ToIndex(duration);
    // s gets the time since the layer's own start, not since the buffer's. It may keep state
    // (oscillators, filters, envelopes), so it is called once per written sample, in order, and
    // not at all for samples that fall outside the buffer.
    for (int i = 0; i < count; ++i) {
        int j = first + i;
        if (wrap) {
            // Wrapping needs a buffer that isn't empty. A layer that starts at 6 s and lasts 2.9 s
            // in an 8 s loop puts its last 0.9 s at the front.
            j %= size;
        } else if (j >= size) {
            break;
        }
        if (j < 0) continue;
        b[static_cast<size_t>(j)] += s(static_cast<float>(i) / c.sr);
    }
}

// Frequency that glides from `from` to `to` with time constant `tau`.
float Glide(float from, float to, float tau, float t) { return to + (from - to) * std::exp(-t / tau); }

// Settings of one noise layer, times in seconds. The recipes fill it by position, so moving a
// field changes the sounds. Gain only sets the balance between layers, because the finished buffer
// is normalised; where cutoffFrom equals cutoffTo, sweepTau has no effect.
struct NoiseHit {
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

// A percussive envelope (linear rise, then exp(-t / tau)) stepped one sample at a time with a
// running product instead of an exp() per sample.
struct Decay {
    // The rise takes at least one sample, which avoids a division by zero. step is the factor per
    // sample, so level falls to 1/e after tau * sr samples.
    float attackSamples, step, level = 1.0f;
    int i = 0;
    Decay(const Ctx& c, float attack, float tau)
        : attackSamples(std::max(attack * c.sr, 1.0f)), step(std::exp(-1.0f / (tau * c.sr))) {}
    float Next() {
        // The first value is always 0, and level stays at 1 until the rise is over. With an attack
        // of 44.1 samples, calls 0 to 44 rise to 0.998 and call 45 returns the full 1.
        const float v = static_cast<float>(i) < attackSamples ? static_cast<float>(i) / attackSamples : level;
        if (static_cast<float>(i++) >= attackSamples) level *= step;
        return v;
    }
};

// Filtered noise with a percussive envelope and an exponentially gliding cutoff.
void AddNoise(Buffer& b, Ctx& c, float start, const NoiseHit& h) {
    SynthFilter f(h.mode, c.sr, h.cutoffFrom, h.q);
    Decay env(c, h.attack, h.tau);
    int n = 0;
    Render(c, b, start, h.attack + h.tau * kTauSpan, false, [&](float t) {
        // n is 0 on the first sample, so the sweep starts exactly at cutoffFrom and is then
        // stepped at samples 32, 64 and so on.
        if (n++ % kSweepStep == 0) f.SetCutoff(Glide(h.cutoffFrom, h.cutoffTo, h.sweepTau, t));
        const float x = h.pink ? c.noise.Pink() : c.noise.White();
        return f.Process(x) * env.Next() * h.gain;
    });
}

struct ToneHit {
    SynthWave wave = SynthWave::Sine;
    float from = 100.0f;
    float to = 100.0f;
    float glideTau = 0.03f;
    float attack = 0.001f;
    float tau = 0.05f;
    float gain = 1.0f;
};

// The pitch begins at h.from and closes in on h.to; the oscillator adds up phase, so the moving
// frequency bends the wave without breaks. No noise is drawn here, so a tone can be moved among
// the layers without changing their random samples.
void AddTone(Ctx& c, Buffer& b, float start, const ToneHit& h) {
    SynthOscillator o(h.wave, c.sr);
    Decay env(c, h.attack, h.tau);
    // The glide is a decay too: from + (to - from) falls away towards `to`.
    const float glideStep = std::exp(-1.0f / (h.glideTau * c.sr));
    float glide = 1.0f;
    Render(c, b, start, h.attack + h.tau * kTauSpan, false, [&](float) {
        const float hz = h.to + (h.from - h.to) * glide;
        glide *= glideStep;
        return o.Next(hz) * env.Next() * h.gain;
    });
}

// A struck piece of metal: inharmonic partials that ring briefly.
void AddPing(Ctx& c, Buffer& b, float start, float hz, float tau, float gain) {
    // Higher partials are quieter and die sooner. For 2000 Hz and a tau of 0.012 s they are 2000,
    // 3020 and 4740 Hz with taus of 0.012, 0.006 and 0.004 s.
    const float ratios[3] = {1.0f, 1.51f, 2.37f};
    const float levels[3] = {1.0f, 0.5f, 0.3f};
    for (int k = 0; k < 3; ++k)
        AddTone(c, b, start, {SynthWave::Sine, hz * ratios[k], hz * ratios[k], 1.0f, 0.0005f, tau / (1.0f + k), gain * levels[k]});
}

// A mechanical click: a very short bright noise tick and a small metallic ring.
void AddClick(Buffer& b, Ctx& c, float start, float hz, float gain) {
    AddNoise(b, c, start, {SynthFilter::Mode::HighPass, 3000.0f, 3000.0f, 1.0f, 0.7f, 0.0002f, 0.0015f, gain});
    AddPing(c, b, start, hz, 0.012f, gain * 0.45f);
}

// Friction: band-passed noise that swells and fades over `duration`.
void AddScrape(Buffer& b, Ctx& c, float start, float duration, float hzFrom, float hzTo, float q, float gain) {
    SynthFilter f(SynthFilter::Mode::BandPass, c.sr, hzFrom, q);
    int n = 0;
    Render(c, b, start, duration, false, [&](float t) {
        const float u = t / duration;
        if (n++ % kSweepStep == 0) f.SetCutoff(hzFrom + (hzTo - hzFrom) * u);
        // Squared below, the half sine starts and ends with no slope as well as no level, so the
        // layer needs no fade of its own.
        const float env = std::sin(kPi * u);
        return f.Process(c.noise.White()) * env * env * gain;
    });
}

// Air moved by a swing or a throw.
void AddWhoosh(Buffer& b, Ctx& c, float start, float duration, float lo, float hi, float gain) {
    SynthFilter f(SynthFilter::Mode::BandPass, c.sr, lo, 1.3f);
    int n = 0;
    Render(c, b, start, duration, false, [&](float t) {
        const float u = t / duration;
        const float shape = std::sin(kPi * u);
        // The cutoff follows the same curve as the loudness, from lo up to hi in the middle and
        // back, so the swing is brightest when it is loudest.
        if (n++ % kSweepStep == 0) f.SetCutoff(lo + (hi - lo) * shape);
        return f.Process(c.noise.White()) * shape * shape * gain;
    });
}

// Saturates (from full scale, so `drive` means the same whatever the layers added up to),
// fades the last 10 ms against a click and normalises.
Buffer Finish(const Ctx& c, Buffer b, float drive, float peak) {
    // A drive of 0 skips the saturation altogether.
    if (drive > 0.0f) {
        Synth::Normalize(b, 1.0f);
        Synth::SoftClip(b, drive);
    }
    Synth::FadeOut(b, c.ToIndex(0.01f));
    // Comes after the fade because the fade can lower the largest sample, for instance when a
    // sound peaks in its last 10 ms.
    Synth::Normalize(b, peak);
    return b;
}

void AddReverb(const Ctx& c, Buffer& b, float mix, float room, float damping) {
    // The wet signal is added in place and the buffer doesn't grow, so the recipe's length has to
    // leave room for the tail.
    SynthReverb r(c.sr, room, damping);
    for (float& x : b) x += r.Process(x) * mix;
}

// --- guns -----------------------------------------------------------------------------------

struct Gun {
    // One row of numbers per gun, filled by position: each layer has a decay time in seconds and a
    // gain, and a From/To pair is a falling cutoff or pitch in Hz.
    float length;
    float crackTau, crackGain;
    float bodyFrom, bodyTo, bodyTau, bodyGain;
    float thumpFrom, thumpTo, thumpTau, thumpGain;
    float tailCutoff, tailTau, tailGain;
    float drive, reverb;
};

Buffer Gunshot(Ctx& c, const Gun& g) {
    Buffer b = c.Make(g.length);
    // Four layers: a bright crack, a body whose low-pass closes, a thump that drops in pitch and,
    // 4 ms later, a tail of pink noise.
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::HighPass, 2500.0f, 2500.0f, 1.0f, 0.7f, 0.0003f, g.crackTau, g.crackGain});
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::LowPass, g.bodyFrom, g.bodyTo, g.bodyTau * 1.5f, 0.9f, 0.0008f, g.bodyTau, g.bodyGain});
    AddTone(c, b, 0.0f, {SynthWave::Sine, g.thumpFrom, g.thumpTo, 0.02f, 0.0008f, g.thumpTau, g.thumpGain});
    // The tail can outlast the buffer: the pistol's would run for 0.01 + 0.12 * 9.2 = 1.1 s in a
    // buffer of 0.55 s, so Render cuts it and Finish fades the cut.
    AddNoise(b, c, 0.004f, {SynthFilter::Mode::LowPass, g.tailCutoff, g.tailCutoff * 0.5f, g.tailTau, 0.5f, 0.01f, g.tailTau, g.tailGain, true});
    if (g.reverb > 0.0f) AddReverb(c, b, g.reverb, 0.6f, 0.5f);
    return Finish(c, std::move(b), g.drive, 0.95f);
}

Buffer PistolShot(Ctx& c) {
    return Gunshot(c, {0.55f, 0.006f, 0.8f, 6000.0f, 700.0f, 0.05f, 1.0f, 160.0f, 55.0f, 0.04f, 0.9f, 1800.0f, 0.12f, 0.25f, 2.0f, 0.15f});
}
Buffer RifleShot(Ctx& c) {
    return Gunshot(c, {0.75f, 0.004f, 1.0f, 8000.0f, 900.0f, 0.045f, 1.1f, 130.0f, 45.0f, 0.05f, 1.0f, 2200.0f, 0.2f, 0.3f, 2.6f, 0.2f});
}
Buffer ShotgunShot(Ctx& c) {
    Buffer b = Gunshot(c, {0.95f, 0.008f, 0.9f, 3500.0f, 350.0f, 0.08f, 1.2f, 95.0f, 38.0f, 0.09f, 1.2f, 1200.0f, 0.3f, 0.35f, 3.0f, 0.25f});
    return b;
}
Buffer MinigunShot(Ctx& c) {
    return Gunshot(c, {0.22f, 0.003f, 0.8f, 5000.0f, 800.0f, 0.025f, 1.0f, 120.0f, 60.0f, 0.025f, 0.7f, 2000.0f, 0.04f, 0.2f, 2.0f, 0.0f});
}

// The barrels' motor: integer frequencies over one second, so the loop joins up exactly.
Buffer MinigunSpin(Ctx& c) {
    Buffer b = c.Make(1.0f);
    const float hz[4] = {180.0f, 360.0f, 540.0f, 1260.0f};
    const float level[4] = {1.0f, 0.5f, 0.3f, 0.15f};
    SynthOscillator osc[4] = {{SynthWave::Sine, c.sr}, {SynthWave::Sine, c.sr}, {SynthWave::Sine, c.sr}, {SynthWave::Sine, c.sr}};
    SynthOscillator rotation(SynthWave::Sine, c.sr);
    for (float& x : b) {
        float v = 0.0f;
        for (int k = 0; k < 4; ++k) v += osc[k].Next(hz[k]) * level[k];
        // The 24 Hz rotation swings the level between 0.5 and 1.0.
        x = v * (0.75f + 0.25f * rotation.Next(24.0f));
    }
    // The hiss of the bearings, filtered round the loop so it has no seam either.
    Buffer hiss = c.Make(1.0f);
    for (float& x : hiss) x = c.noise.White() * 0.6f;
    SynthFilter band(SynthFilter::Mode::BandPass, c.sr, 900.0f, 3.0f);
    Synth::ProcessLoop(hiss, [&](float x) { return band.Process(x); });
    for (size_t i = 0; i < b.size(); ++i) b[i] += hiss[i];
    SynthFilter soft(SynthFilter::Mode::LowPass, c.sr, 3000.0f);
    Synth::ProcessLoop(b, [&](float x) { return soft.Process(x); });
    // Finish is not used for a loop: its fade would leave a gap at the seam.
    Synth::Normalize(b, 0.8f);
    return b;
}

Buffer MagOut(Ctx& c) {
    Buffer b = c.Make(0.3f);
    AddClick(b, c, 0.0f, 2400.0f, 0.7f);
    AddScrape(b, c, 0.02f, 0.11f, 2600.0f, 1900.0f, 2.0f, 0.5f);
    AddPing(c, b, 0.12f, 1700.0f, 0.03f, 0.4f);
    return Finish(c, std::move(b), 0.0f, 0.8f);
}

Buffer MagIn(Ctx& c) {
    Buffer b = c.Make(0.3f);
    // MagOut in reverse: the scrape rises instead of falling and ends at 0.09 s, then the click
    // and a low thud hit together at 0.1 s.
    AddScrape(b, c, 0.0f, 0.09f, 1800.0f, 2600.0f, 2.0f, 0.45f);
    AddClick(b, c, 0.1f, 2200.0f, 1.0f);
    AddTone(c, b, 0.1f, {SynthWave::Sine, 260.0f, 180.0f, 0.02f, 0.0005f, 0.02f, 0.7f});
    return Finish(c, std::move(b), 1.5f, 0.85f);
}

Buffer ShellInsert(Ctx& c) {
    Buffer b = c.Make(0.25f);
    AddClick(b, c, 0.0f, 1900.0f, 0.6f);
    AddPing(c, b, 0.02f, 4200.0f, 0.03f, 0.35f);
    AddTone(c, b, 0.03f, {SynthWave::Sine, 220.0f, 160.0f, 0.02f, 0.001f, 0.025f, 0.6f});
    return Finish(c, std::move(b), 1.2f, 0.8f);
}

Buffer ShotgunPump(Ctx& c) {
    Buffer b = c.Make(0.45f);
    // Two strokes: the first scrape rises and the second, from 0.2 s, falls, each with a click
    // about where it ends. The second click is louder and carries the thud.
    AddScrape(b, c, 0.0f, 0.1f, 1500.0f, 2200.0f, 1.5f, 0.5f);
    AddClick(b, c, 0.09f, 1500.0f, 0.8f);
    AddScrape(b, c, 0.2f, 0.1f, 2200.0f, 1500.0f, 1.5f, 0.5f);
    AddClick(b, c, 0.3f, 1300.0f, 1.0f);
    AddTone(c, b, 0.3f, {SynthWave::Sine, 200.0f, 140.0f, 0.02f, 0.001f, 0.03f, 0.7f});
    return Finish(c, std::move(b), 1.5f, 0.85f);
}

Buffer SlideRack(Ctx& c) {
    Buffer b = c.Make(0.25f);
    AddScrape(b, c, 0.0f, 0.06f, 2400.0f, 3000.0f, 2.0f, 0.4f);
    AddClick(b, c, 0.06f, 2600.0f, 0.6f);
    AddClick(b, c, 0.12f, 2000.0f, 1.0f);
    AddTone(c, b, 0.12f, {SynthWave::Sine, 300.0f, 200.0f, 0.02f, 0.0005f, 0.02f, 0.5f});
    return Finish(c, std::move(b), 1.2f, 0.8f);
}

Buffer DryFire(Ctx& c) {
    Buffer b = c.Make(0.12f);
    AddClick(b, c, 0.0f, 2000.0f, 1.0f);
    AddTone(c, b, 0.0f, {SynthWave::Sine, 420.0f, 380.0f, 0.01f, 0.0005f, 0.006f, 0.4f});
    return Finish(c, std::move(b), 0.0f, 0.7f);
}

Buffer WeaponDraw(Ctx& c) {
    Buffer b = c.Make(0.4f);
    // The whoosh and the scrape are over by 0.25 s, before the click at 0.27 s. WeaponHolster puts
    // its click first and lets its scrape fall instead.
    AddWhoosh(b, c, 0.0f, 0.22f, 500.0f, 2400.0f, 0.5f);
    AddScrape(b, c, 0.05f, 0.2f, 1400.0f, 3000.0f, 0.8f, 0.35f);
    AddClick(b, c, 0.27f, 3200.0f, 0.8f);
    return Finish(c, std::move(b), 0.0f, 0.75f);
}

Buffer WeaponHolster(Ctx& c) {
    Buffer b = c.Make(0.35f);
    AddClick(b, c, 0.01f, 2800.0f, 0.7f);
    AddScrape(b, c, 0.04f, 0.25f, 3000.0f, 1200.0f, 0.8f, 0.4f);
    AddWhoosh(b, c, 0.08f, 0.2f, 400.0f, 1600.0f, 0.35f);
    return Finish(c, std::move(b), 0.0f, 0.7f);
}

Buffer MeleeSwing(Ctx& c) {
    Buffer b = c.Make(0.32f);
    // The whoosh ends at 0.3 s, ahead of the fade that Finish applies from 0.31 s; a longer swing
    // needs a longer buffer.
    AddWhoosh(b, c, 0.0f, 0.3f, 300.0f, 2600.0f, 1.0f);
    return Finish(c, std::move(b), 0.0f, 0.8f);
}

Buffer GrenadeThrow(Ctx& c) {
    Buffer b = c.Make(0.36f);
    AddWhoosh(b, c, 0.0f, 0.34f, 250.0f, 1800.0f, 1.0f);
    AddClick(b, c, 0.0f, 3600.0f, 0.25f);  // the pin
    return Finish(c, std::move(b), 0.0f, 0.75f);
}

Buffer GrenadeExplosion(Ctx& c) {
    Buffer b = c.Make(2.6f);
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::HighPass, 2000.0f, 2000.0f, 1.0f, 0.7f, 0.0005f, 0.012f, 1.0f});
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::LowPass, 4000.0f, 150.0f, 0.45f, 0.7f, 0.002f, 0.45f, 1.3f});
    AddTone(c, b, 0.0f, {SynthWave::Sine, 75.0f, 30.0f, 0.2f, 0.003f, 0.35f, 1.2f});
    AddNoise(b, c, 0.03f, {SynthFilter::Mode::LowPass, 220.0f, 120.0f, 1.0f, 0.6f, 0.05f, 0.28f, 1.6f, true});
    // Debris falling back: sparse bright ticks that thin out.
    for (int k = 0; k < 28; ++k) {
        // The product of two uniform draws leans towards 0, so the ticks crowd near 0.15 s and
        // grow rare towards 1.25 s.
        const float at = 0.15f + 1.1f * c.noise.Uniform() * c.noise.Uniform();
        const float hz = c.noise.Range(1800.0f, 5000.0f);
        // The gain stays above 0 because at stays below 1.3: 0.35 * 1.15 = 0.40 for the earliest
        // tick and 0.35 * 0.05 = 0.02 for the latest.
        AddNoise(b, c, at, {SynthFilter::Mode::BandPass, hz, hz, 1.0f, 1.2f, 0.0003f, 0.004f, 0.35f * (1.3f - at)});
    }
    AddReverb(c, b, 0.35f, 0.8f, 0.4f);
    return Finish(c, std::move(b), 2.2f, 0.98f);
}

// --- footsteps and bodies -------------------------------------------------------------------

Buffer PlayerStep(Ctx& c, int variant) {
    Buffer b = c.Make(0.22f);
    // Variants 0 to 3 give 260 to 440 Hz, so the thud's low-pass falls from 416 towards 156 Hz in
    // the first and from 704 towards 264 Hz in the last.
    const float thud = 260.0f + 60.0f * static_cast<float>(variant);
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::LowPass, thud * 1.6f, thud * 0.6f, 0.03f, 0.9f, 0.002f, 0.03f, 1.0f});
    AddTone(c, b, 0.0f, {SynthWave::Sine, 85.0f, 60.0f, 0.02f, 0.002f, 0.025f, 0.5f});
    const float grit = c.noise.Range(1800.0f, 3600.0f);
    AddNoise(b, c, 0.004f, {SynthFilter::Mode::BandPass, grit, grit * 0.8f, 0.05f, 1.0f, 0.001f, 0.018f, 0.35f});
    AddNoise(b, c, 0.02f + 0.01f * c.noise.Uniform(), {SynthFilter::Mode::BandPass, grit * 1.2f, grit, 0.05f, 1.0f, 0.001f, 0.012f, 0.2f});
    return Finish(c, std::move(b), 1.2f, 0.8f);
}

Buffer ZombieStep(Ctx& c, int variant) {
    // Long enough for variant 2, whose drag runs from 0.03 to 0.33 s; the drag of a higher variant
    // would be cut off by Render.
    Buffer b = c.Make(0.34f);
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::LowPass, 420.0f, 160.0f, 0.05f, 0.9f, 0.004f, 0.05f, 1.0f});
    AddTone(c, b, 0.0f, {SynthWave::Sine, 70.0f, 48.0f, 0.03f, 0.003f, 0.045f, 0.6f + 0.1f * static_cast<float>(variant)});
    // The dragged foot.
    AddScrape(b, c, 0.03f, 0.24f + 0.03f * static_cast<float>(variant), c.noise.Range(900.0f, 1300.0f), 700.0f, 1.0f, 0.3f);
    return Finish(c, std::move(b), 1.4f, 0.8f);
}

Buffer BodyFall(Ctx& c) {
    Buffer b = c.Make(0.55f);
    AddTone(c, b, 0.0f, {SynthWave::Sine, 75.0f, 45.0f, 0.04f, 0.004f, 0.08f, 1.0f});
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::LowPass, 500.0f, 180.0f, 0.08f, 0.8f, 0.003f, 0.1f, 1.0f});
    // A second impact at half the gain, lower and shorter than the first.
    AddTone(c, b, 0.13f, {SynthWave::Sine, 65.0f, 45.0f, 0.04f, 0.004f, 0.05f, 0.5f});
    AddNoise(b, c, 0.13f, {SynthFilter::Mode::LowPass, 400.0f, 160.0f, 0.06f, 0.8f, 0.003f, 0.06f, 0.5f});
    return Finish(c, std::move(b), 1.6f, 0.85f);
}

// --- voices ---------------------------------------------------------------------------------

struct Voice {
    // Filled by position like Gun, with the two formant arrays left empty. WithFormants has to
    // fill them before MakeVoice runs, or the filters would sit at their lowest cutoff.
    float length;
    float f0Start, f0Mid, f0End;  // pitch at 0, 40 % and the end
    // Depth and jitter are fractions of the pitch: a depth of 0.025 at 80 Hz is 2 Hz either way.
    float vibratoHz, vibratoDepth, jitter;
    float formantsFrom[3], formantsTo[3];
    float formantQ;
    float breath;   // noise in the source
    float growl;    // depth of a rough amplitude flutter (vocal fry)
    float growlHz;
    float drive;
    float attack, release;
};

// A throat: a saw at the voice's pitch (with vibrato and a wandering jitter) plus breath,
// through three band-pass formants that move from one vowel to another.
Buffer MakeVoice(Ctx& c, const Voice& v) {
    Buffer b = c.Make(v.length);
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
        // A new random target every 400 samples, approached by 0.4 % of the remaining distance per
        // sample, so the pitch wanders instead of jumping. Both are counted in samples, so a
        // higher sample rate makes the wander faster.
        if (i % 400 == 0) jitterTarget = c.noise.White() * v.jitter;
        jitter += (jitterTarget - jitter) * 0.004f;
        // Two straight pieces joined at f0Mid. ZombieGroan's variant 0 goes 78, 92, 62 Hz, so at u
        // = 0.7 it is at 92 - 30 * 0.5 = 77 Hz.
        const float base = u < 0.4f ? v.f0Start + (v.f0Mid - v.f0Start) * (u / 0.4f)
                                    : v.f0Mid + (v.f0End - v.f0Mid) * ((u - 0.4f) / 0.6f);
        const float hz = base * (1.0f + v.vibratoDepth * vibrato.Next(v.vibratoHz) + jitter);
        const float source = glottis.Next(hz) * (1.0f - v.breath) + c.noise.White() * v.breath;
        if (i % kSweepStep == 0)
            for (int k = 0; k < 3; ++k) formant[k].SetCutoff(v.formantsFrom[k] + (v.formantsTo[k] - v.formantsFrom[k]) * u);
        float y = 0.0f;
        for (int k = 0; k < 3; ++k) y += formant[k].Process(source) * level[k];
        // The flutter is mapped to 0..1, so a growl of 0.45 swings the level between 1 and 0.55.
        // The shared jitter makes the roughness wander along with the pitch.
        const float rough = 1.0f - v.growl * (0.5f + 0.5f * flutter.Next(v.growlHz * (1.0f + jitter)));
        float env = 1.0f;
        if (t < v.attack) env = t / v.attack;
        const float untilEnd = v.length - t;
        // Multiplied in, so a voice short enough for attack and release to overlap still has no
        // step.
        if (untilEnd < v.release) env *= untilEnd / v.release;
        b[static_cast<size_t>(i)] = y * rough * env;
    }
    return Finish(c, std::move(b), v.drive, 0.9f);
}

// Vowel formants (Hz).
constexpr float kAa[3] = {730.0f, 1090.0f, 2440.0f};
constexpr float kOo[3] = {300.0f, 870.0f, 2240.0f};
constexpr float kUh[3] = {640.0f, 1190.0f, 2390.0f};
constexpr float kAe[3] = {660.0f, 1720.0f, 2410.0f};
constexpr float kEr[3] = {490.0f, 1350.0f, 1690.0f};

Voice WithFormants(Voice v, const float (&from)[3], const float (&to)[3]) {
    std::copy(from, from + 3, v.formantsFrom);
    std::copy(to, to + 3, v.formantsTo);
    return v;
}

Buffer ZombieGroan(Ctx& c, int variant) {
    // Higher variants are longer and higher: variant 2 lasts 1.7 s at 90, 100 and 68 Hz. Even and
    // odd ones use different vowel pairs, so neighbours differ in colour too.
    const float k = static_cast<float>(variant);
    Voice v{1.4f + 0.15f * k, 78.0f + 6.0f * k, 92.0f + 4.0f * k, 62.0f + 3.0f * k, 4.5f + 0.4f * k, 0.025f, 0.05f,
            {}, {}, 6.0f, 0.22f, 0.45f, 28.0f + 3.0f * k, 2.8f, 0.18f, 0.45f};
    return MakeVoice(c, variant % 2 == 0 ? WithFormants(v, kAa, kOo) : WithFormants(v, kUh, kEr));
}

Buffer ZombieScream(Ctx& c, int variant) {
    // Variant 0 climbs from 300 to 470 Hz and falls to 250. A lower formantQ and more breath than
    // in the groans make the formants wider and the source noisier.
    const float k = static_cast<float>(variant);
    Voice v{1.05f + 0.1f * k, 300.0f + 30.0f * k, 470.0f + 25.0f * k, 250.0f + 20.0f * k, 7.0f, 0.045f, 0.07f,
            {}, {}, 4.0f, 0.45f, 0.3f, 45.0f, 4.0f, 0.04f, 0.3f};
    return MakeVoice(c, WithFormants(v, kAe, kAa));
}

Buffer ZombieAttack(Ctx& c, int variant) {
    const float k = static_cast<float>(variant);
    Voice v{0.42f + 0.04f * k, 150.0f + 10.0f * k, 120.0f, 80.0f, 9.0f, 0.03f, 0.06f,
            {}, {}, 5.0f, 0.35f, 0.5f, 35.0f, 3.5f, 0.012f, 0.15f};
    return MakeVoice(c, WithFormants(v, kUh, kAa));
}

Buffer ZombieDeath(Ctx& c, int variant) {
    // The pitch falls all the way, and in variant 0 the 0.8 s release takes up half of the length.
    const float k = static_cast<float>(variant);
    Voice v{1.6f + 0.2f * k, 105.0f, 78.0f - 4.0f * k, 42.0f, 3.5f, 0.03f, 0.08f,
            {}, {}, 6.0f, 0.3f, 0.6f, 22.0f, 3.0f, 0.05f, 0.8f};
    return MakeVoice(c, WithFormants(v, kAa, kOo));
}

Buffer PlayerPain(Ctx& c, int variant) {
    // Growl and jitter are far smaller than in the zombie voices, which keeps the tone smoother.
    // Each variant ends on kUh; only the opening vowel differs.
    const float k = static_cast<float>(variant);
    Voice v{0.42f + 0.05f * k, 175.0f + 12.0f * k, 205.0f + 8.0f * k, 130.0f + 5.0f * k, 6.0f, 0.015f, 0.02f,
            {}, {}, 7.0f, 0.18f, 0.05f, 30.0f, 1.6f, 0.015f, 0.18f};
    return MakeVoice(c, variant == 1 ? WithFormants(v, kAe, kUh) : WithFormants(v, kAa, kUh));
}

Buffer PlayerDeath(Ctx& c) {
    // The release begins at 0.6 s, the same moment the pitch leaves f0Mid at 40 %, so the voice
    // sinks and fades together.
    Voice v{1.5f, 180.0f, 150.0f, 78.0f, 5.0f, 0.02f, 0.04f, {}, {}, 7.0f, 0.3f, 0.15f, 26.0f, 1.8f, 0.03f, 0.9f};
    return MakeVoice(c, WithFormants(v, kAa, kOo));
}

// --- hits -----------------------------------------------------------------------------------

void AddSquelch(Buffer& b, Ctx& c, float start, float gain) {
    SynthFilter f(SynthFilter::Mode::LowPass, c.sr, 1500.0f, 2.0f);
    SynthFilter wobble(SynthFilter::Mode::LowPass, c.sr, 40.0f);
    int n = 0;
    // Stops at 60 % of the usual span, after 0.33 s, where the envelope is down to about 0.004.
    Render(c, b, start, 0.06f * kTauSpan * 0.6f, false, [&](float t) {
        if (n++ % kSweepStep == 0) f.SetCutoff(Glide(1500.0f, 380.0f, 0.05f, t));
        // The 40 Hz low-pass turns noise into a slow random swell, weak enough to need the factor
        // 4. Its draw is kept in a separate statement from the one below: in a single expression
        // the order of the two draws would be unspecified and could vary between compilers.
        const float wet = 0.4f + 4.0f * std::abs(wobble.Process(c.noise.White()));
        return f.Process(c.noise.White()) * wet * SynthEnvelope::Percussive(t, 0.002f, 0.06f) * gain;
    });
}

Buffer HitFlesh(Ctx& c, int variant) {
    Buffer b = c.Make(0.3f);
    // Only this tone depends on the variant (95, 105 or 115 Hz); the noise differs because each
    // name has its own seed.
    AddTone(c, b, 0.0f, {SynthWave::Sine, 95.0f + 10.0f * static_cast<float>(variant), 55.0f, 0.02f, 0.001f, 0.04f, 0.8f});
    AddSquelch(b, c, 0.003f, 0.9f);
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::HighPass, 2500.0f, 2500.0f, 1.0f, 0.7f, 0.0003f, 0.008f, 0.3f});
    return Finish(c, std::move(b), 1.8f, 0.85f);
}

Buffer HitHead(Ctx& c) {
    Buffer b = c.Make(0.35f);
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::BandPass, 2600.0f, 1800.0f, 0.02f, 1.5f, 0.0003f, 0.012f, 1.2f});
    AddTone(c, b, 0.0f, {SynthWave::Sine, 130.0f, 70.0f, 0.02f, 0.001f, 0.035f, 0.8f});
    AddSquelch(b, c, 0.006f, 1.0f);
    return Finish(c, std::move(b), 2.2f, 0.9f);
}

Buffer HitWall(Ctx& c, int variant) {
    // Variant 1 needs the longer buffer for the ricochet, which runs from 0.01 to 0.41 s.
    Buffer b = c.Make(variant == 0 ? 0.3f : 0.45f);
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::HighPass, 3000.0f, 3000.0f, 1.0f, 0.7f, 0.0002f, 0.004f, 1.0f});
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::BandPass, 3200.0f, 2000.0f, 0.05f, 0.8f, 0.0005f, 0.04f, 0.7f});
    AddNoise(b, c, 0.005f, {SynthFilter::Mode::LowPass, 900.0f, 500.0f, 0.1f, 0.7f, 0.005f, 0.08f, 0.35f, true});
    if (variant == 1) {
        // A ricochet: the bullet whines off.
        SynthOscillator whine(SynthWave::Sine, c.sr);
        Render(c, b, 0.01f, 0.4f, false, [&](float t) {
            // Slides from 3300 towards 1700 Hz with an 18 Hz wobble: at 0.2 s it is 2500 Hz, give
            // or take 60.
            const float hz = 3300.0f - 1600.0f * (t / 0.4f) + 60.0f * std::sin(2.0f * kPi * 18.0f * t);
            return whine.Next(hz) * SynthEnvelope::Percussive(t, 0.01f, 0.11f) * 0.35f;
        });
    }
    return Finish(c, std::move(b), 1.3f, 0.85f);
}

// --- items and interface --------------------------------------------------------------------

void AddBell(Ctx& c, Buffer& b, float start, float hz, float tau, float gain, bool wrap = false) {
    SynthOscillator body(SynthWave::Triangle, c.sr);
    SynthOscillator shine(SynthWave::Sine, c.sr);
    // A bell under other parts is lost at -50 dB; no need to ring it out to -80.
    Render(c, b, start, tau * 6.0f, wrap, [&](float t) {
        const float env = SynthEnvelope::Percussive(t, 0.002f, tau);
        // The octave overtone has a faster decay of its own on top of the common one, so the
        // strike is bright and the ring mellow.
        return (body.Next(hz) * 0.7f + shine.Next(hz * 2.0f) * 0.3f * std::exp(-t / (tau * 0.4f))) * env * gain;
    });
}

Buffer Pickup(Ctx& c) {
    Buffer b = c.Make(0.5f);
    // Three rising notes 60 ms apart that ring over each other. The last would ring for 0.72 s, so
    // the buffer's end cuts it and Finish fades the cut.
    AddBell(c, b, 0.0f, 1046.5f, 0.08f, 0.6f);
    AddBell(c, b, 0.06f, 1318.5f, 0.08f, 0.6f);
    AddBell(c, b, 0.12f, 1568.0f, 0.12f, 0.7f);
    return Finish(c, std::move(b), 0.0f, 0.7f);
}

Buffer UIClick(Ctx& c) {
    Buffer b = c.Make(0.06f);
    AddTone(c, b, 0.0f, {SynthWave::Sine, 1900.0f, 1700.0f, 0.01f, 0.0005f, 0.006f, 1.0f});
    AddNoise(b, c, 0.0f, {SynthFilter::Mode::HighPass, 4000.0f, 4000.0f, 1.0f, 0.7f, 0.0002f, 0.0015f, 0.4f});
    return Finish(c, std::move(b), 0.0f, 0.6f);
}

Buffer UIHover(Ctx& c) {
    Buffer b = c.Make(0.07f);
    // Gliding up instead of down and normalised to 0.4, it stays softer than UIClick.
    AddTone(c, b, 0.0f, {SynthWave::Sine, 2500.0f, 2700.0f, 0.02f, 0.003f, 0.01f, 1.0f});
    return Finish(c, std::move(b), 0.0f, 0.4f);
}

Buffer UINotify(Ctx& c) {
    Buffer b = c.Make(0.8f);
    AddBell(c, b, 0.0f, 659.25f, 0.2f, 0.7f);
    AddBell(c, b, 0.12f, 987.77f, 0.25f, 0.7f);
    return Finish(c, std::move(b), 0.0f, 0.7f);
}

// --- music ----------------------------------------------------------------------------------

constexpr float kLoopSeconds = 8.0f;

// Rounds a frequency to a whole number of cycles per loop, so a drone joins up at the seam.
float LoopHz(float hz) { return std::round(hz * kLoopSeconds) / kLoopSeconds; }

// A held chord of detuned saws, written round the loop.
void AddPadChord(Ctx& c, Buffer& b, float start, float length, const float* notes, int count, float gain) {
    // Notes fade in from 0 and out to 0, so unlike a drone they need no whole number of cycles per
    // loop.
    const SynthEnvelope env{0.6f, 0.4f, 0.8f, 1.2f};
    for (int n = 0; n < count; ++n) {
        const float hz = Synth::MidiToHz(notes[n]);
        SynthOscillator a(SynthWave::Saw, c.sr, 0.13 * n), d(SynthWave::Saw, c.sr, 0.57 + 0.11 * n);
        Render(c, b, start, length + env.release, true, [&](float t) {
            // One saw is 0.3 % sharp and the other 0.3 % flat: for a note at 220 Hz that is 220.66
            // and 219.34 Hz, which beat about 1.3 times a second.
            return (a.Next(hz * 1.003f) + d.Next(hz * 0.997f)) * 0.5f * env.Value(t, length) * gain;
        });
    }
}

// The pad bus through a low-pass whose cutoff breathes once per loop, run round the loop.
void FilterPad(const Ctx& c, Buffer& pad, float lo, float hi) {
    SynthFilter f(SynthFilter::Mode::LowPass, c.sr, lo, 1.2f);
    const int size = static_cast<int>(pad.size());
    // The first pass only settles the filter and leaves pad unchanged; the second writes.
    // ProcessLoop doesn't fit here because the cutoff depends on the position in the loop.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < size; ++i) {
            if (i % kSweepStep == 0) {
                const float u = static_cast<float>(i) / static_cast<float>(size);
                // The cutoff is lo at both ends of the loop and hi in the middle, so it has no
                // step at the seam.
                f.SetCutoff(lo + (hi - lo) * (0.5f - 0.5f * std::cos(2.0f * kPi * u)));
            }
            const float y = f.Process(pad[static_cast<size_t>(i)]);
            if (pass == 1) pad[static_cast<size_t>(i)] = y;
        }
}

void LoopReverb(const Ctx& c, Buffer& b, float mix) {
    SynthReverb r(c.sr, 0.85f, 0.45f);
    // The first pass leaves the reverb's lines full of the loop's end, so in the second that tail
    // is heard over the start.
    Synth::ProcessLoop(b, [&](float x) { return x + r.Process(x) * mix; });
}

// Menu: a slow, dark progression (Am, F, C, E) with a sub drone and a few bell notes.
Buffer MusicMenu(Ctx& c) {
    Buffer pad = c.Make(kLoopSeconds);
    const float chords[4][4] = {{45, 52, 57, 60}, {41, 48, 53, 57}, {48, 52, 55, 60}, {40, 47, 52, 56}};
    // Each chord sounds for 1.7 s plus a 1.2 s release, but the next one comes after 2 s, so they
    // overlap by 0.9 s, the last one over the loop's start.
    for (int k = 0; k < 4; ++k) AddPadChord(c, pad, 2.0f * static_cast<float>(k), 1.7f, chords[k], 4, 0.18f);
    FilterPad(c, pad, 350.0f, 1100.0f);

    Buffer b = c.Make(kLoopSeconds);
    SynthOscillator sub(SynthWave::Sine, c.sr), swell(SynthWave::Sine, c.sr);
    const float subHz = LoopHz(55.0f);
    for (float& x : b) x = sub.Next(subHz) * (0.22f + 0.08f * swell.Next(1.0f / kLoopSeconds));
    for (size_t i = 0; i < b.size(); ++i) b[i] += pad[i];
    // Pairs of start time and MIDI note. The last bell rings for 3 s from 7.25 s, so it wraps 2.25
    // s into the loop.
    const float bells[6][2] = {{0.5f, 76}, {1.5f, 72}, {3.0f, 69}, {4.5f, 72}, {6.0f, 71}, {7.25f, 68}};
    for (const auto& bell : bells) AddBell(c, b, bell[0], Synth::MidiToHz(bell[1]), 0.5f, 0.12f, true);
    LoopReverb(c, b, 0.5f);
    Synth::Normalize(b, 0.7f);
    return b;
}

// Level: 120 beats a minute, four bars in D minor: kick, offbeat hats, a snare on 2 and 4, an
// eighth-note bass riff and a high string drone. Nothing percussive rings over the seam.
Buffer MusicLevel(Ctx& c) {
    const float beat = 0.5f;
    Buffer b = c.Make(kLoopSeconds);
    // Sixteen beats of 0.5 s fill the 8 s loop; an odd k is the second or fourth beat of its bar.
    for (int k = 0; k < 16; ++k) {
        const float at = beat * static_cast<float>(k);
        AddTone(c, b, at, {SynthWave::Sine, 130.0f, 45.0f, 0.03f, 0.001f, 0.12f, 0.9f});
        AddNoise(b, c, at + beat * 0.5f, {SynthFilter::Mode::HighPass, 7000.0f, 7000.0f, 1.0f, 0.7f, 0.0005f, 0.025f, 0.22f});
        if (k % 2 == 1) {
            AddNoise(b, c, at, {SynthFilter::Mode::BandPass, 1900.0f, 1500.0f, 0.05f, 0.8f, 0.001f, 0.07f, 0.6f});
            AddTone(c, b, at, {SynthWave::Triangle, 200.0f, 170.0f, 0.02f, 0.001f, 0.05f, 0.3f});
        }
    }
    // Bass: one note per eighth, D2-based riff, each note cut short so the riff drives.
    const float riff[16] = {38, 38, 50, 38, 41, 38, 48, 36, 38, 38, 50, 38, 45, 44, 43, 41};
    Buffer bass = c.Make(kLoopSeconds);
    for (int bar = 0; bar < 4; ++bar)
        for (int e = 0; e < 8; ++e) {
            // The riff covers two bars and is played twice: bar 3 with e = 0 reads index 8, note
            // 38, about 73.4 Hz.
            const float hz = Synth::MidiToHz(riff[(bar % 2) * 8 + e]);
            // A new oscillator per note starts each one at the same phase. As the envelope shapes
            // every note separately, the pitch needs no LoopHz.
            SynthOscillator o(SynthWave::Saw, c.sr);
            Render(c, bass, beat * 0.5f * static_cast<float>(bar * 8 + e), 0.4f, true,
                   [&](float t) { return o.Next(hz) * SynthEnvelope::Percussive(t, 0.004f, 0.09f) * 0.5f; });
        }
    SynthFilter bassTone(SynthFilter::Mode::LowPass, c.sr, 700.0f, 1.5f);
    Synth::ProcessLoop(bass, [&](float x) { return bassTone.Process(x); });
    // Strings: D4 and A4, whole cycles per loop, swelling twice per loop.
    SynthOscillator s1(SynthWave::Saw, c.sr), s2(SynthWave::Saw, c.sr), swell(SynthWave::Sine, c.sr);
    // LoopHz moves D4 from 293.66 to 2349 / 8 = 293.625 Hz; 440 Hz already fits the loop.
    const float d4 = LoopHz(293.66f), a4 = LoopHz(440.0f);
    Buffer strings = c.Make(kLoopSeconds);
    for (float& x : strings) x = (s1.Next(d4) + s2.Next(a4)) * (0.07f + 0.05f * swell.Next(2.0f / kLoopSeconds));
    SynthFilter stringTone(SynthFilter::Mode::LowPass, c.sr, 1800.0f);
    Synth::ProcessLoop(strings, [&](float x) { return stringTone.Process(x); });
    for (size_t i = 0; i < b.size(); ++i) b[i] += bass[i] + strings[i];
    LoopReverb(c, b, 0.18f);
    // Not normalised first, unlike in Finish, so the amount of saturation depends on the layers'
    // summed level: changing one gain changes the colour of the whole mix.
    for (float& x : b) x = Synth::SoftClip(x, 1.3f);
    Synth::Normalize(b, 0.75f);
    return b;
}

// --- the table ------------------------------------------------------------------------------

// Voices and music sit well below 11 kHz, so they are made at half the rate: half the work
// at start and half the memory.
constexpr int kFull = SynthSounds::kSampleRate;
constexpr int kHalf = SynthSounds::kVoiceSampleRate;

// make is a plain function pointer, so a recipe has to be a function or a lambda without captures.
// rate sets both the Ctx and the finished clip.
struct Recipe {
    std::string_view name;
    bool loop;
    Buffer (*make)(Ctx&);
    int rate = kFull;
};

// Variant arguments count from 0 and names from 1, so FootstepPlayer4 is variant 3. Moving a row
// leaves its samples alone, but renaming a sound changes its noise. Names must stay unique,
// because FindRecipe stops at the first match.
const Recipe kRecipes[] = {
    {"PistolShot", false, PistolShot},
    {"RifleShot", false, RifleShot},
    {"ShotgunShot", false, ShotgunShot},
    {"MinigunShot", false, MinigunShot},
    {"MinigunSpin", true, MinigunSpin},
    {"MagOut", false, MagOut},
    {"MagIn", false, MagIn},
    {"ShellInsert", false, ShellInsert},
    {"ShotgunPump", false, ShotgunPump},
    {"SlideRack", false, SlideRack},
    {"DryFire", false, DryFire},
    {"WeaponDraw", false, WeaponDraw},
    {"WeaponHolster", false, WeaponHolster},
    {"MeleeSwing", false, MeleeSwing},
    {"GrenadeThrow", false, GrenadeThrow},
    {"GrenadeExplosion", false, GrenadeExplosion},
    {"FootstepPlayer1", false, [](Ctx& c) { return PlayerStep(c, 0); }},
    {"FootstepPlayer2", false, [](Ctx& c) { return PlayerStep(c, 1); }},
    {"FootstepPlayer3", false, [](Ctx& c) { return PlayerStep(c, 2); }},
    {"FootstepPlayer4", false, [](Ctx& c) { return PlayerStep(c, 3); }},
    {"FootstepZombie1", false, [](Ctx& c) { return ZombieStep(c, 0); }},
    {"FootstepZombie2", false, [](Ctx& c) { return ZombieStep(c, 1); }},
    {"FootstepZombie3", false, [](Ctx& c) { return ZombieStep(c, 2); }},
    {"ZombieGroan1", false, [](Ctx& c) { return ZombieGroan(c, 0); }, kHalf},
    {"ZombieGroan2", false, [](Ctx& c) { return ZombieGroan(c, 1); }, kHalf},
    {"ZombieGroan3", false, [](Ctx& c) { return ZombieGroan(c, 2); }, kHalf},
    {"ZombieGroan4", false, [](Ctx& c) { return ZombieGroan(c, 3); }, kHalf},
    {"ZombieScream1", false, [](Ctx& c) { return ZombieScream(c, 0); }, kHalf},
    {"ZombieScream2", false, [](Ctx& c) { return ZombieScream(c, 1); }, kHalf},
    {"ZombieScream3", false, [](Ctx& c) { return ZombieScream(c, 2); }, kHalf},
    {"ZombieAttack1", false, [](Ctx& c) { return ZombieAttack(c, 0); }, kHalf},
    {"ZombieAttack2", false, [](Ctx& c) { return ZombieAttack(c, 1); }, kHalf},
    {"ZombieAttack3", false, [](Ctx& c) { return ZombieAttack(c, 2); }, kHalf},
    {"ZombieDeath1", false, [](Ctx& c) { return ZombieDeath(c, 0); }, kHalf},
    {"ZombieDeath2", false, [](Ctx& c) { return ZombieDeath(c, 1); }, kHalf},
    {"HitFlesh1", false, [](Ctx& c) { return HitFlesh(c, 0); }},
    {"HitFlesh2", false, [](Ctx& c) { return HitFlesh(c, 1); }},
    {"HitFlesh3", false, [](Ctx& c) { return HitFlesh(c, 2); }},
    {"HitHead", false, HitHead},
    {"HitWall1", false, [](Ctx& c) { return HitWall(c, 0); }},
    {"HitWall2", false, [](Ctx& c) { return HitWall(c, 1); }},
    {"BodyFall", false, BodyFall},
    {"PlayerPain1", false, [](Ctx& c) { return PlayerPain(c, 0); }, kHalf},
    {"PlayerPain2", false, [](Ctx& c) { return PlayerPain(c, 1); }, kHalf},
    {"PlayerPain3", false, [](Ctx& c) { return PlayerPain(c, 2); }, kHalf},
    {"PlayerDeath", false, PlayerDeath, kHalf},
    {"Pickup", false, Pickup},
    {"UIClick", false, UIClick},
    {"UIHover", false, UIHover},
    {"UINotify", false, UINotify},
    {"MusicMenu", true, MusicMenu, kHalf},
    {"MusicLevel", true, MusicLevel, kHalf},
};

const Recipe* FindRecipe(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (r.name == name) return &r;
    return nullptr;
}

// FNV-1a: each sound's noise depends on its name, not on its place in the table.
uint64_t NameHash(std::string_view name) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (char ch : name) {
        // char may be signed; without the cast a byte above 127 would be sign-extended and disturb
        // the upper bits. The product wraps modulo 2^64, as unsigned arithmetic does.
        h ^= static_cast<unsigned char>(ch);
        h *= 0x100000001b3ULL;
    }
    return h;
}

}  // namespace

const std::vector<std::string_view>& SynthSounds::Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Recipe& r : kRecipes) n.push_back(r.name);
        return n;
    }();
    return names;
}

bool SynthSounds::IsLoop(std::string_view name) {
    const Recipe* r = FindRecipe(name);
    // An unknown name counts as not looping.
    return r && r->loop;
}

AudioClipPtr SynthSounds::Make(std::string_view name, uint64_t seed) {
    const Recipe* r = FindRecipe(name);
    if (!r) {
        Log::Error("Synthesised sounds: no sound named \"{}\"", name);
        return nullptr;
    }
    // The same seed and name give the same samples on each call, whatever was made before, because
    // the noise comes from this fresh Ctx alone.
    Ctx c(seed ^ NameHash(name), r->rate);
    return AudioClip::FromFloat(std::string(name), r->rate, r->make(c));
}

int SynthSounds::AddAll(AudioClips& clips, uint64_t seed) {
    int added = 0;
    // Renders the whole table in order; only clips that Add accepts are counted.
    for (const Recipe& r : kRecipes)
        if (clips.Add(Make(r.name, seed))) ++added;
    return added;
}

std::shared_ptr<const AudioClips> SynthSounds::Shared() {
    static std::once_flag once;
    static std::shared_ptr<const AudioClips> shared;
    // The first caller pays for rendering the whole set while others wait here; later calls only
    // copy the pointer. If the rendering throws, the flag stays unset and the next call tries
    // again.
    std::call_once(once, [] {
        auto clips = std::make_shared<AudioClips>();
        AddAll(*clips);
        shared = std::move(clips);
    });
    return shared;
}

}  // namespace engine
