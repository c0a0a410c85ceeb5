// The WAV writer: a header a player accepts and the samples as 16-bit PCM; bad requests are
// refused with a reason.
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds the value from the highest byte down, so the result is little-endian whatever the host's
// order. The cast to unsigned char keeps a byte of 0x80 or more from sign-extending over the other
// bits.
uint32_t Read32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

uint16_t Read16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

TEST(AudioWav, WritesAMono16BitFile) {
    test_support::TempDir dir;
    const auto clip = engine::AudioClip::FromFloat("blip", 22050, {0.0f, 1.0f, -1.0f, 0.5f});
    std::string error;
    ASSERT_TRUE(engine::WriteWav(clip.get(), dir / "blip.wav", &error)) << error;
    const std::string b = test_support::ReadFile(dir / "blip.wav");
    // Must be an assert: the reads below index up to byte 51 without a check of their own.
    ASSERT_EQ(b.size(), 44u + 8u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own eight leading bytes: 52 - 8 = 44.
    EXPECT_EQ(Read32(b, 4), 36u + 8u);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Read16(b, 20), 1);  // PCM
    EXPECT_EQ(Read16(b, 22), 1);  // mono
    EXPECT_EQ(Read32(b, 24), 22050u);
    // Bytes per second: 22050 samples of 2 bytes on one channel.
    EXPECT_EQ(Read32(b, 28), 44100u);
    EXPECT_EQ(Read16(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(Read32(b, 40), 8u);
    EXPECT_EQ(static_cast<int16_t>(Read16(b, 44)), 0);
    EXPECT_EQ(static_cast<int16_t>(Read16(b, 46)), 32767);
    // Floats scale by 32767 on both sides, so -1 does not reach -32768. Below, 0.5 gives 16383.5,
    // which rounds up to 16384.
    EXPECT_EQ(static_cast<int16_t>(Read16(b, 48)), -32767);
    EXPECT_EQ(static_cast<int16_t>(Read16(b, 50)), 16384);
}

TEST(AudioWav, Int16ClipsAreWrittenAsTheyAre) {
    test_support::TempDir dir;
    const auto clip = engine::AudioClip::FromInt16("raw", 8000, {-32768, 12345});
    ASSERT_TRUE(engine::WriteWav(clip.get(), dir / "raw.wav"));
    const std::string b = test_support::ReadFile(dir / "raw.wav");
    ASSERT_EQ(b.size(), 48u);
    // One below what -1.0f becomes, so integer samples bypass the float scaling.
    EXPECT_EQ(static_cast<int16_t>(Read16(b, 44)), -32768);
    EXPECT_EQ(static_cast<int16_t>(Read16(b, 46)), 12345);
}

TEST(AudioWav, RefusesWithAReason) {
    test_support::TempDir dir;
    std::string error;
    EXPECT_FALSE(engine::WriteWav(nullptr, dir / "x.wav", &error));
    EXPECT_EQ(error, "no clip to write");
    const auto clip = engine::AudioClip::FromFloat("x", 8000, {0.0f});
    // The folder does not exist and the writer does not create it.
    EXPECT_FALSE(engine::WriteWav(clip.get(), dir / "missing" / "x.wav", &error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos);
}

}  // namespace
