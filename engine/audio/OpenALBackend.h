// Real output through OpenAL Soft. Open() tries the default device; if that fails (a machine
// without a sound card), it tries a loopback device (ALC_SOFT_loopback) that mixes into memory
// at the end of every frame, so the whole path still runs. The OpenAL headers stay inside the
// .cpp: nothing above the engine sees them.
//
// Voices are OpenAL sources placed relative to the listener with OpenAL's own distance model
// switched off: the system has already worked out the gain and the direction. Clips are
// uploaded once, on first use or by Prepare, and kept while the backend lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenALBackend : public AudioBackend {
public:
    enum class Device { Default, Loopback, DefaultThenLoopback };
    static constexpr int kLoopbackRate = 44100;

    OpenALBackend();
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    // False, with the reason in Error(), when no device of the asked kind opens.
    bool Open(Device device = Device::DefaultThenLoopback, int wantedVoices = 32);
    bool IsOpen() const;
    bool IsLoopback() const;
    const std::string& Error() const;
    // OpenAL errors seen since Open (each kind is logged once).
    int ErrorCount() const;

    // Loopback only: frames mixed so far, and the largest absolute sample of the last mix.
    uint64_t MixedFrames() const;
    float LastPeak() const;
    // Whether OpenAL itself reports the voice as playing (tests).
    bool VoiceIsPlaying(int voice) const;
    int BufferCount() const;

    AudioBackendKind Kind() const override { return AudioBackendKind::OpenAL; }
    std::string_view Description() const override;
    int VoiceCount() const override;
    void Start(int voice, const AudioClipPtr& clip, double offsetSeconds, const VoiceParams& params, double now) override;
    void Update(int voice, const VoiceParams& params, double now) override;
    void Seek(int voice, double offsetSeconds, double now) override;
    void Stop(int voice, double now) override;
    void EndFrame(double now, float realDt) override;
    void Prepare(const AudioClipPtr& clip) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
