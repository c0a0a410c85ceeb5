// The audio frame: playback clocks, gains and pans, the hardware voice hand-out, and the
// backend calls that follow from them.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/core/Log.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Keeps a table of playbacks and, once a frame, moves their clocks, works out gain and pan, ranks
// them and shares out the backend's voices. Sources start and stop playbacks between frames by
// slot number; Update then turns the result into backend calls. A playback's voice and that
// voice's entry in m_voiceOwner mirror each other, so both change together. Times come from the
// world's real time, and sources are held by id and looked up again on use, so one that is gone is
// noticed.
constexpr int kInitialSlots = 128;

}  // namespace

AudioSystem::AudioSystem(World& world)
    : m_world(world),
      m_backend(std::make_unique<NullAudioBackend>(kDefaultVoices)),
      m_clips(std::make_shared<AudioClips>()),
      m_log(kPlayLogCapacity) {
    m_playbacks.reserve(kInitialSlots);
    m_freeSlots.reserve(kInitialSlots);
    m_order.reserve(kInitialSlots);
    // One entry for each usable voice; VoiceLimit reads the backend, which the initializer list
    // has already created.
    m_voiceOwner.assign(static_cast<size_t>(VoiceLimit()), -1);
    m_systemId = world.AddSystem(SystemPhase::Render, [this](World&) { Update(); });
}

AudioSystem::~AudioSystem() {
    // The registered callback captures this, so it is removed before the members go away.
    m_world.RemoveSystem(m_systemId);
    ReleaseVoices();
}

AudioBackendKind AudioSystem::SetBackend(AudioBackendKind kind) {
    if (kind == AudioBackendKind::OpenAL) {
        auto al = std::make_unique<OpenALBackend>();
        if (al->Open(OpenALBackend::Device::DefaultThenLoopback, m_maxVoices)) {
            Log::Info("Audio: {} with {} voices", al->Description(), al->VoiceCount());
            // The cast picks the overload that takes a ready backend. The log line above has to
            // run first, because al is empty after the move.
            SetBackend(std::unique_ptr<AudioBackend>(std::move(al)));
            return AudioBackendKind::OpenAL;
        }
        Log::Warn("Audio: no OpenAL device could be opened ({}); sound plays silently on the null backend", al->Error());
    }
    SetBackend(std::unique_ptr<AudioBackend>());
    return AudioBackendKind::Null;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // The voices are stopped while m_backend is still the old one, since their numbers mean
    // nothing to its successor. With every voice at -1, the next Update starts the playbacks
    // afresh at their current times.
    ReleaseVoices();
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>(m_maxVoices);
    m_voiceOwner.assign(static_cast<size_t>(VoiceLimit()), -1);
    // Clips that play already get a ready buffer before their voice starts.
    for (const Playback& p : m_playbacks)
        if (p.active) m_backend->Prepare(p.clip);
}

NullAudioBackend* AudioSystem::NullBackend() {
    return m_backend->Kind() == AudioBackendKind::Null ? static_cast<NullAudioBackend*>(m_backend.get()) : nullptr;
}

// Only the number changes here; the voice table is resized in the next Update, which also stops
// the voices beyond the new limit.
void AudioSystem::SetMaxVoices(int voices) { m_maxVoices = std::max(1, voices); }

int AudioSystem::VoiceLimit() const { return std::min(m_maxVoices, m_backend->VoiceCount()); }

void AudioSystem::SetClips(std::shared_ptr<const AudioClips> clips) {
    m_clips = clips ? std::move(clips) : std::make_shared<AudioClips>();
}

AudioClipPtr AudioSystem::FindClip(std::string_view name) const { return m_clips->Find(name); }

// Stops every voice on the backend; playbacks keep their place and get a voice again at the
// next frame.
void AudioSystem::ReleaseVoices() {
    // Only voice numbers and the owner table are cleared. The playbacks stay active with their
    // clocks intact, which lets a backend change carry on mid-clip.
    const double now = m_world.GetTime().RealTime();
    for (Playback& p : m_playbacks) {
        if (p.voice >= 0) m_backend->Stop(p.voice, now);
        p.voice = -1;
    }
    std::fill(m_voiceOwner.begin(), m_voiceOwner.end(), -1);
}

AudioListener* AudioSystem::ActiveListener() const {
    // Walks from the newest to the oldest and skips ids whose listener no longer exists, so the
    // one enabled before it takes over.
    for (size_t i = m_listeners.size(); i-- > 0;)
        if (AudioListener* l = Ref<AudioListener>::FromId(m_listeners[i]).Get()) return l;
    return nullptr;
}

void AudioSystem::AddListener(AudioListener& l) {
    // Removing first keeps the id unique and moves a listener that is enabled again to the end,
    // where ActiveListener looks first.
    RemoveListener(l);
    m_listeners.push_back(l.Id());
    if (m_listeners.size() > 1 && !m_warnedListeners) {
        m_warnedListeners = true;
        Log::Warn("Audio: {} audio listeners are enabled; the one on \"{}\" (enabled last) hears", m_listeners.size(), l.Name());
    }
}

void AudioSystem::RemoveListener(AudioListener& l) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), l.Id()), m_listeners.end());
}

float AudioSystem::DistanceGain(float distance, float minDistance, float maxDistance) {
    // Raising the maximum to at least the minimum keeps the clamp's bounds in order. With a range
    // of 2 to 10, distance 1 gives 1, distance 8 gives 0.25, and distance 50 is held at 10 and
    // gives 0.2.
    const float lo = std::max(minDistance, 0.0f);
    const float hi = std::max(maxDistance, lo);
    const float d = std::clamp(distance, lo, hi);
    if (d <= 0.0f || d <= lo) return 1.0f;
    return lo / d;
}

void AudioSystem::Record(PlayEventKind kind, const Playback& p) {
    // The log is a ring. Once 256 events are held, this index equals m_logHead, so the oldest
    // event is overwritten and the head then moves on by one.
    const int slot = (m_logHead + m_logCount) % kPlayLogCapacity;
    PlayEvent& e = m_log[static_cast<size_t>(slot)];
    e.kind = kind;
    e.time = m_world.GetTime().RealTime();
    e.source = Ref<AudioSource>::FromId(p.source);
    e.clip = p.clip;
    if (m_logCount < kPlayLogCapacity)
        ++m_logCount;
    else
        m_logHead = (m_logHead + 1) % kPlayLogCapacity;
}

const AudioSystem::PlayEvent& AudioSystem::PlayLogAt(int i) const {
    // The index counts from the oldest event and has to lie in 0 to PlayLogCount() - 1; it is not
    // checked here.
    return m_log[static_cast<size_t>((m_logHead + i) % kPlayLogCapacity)];
}

int AudioSystem::StartPlayback(AudioSource& s, const AudioClipPtr& clip, double offset, bool oneShot, float volumeScale) {
    // The clip must not be null, which both callers check. A freed slot is reused before the table
    // grows. Growth can move the table, so pointers from GetPlayback must not be kept across this
    // call.
    int slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = static_cast<int>(m_playbacks.size());
        m_playbacks.emplace_back();
        // The scratch order and the free list get as much room as the table, so that filling them
        // later in Update or StopPlayback does not allocate.
        if (m_order.capacity() < m_playbacks.size()) m_order.reserve(m_playbacks.capacity());
        if (m_freeSlots.capacity() < m_playbacks.size()) m_freeSlots.reserve(m_playbacks.capacity());
        m_backend->Prepare(clip);
    }
    Playback& p = m_playbacks[static_cast<size_t>(slot)];
    const double now = m_world.GetTime().RealTime();
    // Wipes what the slot's last user left behind, including its gain and pending seek. No voice
    // is lost, because StopPlayback gives it back before freeing the slot.
    p = Playback{};
    p.clip = clip;
    p.source = s.Id();
    p.time = std::clamp(offset, 0.0, clip->Length());
    // Starting the clock at now means the first Update adds only the time since this call.
    p.lastClock = now;
    p.startedAt = now;
    // Rises with each start and never repeats among playbacks, so it settles ties when voices are
    // shared out.
    p.sequence = ++m_sequence;
    p.volumeScale = std::max(volumeScale, 0.0f);
    p.priority = std::clamp(s.settings.priority, 0, AudioSource::kLowestPriority);
    p.active = true;
    p.oneShot = oneShot;
    ++m_active;
    if (oneShot)
        ++s.m_oneShots;
    else
        s.m_mainSlot = slot;
    Record(oneShot ? PlayEventKind::PlayOnce : PlayEventKind::Play, p);
    return slot;
}

void AudioSystem::StopPlayback(int slot, PlayEventKind why) {
    if (slot < 0 || slot >= static_cast<int>(m_playbacks.size())) return;
    Playback& p = m_playbacks[static_cast<size_t>(slot)];
    // A second stop of the same slot ends here; otherwise the slot would enter the free list twice
    // and two playbacks could share it.
    if (!p.active) return;
    if (p.voice >= 0) {
        m_backend->Stop(p.voice, m_world.GetTime().RealTime());
        m_voiceOwner[static_cast<size_t>(p.voice)] = -1;
        p.voice = -1;
    }
    // The source may already be gone, in which case there are no counters left to correct.
    if (AudioSource* s = Ref<AudioSource>::FromId(p.source).Get()) {
        if (p.oneShot)
            --s->m_oneShots;
        else if (s->m_mainSlot == slot)
            s->m_mainSlot = -1;
    }
    // Recorded before the clip is released, because the log entry copies it from the playback.
    Record(why, p);
    p.active = false;
    p.clip.reset();
    --m_active;
    m_freeSlots.push_back(slot);
}

void AudioSystem::StopAllOf(AudioSource& s) {
    const ObjectId id = s.Id();
    // StopPlayback never resizes the table, so walking it by index while stopping is fine.
    for (size_t i = 0; i < m_playbacks.size(); ++i)
        if (m_playbacks[i].active && m_playbacks[i].source == id) StopPlayback(static_cast<int>(i), PlayEventKind::Stop);
    // StopPlayback adjusts these through an id lookup; setting them here leaves them right even if
    // that lookup finds nothing.
    s.m_mainSlot = -1;
    s.m_oneShots = 0;
}

void AudioSystem::SeekPlayback(int slot, double seconds) {
    if (slot < 0 || slot >= static_cast<int>(m_playbacks.size())) return;
    Playback& p = m_playbacks[static_cast<size_t>(slot)];
    if (!p.active) return;
    p.time = std::clamp(seconds, 0.0, p.clip->Length());
    // Without this, the next Update would add the time since the last frame on top of the new
    // position. The backend hears of the seek in that same Update.
    p.lastClock = m_world.GetTime().RealTime();
    p.seekPending = true;
}

const AudioSystem::Playback* AudioSystem::GetPlayback(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(m_playbacks.size())) return nullptr;
    const Playback& p = m_playbacks[static_cast<size_t>(slot)];
    return p.active ? &p : nullptr;
}

// The mixer group's gain for a source, from this frame's table; the lookup by name is cached
// on the source until its group name or the mixer changes. An unknown name is told once and
// plays through the master (the root group).
float AudioSystem::GroupGain(AudioSource& s) {
    if (!m_mixer || m_mixer->GroupCount() == 0) return 1.0f;
    const std::string& group = s.settings.mixerGroup;
    // The name is looked up again when the mixer pointer, its group count or the source's group
    // name differs from what was cached; in a steady frame the stored index is used directly.
    if (s.m_groupMixer != m_mixer || s.m_groupMixerCount != m_mixer->GroupCount() || s.m_groupResolvedName != group) {
        s.m_groupMixer = m_mixer;
        s.m_groupMixerCount = m_mixer->GroupCount();
        s.m_groupResolvedName = group;
        int root = 0;
        while (root < m_mixer->GroupCount() && m_mixer->GetGroup(root).parent != AudioMixer::kNoGroup) ++root;
        // If every group has a parent, group 0 stands in for the root.
        if (root == m_mixer->GroupCount()) root = 0;
        int g = group.empty() ? root : m_mixer->FindGroup(group);
        if (g == AudioMixer::kNoGroup) {
            g = root;
            if (std::find(m_warnedGroups.begin(), m_warnedGroups.end(), group) == m_warnedGroups.end()) {
                m_warnedGroups.push_back(group);
                Log::Warn("Audio source \"{}\": the mixer has no group \"{}\"; it plays through \"{}\"", s.Name(),
                          group, m_mixer->GetGroup(root).name);
            }
        }
        s.m_groupIndex = g;
    }
    const size_t g = static_cast<size_t>(s.m_groupIndex);
    return g < m_groupGains.size() ? m_groupGains[g] : 1.0f;
}

void AudioSystem::Evaluate(Playback& p, AudioSource& s, bool haveListener, const glm::vec3& listenerPos,
                           const glm::quat& listenerInverse) {
    const float blend = std::clamp(s.settings.spatialBlend, 0.0f, 1.0f);
    glm::vec3 local(0.0f);
    float distance = 0.0f;
    // A flat source, or one with no listener, keeps distance 0, which DistanceGain turns into 1.
    if (haveListener && blend > 0.0f) {
        // The inverse rotation brings the offset into the listener's own axes, so x below can
        // serve as the pan.
        local = listenerInverse * (s.GetTransform().Position() - listenerPos);
        distance = glm::length(local);
    }
    const float attenuation = DistanceGain(distance, s.settings.minDistance, s.settings.maxDistance);
    const float volume = std::clamp(s.settings.volume, 0.0f, 1.0f) * p.volumeScale;
    // With volume 0.5, blend 0.5, a minimum distance of 1 and the source 4 away, attenuation is
    // 0.25 and the last factor 0.5 + 0.125 = 0.625, giving 0.3125 before the group gain.
    p.gain = s.settings.mute ? 0.0f : volume * GroupGain(s) * ((1.0f - blend) + blend * attenuation);
    p.distance = distance;
    // Very close to the listener the direction is undefined, so it becomes zero instead of
    // dividing by almost nothing.
    const glm::vec3 toward = distance > 1e-4f ? local / distance : glm::vec3(0.0f);
    p.pan = blend * toward.x;
    if (blend <= 0.0f) {
        p.direction = glm::vec3(0.0f);
    } else {
        // Mixes straight ahead with the true direction. At blend 0.5 a source directly behind
        // cancels out to zero length, which the check below catches before dividing.
        const glm::vec3 d = (1.0f - blend) * glm::vec3(0.0f, 0.0f, 1.0f) + blend * toward;
        const float len = glm::length(d);
        p.direction = len > 1e-4f ? d / len : glm::vec3(0.0f);
    }
}

void AudioSystem::Update() {
    const double now = m_world.GetTime().RealTime();
    const float realDt = m_world.GetTime().RealDeltaTime();

    if (m_mixer) {
        if (m_groupGains.size() != static_cast<size_t>(m_mixer->GroupCount()))
            m_groupGains.resize(static_cast<size_t>(m_mixer->GroupCount()));
        // Each group's gain is read once per frame, before Evaluate runs, so that sources in the
        // same group share the result.
        for (int g = 0; g < m_mixer->GroupCount(); ++g) m_groupGains[static_cast<size_t>(g)] = m_mixer->EffectiveGain(g);
    }

    const AudioListener* listener = ActiveListener();
    glm::vec3 listenerPos(0.0f);
    glm::quat listenerInverse(1.0f, 0.0f, 0.0f, 0.0f);
    if (listener) {
        listenerPos = listener->GetTransform().Position();
        listenerInverse = glm::inverse(listener->GetTransform().Rotation());
    }

    m_order.clear();
    for (size_t i = 0; i < m_playbacks.size(); ++i) {
        Playback& p = m_playbacks[i];
        if (!p.active) continue;
        AudioSource* s = Ref<AudioSource>::FromId(p.source).Get();
        if (!s) {
            // Stopping keeps the table's size, so the loop can go on; the slot is merely skipped
            // and left out of m_order.
            StopPlayback(static_cast<int>(i), PlayEventKind::Stop);
            continue;
        }
        p.paused = s->m_paused || (m_paused && !s->settings.ignoreListenerPause);
        p.pitch = std::clamp(s->settings.pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
        p.loop = !p.oneShot && s->settings.loop;
        p.priority = std::clamp(s->settings.priority, 0, AudioSource::kLowestPriority);
        const double dt = now - p.lastClock;
        // The clock moves on even while paused, so the pause is not added to the play time on
        // resuming. At pitch 2, a step of 0.02 seconds advances the clip by 0.04.
        p.lastClock = now;
        if (!p.paused && dt > 0.0) p.time += dt * p.pitch;
        const double length = p.clip->Length();
        if (p.time >= length - Time::kTimeEpsilon) {
            // A loop in a 2 second clip that has reached 2.5 goes on at 0.5, keeping the
            // overshoot. The length check avoids a remainder by zero, so an empty clip ends even
            // when looped.
            if (p.loop && length > 0.0) {
                p.time = std::fmod(p.time, length);
                // The remainder can itself land within the tolerance of the end, which counts as
                // the start.
                if (p.time >= length - Time::kTimeEpsilon) p.time = 0.0;
            } else {
                StopPlayback(static_cast<int>(i), PlayEventKind::End);
                continue;
            }
        }
        if (!listener && !m_toldNoListener && s->settings.spatialBlend > 0.0f) {
            m_toldNoListener = true;
            Log::Info("Audio: no audio listener is enabled; positional sounds play as if at the listener");
        }
        Evaluate(p, *s, listener != nullptr, listenerPos, listenerInverse);
        m_order.push_back(static_cast<int>(i));
    }

    // A lower priority number comes first, then the louder, then the earlier start. Sequence
    // numbers differ, so equal sounds keep a fixed order and do not trade voices from frame to
    // frame.
    std::sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        const Playback& pa = m_playbacks[static_cast<size_t>(a)];
        const Playback& pb = m_playbacks[static_cast<size_t>(b)];
        if (pa.priority != pb.priority) return pa.priority < pb.priority;
        if (pa.gain != pb.gain) return pa.gain > pb.gain;
        return pa.sequence < pb.sequence;
    });

    // The voice table follows the limit (SetMaxVoices or a new backend).
    const int limit = VoiceLimit();
    if (m_voiceOwner.size() != static_cast<size_t>(limit)) {
        // Going from 32 voices to 8 stops voices 8 to 31. Their playbacks are marked voiceless
        // before the table shrinks, so no playback keeps a number beyond its end, and they can win
        // a lower voice below.
        for (size_t v = static_cast<size_t>(limit); v < m_voiceOwner.size(); ++v) {
            const int slot = m_voiceOwner[v];
            if (slot >= 0) {
                m_backend->Stop(static_cast<int>(v), now);
                m_playbacks[static_cast<size_t>(slot)].voice = -1;
            }
        }
        m_voiceOwner.resize(static_cast<size_t>(limit), -1);
    }

    // First free the voices of playbacks that lost their place, then hand voices out.
    const size_t audible = std::min(m_order.size(), static_cast<size_t>(limit));
    // With a limit of 2, the playback ranked third gives up its voice here, so a newcomer ranked
    // above it finds one free in the next loop.
    for (size_t r = audible; r < m_order.size(); ++r) {
        Playback& p = m_playbacks[static_cast<size_t>(m_order[r])];
        if (p.voice < 0) continue;
        m_backend->Stop(p.voice, now);
        m_voiceOwner[static_cast<size_t>(p.voice)] = -1;
        p.voice = -1;
    }
    // The search never needs to go back, because the loop below only takes voices and frees none.
    int nextFree = 0;
    for (size_t r = 0; r < audible; ++r) {
        const int slot = m_order[r];
        Playback& p = m_playbacks[static_cast<size_t>(slot)];
        VoiceParams params;
        params.gain = p.gain;
        params.pitch = p.pitch;
        params.pan = p.pan;
        params.direction = p.direction;
        params.loop = p.loop;
        params.paused = p.paused;
        if (p.voice < 0) {
            while (nextFree < limit && m_voiceOwner[static_cast<size_t>(nextFree)] >= 0) ++nextFree;
            if (nextFree >= limit) break;  // cannot happen: `audible` is at most the limit
            p.voice = nextFree;
            m_voiceOwner[static_cast<size_t>(nextFree)] = slot;
            m_backend->Start(p.voice, p.clip, p.time, params, now);
            // Start is given the current time, which already includes any seek made while the
            // playback had no voice.
            p.seekPending = false;
        } else {
            if (p.seekPending) {
                m_backend->Seek(p.voice, p.time, now);
                p.seekPending = false;
            }
            // A playback that keeps its place also keeps its voice, so its sound is adjusted and
            // not restarted.
            m_backend->Update(p.voice, params, now);
        }
    }
    m_backend->EndFrame(now, realDt);
}

int AudioSystem::PlayingCount() const {
    int n = 0;
    for (const Playback& p : m_playbacks) {
        if (!p.active) continue;
        const AudioSource* s = Ref<AudioSource>::FromId(p.source).Get();
        // Only the source's own pause counts here; playbacks held by the listener pause are still
        // included.
        if (s && !s->m_paused) ++n;
    }
    return n;
}

int AudioSystem::AudibleCount() const {
    int n = 0;
    for (const Playback& p : m_playbacks) n += (p.active && p.voice >= 0) ? 1 : 0;
    return n;
}

void AudioSystem::GetPlaybacks(std::vector<PlaybackInfo>& out) const {
    // Clearing keeps the vector's capacity, so a caller that passes the same one each time avoids
    // most allocations. Gain, pan, distance and voice are those of the last Update, and a playback
    // started since then still shows the defaults.
    out.clear();
    for (const Playback& p : m_playbacks) {
        if (!p.active) continue;
        PlaybackInfo info;
        info.source = Ref<AudioSource>::FromId(p.source);
        info.clip = p.clip;
        info.oneShot = p.oneShot;
        info.paused = p.paused;
        info.audible = p.voice >= 0;
        info.voice = p.voice;
        info.time = p.time;
        info.startedAt = p.startedAt;
        info.gain = p.gain;
        info.pan = p.pan;
        info.distance = p.distance;
        out.push_back(std::move(info));
    }
}

}  // namespace engine
