// The silent backend: plays nothing, but each voice keeps what a sound card would be doing
// (which clip, started when and from where, how far it has played, at what gain, pitch and
// pan, looping or paused), and a fixed-size log of starts, seeks and stops. Headless runs and
// tests use it; tests assert on it to see exactly what would be heard.
#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        AudioClipPtr clip;  // null while the voice is free
        bool playing = false;
        double startedAt = 0.0;     // real time of the last Start
        double startOffset = 0.0;   // where in the clip it started
        double position = 0.0;      // seconds into the clip now
        double playedFor = 0.0;     // seconds of output since Start (pauses excluded)
        double lastUpdate = 0.0;
        VoiceParams params;
    };

    enum class EventKind { Start, Seek, Stop, Finished };
    struct Event {
        EventKind kind = EventKind::Start;
        int voice = 0;
        double time = 0.0;
        double offset = 0.0;
        AudioClipPtr clip;
    };
    static constexpr int kEventCapacity = 512;

    explicit NullAudioBackend(int voices = 32);

    AudioBackendKind Kind() const override { return AudioBackendKind::Null; }
    std::string_view Description() const override { return "null"; }
    int VoiceCount() const override { return static_cast<int>(m_voices.size()); }

    void Start(int voice, const AudioClipPtr& clip, double offsetSeconds, const VoiceParams& params, double now) override;
    void Update(int voice, const VoiceParams& params, double now) override;
    void Seek(int voice, double offsetSeconds, double now) override;
    void Stop(int voice, double now) override;
    void EndFrame(double now, float realDt) override;

    const Voice& GetVoice(int voice) const { return m_voices[static_cast<size_t>(voice)]; }
    int PlayingVoiceCount() const;
    // The voice playing `clip` (by name), or -1.
    int FindVoice(std::string_view clipName) const;

    // Oldest first; the oldest are dropped once the log is full.
    int EventCount() const { return m_eventCount; }
    const Event& EventAt(int i) const;
    void ClearEvents() { m_eventCount = 0; m_eventHead = 0; }
    int Frames() const { return m_frames; }

private:
    bool Valid(int voice) const { return voice >= 0 && voice < VoiceCount(); }
    void Advance(Voice& v, double now);
    void Record(EventKind kind, int voice, double time, double offset, const AudioClipPtr& clip);

    std::vector<Voice> m_voices;
    std::vector<Event> m_events;  // ring of kEventCapacity
    int m_eventHead = 0;          // index of the oldest
    int m_eventCount = 0;
    int m_frames = 0;
};

}  // namespace engine
