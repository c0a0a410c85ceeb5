// The game's sound set: every sound the game asks for is there, each is deterministic and
// seeded, audible, within full scale and of a sensible length, variants differ, the loops join
// up at the seam, and an unknown name is a log line.
#include "game/audio/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace {

using engine::AudioClipPtr;
using engine::Synth;
using Morvane::GameSounds;

TEST(GameSounds, TheSetHasEverySoundTheGameAsksFor) {
    const std::vector<std::string> wanted = {
        "PistolShot", "RifleShot", "ShotgunShot", "MinigunShot", "MinigunSpin", "MagOut", "MagIn", "ShellInsert",
        "ShotgunPump", "SlideRack", "DryFire", "WeaponDraw", "WeaponHolster", "MeleeSwing", "GrenadeThrow",
        "GrenadeExplosion", "FootstepPlayer1", "FootstepPlayer4", "FootstepZombie1", "FootstepZombie3",
        "ZombieGroan1", "ZombieGroan4", "ZombieScream1", "ZombieScream3", "ZombieAttack1", "ZombieAttack3",
        "ZombieDeath1", "ZombieDeath2", "HitFlesh1", "HitFlesh3", "HitHead", "HitWall1", "HitWall2", "BodyFall",
        "PlayerPain1", "PlayerPain3", "PlayerDeath", "Pickup", "UIClick", "UIHover", "UINotify", "MusicMenu",
        "MusicLevel"};
    const auto& names = GameSounds::Names();
    const std::set<std::string_view> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    for (const std::string& n : wanted) EXPECT_TRUE(unique.count(n)) << n;
    EXPECT_TRUE(GameSounds::IsLoop("MusicMenu"));
    EXPECT_TRUE(GameSounds::IsLoop("MusicLevel"));
    EXPECT_TRUE(GameSounds::IsLoop("MinigunSpin"));
    EXPECT_FALSE(GameSounds::IsLoop("PistolShot"));
    EXPECT_FALSE(GameSounds::IsLoop("Nothing"));
}

TEST(GameSounds, EverySoundIsAudibleWithinFullScaleAndOfASensibleLength) {
    const auto clips = GameSounds::Shared();
    ASSERT_EQ(clips->Count(), static_cast<int>(GameSounds::Names().size()));
    for (const AudioClipPtr& c : clips->All()) {
        SCOPED_TRACE(c->Name());
        EXPECT_TRUE(c->SampleRate() == GameSounds::kSampleRate || c->SampleRate() == GameSounds::kVoiceSampleRate);
        EXPECT_GE(c->Length(), 0.05);
        EXPECT_LE(c->Length(), 10.0);
        const std::vector<float>& s = c->FloatSamples();
        ASSERT_EQ(static_cast<int>(s.size()), c->SampleCount());
        float peak = 0.0f;
        bool finite = true;
        for (float x : s) {
            finite &= std::isfinite(x);
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f);
        EXPECT_GT(Synth::Rms(s), 0.01f);
        // Sounds that are not loops die away to silence at their end.
        if (!GameSounds::IsLoop(c->Name())) {
            EXPECT_LT(std::abs(s.back()), 0.01f);
        }
    }
    // Made once per program.
    EXPECT_EQ(GameSounds::Shared(), clips);
}

TEST(GameSounds, AreDeterministicAndSeeded) {
    for (const char* name : {"PistolShot", "ZombieGroan2", "GrenadeExplosion", "MusicLevel"}) {
        SCOPED_TRACE(name);
        const AudioClipPtr a = GameSounds::Make(name);
        const AudioClipPtr b = GameSounds::Make(name);
        const AudioClipPtr other = GameSounds::Make(name, 12345);
        ASSERT_TRUE(a && b && other);
        EXPECT_EQ(a->FloatSamples(), b->FloatSamples());
        EXPECT_EQ(a->FloatSamples(), GameSounds::Shared()->Find(name)->FloatSamples());
        EXPECT_NE(a->FloatSamples(), other->FloatSamples());
    }
}

TEST(GameSounds, VariantsDiffer) {
    const auto clips = GameSounds::Shared();
    const auto differ = [&](const char* a, const char* b) { return clips->Find(a)->FloatSamples() != clips->Find(b)->FloatSamples(); };
    EXPECT_TRUE(differ("ZombieGroan1", "ZombieGroan2"));
    EXPECT_TRUE(differ("FootstepPlayer1", "FootstepPlayer2"));
    EXPECT_TRUE(differ("HitFlesh1", "HitFlesh2"));
    EXPECT_TRUE(differ("PistolShot", "RifleShot"));
}

TEST(GameSounds, LoopsAreSeamless) {
    for (const std::string_view name : GameSounds::Names()) {
        if (!GameSounds::IsLoop(name)) continue;
        SCOPED_TRACE(std::string(name));
        const std::vector<float>& s = GameSounds::Shared()->Find(name)->FloatSamples();
        ASSERT_GT(s.size(), 2u);
        // The step from the last sample to the first is an ordinary step of this sound (no
        // bigger than 99 % of its steps)...
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        EXPECT_LE(std::abs(s.front() - s.back()), steps[steps.size() * 99 / 100]);
        // ...and the waveform keeps its slope across the seam (no kink).
        const float slopeEnd = s[s.size() - 1] - s[s.size() - 2];
        const float slopeSeam = s[0] - s[s.size() - 1];
        EXPECT_LT(std::abs(slopeSeam - slopeEnd), 0.02f);
        // The music loops are calm at the seam: first and last samples all but equal.
        if (name.substr(0, 5) == "Music") {
            EXPECT_LT(std::abs(s.front() - s.back()), 0.005f);
        }
    }
}

TEST(GameSounds, UnknownNameIsALogLine) {
    engine::LogCapture log;
    EXPECT_EQ(GameSounds::Make("Kazoo"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no sound named \"Kazoo\""), 1);
    engine::AudioClips clips;
    EXPECT_EQ(GameSounds::AddAll(clips), static_cast<int>(GameSounds::Names().size()));
    EXPECT_EQ(clips.Count(), static_cast<int>(GameSounds::Names().size()));
}

}  // namespace
