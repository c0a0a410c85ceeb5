// The null backend's bookkeeping: voices advance by real time times pitch, exactly as the
// system's own playbacks do, and a voice that reaches the end of a clip it does not loop stops
// by itself like a hardware voice would.
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Simulates a set of voices without making sound: Start, Update, Seek and Stop change a voice's
// record, and Advance moves its position by the clock time since it was last touched. The caller
// passes the time in, so results depend on those values and not on a real device. Starts, seeks
// and stops also go into a ring of events that can be read back in order.
const char* AudioBackendKindName(AudioBackendKind kind) {
    switch (kind) {
        case AudioBackendKind::Null: return "null";
        case AudioBackendKind::OpenAL: return "OpenAL";
    }
    return "?";
}

// At least one voice exists, and the event ring is allocated once at full size.
NullAudioBackend::NullAudioBackend(int voices) : m_voices(static_cast<size_t>(std::max(voices, 1))), m_events(kEventCapacity) {}

// Once the ring is full, the new event replaces the oldest and the head steps past it.
void NullAudioBackend::Record(EventKind kind, int voice, double time, double offset, const AudioClipPtr& clip) {
    const int slot = (m_eventHead + m_eventCount) % kEventCapacity;
    Event& e = m_events[static_cast<size_t>(slot)];
    e.kind = kind;
    e.voice = voice;
    e.time = time;
    e.offset = offset;
    e.clip = clip;
    if (m_eventCount < kEventCapacity)
        ++m_eventCount;
    else
        m_eventHead = (m_eventHead + 1) % kEventCapacity;
}

const NullAudioBackend::Event& NullAudioBackend::EventAt(int i) const {
    return m_events[static_cast<size_t>((m_eventHead + i) % kEventCapacity)];
}

// Calling it twice with the same time is harmless, as the second step is 0. A looped clip of 2
// seconds at 1.9, moved 0.1 seconds at pitch 2, reaches 2.1 and wraps to 0.1.
void NullAudioBackend::Advance(Voice& v, double now) {
    const double dt = now - v.lastUpdate;
    // Set before the early return, so paused time is skipped and not made up later.
    v.lastUpdate = now;
    if (!v.playing || v.params.paused || dt <= 0.0) return;
    v.playedFor += dt;
    v.position += dt * v.params.pitch;
    const double length = v.clip ? v.clip->Length() : 0.0;
    if (v.position < length) return;
    if (v.params.loop && length > 0.0) {
        v.position = std::fmod(v.position, length);
    } else {
        v.position = length;
        v.playing = false;
    }
}

void NullAudioBackend::Start(int voice, const AudioClipPtr& clip, double offsetSeconds, const VoiceParams& params, double now) {
    if (!Valid(voice) || !clip) return;
    Voice& v = m_voices[static_cast<size_t>(voice)];
    v.clip = clip;
    v.playing = true;
    v.startedAt = now;
    v.startOffset = offsetSeconds;
    v.position = offsetSeconds;
    v.playedFor = 0.0;
    v.lastUpdate = now;
    v.params = params;
    Record(EventKind::Start, voice, now, offsetSeconds, clip);
}

void NullAudioBackend::Update(int voice, const VoiceParams& params, double now) {
    if (!Valid(voice)) return;
    Voice& v = m_voices[static_cast<size_t>(voice)];
    // The new settings hold since the last frame, as they do for the system's own clock.
    v.params = params;
    Advance(v, now);
}

void NullAudioBackend::Seek(int voice, double offsetSeconds, double now) {
    if (!Valid(voice)) return;
    Voice& v = m_voices[static_cast<size_t>(voice)];
    // Accounts for the time played up to the seek before the position is replaced.
    Advance(v, now);
    v.position = offsetSeconds;
    Record(EventKind::Seek, voice, now, offsetSeconds, v.clip);
}

void NullAudioBackend::Stop(int voice, double now) {
    if (!Valid(voice)) return;
    Voice& v = m_voices[static_cast<size_t>(voice)];
    // A free voice has no clip, so stopping it logs nothing.
    if (!v.clip) return;
    // Brings the position up to date, so the event tells where the sound was cut off.
    Advance(v, now);
    Record(EventKind::Stop, voice, now, v.position, v.clip);
    v = Voice{};
}

void NullAudioBackend::EndFrame(double now, float /*realDt*/) {
    ++m_frames;
    for (size_t i = 0; i < m_voices.size(); ++i) {
        Voice& v = m_voices[i];
        if (!v.playing) continue;
        // Adds nothing to a voice that Update has already moved to this time.
        Advance(v, now);
        if (!v.playing) Record(EventKind::Finished, static_cast<int>(i), now, v.position, v.clip);
    }
}

// Paused voices count as well, since a pause leaves playing set.
int NullAudioBackend::PlayingVoiceCount() const {
    int n = 0;
    for (const Voice& v : m_voices) n += v.playing ? 1 : 0;
    return n;
}

// Returns the lowest-numbered match when several voices play the same clip.
int NullAudioBackend::FindVoice(std::string_view clipName) const {
    for (size_t i = 0; i < m_voices.size(); ++i)
        if (m_voices[i].playing && m_voices[i].clip && m_voices[i].clip->Name() == clipName) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
