// The source's requests; the world's AudioSystem keeps the playbacks and does the frame work.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

// Turns play, stop, seek and clip requests on a source into calls on its world's AudioSystem. The
// two meet through a slot number: the system writes m_mainSlot and m_oneShots as playbacks begin
// and end, and this code reads them. OnEnabled has to fetch the system before Play or PlayOnce can
// start a sound. Pause and Resume just flip a flag that the next audio frame picks up.
void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == m_clip) return;
    if (m_system && m_mainSlot >= 0) m_system->StopPlayback(m_mainSlot, AudioSystem::PlayEventKind::Stop);
    m_clip = std::move(clip);
    m_pendingSeek = 0.0;
}

std::string_view AudioSource::ClipName() const {
    return m_clip ? std::string_view(m_clip->Name()) : std::string_view();
}

void AudioSource::Play() {
    if (!IsLive() || !m_system) {
        Log::Warn("Audio source \"{}\" is disabled or inactive; it cannot play", Name());
        return;
    }
    if (!m_clip) {
        Log::Warn("Audio source \"{}\" has no clip to play", Name());
        return;
    }
    // StartPlayback overwrites m_mainSlot, so the old playback has to end first or it would run on
    // with no slot number pointing to it.
    if (m_mainSlot >= 0) m_system->StopPlayback(m_mainSlot, AudioSystem::PlayEventKind::Stop);
    m_paused = false;
    // The stored seek serves one Play; a restart after that begins at 0.
    const double offset = m_pendingSeek;
    m_pendingSeek = 0.0;
    m_system->StartPlayback(*this, m_clip, offset, false, 1.0f);
}

bool AudioSource::PlayOnce(const AudioClipPtr& clip, float volumeScale) {
    if (!IsLive() || !m_system) {
        Log::Warn("Audio source \"{}\" is disabled or inactive; it cannot play a one-shot", Name());
        return false;
    }
    if (!clip) {
        Log::Warn("Audio source \"{}\" was asked to play a one-shot without a clip", Name());
        return false;
    }
    m_system->StartPlayback(*this, clip, 0.0, true, volumeScale);
    return true;
}

void AudioSource::Stop() {
    if (m_system) m_system->StopAllOf(*this);
    m_paused = false;
    m_pendingSeek = 0.0;
}

void AudioSource::Pause() {
    if (IsPlaying()) m_paused = true;
}

void AudioSource::Resume() { m_paused = false; }

bool AudioSource::IsPlaying() const {
    return !m_paused && (m_mainSlot >= 0 || m_oneShots > 0);
}

float AudioSource::Time() const {
    if (m_system)
        if (const auto* p = m_system->GetPlayback(m_mainSlot)) return static_cast<float>(p->time);
    return static_cast<float>(m_pendingSeek);
}

void AudioSource::SetTime(float seconds) {
    if (!m_clip) return;
    // With a 3 second clip, 5 becomes 3 and -1 becomes 0.
    const double t = std::clamp(static_cast<double>(seconds), 0.0, m_clip->Length());
    if (m_system && m_mainSlot >= 0)
        m_system->SeekPlayback(m_mainSlot, t);
    else
        m_pendingSeek = t;
}

float AudioSource::EffectiveGain() const {
    // GetPlayback returns null for slot -1, so a stopped clip needs no check of its own here.
    const auto* p = m_system ? m_system->GetPlayback(m_mainSlot) : nullptr;
    return p ? p->gain : 0.0f;
}

float AudioSource::Pan() const {
    const auto* p = m_system ? m_system->GetPlayback(m_mainSlot) : nullptr;
    return p ? p->pan : 0.0f;
}

float AudioSource::Distance() const {
    const auto* p = m_system ? m_system->GetPlayback(m_mainSlot) : nullptr;
    return p ? p->distance : 0.0f;
}

bool AudioSource::IsAudible() const {
    const auto* p = m_system ? m_system->GetPlayback(m_mainSlot) : nullptr;
    return p && p->voice >= 0;
}

void AudioSource::OnEnabled() {
    // Has to come before Play, which refuses to start without a system.
    m_system = &GetWorld().Module<AudioSystem>();
    if (settings.playOnEnable && m_clip) Play();
}

void AudioSource::OnDisabled() {
    // This also drops the paused flag and any stored seek, so neither carries over to the next
    // enable.
    Stop();
}

}  // namespace engine
