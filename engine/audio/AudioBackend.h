// What the audio system asks of a playback backend. The system decides everything (what
// plays, where in the clip, how loud, which sources get one of the limited hardware voices);
// a backend only carries it out on its voices 0..VoiceCount()-1. Two exist: OpenAL Soft for
// real output, and the null backend, which plays nothing but keeps the same voice state and
// timing for headless runs and tests.
#pragma once

#include <glm/vec3.hpp>

#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class AudioBackendKind { Null, OpenAL };

const char* AudioBackendKindName(AudioBackendKind kind);

// Per-voice settings, already worked out by the system.
struct VoiceParams {
    float gain = 1.0f;   // final linear gain: volume x mixer x distance, 0 when muted
    float pitch = 1.0f;  // playback rate
    // -1 (left) .. 1 (right): the spatial part of the source's direction from the listener.
    float pan = 0.0f;
    // Direction from the listener in the listener's own frame (x right, y up, z forward),
    // already blended towards straight ahead by (1 - spatialBlend); length 1, or 0 for a
    // source that is not positional at all. Backends that pan in 3D use this.
    glm::vec3 direction{0.0f};
    bool loop = false;
    bool paused = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual AudioBackendKind Kind() const = 0;
    // For log lines: "null", "OpenAL default device", "OpenAL loopback".
    virtual std::string_view Description() const = 0;
    // Hardware voices this backend has.
    virtual int VoiceCount() const = 0;

    // `now` is the world's real time in seconds. Start replaces whatever the voice played.
    virtual void Start(int voice, const AudioClipPtr& clip, double offsetSeconds, const VoiceParams& params, double now) = 0;
    virtual void Update(int voice, const VoiceParams& params, double now) = 0;
    virtual void Seek(int voice, double offsetSeconds, double now) = 0;
    virtual void Stop(int voice, double now) = 0;
    // Once per frame after every voice call (the loopback device mixes here).
    virtual void EndFrame(double now, float realDt) = 0;
    // Optional: get a clip ready (upload it) before its first play.
    virtual void Prepare(const AudioClipPtr& /*clip*/) {}
};

}  // namespace engine
