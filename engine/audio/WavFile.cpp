// The RIFF/WAVE writer: a 44-byte header and little-endian 16-bit samples.
#include "engine/audio/WavFile.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace engine {
namespace {

// Shifting the value, not copying its memory, puts the low byte first whatever the host's byte
// order: 0x1234 goes out as 34 12.
void Put16(std::vector<char>& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::vector<char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Copies exactly four characters and no terminator, so `tag` must hold at least four; "fmt " needs
// its trailing space.
void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Returns false so callers can report and leave in one statement; a null `error` drops the
// message.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

bool WriteWav(const AudioClip* clip, const std::filesystem::path& file, std::string* error) {
    if (!clip) return Fail(error, "no clip to write");
    const uint32_t samples = static_cast<uint32_t>(clip->SampleCount());
    const uint32_t dataBytes = samples * 2u;
    std::vector<char> out;
    out.reserve(44u + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and size field before it, 8 of the 44 header bytes: 100
    // samples give 200 data bytes, 236 here and a 244-byte file.
    Put32(out, 36u + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);                                         // PCM format chunk size
    Put16(out, 1);                                          // PCM
    Put16(out, 1);                                          // mono
    Put32(out, static_cast<uint32_t>(clip->SampleRate()));
    Put32(out, static_cast<uint32_t>(clip->SampleRate()) * 2u);  // bytes per second
    Put16(out, 2);                                          // bytes per frame
    Put16(out, 16);                                         // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (uint32_t i = 0; i < samples; ++i) {
        // Int16 clips pass through unscaled; others are scaled and rounded, so 0.5 becomes
        // 16383.5, then 16384.
        const int v = clip->GetFormat() == AudioClip::Format::Int16
                          ? clip->Int16Samples()[i]
                          : static_cast<int>(std::lround(clip->Sample(static_cast<int>(i)) * 32767.0f));
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    // Opening empties an existing file, so this waits until the null check has passed and all
    // bytes are built.
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) return Fail(error, fmt::format("{}: cannot be written", file.string()));
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) return Fail(error, fmt::format("{}: writing failed", file.string()));
    return true;
}

}  // namespace engine
