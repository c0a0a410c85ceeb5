// Recipes of the game's sounds. Each is a few layers (noise bursts through moving filters,
// pitched tones that drop, clicks, a formant voice) from the engine's synthesiser summed into
// one buffer, then saturated and normalised.
#include "game/audio/GameSounds.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "engine/audio/AudioClips.h"
#include "engine/audio/SynthLayers.h"
#include "engine/audio/SynthRecipe.h"
#include "engine/core/Log.h"

namespace Morvane {
namespace {

using engine::AddBell;
using engine::AddClick;
using engine::AddNoise;
using engine::AddPadChord;
using engine::AddPing;
using engine::AddReverb;
using engine::AddScrape;
using engine::AddSquelch;
using engine::AddTone;
using engine::AddWhoosh;
using engine::BreatheLowPass;
using engine::FinishSound;
using engine::LoopHz;
using engine::LoopReverb;
using engine::MakeVoice;
using engine::RenderLayer;
using engine::Synth;
using engine::SynthEnvelope;
using engine::SynthFilter;
using engine::SynthOscillator;
using engine::SynthRecipe;
using engine::SynthVoice;
using engine::SynthVowel;
using engine::SynthWave;
using engine::WithFormants;
using Buffer = engine::SynthBuffer;
using Ctx = engine::SynthContext;

// Renders the game's sounds from code and hands them out by name. A row of kRecipes pairs a name
// with a function that builds a buffer from the context it is given; one-shots end in FinishSound
// or MakeVoice, while the three loops normalise their own mix. Make finds a row and asks it for a
// clip, AddAll does so for the whole table, and Shared keeps one finished set for the program.
// Recipes share nothing but constants and helpers, so one sound can be changed alone.
constexpr float kPi = 3.14159265f;

// --- guns -----------------------------------------------------------------------------------

struct Gun {
    // The guns fill this struct with sixteen bare floats in a row, so the field order is part of
    // each recipe. A field inserted in the middle would shift the later values into the wrong
    // places and still compile.
    float length;
    float crackTau, crackGain;
    float bodyFrom, bodyTo, bodyTau, bodyGain;
    float thumpFrom, thumpTo, thumpTau, thumpGain;
    float tailCutoff, tailTau, tailGain;
    float drive, reverb;
};

// Layers a bright crack, a body whose cutoff falls, a sine thump that drops in pitch and a
// slightly delayed tail; the gains set their balance before the sum is finished as one sound. For
// the pistol the body sweeps from 6000 to 700 over 0.05 * 1.5 = 0.075 s, and the tail from 1800 to
// 900 over 0.12 s.
Buffer Gunshot(Ctx& c, const Gun& g) {
    Buffer b = c.Make(g.length);
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::HighPass, 2500.0f, 2500.0f, 1.0f, 0.7f, 0.0003f, g.crackTau, g.crackGain});
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::LowPass, g.bodyFrom, g.bodyTo, g.bodyTau * 1.5f, 0.9f, 0.0008f, g.bodyTau, g.bodyGain});
    AddTone(c, b, 0.0f, {SynthWave::Sine, g.thumpFrom, g.thumpTo, 0.02f, 0.0008f, g.thumpTau, g.thumpGain});
    AddNoise(c, b, 0.004f, {SynthFilter::Mode::LowPass, g.tailCutoff, g.tailCutoff * 0.5f, g.tailTau, 0.5f, 0.01f, g.tailTau, g.tailGain, true});
    // A reverb of 0 skips the pass, as for the minigun's short shot. For the other guns it has to
    // come before FinishSound, so that the level it adds is covered by the final normalising.
    if (g.reverb > 0.0f) AddReverb(c, b, g.reverb, 0.6f, 0.5f);
    return FinishSound(c, std::move(b), g.drive, 0.95f);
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
    // The length and the frequencies below belong together. At 0.7 s, for example, the 24 Hz
    // rotation would make 16.8 turns and the loop would jump at the seam.
    Buffer b = c.Make(1.0f);
    const float hz[4] = {180.0f, 360.0f, 540.0f, 1260.0f};
    const float level[4] = {1.0f, 0.5f, 0.3f, 0.15f};
    SynthOscillator osc[4] = {{SynthWave::Sine, c.sr}, {SynthWave::Sine, c.sr}, {SynthWave::Sine, c.sr}, {SynthWave::Sine, c.sr}};
    SynthOscillator rotation(SynthWave::Sine, c.sr);
    for (float& x : b) {
        float v = 0.0f;
        for (int k = 0; k < 4; ++k) v += osc[k].Next(hz[k]) * level[k];
        // The factor swings between 0.5 and 1.0, so the motor throbs 24 times a second without
        // ever dropping out.
        x = v * (0.75f + 0.25f * rotation.Next(24.0f));
    }
    // The hiss of the bearings, filtered round the loop so it has no seam either.
    Buffer hiss = c.Make(1.0f);
    for (float& x : hiss) x = c.noise.White() * 0.6f;
    SynthFilter band(SynthFilter::Mode::BandPass, c.sr, 900.0f, 3.0f);
    // The filter lives outside the lambda and is captured by reference, so its memory carries over
    // from sample to sample. Made inside the lambda, it would start from rest each time and filter
    // nothing properly.
    Synth::ProcessLoop(hiss, [&](float x) { return band.Process(x); });
    for (size_t i = 0; i < b.size(); ++i) b[i] += hiss[i];
    SynthFilter soft(SynthFilter::Mode::LowPass, c.sr, 3000.0f);
    Synth::ProcessLoop(b, [&](float x) { return soft.Process(x); });
    // Comes after the hiss and the low-pass because both change the peak. The four tones alone may
    // add up to 1 + 0.5 + 0.3 + 0.15 = 1.95.
    Synth::Normalize(b, 0.8f);
    return b;
}

// The catch clicks first and the scrape follows, falling in pitch; MagIn turns this round, with a
// rising scrape that leads up to its click.
Buffer MagOut(Ctx& c) {
    Buffer b = c.Make(0.3f);
    AddClick(c, b, 0.0f, 2400.0f, 0.7f);
    AddScrape(c, b, 0.02f, 0.11f, 2600.0f, 1900.0f, 2.0f, 0.5f);
    AddPing(c, b, 0.12f, 1700.0f, 0.03f, 0.4f);
    return FinishSound(c, std::move(b), 0.0f, 0.8f);
}

// The scrape ends at 0.09 s, just before the click and the low thud that land together at 0.1 s.
// Move those two as a pair, or the seating of the magazine splits into two events.
Buffer MagIn(Ctx& c) {
    Buffer b = c.Make(0.3f);
    AddScrape(c, b, 0.0f, 0.09f, 1800.0f, 2600.0f, 2.0f, 0.45f);
    AddClick(c, b, 0.1f, 2200.0f, 1.0f);
    AddTone(c, b, 0.1f, {SynthWave::Sine, 260.0f, 180.0f, 0.02f, 0.0005f, 0.02f, 0.7f});
    return FinishSound(c, std::move(b), 1.5f, 0.85f);
}

Buffer ShellInsert(Ctx& c) {
    Buffer b = c.Make(0.25f);
    AddClick(c, b, 0.0f, 1900.0f, 0.6f);
    AddPing(c, b, 0.02f, 4200.0f, 0.03f, 0.35f);
    AddTone(c, b, 0.03f, {SynthWave::Sine, 220.0f, 160.0f, 0.02f, 0.001f, 0.025f, 0.6f});
    return FinishSound(c, std::move(b), 1.2f, 0.8f);
}

// Two strokes that mirror each other: a rising scrape from 0 to 0.1 s with its click at 0.09, then
// a falling one from 0.2 to 0.3 s. The second click is louder and has a thud under it, which makes
// the closing stroke the heavier one.
Buffer ShotgunPump(Ctx& c) {
    Buffer b = c.Make(0.45f);
    AddScrape(c, b, 0.0f, 0.1f, 1500.0f, 2200.0f, 1.5f, 0.5f);
    AddClick(c, b, 0.09f, 1500.0f, 0.8f);
    AddScrape(c, b, 0.2f, 0.1f, 2200.0f, 1500.0f, 1.5f, 0.5f);
    AddClick(c, b, 0.3f, 1300.0f, 1.0f);
    AddTone(c, b, 0.3f, {SynthWave::Sine, 200.0f, 140.0f, 0.02f, 0.001f, 0.03f, 0.7f});
    return FinishSound(c, std::move(b), 1.5f, 0.85f);
}

Buffer SlideRack(Ctx& c) {
    Buffer b = c.Make(0.25f);
    AddScrape(c, b, 0.0f, 0.06f, 2400.0f, 3000.0f, 2.0f, 0.4f);
    AddClick(c, b, 0.06f, 2600.0f, 0.6f);
    AddClick(c, b, 0.12f, 2000.0f, 1.0f);
    AddTone(c, b, 0.12f, {SynthWave::Sine, 300.0f, 200.0f, 0.02f, 0.0005f, 0.02f, 0.5f});
    return FinishSound(c, std::move(b), 1.2f, 0.8f);
}

Buffer DryFire(Ctx& c) {
    Buffer b = c.Make(0.12f);
    AddClick(c, b, 0.0f, 2000.0f, 1.0f);
    AddTone(c, b, 0.0f, {SynthWave::Sine, 420.0f, 380.0f, 0.01f, 0.0005f, 0.006f, 0.4f});
    return FinishSound(c, std::move(b), 0.0f, 0.7f);
}

Buffer WeaponDraw(Ctx& c) {
    Buffer b = c.Make(0.4f);
    AddWhoosh(c, b, 0.0f, 0.22f, 500.0f, 2400.0f, 0.5f);
    AddScrape(c, b, 0.05f, 0.2f, 1400.0f, 3000.0f, 0.8f, 0.35f);
    AddClick(c, b, 0.27f, 3200.0f, 0.8f);
    return FinishSound(c, std::move(b), 0.0f, 0.75f);
}

Buffer WeaponHolster(Ctx& c) {
    Buffer b = c.Make(0.35f);
    AddClick(c, b, 0.01f, 2800.0f, 0.7f);
    AddScrape(c, b, 0.04f, 0.25f, 3000.0f, 1200.0f, 0.8f, 0.4f);
    AddWhoosh(c, b, 0.08f, 0.2f, 400.0f, 1600.0f, 0.35f);
    return FinishSound(c, std::move(b), 0.0f, 0.7f);
}

Buffer MeleeSwing(Ctx& c) {
    Buffer b = c.Make(0.32f);
    AddWhoosh(c, b, 0.0f, 0.3f, 300.0f, 2600.0f, 1.0f);
    return FinishSound(c, std::move(b), 0.0f, 0.8f);
}

Buffer GrenadeThrow(Ctx& c) {
    Buffer b = c.Make(0.36f);
    AddWhoosh(c, b, 0.0f, 0.34f, 250.0f, 1800.0f, 1.0f);
    AddClick(c, b, 0.0f, 3600.0f, 0.25f);  // the pin
    return FinishSound(c, std::move(b), 0.0f, 0.75f);
}

Buffer GrenadeExplosion(Ctx& c) {
    Buffer b = c.Make(2.6f);
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::HighPass, 2000.0f, 2000.0f, 1.0f, 0.7f, 0.0005f, 0.012f, 1.0f});
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::LowPass, 4000.0f, 150.0f, 0.45f, 0.7f, 0.002f, 0.45f, 1.3f});
    AddTone(c, b, 0.0f, {SynthWave::Sine, 75.0f, 30.0f, 0.2f, 0.003f, 0.35f, 1.2f});
    AddNoise(c, b, 0.03f, {SynthFilter::Mode::LowPass, 220.0f, 120.0f, 1.0f, 0.6f, 0.05f, 0.28f, 1.6f, true});
    // Debris falling back: sparse bright ticks that thin out.
    for (int k = 0; k < 28; ++k) {
        // Multiplying two uniform draws crowds the ticks towards the start. With draws between 0
        // and 1 they fall from 0.15 to 1.25 s, and draws of 0.5 and 0.5 give 0.15 + 1.1 * 0.25 =
        // 0.425 s.
        const float at = 0.15f + 1.1f * c.noise.Uniform() * c.noise.Uniform();
        const float hz = c.noise.Range(1800.0f, 5000.0f);
        // Later ticks are quieter: the gain is about 0.40 at 0.15 s and 0.02 at 1.25 s. The 1.3
        // must stay above the latest possible start, or the gain would turn negative and the ticks
        // would grow again.
        AddNoise(c, b, at, {SynthFilter::Mode::BandPass, hz, hz, 1.0f, 1.2f, 0.0003f, 0.004f, 0.35f * (1.3f - at)});
    }
    AddReverb(c, b, 0.35f, 0.8f, 0.4f);
    return FinishSound(c, std::move(b), 2.2f, 0.98f);
}

// --- footsteps and bodies -------------------------------------------------------------------

Buffer PlayerStep(Ctx& c, int variant) {
    Buffer b = c.Make(0.22f);
    // The variant moves the weight of the step: 260 for variant 0 up to 440 for variant 3. The
    // low-pass below then sweeps from 416 to 156 for the first and from 704 to 264 for the last.
    const float thud = 260.0f + 60.0f * static_cast<float>(variant);
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::LowPass, thud * 1.6f, thud * 0.6f, 0.03f, 0.9f, 0.002f, 0.03f, 1.0f});
    AddTone(c, b, 0.0f, {SynthWave::Sine, 85.0f, 60.0f, 0.02f, 0.002f, 0.025f, 0.5f});
    // Drawn once and used by both grit layers, so the second, quieter scuff stays related to the
    // first at 1.2 times its frequency.
    const float grit = c.noise.Range(1800.0f, 3600.0f);
    AddNoise(c, b, 0.004f, {SynthFilter::Mode::BandPass, grit, grit * 0.8f, 0.05f, 1.0f, 0.001f, 0.018f, 0.35f});
    AddNoise(c, b, 0.02f + 0.01f * c.noise.Uniform(), {SynthFilter::Mode::BandPass, grit * 1.2f, grit, 0.05f, 1.0f, 0.001f, 0.012f, 0.2f});
    return FinishSound(c, std::move(b), 1.2f, 0.8f);
}

Buffer ZombieStep(Ctx& c, int variant) {
    Buffer b = c.Make(0.34f);
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::LowPass, 420.0f, 160.0f, 0.05f, 0.9f, 0.004f, 0.05f, 1.0f});
    AddTone(c, b, 0.0f, {SynthWave::Sine, 70.0f, 48.0f, 0.03f, 0.003f, 0.045f, 0.6f + 0.1f * static_cast<float>(variant)});
    // The dragged foot.
    AddScrape(c, b, 0.03f, 0.24f + 0.03f * static_cast<float>(variant), c.noise.Range(900.0f, 1300.0f), 700.0f, 1.0f, 0.3f);
    return FinishSound(c, std::move(b), 1.4f, 0.8f);
}

// Two impacts, the second 0.13 s after the first with its tone and noise at half the gain, so the
// body seems to land in two parts.
Buffer BodyFall(Ctx& c) {
    Buffer b = c.Make(0.55f);
    AddTone(c, b, 0.0f, {SynthWave::Sine, 75.0f, 45.0f, 0.04f, 0.004f, 0.08f, 1.0f});
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::LowPass, 500.0f, 180.0f, 0.08f, 0.8f, 0.003f, 0.1f, 1.0f});
    AddTone(c, b, 0.13f, {SynthWave::Sine, 65.0f, 45.0f, 0.04f, 0.004f, 0.05f, 0.5f});
    AddNoise(c, b, 0.13f, {SynthFilter::Mode::LowPass, 400.0f, 160.0f, 0.06f, 0.8f, 0.003f, 0.06f, 0.5f});
    return FinishSound(c, std::move(b), 1.6f, 0.85f);
}

// --- voices ---------------------------------------------------------------------------------

Buffer ZombieGroan(Ctx& c, int variant) {
    // The variant nudges many of the voice's numbers together, so the groans differ as if they
    // came from different throats: 78, 92 and 62 for variant 0 become 96, 104 and 71 for variant
    // 3.
    const float k = static_cast<float>(variant);
    SynthVoice v{1.4f + 0.15f * k, 78.0f + 6.0f * k, 92.0f + 4.0f * k, 62.0f + 3.0f * k, 4.5f + 0.4f * k, 0.025f, 0.05f,
            {}, {}, 6.0f, 0.22f, 0.45f, 28.0f + 3.0f * k, 2.8f, 0.18f, 0.45f};
    // Variants 0 and 2 use one pair of vowels, 1 and 3 the other, so neighbouring variants differ
    // in vowel as well as in pitch.
    return MakeVoice(c, variant % 2 == 0 ? WithFormants(v, SynthVowel::kAa, SynthVowel::kOo) : WithFormants(v, SynthVowel::kUh, SynthVowel::kEr));
}

Buffer ZombieScream(Ctx& c, int variant) {
    const float k = static_cast<float>(variant);
    SynthVoice v{1.05f + 0.1f * k, 300.0f + 30.0f * k, 470.0f + 25.0f * k, 250.0f + 20.0f * k, 7.0f, 0.045f, 0.07f,
            {}, {}, 4.0f, 0.45f, 0.3f, 45.0f, 4.0f, 0.04f, 0.3f};
    return MakeVoice(c, WithFormants(v, SynthVowel::kAe, SynthVowel::kAa));
}

Buffer ZombieAttack(Ctx& c, int variant) {
    const float k = static_cast<float>(variant);
    SynthVoice v{0.42f + 0.04f * k, 150.0f + 10.0f * k, 120.0f, 80.0f, 9.0f, 0.03f, 0.06f,
            {}, {}, 5.0f, 0.35f, 0.5f, 35.0f, 3.5f, 0.012f, 0.15f};
    return MakeVoice(c, WithFormants(v, SynthVowel::kUh, SynthVowel::kAa));
}

// Unlike the other zombie voices, this one lowers a value as the variant rises: 78 becomes 74 for
// variant 1, while the 105 before it and the 42 after it stay put.
Buffer ZombieDeath(Ctx& c, int variant) {
    const float k = static_cast<float>(variant);
    SynthVoice v{1.6f + 0.2f * k, 105.0f, 78.0f - 4.0f * k, 42.0f, 3.5f, 0.03f, 0.08f,
            {}, {}, 6.0f, 0.3f, 0.6f, 22.0f, 3.0f, 0.05f, 0.8f};
    return MakeVoice(c, WithFormants(v, SynthVowel::kAa, SynthVowel::kOo));
}

Buffer PlayerPain(Ctx& c, int variant) {
    const float k = static_cast<float>(variant);
    SynthVoice v{0.42f + 0.05f * k, 175.0f + 12.0f * k, 205.0f + 8.0f * k, 130.0f + 5.0f * k, 6.0f, 0.015f, 0.02f,
            {}, {}, 7.0f, 0.18f, 0.05f, 30.0f, 1.6f, 0.015f, 0.18f};
    // Only variant 1 has its own vowels; 0 and 2 share a pair and are told apart by the values
    // scaled with k.
    return MakeVoice(c, variant == 1 ? WithFormants(v, SynthVowel::kAe, SynthVowel::kUh) : WithFormants(v, SynthVowel::kAa, SynthVowel::kUh));
}

Buffer PlayerDeath(Ctx& c) {
    SynthVoice v{1.5f, 180.0f, 150.0f, 78.0f, 5.0f, 0.02f, 0.04f, {}, {}, 7.0f, 0.3f, 0.15f, 26.0f, 1.8f, 0.03f, 0.9f};
    return MakeVoice(c, WithFormants(v, SynthVowel::kAa, SynthVowel::kOo));
}

// --- hits -----------------------------------------------------------------------------------

Buffer HitFlesh(Ctx& c, int variant) {
    Buffer b = c.Make(0.3f);
    // The variant changes just the pitch at which the thump starts, 95, 105 or 115, and each falls
    // to the same 55.
    AddTone(c, b, 0.0f, {SynthWave::Sine, 95.0f + 10.0f * static_cast<float>(variant), 55.0f, 0.02f, 0.001f, 0.04f, 0.8f});
    AddSquelch(c, b, 0.003f, 0.9f);
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::HighPass, 2500.0f, 2500.0f, 1.0f, 0.7f, 0.0003f, 0.008f, 0.3f});
    return FinishSound(c, std::move(b), 1.8f, 0.85f);
}

Buffer HitHead(Ctx& c) {
    Buffer b = c.Make(0.35f);
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::BandPass, 2600.0f, 1800.0f, 0.02f, 1.5f, 0.0003f, 0.012f, 1.2f});
    AddTone(c, b, 0.0f, {SynthWave::Sine, 130.0f, 70.0f, 0.02f, 0.001f, 0.035f, 0.8f});
    AddSquelch(c, b, 0.006f, 1.0f);
    return FinishSound(c, std::move(b), 2.2f, 0.9f);
}

Buffer HitWall(Ctx& c, int variant) {
    // The second variant needs the longer buffer for its ricochet, which starts at 0.01 s and
    // lasts 0.4 s, ending at 0.41 s.
    Buffer b = c.Make(variant == 0 ? 0.3f : 0.45f);
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::HighPass, 3000.0f, 3000.0f, 1.0f, 0.7f, 0.0002f, 0.004f, 1.0f});
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::BandPass, 3200.0f, 2000.0f, 0.05f, 0.8f, 0.0005f, 0.04f, 0.7f});
    AddNoise(c, b, 0.005f, {SynthFilter::Mode::LowPass, 900.0f, 500.0f, 0.1f, 0.7f, 0.005f, 0.08f, 0.35f, true});
    if (variant == 1) {
        // A ricochet: the bullet whines off.
        SynthOscillator whine(SynthWave::Sine, c.sr);
        RenderLayer(c, b, 0.01f, 0.4f, false, [&](float t) {
            // The pitch falls in a line from 3300 to 1700 with a wobble of up to 60 either way, 18
            // times a second. At t = 0.2 that is 3300 - 800 - 35, about 2465. The 0.4 here has to
            // match the layer's length for the fall to finish with it.
            const float hz = 3300.0f - 1600.0f * (t / 0.4f) + 60.0f * std::sin(2.0f * kPi * 18.0f * t);
            return whine.Next(hz) * SynthEnvelope::Percussive(t, 0.01f, 0.11f) * 0.35f;
        });
    }
    return FinishSound(c, std::move(b), 1.3f, 0.85f);
}

// --- items and interface --------------------------------------------------------------------

Buffer Pickup(Ctx& c) {
    // The three bells climb a C major chord (C6, E6, G6) in steps of 0.06 s, and the last is a
    // little louder and rings longer.
    Buffer b = c.Make(0.5f);
    AddBell(c, b, 0.0f, 1046.5f, 0.08f, 0.6f);
    AddBell(c, b, 0.06f, 1318.5f, 0.08f, 0.6f);
    AddBell(c, b, 0.12f, 1568.0f, 0.12f, 0.7f);
    return FinishSound(c, std::move(b), 0.0f, 0.7f);
}

Buffer UIClick(Ctx& c) {
    Buffer b = c.Make(0.06f);
    AddTone(c, b, 0.0f, {SynthWave::Sine, 1900.0f, 1700.0f, 0.01f, 0.0005f, 0.006f, 1.0f});
    AddNoise(c, b, 0.0f, {SynthFilter::Mode::HighPass, 4000.0f, 4000.0f, 1.0f, 0.7f, 0.0002f, 0.0015f, 0.4f});
    return FinishSound(c, std::move(b), 0.0f, 0.6f);
}

Buffer UIHover(Ctx& c) {
    Buffer b = c.Make(0.07f);
    AddTone(c, b, 0.0f, {SynthWave::Sine, 2500.0f, 2700.0f, 0.02f, 0.003f, 0.01f, 1.0f});
    return FinishSound(c, std::move(b), 0.0f, 0.4f);
}

// The two bells rise by a fifth, from E5 to B5.
Buffer UINotify(Ctx& c) {
    Buffer b = c.Make(0.8f);
    AddBell(c, b, 0.0f, 659.25f, 0.2f, 0.7f);
    AddBell(c, b, 0.12f, 987.77f, 0.25f, 0.7f);
    return FinishSound(c, std::move(b), 0.0f, 0.7f);
}

// --- music ----------------------------------------------------------------------------------

constexpr float kLoopSeconds = 8.0f;

// Menu: a slow, dark progression (Am, F, C, E) with a sub drone and a few bell notes.
Buffer MusicMenu(Ctx& c) {
    Buffer pad = c.Make(kLoopSeconds);
    // MIDI note numbers, one row per chord from the bass up. The chords start two seconds apart,
    // so four rows fill the eight-second loop exactly; a fifth would start on the seam.
    const float chords[4][4] = {{45, 52, 57, 60}, {41, 48, 53, 57}, {48, 52, 55, 60}, {40, 47, 52, 56}};
    for (int k = 0; k < 4; ++k) AddPadChord(c, pad, 2.0f * static_cast<float>(k), 1.7f, chords[k], 4, 0.18f);
    // Filters the pad while it is still on its own, so the moving cutoff leaves the sub drone and
    // the bells untouched.
    BreatheLowPass(c, pad, 350.0f, 1100.0f);

    Buffer b = c.Make(kLoopSeconds);
    SynthOscillator sub(SynthWave::Sine, c.sr), swell(SynthWave::Sine, c.sr);
    const float subHz = LoopHz(55.0f, kLoopSeconds);
    // The swell makes one full cycle per loop, so its level also meets itself at the seam. It
    // moves the drone's gain between 0.14 and 0.30.
    for (float& x : b) x = sub.Next(subHz) * (0.22f + 0.08f * swell.Next(1.0f / kLoopSeconds));
    for (size_t i = 0; i < b.size(); ++i) b[i] += pad[i];
    // Pairs of start time and MIDI note. Each note belongs to the chord sounding at that time,
    // such as 71 (B) at 6.0 s over the E chord, so a change to the chords calls for a change here
    // too.
    const float bells[6][2] = {{0.5f, 76}, {1.5f, 72}, {3.0f, 69}, {4.5f, 72}, {6.0f, 71}, {7.25f, 68}};
    for (const auto& bell : bells) AddBell(c, b, bell[0], Synth::MidiToHz(bell[1]), 0.5f, 0.12f, true);
    LoopReverb(c, b, 0.5f);
    // Last, because the bells and the reverb both alter the peak.
    Synth::Normalize(b, 0.7f);
    return b;
}

// Level: 120 beats a minute, four bars in D minor: kick, offbeat hats, a snare on 2 and 4, an
// eighth-note bass riff and a high string drone. Nothing percussive rings over the seam.
Buffer MusicLevel(Ctx& c) {
    // Seconds per beat. The drum loop below runs 16 beats, and 16 * 0.5 must equal kLoopSeconds,
    // or the bar line and the seam would drift apart.
    const float beat = 0.5f;
    Buffer b = c.Make(kLoopSeconds);
    for (int k = 0; k < 16; ++k) {
        const float at = beat * static_cast<float>(k);
        AddTone(c, b, at, {SynthWave::Sine, 130.0f, 45.0f, 0.03f, 0.001f, 0.12f, 0.9f});
        // Half a beat later puts the hat between the kicks. The last one falls at 7.75 s and has
        // 0.25 s to die away, ten times its decay constant of 0.025 s.
        AddNoise(c, b, at + beat * 0.5f, {SynthFilter::Mode::HighPass, 7000.0f, 7000.0f, 1.0f, 0.7f, 0.0005f, 0.025f, 0.22f});
        // Beats count from 0 here, so the odd ones are the second and fourth of each bar.
        if (k % 2 == 1) {
            AddNoise(c, b, at, {SynthFilter::Mode::BandPass, 1900.0f, 1500.0f, 0.05f, 0.8f, 0.001f, 0.07f, 0.6f});
            AddTone(c, b, at, {SynthWave::Triangle, 200.0f, 170.0f, 0.02f, 0.001f, 0.05f, 0.3f});
        }
    }
    // Bass: one note per eighth, D2-based riff, each note cut short so the riff drives.
    const float riff[16] = {38, 38, 50, 38, 41, 38, 48, 36, 38, 38, 50, 38, 45, 44, 43, 41};
    Buffer bass = c.Make(kLoopSeconds);
    for (int bar = 0; bar < 4; ++bar)
        for (int e = 0; e < 8; ++e) {
            // The riff is two bars long and plays twice: bars 0 and 2 read entries 0 to 7, bars 1
            // and 3 entries 8 to 15.
            const float hz = Synth::MidiToHz(riff[(bar % 2) * 8 + e]);
            // A new oscillator for each note starts it at the same phase, so the notes share the
            // same attack. It has to outlive the RenderLayer call, whose lambda refers to it.
            SynthOscillator o(SynthWave::Saw, c.sr);
            // Notes start 0.25 s apart but last 0.4 s, so neighbours overlap. The last starts at
            // 31 * 0.25 = 7.75 s and runs to 8.15 s, past the end of the buffer, and this call
            // passes true where the ricochet passes false.
            RenderLayer(c, bass, beat * 0.5f * static_cast<float>(bar * 8 + e), 0.4f, true,
                   [&](float t) { return o.Next(hz) * SynthEnvelope::Percussive(t, 0.004f, 0.09f) * 0.5f; });
        }
    SynthFilter bassTone(SynthFilter::Mode::LowPass, c.sr, 700.0f, 1.5f);
    Synth::ProcessLoop(bass, [&](float x) { return bassTone.Process(x); });
    // Strings: D4 and A4, whole cycles per loop, swelling twice per loop.
    SynthOscillator s1(SynthWave::Saw, c.sr), s2(SynthWave::Saw, c.sr), swell(SynthWave::Sine, c.sr);
    // D4 as written would make 293.66 * 8 = 2349.28 cycles and click at the seam; 2349 whole
    // cycles is 293.625 Hz, a difference too small to hear. A4 already fits, with 3520.
    const float d4 = LoopHz(293.66f, kLoopSeconds), a4 = LoopHz(440.0f, kLoopSeconds);
    Buffer strings = c.Make(kLoopSeconds);
    // The gain moves between 0.02 and 0.12, so the strings recede without going silent.
    for (float& x : strings) x = (s1.Next(d4) + s2.Next(a4)) * (0.07f + 0.05f * swell.Next(2.0f / kLoopSeconds));
    SynthFilter stringTone(SynthFilter::Mode::LowPass, c.sr, 1800.0f);
    Synth::ProcessLoop(strings, [&](float x) { return stringTone.Process(x); });
    // One index serves the three buffers because they were made with the same length and context.
    for (size_t i = 0; i < b.size(); ++i) b[i] += bass[i] + strings[i];
    LoopReverb(c, b, 0.18f);
    // The clip depends on the level it is given, so it works on the finished mix, and normalising
    // follows to set the final peak. The other way round, the peak would no longer be 0.75.
    for (float& x : b) x = Synth::SoftClip(x, 1.3f);
    Synth::Normalize(b, 0.75f);
    return b;
}

// --- the table ------------------------------------------------------------------------------

// Effects are made at the recipes' default rate. Voices and music sit well below 11 kHz, so
// they are made at half the rate: half the work at start and half the memory.
static_assert(GameSounds::kSampleRate == SynthRecipe::kDefaultSampleRate);
constexpr int kHalf = GameSounds::kVoiceSampleRate;

// Each row gives the name, whether the sound loops, the function and, if it differs from the
// default, the sample rate. Names number the variants from 1 but the functions from 0, so
// ZombieGroan4 passes 3. Names have to be unique: lookups stop at the first match, so a second row
// of the same name could not be reached. The order here is the order of Names and AddAll.
const SynthRecipe kRecipes[] = {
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

// Searches the table in order and compares names exactly, case included. The result points into
// the table itself, so it stays valid and is not to be freed; an unknown name gives nullptr.
const SynthRecipe* FindRecipe(std::string_view name) {
    for (const SynthRecipe& r : kRecipes)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace

// Builds the list on the first call and returns the same one from then on. The views refer to the
// names in the table, so they last as long as it does.
const std::vector<std::string_view>& GameSounds::Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const SynthRecipe& r : kRecipes) n.push_back(r.name);
        return n;
    }();
    return names;
}

// An unknown name answers false without logging, so a false here does not show that the sound
// exists.
bool GameSounds::IsLoop(std::string_view name) {
    const SynthRecipe* r = FindRecipe(name);
    return r && r->loop;
}

// Passes the seed on to the recipe. An unknown name is logged and gives a null clip, which the
// caller has to expect.
engine::AudioClipPtr GameSounds::Make(std::string_view name, uint64_t seed) {
    const SynthRecipe* r = FindRecipe(name);
    if (!r) {
        engine::Log::Error("Synthesised sounds: no sound named \"{}\"", name);
        return nullptr;
    }
    return r->Make(seed);
}

// Goes through Make by name for each row and counts only the clips that were accepted, so a result
// below the number of names means that some were turned down.
int GameSounds::AddAll(engine::AudioClips& clips, uint64_t seed) {
    int added = 0;
    for (const SynthRecipe& r : kRecipes)
        if (clips.Add(Make(r.name, seed))) ++added;
    return added;
}

std::shared_ptr<const engine::AudioClips> GameSounds::Shared() {
    static std::once_flag once;
    static std::shared_ptr<const engine::AudioClips> shared;
    // Threads that arrive during the first call wait here until the whole set is rendered, which
    // makes that call a slow one. The pointer is set last, and if rendering throws, the flag stays
    // open and the next call tries again.
    std::call_once(once, [] {
        auto clips = std::make_shared<engine::AudioClips>();
        AddAll(*clips);
        shared = std::move(clips);
    });
    return shared;
}

}  // namespace Morvane
