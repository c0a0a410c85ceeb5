// The world's animation pass over its enabled animators and clip players.
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : m_world(world) {
    m_animators.reserve(64);
    m_players.reserve(16);
    // The callback captures `this`, so the destructor has to remove the system before the object
    // goes away.
    m_systemId = world.AddSystem(SystemPhase::Animation, [this](World&) { Run(); });
}

AnimationSystem::~AnimationSystem() { m_world.RemoveSystem(m_systemId); }

namespace {

template <class T>
void AddRef(std::vector<Ref<T>>& list, T* c) {
    // Adding a component that is already listed changes nothing, so it is not updated twice in a
    // pass.
    const Ref<T> r(c);
    if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

template <class T>
bool RemoveRef(std::vector<Ref<T>>& list, T* c, bool running) {
    const Ref<T> r(c);
    const auto it = std::find(list.begin(), list.end(), r);
    if (it == list.end()) return false;
    // Run walks by index up to a count taken beforehand. Erasing now would shift the later
    // entries, skipping one and leaving the last index past the end. The slot is emptied instead,
    // and true asks for a later clean-up.
    if (running) {
        it->Reset();  // the pass is walking the list: compact after it
        return true;
    }
    list.erase(it);
    return false;
}

template <class T>
void Compact(std::vector<Ref<T>>& list) {
    // Drops emptied slots and also references whose component no longer exists.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return r.Id().IsNull() || !r; }),
               list.end());
}

}  // namespace

void AnimationSystem::Add(Animator* a) { AddRef(m_animators, a); }
// Or-ing keeps a clean-up request from an earlier removal when this one returns false.
void AnimationSystem::Remove(Animator* a) { m_dirty |= RemoveRef(m_animators, a, m_running); }
void AnimationSystem::Add(ClipPlayer* p) { AddRef(m_players, p); }
void AnimationSystem::Remove(ClipPlayer* p) { m_dirty |= RemoveRef(m_players, p, m_running); }

int AnimationSystem::AnimatorCount() const {
    int n = 0;
    for (const auto& r : m_animators)
        if (r) ++n;
    return n;
}

int AnimationSystem::ClipPlayerCount() const {
    int n = 0;
    for (const auto& r : m_players)
        if (r) ++n;
    return n;
}

float AnimationSystem::DeltaFor(int updateMode) const {
    const Time& t = m_world.GetTime();
    // Real time ignores pausing but is capped, so a long stall does not make the animation leap: 2
    // s with a cap of 0.1 s gives 0.1 s.
    if (updateMode == static_cast<int>(AnimatorUpdateMode::UnscaledTime))
        return std::min(t.RealDeltaTime(), t.MaxDeltaTime());
    return t.DeltaTime();
}

void AnimationSystem::Run() {
    m_running = true;
    // Components enabled during the pass wait for the next frame.
    const size_t animators = m_animators.size();
    // An index is used because an update may add a component and make the vector reallocate, which
    // would invalidate iterators.
    for (size_t i = 0; i < animators; ++i)
        if (Animator* a = m_animators[i].Get())
            if (a->IsEnabledInTree()) a->Update(DeltaFor(static_cast<int>(a->settings.updateMode)));
    const size_t players = m_players.size();
    for (size_t i = 0; i < players; ++i)
        if (ClipPlayer* p = m_players[i].Get())
            if (p->IsEnabledInTree()) p->Update(DeltaFor(static_cast<int>(p->settings.updateMode)));
    m_running = false;
    // Compacting waits until both walks are over, when moving entries can no longer disturb them.
    if (m_dirty) {
        m_dirty = false;
        Compact(m_animators);
        Compact(m_players);
    }
}

}  // namespace engine
