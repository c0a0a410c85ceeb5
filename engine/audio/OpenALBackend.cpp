// OpenAL Soft behind the backend interface: device and context, a fixed set of sources as
// voices, clip buffers, and the loopback mix.
#include "engine/audio/OpenALBackend.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

// Holds the OpenAL objects and the work the public methods share. Open tries a device and context
// and then creates sources, which serve as voices by index; Start attaches a clip's cached buffer
// to a source, and later updates send only settings that changed. OpenAL calls act on the current
// context, so the methods make this one current before they touch sources or buffers. On a
// loopback device nothing is heard: EndFrame pulls the mix into memory at the pace of real time.
struct OpenALBackend::Impl {
    // The settings last sent to the source, which Apply compares against, and whether a clip was
    // started on it.
    struct VoiceState {
        VoiceParams last;
        bool started = false;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool floatBuffers = false;
    std::string description = "OpenAL (closed)";
    std::string error;
    int errorCount = 0;
    // Error codes already written to the log, so a fault that returns each frame is logged once
    // while errorCount goes on rising.
    std::vector<ALenum> loggedErrors;
    std::vector<ALuint> sources;
    std::vector<VoiceState> voices;
    struct Buffer {
        ALuint id = 0;
        AudioClipPtr clip;  // keeps the serial meaningful while the buffer lives
    };
    // Keyed by clip serial, so voices that play the same clip share one buffer. Entries stay until
    // Close.
    std::unordered_map<uint64_t, Buffer> buffers;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    std::vector<float> mix;  // interleaved stereo scratch for the loopback mix
    // Sample frames owed to the loopback mix, including the fraction left over from earlier
    // frames.
    double pendingFrames = 0.0;
    uint64_t mixedFrames = 0;
    float peak = 0.0f;

    // Switches only when another context is current, and returns false when there is none to use,
    // so callers can leave before making AL calls.
    bool MakeCurrent() {
        if (!context) return false;
        if (alcGetCurrentContext() != context) return alcMakeContextCurrent(context) == ALC_TRUE;
        return true;
    }

    // alGetError also clears the error, so one call reports what went wrong since the last read,
    // and the label names the group of calls before it.
    void Check(const char* what) {
        const ALenum e = alGetError();
        if (e == AL_NO_ERROR) return;
        ++errorCount;
        if (std::find(loggedErrors.begin(), loggedErrors.end(), e) != loggedErrors.end()) return;
        loggedErrors.push_back(e);
        const ALchar* text = alGetString(e);
        Log::Error("OpenAL: {} failed: {} (0x{:x})", what, text ? text : "unknown error", static_cast<unsigned>(e));
    }

    // Needs an open device. On failure the context is null again but the device stays open, so the
    // caller has to close it.
    bool CreateContext(const ALCint* attributes) {
        context = alcCreateContext(device, attributes);
        if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
            if (context) alcDestroyContext(context);
            context = nullptr;
            return false;
        }
        return true;
    }

    // On failure the device is closed and null again, which lets OpenLoopback start from a clean
    // state.
    bool OpenDefault() {
        device = alcOpenDevice(nullptr);
        if (!device) {
            error = "the default device did not open";
            return false;
        }
        if (!CreateContext(nullptr)) {
            alcCloseDevice(device);
            device = nullptr;
            error = "the default device gave no context";
            return false;
        }
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        description = std::string("OpenAL default device \"") + (name ? name : "?") + "\"";
        return true;
    }

    // Adds its reasons to error instead of replacing them, so after both attempts fail the text
    // explains the default device and the loopback, joined by a semicolon.
    bool OpenLoopback() {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
            error += error.empty() ? "" : "; ";
            error += "no loopback device (ALC_SOFT_loopback is missing)";
            return false;
        }
        // Extension functions are not sure to be exported by the library, so they are looked up by
        // name at run time.
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openLoopback || !supported || !render) {
            error += error.empty() ? "" : "; ";
            error += "the loopback functions are missing";
            return false;
        }
        device = openLoopback(nullptr);
        if (!device) {
            error += error.empty() ? "" : "; ";
            error += "the loopback device did not open";
            return false;
        }
        // Asked before the context is made, because the mix buffer and EndFrame rely on
        // interleaved float stereo.
        if (supported(device, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
            alcCloseDevice(device);
            device = nullptr;
            error += error.empty() ? "" : "; ";
            error += "the loopback device cannot mix float stereo";
            return false;
        }
        // Key and value pairs ended by a 0; a loopback context has to be told the format it will
        // render.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, kLoopbackRate, 0};
        if (!CreateContext(attributes)) {
            alcCloseDevice(device);
            device = nullptr;
            error += error.empty() ? "" : "; ";
            error += "the loopback device gave no context";
            return false;
        }
        loopback = true;
        // A quarter of a second per call at most; longer frames mix in several calls.
        mix.assign(static_cast<size_t>(kLoopbackRate / 4) * 2, 0.0f);
        description = "OpenAL loopback";
        return true;
    }

    // Works from any state, including half opened or already closed, so Open and the destructor
    // both call it. Sources go before buffers, because OpenAL refuses to delete a buffer that is
    // still attached to a source. The error text is kept for the caller to read.
    void Close() {
        if (MakeCurrent()) {
            if (!sources.empty()) {
                for (ALuint s : sources) alSourceStop(s);
                alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
            }
            for (auto& [serial, b] : buffers) alDeleteBuffers(1, &b.id);
            // Drops any error from the teardown so that it is not blamed on a later call.
            alGetError();
        }
        sources.clear();
        voices.clear();
        buffers.clear();
        if (context) {
            // A context must not be current when it is destroyed.
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
            context = nullptr;
        }
        if (device) {
            alcCloseDevice(device);
            device = nullptr;
        }
        loopback = false;
    }

    // Returns the cached buffer or uploads the clip on first use. The result is 0 for a null or
    // empty clip and when the upload fails; a failure is not cached, so the next request tries
    // again.
    ALuint BufferFor(const AudioClipPtr& clip) {
        if (!clip || clip->SampleCount() == 0) return 0;
        const auto it = buffers.find(clip->Serial());
        if (it != buffers.end()) return it->second.id;
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) {
            Check("making a buffer");
            return 0;
        }
        if (clip->GetFormat() == AudioClip::Format::Int16) {
            const auto& data = clip->Int16Samples();
            alBufferData(id, AL_FORMAT_MONO16, data.data(), static_cast<ALsizei>(data.size() * sizeof(int16_t)), clip->SampleRate());
        } else if (floatBuffers) {
            const auto& data = clip->FloatSamples();
            alBufferData(id, AL_FORMAT_MONO_FLOAT32, data.data(), static_cast<ALsizei>(data.size() * sizeof(float)), clip->SampleRate());
        } else {
            // Without float support the samples are converted to 16 bits: 1.0 becomes 32767, -1.0
            // becomes -32767 and 0.5 rounds to 16384.
            std::vector<int16_t> pcm(static_cast<size_t>(clip->SampleCount()));
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<int16_t>(std::lround(clip->FloatSamples()[i] * 32767.0f));
            alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->SampleRate());
        }
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("OpenAL: clip \"{}\" could not be uploaded", clip->Name());
            alDeleteBuffers(1, &id);
            ++errorCount;
            return 0;
        }
        buffers.emplace(clip->Serial(), Buffer{id, clip});
        return id;
    }

    // OpenAL's frame is right-handed with -Z ahead; ours is left-handed with +Z ahead.
    static void SetDirection(ALuint s, const glm::vec3& d) { alSource3f(s, AL_POSITION, d.x, d.y, -d.z); }

    // Sends only what differs from the last settings, which keeps a steady voice down to a few
    // comparisons. With force everything is sent, as the source may still carry the values of an
    // earlier sound.
    void Apply(int voice, const VoiceParams& p, bool force) {
        VoiceState& v = voices[static_cast<size_t>(voice)];
        const ALuint s = sources[static_cast<size_t>(voice)];
        if (force || p.gain != v.last.gain) alSourcef(s, AL_GAIN, p.gain);
        if (force || p.pitch != v.last.pitch) alSourcef(s, AL_PITCH, p.pitch);
        if (force || p.direction != v.last.direction) SetDirection(s, p.direction);
        if (force || p.loop != v.last.loop) alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // Left out when forced, because Start decides for itself whether to play. alSourcePlay on
        // a paused source goes on from where it stopped.
        if (!force && p.paused != v.last.paused) {
            if (p.paused)
                alSourcePause(s);
            else
                alSourcePlay(s);
        }
        v.last = p;
    }

    bool Valid(int voice) const { return context && voice >= 0 && voice < static_cast<int>(sources.size()); }
};

OpenALBackend::OpenALBackend() : m_impl(std::make_unique<Impl>()) {}

OpenALBackend::~OpenALBackend() { m_impl->Close(); }

// May be called again on an open backend: Close first drops the old device with its voices and
// buffers. Default and Loopback each try one kind, and the remaining choice tries the default
// device and then the loopback.
bool OpenALBackend::Open(Device device, int wantedVoices) {
    Impl& m = *m_impl;
    m.Close();
    m.error.clear();
    bool ok = false;
    if (device != Device::Loopback) ok = m.OpenDefault();
    if (!ok && device != Device::Default) ok = m.OpenLoopback();
    if (!ok) return false;

    // Clears old errors so that the test in the loop below sees only those of alGenSources.
    alGetError();
    m.floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    // The gain passed in already contains the distance falloff, so OpenAL must not apply its own;
    // a source's position then gives direction alone.
    alDistanceModel(AL_NONE);
    const int wanted = std::max(1, wantedVoices);
    for (int i = 0; i < wanted; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        // Running out of sources is not a failure: if 32 are wanted and 20 are made, VoiceCount
        // reports 20 and the audio system limits itself to that.
        if (alGetError() != AL_NO_ERROR) break;
        // Directions arrive in the listener's frame, so positions are taken relative to the
        // listener and the OpenAL listener needs no updates.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        // The mixer may lift a group above unity; let OpenAL pass it on.
        alSourcef(s, AL_MAX_GAIN, 16.0f);
        m.sources.push_back(s);
    }
    if (m.sources.empty()) {
        // Close leaves this text alone, so the caller can still read it.
        m.error = "the device gave no sources";
        m.Close();
        return false;
    }
    m.voices.assign(m.sources.size(), Impl::VoiceState{});
    m.Check("setting up the voices");
    return true;
}

bool OpenALBackend::IsOpen() const { return m_impl->context != nullptr; }
bool OpenALBackend::IsLoopback() const { return m_impl->loopback; }
const std::string& OpenALBackend::Error() const { return m_impl->error; }
int OpenALBackend::ErrorCount() const { return m_impl->errorCount; }
uint64_t OpenALBackend::MixedFrames() const { return m_impl->mixedFrames; }
float OpenALBackend::LastPeak() const { return m_impl->peak; }
int OpenALBackend::BufferCount() const { return static_cast<int>(m_impl->buffers.size()); }
std::string_view OpenALBackend::Description() const { return m_impl->description; }
int OpenALBackend::VoiceCount() const { return static_cast<int>(m_impl->sources.size()); }

// Asks OpenAL for the source's real state, so a clip that has run out or is paused gives false.
bool OpenALBackend::VoiceIsPlaying(int voice) const {
    Impl& m = *m_impl;
    if (!m.Valid(voice) || !m.MakeCurrent()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(m.sources[static_cast<size_t>(voice)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Uploads ahead of time, so that a later Start finds the buffer ready; repeated calls for the same
// clip cost a lookup.
void OpenALBackend::Prepare(const AudioClipPtr& clip) {
    Impl& m = *m_impl;
    if (!m.MakeCurrent()) return;
    m.BufferFor(clip);
}

void OpenALBackend::Start(int voice, const AudioClipPtr& clip, double offsetSeconds, const VoiceParams& params, double /*now*/) {
    Impl& m = *m_impl;
    if (!m.Valid(voice) || !m.MakeCurrent()) return;
    const ALuint s = m.sources[static_cast<size_t>(voice)];
    // A buffer can be changed only on a source that is not playing or paused, so the old sound is
    // stopped and detached first.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    const ALuint buffer = m.BufferFor(clip);
    // The voice stays silent when there is no buffer; the system's own clock still runs the
    // playback to its end.
    if (buffer == 0) return;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    // Forced, since the settings remembered for this voice say nothing about the new sound.
    m.Apply(voice, params, true);
    alSourcef(s, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(offsetSeconds, 0.0, clip->Length())));
    // A source paused from the start waits in its initial state with the offset set; Play
    // from there starts at the offset.
    if (!params.paused) alSourcePlay(s);
    m.voices[static_cast<size_t>(voice)].started = true;
    m.Check("starting a voice");
}

// The started test keeps settings from being sent to a voice whose Start found no buffer after a
// Stop.
void OpenALBackend::Update(int voice, const VoiceParams& params, double /*now*/) {
    Impl& m = *m_impl;
    if (!m.Valid(voice) || !m.voices[static_cast<size_t>(voice)].started || !m.MakeCurrent()) return;
    m.Apply(voice, params, false);
    m.Check("updating a voice");
}

void OpenALBackend::Seek(int voice, double offsetSeconds, double /*now*/) {
    Impl& m = *m_impl;
    if (!m.Valid(voice) || !m.voices[static_cast<size_t>(voice)].started || !m.MakeCurrent()) return;
    // Takes effect at once on a playing source; a paused one goes on from the new offset when it
    // resumes.
    alSourcef(m.sources[static_cast<size_t>(voice)], AL_SEC_OFFSET, static_cast<ALfloat>(std::max(offsetSeconds, 0.0)));
    m.Check("seeking a voice");
}

// Detaching the buffer frees the source for another clip while the buffer stays cached. The fresh
// VoiceState clears started, so an Update or Seek before the next Start does nothing.
void OpenALBackend::Stop(int voice, double /*now*/) {
    Impl& m = *m_impl;
    if (!m.Valid(voice) || !m.MakeCurrent()) return;
    const ALuint s = m.sources[static_cast<size_t>(voice)];
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    m.voices[static_cast<size_t>(voice)] = Impl::VoiceState{};
    m.Check("stopping a voice");
}

// Does nothing on a real device, which mixes by itself; a loopback device moves forward only when
// samples are asked for.
void OpenALBackend::EndFrame(double /*now*/, float realDt) {
    Impl& m = *m_impl;
    if (!m.loopback || !m.render || realDt <= 0.0f || !m.MakeCurrent()) return;
    m.pendingFrames += static_cast<double>(realDt) * kLoopbackRate;
    // A long stall does not make us mix seconds of audio at once.
    m.pendingFrames = std::min(m.pendingFrames, static_cast<double>(kLoopbackRate));
    // Only whole frames can be rendered: with 100.6 owed, 100 are mixed and 0.6 is carried over,
    // so short frames do not make the mix drift behind real time.
    int frames = static_cast<int>(m.pendingFrames);
    m.pendingFrames -= frames;
    float peak = 0.0f;
    // The scratch buffer holds two floats per sample frame, left and right.
    const int chunk = static_cast<int>(m.mix.size() / 2);
    while (frames > 0) {
        const int n = std::min(frames, chunk);
        m.render(m.device, m.mix.data(), n);
        // Covers both channels and all chunks of this call, so the stored peak is the loudest
        // sample of this frame's mix, or 0 when no whole frame was due.
        for (int i = 0; i < n * 2; ++i) peak = std::max(peak, std::abs(m.mix[static_cast<size_t>(i)]));
        m.mixedFrames += static_cast<uint64_t>(n);
        frames -= n;
    }
    m.peak = peak;
}

}  // namespace engine
