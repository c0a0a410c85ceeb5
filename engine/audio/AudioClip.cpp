// Clip construction and sample access.
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

// Makes clips through two factories, one per sample format, and reads them back as floats through
// a single accessor. Both factories check name and rate first, fill a clip that is still writable,
// and hand it out as const. They share this counter, which is atomic so that clips made on
// different threads still get different serials; it is raised before use, so numbering starts at 1
// and 0 stays the mark of a clip not yet filled in.
std::atomic<uint64_t> g_nextSerial{0};

// Both ends of the rate range are accepted. Having no samples is no reason to refuse: that gives a
// clip of length 0.
bool ValidHeader(const std::string& name, int sampleRate) {
    if (name.empty()) {
        Log::Error("Audio clip refused: it has no name");
        return false;
    }
    if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate) {
        Log::Error("Audio clip \"{}\" refused: sample rate {} Hz is outside {} to {} Hz", name, sampleRate,
                   AudioClip::kMinSampleRate, AudioClip::kMaxSampleRate);
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, std::vector<float> samples) {
    if (!ValidHeader(name, sampleRate)) return nullptr;
    // A NaN would poison every mix it enters; silence is the safe reading of it.
    for (float& s : samples) s = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_name = std::move(name);
    clip->m_format = Format::Float32;
    clip->m_sampleRate = sampleRate;
    clip->m_count = static_cast<int>(samples.size());
    // Count and length must be taken before the samples are moved away below. For example, 22050
    // samples at 44100 Hz last 0.5 seconds.
    clip->m_length = static_cast<double>(samples.size()) / sampleRate;
    clip->m_float = std::move(samples);
    clip->m_serial = ++g_nextSerial;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int sampleRate, std::vector<int16_t> samples) {
    if (!ValidHeader(name, sampleRate)) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_name = std::move(name);
    clip->m_format = Format::Int16;
    clip->m_sampleRate = sampleRate;
    clip->m_count = static_cast<int>(samples.size());
    clip->m_length = static_cast<double>(samples.size()) / sampleRate;
    clip->m_int16 = std::move(samples);
    clip->m_serial = ++g_nextSerial;
    return clip;
}

float AudioClip::Sample(int i) const {
    // m_count equals the size of the filled vector, so this one test guards both formats.
    if (i < 0 || i >= m_count) return 0.0f;
    if (m_format == Format::Float32) return m_float[static_cast<size_t>(i)];
    // -32768 maps a hair below -1; clamp so every reading stays in range.
    return std::max(-1.0f, m_int16[static_cast<size_t>(i)] / 32767.0f);
}

}  // namespace engine
