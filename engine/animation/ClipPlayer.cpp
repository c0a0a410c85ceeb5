// The clip player: named clip states with fades and a play queue, posing the entity's
// descendants by track name.
#include "engine/animation/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Plays named clips on the bones below an entity. The states form a flat list, each with its own
// time, weight and fade. Play, BlendTo and PlayQueued only change those fields or the queue;
// Update then does the work in a fixed order: advance times and fades, pose, fire events, stop
// what has ended, start what is queued. The clips named in the settings are looked up on first
// use, and the bones at the next Update after the set of clips changed.
constexpr float kEndEpsilon = 1e-5f;
}

float ClipState::Length() const { return m_clip ? m_clip->length : 0.0f; }

float ClipState::NormalizedTime() const {
    const float len = Length();
    return len > 0.0f ? time / len : 0.0f;
}

void ClipState::SetNormalizedTime(float t) { time = t * Length(); }

WrapMode ClipState::EffectiveWrap() const {
    if (wrapMode != WrapMode::Default) return wrapMode;
    return m_clip && m_clip->loop ? WrapMode::Loop : WrapMode::Once;
}

ClipPlayer::ClipPlayer() = default;

// Copies the set-up but none of the playback: time, weight, fades, queue and bone entities are
// left as in a new player, since the source's bones hang under its own entity.
ClipPlayer::ClipPlayer(const ClipPlayer& o)
    : Component(o), settings(o.settings), m_clipsLoaded(o.m_clipsLoaded) {
    for (const ClipState& s : o.m_states) {
        ClipState c;
        c.m_name = s.m_name;
        c.m_clip = s.m_clip;
        c.speed = s.speed;
        c.wrapMode = s.wrapMode;
        m_states.push_back(std::move(c));
    }
}

ClipPlayer::~ClipPlayer() = default;

void ClipPlayer::OnEnabled() {
    GetWorld().Module<AnimationSystem>().Add(this);
    m_autoPlayed = false;
    if (settings.playAutomatically && !settings.clip.empty()) m_autoPlayed = Play();
}

void ClipPlayer::OnStart() {
    // Fields set right after Add arrive after the first OnEnabled.
    if (settings.playAutomatically && !m_autoPlayed && !settings.clip.empty() && !IsPlaying()) m_autoPlayed = Play();
}

void ClipPlayer::OnDisabled() {
    if (AnimationSystem* sys = GetWorld().FindModule<AnimationSystem>()) sys->Remove(this);
    for (ClipState& s : m_states) StopState(s);
    m_queue.clear();
}

void ClipPlayer::EnsureClips() {
    if (m_clipsLoaded) return;
    // Set before the loop, because State calls back into EnsureClips while this is false and would
    // recurse without end.
    m_clipsLoaded = true;
    m_queue.reserve(4);
    if (settings.clipNames.empty()) return;
    const AnimationSystem* sys = GetWorld().FindModule<AnimationSystem>();
    const AnimationLibrary* lib = sys ? sys->Library() : nullptr;
    for (const std::string& n : settings.clipNames) {
        // A clip that code added under this name before the first lookup wins over the library's,
        // and a name listed twice is loaded once.
        if (State(n)) continue;
        std::shared_ptr<const AnimationClip> c = lib ? lib->FindClip(n) : nullptr;
        if (!c) {
            Log::Error("ClipPlayer on '{}': clip \"{}\" not found{}", Name(), n, lib ? "" : " (no animation library is set)");
            continue;
        }
        AddClip(std::move(c), n);
    }
}

void ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> c, std::string name) {
    if (!c) {
        Log::Warn("ClipPlayer on '{}': AddClip without a clip", Name());
        return;
    }
    if (name.empty()) name = c->name;
    m_needsBones = true;
    for (ClipState& s : m_states)
        if (s.m_name == name) {
            // The state keeps its place in the list, its speed and its wrap mode, so queued
            // indices still fit. Only the playback is reset, as the old time belongs to the old
            // clip.
            StopState(s);
            s.m_clip = std::move(c);
            return;
        }
    ClipState s;
    s.m_name = std::move(name);
    s.m_clip = std::move(c);
    m_states.push_back(std::move(s));
}

void ClipPlayer::RemoveClip(std::string_view name) {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].m_name == name) {
            m_states.erase(m_states.begin() + static_cast<std::ptrdiff_t>(i));
            // The queue holds indices into m_states, and those behind the erased state have just
            // shifted by one.
            m_queue.clear();
            m_needsBones = true;
            return;
        }
}

int ClipPlayer::ClipCount() {
    EnsureClips();
    return static_cast<int>(m_states.size());
}

// The result points into m_states, so it holds only until a clip is added or removed.
ClipState* ClipPlayer::State(std::string_view name) {
    if (!m_clipsLoaded) EnsureClips();
    for (ClipState& s : m_states)
        if (s.m_name == name) return &s;
    return nullptr;
}

ClipState& ClipPlayer::operator[](std::string_view name) {
    if (ClipState* s = State(name)) return *s;
    Log::Warn("ClipPlayer on '{}': no clip \"{}\"", Name(), name);
    // Gives the caller something harmless to write to. It is reset on each miss, so values written
    // after an earlier one do not show up again.
    m_missing = ClipState{};
    return m_missing;
}

const AnimationClip* ClipPlayer::DefaultClip() {
    const ClipState* s = settings.clip.empty() ? nullptr : State(settings.clip);
    return s ? s->Clip() : nullptr;
}

void ClipPlayer::StartState(ClipState& s) {
    s.enabled = true;
    s.time = s.speed < 0.0f ? s.Length() : 0.0f;
    s.m_prevTime = s.time;
    // Makes the next Update also fire events that lie exactly on the start time, which FireEvents
    // otherwise leaves out.
    s.m_fresh = true;
}

void ClipPlayer::StopState(ClipState& s) {
    s.enabled = false;
    s.time = 0.0f;
    s.weight = 0.0f;
    s.m_targetWeight = 0.0f;
    s.m_fadeSpeed = 0.0f;
    s.m_stopWhenFaded = false;
}

bool ClipPlayer::Play() {
    if (settings.clip.empty()) {
        Log::Warn("ClipPlayer on '{}': Play without a default clip", Name());
        return false;
    }
    return Play(settings.clip);
}

bool ClipPlayer::Play(std::string_view name) {
    ClipState* s = State(name);
    if (!s) {
        Log::Warn("ClipPlayer on '{}': Play: no clip \"{}\"", Name(), name);
        return false;
    }
    for (ClipState& o : m_states)
        if (&o != s) StopState(o);
    m_queue.clear();
    // A state that is already playing keeps its time, so calling Play every frame does not restart
    // it.
    if (!s->enabled) StartState(*s);
    s->weight = 1.0f;
    s->m_targetWeight = 1.0f;
    s->m_fadeSpeed = 0.0f;
    s->m_stopWhenFaded = false;
    return true;
}

void ClipPlayer::BlendTo(std::string_view name, float fadeLength) {
    ClipState* s = State(name);
    if (!s) {
        Log::Warn("ClipPlayer on '{}': BlendTo: no clip \"{}\"", Name(), name);
        return;
    }
    // Written as a negation so that a NaN length also switches at once.
    if (!(fadeLength > 0.0f)) {
        Play(name);
        return;
    }
    // Weight per second: a fade of 0.25 s gives 4, so a frame of 0.05 s moves a weight by 0.2 and
    // a full fade takes five frames. A state that is only at 0.5 gets to 0 in half the time.
    const float rate = 1.0f / fadeLength;
    for (ClipState& o : m_states) {
        if (&o == s || !o.enabled) continue;
        o.m_targetWeight = 0.0f;
        o.m_fadeSpeed = rate;
        o.m_stopWhenFaded = true;
    }
    // A state that is still fading out is taken up at its present time and weight, so reversing a
    // fade does not make the pose jump.
    if (!s->enabled) {
        StartState(*s);
        s->weight = 0.0f;
    }
    s->m_targetWeight = 1.0f;
    s->m_fadeSpeed = rate;
    s->m_stopWhenFaded = false;
}

void ClipPlayer::PlayQueued(std::string_view name) {
    ClipState* s = State(name);
    if (!s) {
        Log::Warn("ClipPlayer on '{}': PlayQueued: no clip \"{}\"", Name(), name);
        return;
    }
    if (!IsPlaying()) {
        Play(name);
        return;
    }
    // An index rather than the pointer, as adding a clip may move the states in memory.
    m_queue.push_back(static_cast<int>(s - m_states.data()));
}

void ClipPlayer::StartQueued() {
    // Only Once states end by themselves; any other state left enabled keeps the queue waiting.
    if (m_queue.empty() || IsPlaying()) return;
    const int next = m_queue.front();
    m_queue.erase(m_queue.begin());
    if (next < 0 || next >= static_cast<int>(m_states.size())) return;
    // Play clears the queue; keep the rest waiting behind this one.
    std::vector<int> rest;
    rest.swap(m_queue);
    Play(m_states[static_cast<size_t>(next)].m_name);
    m_queue.swap(rest);
}

void ClipPlayer::Stop() {
    for (ClipState& s : m_states) StopState(s);
    m_queue.clear();
}

void ClipPlayer::Stop(std::string_view name) {
    if (ClipState* s = State(name)) StopState(*s);
}

void ClipPlayer::Rewind(std::string_view name) {
    if (ClipState* s = State(name)) {
        s->time = s->speed < 0.0f ? s->Length() : 0.0f;
        s->m_prevTime = s->time;
        s->m_fresh = true;
    }
}

bool ClipPlayer::IsPlaying() {
    EnsureClips();
    for (const ClipState& s : m_states)
        if (s.enabled) return true;
    return false;
}

bool ClipPlayer::IsPlayingOnce() {
    EnsureClips();
    for (const ClipState& s : m_states)
        if (s.enabled && s.EffectiveWrap() != WrapMode::Loop) return true;
    return false;
}

bool ClipPlayer::IsPlaying(std::string_view name) {
    const ClipState* s = State(name);
    return s && s->enabled;
}

float ClipPlayer::CurveValue(std::string_view name, float fallback) const {
    const int h = AnimationHash(name);
    for (const auto& [hash, value] : m_curveValues)
        if (hash == h) return value;
    return fallback;
}

// Unlike the lookup after AddClip, this drops the rest poses too, so whatever local pose the bones
// have at this moment becomes the rest pose.
void ClipPlayer::Rebind() {
    m_boneNames.clear();
    m_boneEntities.clear();
    m_restRot.clear();
    m_restPos.clear();
    m_needsBones = true;
    EnsureBones();
}

// Bones already known keep their rest pose: adding a clip while another plays must not take
// the animated pose as the rest.
void ClipPlayer::EnsureBones() {
    if (!m_needsBones) return;
    m_needsBones = false;
    Entity& self = GetEntity();
    for (const ClipState& s : m_states) {
        if (!s.m_clip) continue;
        for (const BoneTrack& t : s.m_clip->tracks) {
            if (std::find(m_boneNames.begin(), m_boneNames.end(), t.bone) != m_boneNames.end()) continue;
            m_boneNames.push_back(t.bone);
            Entity* e = self.FindChild(t.bone);
            // A name without an entity is remembered as well, and is not searched for again until
            // Rebind.
            m_boneEntities.push_back(e ? e->RefThis() : Ref<Entity>());
            m_restRot.push_back(e ? e->GetTransform().LocalRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            m_restPos.push_back(e ? e->GetTransform().LocalPosition() : glm::vec3(0.0f));
        }
    }
    m_poseRot.resize(m_boneNames.size());
    m_posePos.resize(m_boneNames.size());
    m_acc.Resize(static_cast<int>(m_boneNames.size()));
    size_t curves = 0;
    for (ClipState& s : m_states) {
        BindState(s);
        if (s.m_clip) curves += s.m_clip->curves.size();
    }
    // Room for every curve of every state, so Pose can collect the values without allocating.
    m_curveValues.reserve(curves);
}

void ClipPlayer::BindState(ClipState& s) {
    s.m_bones.clear();
    if (!s.m_clip) return;
    for (const BoneTrack& t : s.m_clip->tracks) {
        const auto it = std::find(m_boneNames.begin(), m_boneNames.end(), t.bone);
        const int b = it == m_boneNames.end() ? -1 : static_cast<int>(it - m_boneNames.begin());
        // m_bones runs parallel to the clip's tracks, so a track without an entity gets -1 instead
        // of being left out.
        s.m_bones.push_back(static_cast<int16_t>(b >= 0 && m_boneEntities[static_cast<size_t>(b)] ? b : -1));
    }
}

// Fires the events after `from` and up to `to`, measured in clip lengths. Leaving out the lower
// end means an event on the border of two frames fires in the first of them and not again in the
// second; includeStart closes that end for a state that has just started.
void ClipPlayer::FireEvents(ClipState& s, float from, float to, bool includeStart) {
    const AnimationClip& c = *s.m_clip;
    if (c.events.empty() || !(to >= from)) return;
    const bool loop = s.EffectiveWrap() == WrapMode::Loop;
    const double a = from / c.length, b = to / c.length;
    // k counts the rounds of a loop that the stretch touches, as the time is not wrapped. Example:
    // a 2 s clip going from 3.8 to 4.2 gives a = 1.9 and b = 2.1, so k runs from 1 to 2. An event
    // at 0.1 s is tried at 1.05 and 2.05, and the second one fires.
    const double k0 = loop ? std::floor(a - kEndEpsilon) : 0.0;
    // At most five rounds are walked, so one huge time step cannot set off an endless run of
    // events.
    const double k1 = loop ? std::min(std::floor(b + kEndEpsilon), k0 + 4.0) : 0.0;
    for (double k = k0; k <= k1; k += 1.0)
        for (const ClipEvent& ev : c.events) {
            const double p = k + ev.time / c.length;
            if ((p > a + kEndEpsilon || (includeStart && p >= a - kEndEpsilon)) && p <= b + kEndEpsilon) {
                GetEntity().Notify(ev.function, ev.value);
                // The notified code may have disabled this player, which stops its states; the
                // rest of the stretch is then dropped, and Update returns as well.
                if (!IsEnabledInTree()) return;
            }
        }
}

void ClipPlayer::Pose() {
    m_acc.Clear();
    m_curveValues.clear();
    for (const ClipState& s : m_states) {
        if (!s.enabled || s.weight <= 0.0f || !s.m_clip) continue;
        const AnimationClip& c = *s.m_clip;
        // The time may lie outside the clip: a loop folds it back through ClipTime, which takes it
        // in clip lengths, and any other mode holds the nearer end.
        const float t = s.EffectiveWrap() == WrapMode::Loop ? c.ClipTime(s.time / c.length)
                                                            : std::clamp(s.time, 0.0f, c.length);
        if (!m_boneNames.empty()) m_acc.AddClip(c, t, s.weight, s.m_bones.data());
        for (const FloatCurve& curve : c.curves) {
            bool found = false;
            for (auto& [hash, value] : m_curveValues)
                if (hash == curve.nameHash) {
                    // A plain weighted sum, not divided by the total weight: 2.0 at weight 0.25
                    // and 4.0 at 0.75 give 3.5, while a lone state at 0.5 gives half its curve.
                    value += s.weight * curve.Evaluate(t);
                    found = true;
                }
            if (!found) m_curveValues.emplace_back(curve.nameHash, s.weight * curve.Evaluate(t));
        }
    }
    if (m_boneNames.empty()) return;
    for (size_t b = 0; b < m_boneNames.size(); ++b) {
        m_poseRot[b] = m_restRot[b];
        m_posePos[b] = m_restPos[b];
    }
    m_acc.OverrideOnto(m_poseRot.data(), m_posePos.data(), 1.0f, nullptr);
    // Bones that no playing track reached are not written, so they keep whatever pose they have.
    for (size_t b = 0; b < m_boneNames.size(); ++b)
        if (m_acc.RotationWeight(static_cast<int>(b)) > 0.0f || m_acc.PositionWeight(static_cast<int>(b)) > 0.0f)
            if (Entity* e = m_boneEntities[b].Get())
                e->GetTransform().SetLocalPositionAndRotation(m_posePos[b], m_poseRot[b]);
}

void ClipPlayer::Update(float deltaTime) {
    EnsureClips();
    EnsureBones();
    // A NaN or infinite step would stay in the times and weights of later frames, so it counts as
    // no time passed.
    const float dt = std::isfinite(deltaTime) ? deltaTime : 0.0f;
    bool anyEnded = false;
    for (ClipState& s : m_states) {
        if (!s.enabled || !s.m_clip) continue;
        s.m_prevTime = s.time;
        s.time += dt * s.speed;
        if (s.m_fadeSpeed > 0.0f) {
            const float step = s.m_fadeSpeed * dt;
            // Landing exactly on the target matters: the check for a faded-out state below needs a
            // weight of 0 and a fade speed of 0. With a step of 0.2, a weight of 0.3 goes to 0.1
            // and then to 0 rather than past it.
            if (std::abs(s.m_targetWeight - s.weight) <= step) {
                s.weight = s.m_targetWeight;
                s.m_fadeSpeed = 0.0f;
            } else {
                s.weight += s.m_targetWeight > s.weight ? step : -step;
            }
        }
    }
    // Comes before the stops below, which set the time back to 0: a Once clip that ends in this
    // frame still shows its last pose and fires its last events.
    Pose();
    for (size_t i = 0; i < m_states.size(); ++i) {
        ClipState& s = m_states[i];
        if (!s.enabled || !s.m_clip) continue;
        const bool fresh = s.m_fresh;
        // Cleared before the events go out, since their handlers may rewind this state and set the
        // flag anew.
        s.m_fresh = false;
        const bool reversed = s.speed < 0.0f;
        if (reversed)
            FireEvents(s, s.time, s.m_prevTime, fresh);  // same stretch, for the events' sake
        else
            FireEvents(s, s.m_prevTime, std::min(s.time, s.EffectiveWrap() == WrapMode::Loop ? s.time : s.Length()), fresh);
        if (!IsEnabledInTree()) return;
    }
    for (ClipState& s : m_states) {
        if (!s.enabled || !s.m_clip) continue;
        // Float steps that add up to the length (ten 0.02 s frames of a 0.2 s clip) count as
        // reaching it.
        const bool pastEnd = s.speed >= 0.0f ? s.time + kEndEpsilon >= s.Length() : s.time <= kEndEpsilon;
        if (s.EffectiveWrap() == WrapMode::Once && pastEnd) {
            StopState(s);
            anyEnded = true;
        } else if (s.m_stopWhenFaded && s.m_fadeSpeed == 0.0f && s.weight <= 0.0f) {
            StopState(s);
            anyEnded = true;
        }
    }
    // Runs after the loop, so a state started from the queue is not tested for its end in the same
    // pass; it is first posed by the next Update.
    if (anyEnded) StartQueued();
}

}  // namespace engine
