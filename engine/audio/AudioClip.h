// A sound: one channel of PCM samples (float or 16-bit) at a sample rate, with a name. Clips
// are immutable once made and shared read-only (sources, the clip library and the backends
// keep them alive with shared pointers), so a clip can never vanish under a playing voice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    enum class Format { Float32, Int16 };
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 192000;

    // Samples are copied in; a sample rate outside 1000..192000 Hz or an empty name makes no
    // clip (nullptr, with a log line). Float samples are clamped to [-1, 1].
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, int sampleRate, std::vector<float> samples);
    static std::shared_ptr<const AudioClip> FromInt16(std::string name, int sampleRate, std::vector<int16_t> samples);

    const std::string& Name() const { return m_name; }
    Format GetFormat() const { return m_format; }
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return 1; }
    int SampleCount() const { return m_count; }
    // Length in seconds at pitch 1.
    double Length() const { return m_length; }
    float LengthSeconds() const { return static_cast<float>(m_length); }

    // Sample i in [-1, 1] whatever the storage (0 outside the clip).
    float Sample(int i) const;
    // Raw storage: exactly one of these is non-empty.
    const std::vector<float>& FloatSamples() const { return m_float; }
    const std::vector<int16_t>& Int16Samples() const { return m_int16; }

    // Program-wide serial number; backends key their uploaded buffers on it.
    uint64_t Serial() const { return m_serial; }

private:
    AudioClip() = default;

    std::string m_name;
    Format m_format = Format::Float32;
    int m_sampleRate = 0;
    int m_count = 0;
    double m_length = 0.0;
    std::vector<float> m_float;
    std::vector<int16_t> m_int16;
    uint64_t m_serial = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
