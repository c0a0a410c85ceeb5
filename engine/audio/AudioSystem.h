// The world's audio module (world.Module<engine::AudioSystem>()). Every frame, in the Render
// phase (after animation, so positions are final), it walks the playing clips and one-shots of
// every enabled AudioSource and:
//   - advances each by the frame's real time x pitch (held while the source is paused, or while
//     the system is paused and the source does not ignore that); a clip that is not looped
//     ends once its length has played;
//   - works out gain = volume x mixer group gain x (1 - blend + blend x distance gain) and the
//     pan and direction from the active AudioListener (no listener: distance 0, straight
//     ahead, so a positional sound still plays at full volume);
//   - hands the hardware voices (32 unless set) to the most important playbacks (priority,
//     then loudness, then the earlier start) and tells the backend what each voice plays.
// Playbacks without a voice go on in silence and take a voice back when one is free.
//
// The backend is the null one until SetBackend(AudioBackendKind::OpenAL) asks for real
// output. Slots are reused, so a steady frame allocates nothing.
#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class AudioSource;
class AudioListener;
class AudioMixer;
class AudioClips;
class NullAudioBackend;

class AudioSystem : public WorldModule {
public:
    static constexpr int kDefaultVoices = 32;
    static constexpr int kPlayLogCapacity = 256;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Switches the backend; what plays goes on, on the new backend's voices, from the next
    // frame. OpenAL tries the default device, then a loopback device that mixes into memory;
    // when neither opens, one log line says so and the null backend stands in. Returns the
    // kind in use.
    AudioBackendKind SetBackend(AudioBackendKind kind);
    // A backend made elsewhere (tests); null puts the null backend back.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *m_backend; }
    AudioBackendKind BackendKind() const { return m_backend->Kind(); }
    // The backend when it is the null one, else nullptr.
    NullAudioBackend* NullBackend();

    // The hardware voice limit being modelled (at least 1); the backend may have fewer.
    void SetMaxVoices(int voices);
    int MaxVoices() const { return m_maxVoices; }
    int VoiceLimit() const;

    // Non-owning; null plays every group at gain 1.
    void SetMixer(const AudioMixer* mixer) { m_mixer = mixer; }
    const AudioMixer* Mixer() const { return m_mixer; }

    // The clips game code looks sounds up in by name.
    void SetClips(std::shared_ptr<const AudioClips> clips);
    const AudioClips& Clips() const { return *m_clips; }
    AudioClipPtr FindClip(std::string_view name) const;

    // The listener pause (the game pauses its audio with it).
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }

    AudioListener* ActiveListener() const;

    // One audio frame; the Render phase runs it.
    void Update();

    // Logarithmic rolloff: 1 up to minDistance, then minDistance / distance, no lower than at
    // maxDistance.
    static float DistanceGain(float distance, float minDistance, float maxDistance);

    // Queries.
    int PlaybackCount() const { return m_active; }  // clips and one-shots, paused ones too
    int PlayingCount() const;                        // the same less those paused by their source
    int AudibleCount() const;                        // holding a hardware voice
    struct PlaybackInfo {
        Ref<AudioSource> source;
        AudioClipPtr clip;
        bool oneShot = false;
        bool paused = false;   // by its source or by the listener pause
        bool audible = false;  // holds a voice
        int voice = -1;
        double time = 0.0;     // seconds into the clip
        double startedAt = 0.0;
        float gain = 0.0f;
        float pan = 0.0f;
        float distance = 0.0f;
    };
    void GetPlaybacks(std::vector<PlaybackInfo>& out) const;

    // What started and stopped, oldest first (the oldest are dropped past kPlayLogCapacity).
    enum class PlayEventKind { Play, PlayOnce, Stop, End };
    struct PlayEvent {
        PlayEventKind kind = PlayEventKind::Play;
        double time = 0.0;  // real time
        Ref<AudioSource> source;
        AudioClipPtr clip;
    };
    int PlayLogCount() const { return m_logCount; }
    const PlayEvent& PlayLogAt(int i) const;
    void ClearPlayLog() { m_logCount = 0; m_logHead = 0; }

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Playback {
        AudioClipPtr clip;
        ObjectId source;
        double time = 0.0;
        double lastClock = 0.0;
        double startedAt = 0.0;
        uint64_t sequence = 0;
        float volumeScale = 1.0f;
        float gain = 0.0f;
        float pan = 0.0f;
        float distance = 0.0f;
        glm::vec3 direction{0.0f};
        int priority = 128;
        int voice = -1;
        bool active = false;
        bool oneShot = false;
        bool seekPending = false;
        bool paused = false;
        bool loop = false;
        float pitch = 1.0f;
    };

    // AudioSource's side.
    int StartPlayback(AudioSource& s, const AudioClipPtr& clip, double offset, bool oneShot, float volumeScale);
    void StopPlayback(int slot, PlayEventKind why);
    void StopAllOf(AudioSource& s);
    void SeekPlayback(int slot, double seconds);
    const Playback* GetPlayback(int slot) const;

    // AudioListener's side.
    void AddListener(AudioListener& l);
    void RemoveListener(AudioListener& l);

    void Evaluate(Playback& p, AudioSource& s, bool haveListener, const glm::vec3& listenerPos,
                  const glm::quat& listenerInverse);
    float GroupGain(AudioSource& s);
    void ReleaseVoices();
    void Record(PlayEventKind kind, const Playback& p);

    World& m_world;
    int m_systemId = 0;
    std::unique_ptr<AudioBackend> m_backend;
    const AudioMixer* m_mixer = nullptr;
    std::shared_ptr<const AudioClips> m_clips;
    int m_maxVoices = kDefaultVoices;
    bool m_paused = false;

    std::vector<Playback> m_playbacks;
    std::vector<int> m_freeSlots;
    std::vector<int> m_order;       // scratch: active slots by importance
    std::vector<int> m_voiceOwner;  // slot per voice, -1 free
    std::vector<float> m_groupGains;
    int m_active = 0;
    uint64_t m_sequence = 0;

    std::vector<ObjectId> m_listeners;  // enable order; the last one hears
    bool m_warnedListeners = false;
    bool m_toldNoListener = false;
    std::vector<std::string> m_warnedGroups;

    std::vector<PlayEvent> m_log;
    int m_logHead = 0;
    int m_logCount = 0;
};

}  // namespace engine
