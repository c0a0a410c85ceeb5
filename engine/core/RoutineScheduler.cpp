// Timed routines: starting, waking in the frame phases, stopping.
#include "engine/core/RoutineScheduler.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Called while the exception is being handled, so the bare rethrow below lets the handlers sort it
// by type. Nothing is passed on to whoever resumed the routine.
void Routine::promise_type::unhandled_exception() {
    // No exception may cross a frame: log it and let the routine end here.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

RoutineScheduler::RoutineScheduler(World& world) : m_world(world) {
    // Slot 0 is never handed out: index 0 means a null handle, and it also ends the free list.
    m_slots.resize(1);
    Reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
    // A slot still marked running is left alone, since destroying a coroutine that is not
    // suspended is undefined behaviour.
    for (uint32_t i = 1; i < m_slots.size(); ++i)
        if (m_slots[i].used && !m_slots[i].running) FreeSlot(i);
}

void RoutineScheduler::Reserve(size_t n) {
    m_slots.reserve(n + 1);
    for (auto& l : m_lists) l.reserve(n);
}

// Takes the most recently freed slot, or grows the table when the free list is empty. Growth can
// move the slots, so a Slot reference must not be held across this call.
uint32_t RoutineScheduler::AllocSlot() {
    uint32_t index = m_freeHead;
    if (index != 0) {
        m_freeHead = m_slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
        // Keep the wait lists able to hold every routine, so pushing never reallocates
        // while a list is being walked.
        for (auto& l : m_lists)
            if (l.capacity() < m_slots.size()) l.reserve(m_slots.capacity());
    }
    Slot& s = m_slots[index];
    s.used = true;
    s.running = false;
    s.stopRequested = false;
    s.nextFree = 0;
    ++m_running;
    return index;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine r, std::string_view name) {
    if (!r.Valid()) {
        Log::Warn("StartRoutine '{}' on '{}': empty routine", name, owner.Name());
        return {};
    }
    const uint32_t index = AllocSlot();
    {
        Slot& s = m_slots[index];
        // The slot owns the coroutine frame from here on; FreeSlot destroys it.
        s.root = r.Release();
        s.owner = &owner;
        s.name.assign(name.data(), name.size());
    }
    // Taken before the body runs. If the body ends at once, FreeSlot raises the slot's generation,
    // and a handle built afterwards could match a later routine in the same slot.
    const RoutineHandle h{index, m_slots[index].generation};
    // Must come before Resume, because FreeSlot removes this entry when the body ends in its first
    // run.
    owner.m_routines.push_back(index);
    World::Guard guard(m_world);  // the body may destroy its own entity
    Resume(index);
    return h;  // goes stale by itself when the body has ended already
}

Routine::Handle RoutineScheduler::Leaf(Routine::Handle root) {
    Routine::Handle h = root;
    while (h.promise().child) h = h.promise().child;
    return h;
}

void RoutineScheduler::Resume(uint32_t index) {
    Routine::Handle leaf = Leaf(m_slots[index].root);
    // Clears the wait that has just ended. If the body then suspends without describing a new one,
    // Arm finds Kind::None instead of stale values.
    leaf.promise().wait = RoutineWait{};
    m_slots[index].running = true;
    leaf.resume();
    // The table may have grown while the body ran; look the slot up again.
    Slot& s = m_slots[index];
    s.running = false;
    // Tests the root, not the leaf: a nested routine's end does not end the whole routine.
    if (s.stopRequested || s.root.done()) {
        FreeSlot(index);
        return;
    }
    Arm(index);
}

// Files the suspended routine on the list of the phase that will wake it. The counter stored here
// keeps it from waking in the frame or fixed step in which it began to wait.
void RoutineScheduler::Arm(uint32_t index) {
    Slot& s = m_slots[index];
    RoutineWait& w = Leaf(s.root).promise().wait;
    const Time& t = m_world.GetTime();
    if (w.kind == RoutineWait::Kind::None) w.kind = RoutineWait::Kind::NextFrame;  // a foreign awaitable
    w.armed = true;
    ListKind list = ListFrame;
    switch (w.kind) {
    case RoutineWait::Kind::Seconds:
        // A wait of 0.5 armed at game time 2.0 wakes at 2.5. Even a wait of 0 armed in frame 10 is
        // not due before frame 11, because Due compares the frame number first.
        w.wakeTime = t.GameTimeExact() + static_cast<double>(w.duration);
        w.armedCount = t.Frame();
        break;
    case RoutineWait::Kind::RealSeconds:
        w.wakeTime = t.RealTime() + static_cast<double>(w.duration);
        w.armedCount = t.Frame();
        break;
    case RoutineWait::Kind::NextFixedStep:
        // Armed while the count is 7, it becomes due once the count reaches 8.
        w.armedCount = t.FixedStepCount();
        list = ListFixed;
        break;
    case RoutineWait::Kind::EndOfFrame: list = ListEnd; break;
    default: w.armedCount = t.Frame(); break;
    }
    // The generation lets a stop leave this entry where it is: once the slot is freed the numbers
    // differ and RunList drops the entry.
    m_lists[list].push_back(Entry{index, s.generation});
}

bool RoutineScheduler::Due(const Slot& s, ListKind list) const {
    const RoutineWait& w = Leaf(s.root).promise().wait;
    const Time& t = m_world.GetTime();
    switch (list) {
    case ListFixed: return t.FixedStepCount() > w.armedCount;
    case ListEnd: return true;
    case ListFrame: break;
    }
    if (t.Frame() <= w.armedCount) return false;
    switch (w.kind) {
    case RoutineWait::Kind::Seconds: return t.GameTimeExact() + Time::kTimeEpsilon >= w.wakeTime;
    case RoutineWait::Kind::RealSeconds: return t.RealTime() + Time::kTimeEpsilon >= w.wakeTime;
    // A missing or empty predicate counts as true, so the routine cannot wait forever on nothing.
    case RoutineWait::Kind::Until: return !w.until || !*w.until || (*w.until)();
    default: return true;
    }
}

void RoutineScheduler::RunList(ListKind kind) {
    std::vector<Entry>& list = m_lists[kind];
    // Only the first n entries are walked, so a routine that waits again on this list is not woken
    // twice in one walk. With A not due, B resumed and waiting again, C stale and D not due, the
    // list becomes A D C D B; erasing positions 2 and 3 leaves A D B.
    const size_t n = list.size();
    size_t keep = 0;
    for (size_t i = 0; i < n; ++i) {
        // A copy, because Resume may push onto this same list.
        const Entry e = list[i];
        if (e.slot >= m_slots.size()) continue;
        {
            const Slot& s = m_slots[e.slot];
            if (!s.used || s.generation != e.generation || s.running) continue;  // stopped meanwhile
        }
        bool due = Due(m_slots[e.slot], kind);
        // An Until predicate may have stopped this routine.
        const Slot& s = m_slots[e.slot];
        if (!s.used || s.generation != e.generation) continue;
        if (!due) {
            list[keep++] = e;
            continue;
        }
        Resume(e.slot);
    }
    // Waits entered during the walk were appended after n; close the gap.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(keep), list.begin() + static_cast<std::ptrdiff_t>(n));
}

void RoutineScheduler::RunFixedStep() { RunList(ListFixed); }
void RoutineScheduler::RunFrame() { RunList(ListFrame); }
void RoutineScheduler::RunEndOfFrame() { RunList(ListEnd); }

void RoutineScheduler::StopIndex(uint32_t index) {
    if (index == 0 || index >= m_slots.size() || !m_slots[index].used) return;
    if (m_slots[index].running) {
        m_slots[index].stopRequested = true;  // destroyed when it next suspends
        return;
    }
    FreeSlot(index);
}

// Returns the slot to the free list and only then destroys the frame. Root and owner are copied
// out first, since the slot may already serve a new routine when the destructors run.
void RoutineScheduler::FreeSlot(uint32_t index) {
    Slot& s = m_slots[index];
    Routine::Handle root = s.root;
    Component* owner = s.owner;
    s.root = {};
    s.owner = nullptr;
    s.name.clear();
    s.used = false;
    s.running = false;
    s.stopRequested = false;
    // Makes old handles and list entries stale. Zero is skipped on wrap-around, so a default
    // handle's generation never matches a slot.
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = m_freeHead;
    m_freeHead = index;
    --m_running;
    if (owner) {
        auto& v = owner->m_routines;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == index) {
                // Fills the gap with the last entry, so the owner's list keeps no order.
                v[i] = v.back();
                v.pop_back();
                break;
            }
    }
    // Last: destructors in the body may call back into the scheduler.
    if (root) root.destroy();
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!IsRunning(h)) return;
    StopIndex(h.index);
}

void RoutineScheduler::StopNamed(Component& owner, std::string_view name) {
    // Walks backwards, so the entry swapped into a gap has normally been visited already. The
    // bound is tested again because destructors run by a stop may shorten the list further.
    for (size_t i = owner.m_routines.size(); i-- > 0;) {
        if (i >= owner.m_routines.size()) continue;
        const uint32_t index = owner.m_routines[i];
        if (m_slots[index].used && m_slots[index].name == name && !m_slots[index].stopRequested) StopIndex(index);
    }
}

void RoutineScheduler::StopAll(Component& owner) {
    for (size_t i = owner.m_routines.size(); i-- > 0;) {
        if (i >= owner.m_routines.size()) continue;
        StopIndex(owner.m_routines[i]);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    if (h.index == 0 || h.index >= m_slots.size()) return false;
    const Slot& s = m_slots[h.index];
    // False as soon as a stop is requested, though the frame lives until the body suspends. A
    // second Stop on the same handle therefore does nothing.
    return s.used && s.generation == h.generation && !s.stopRequested;
}

bool RoutineScheduler::IsRunning(const Component& owner, std::string_view name) const {
    for (uint32_t index : owner.m_routines) {
        const Slot& s = m_slots[index];
        if (s.used && !s.stopRequested && s.name == name) return true;
    }
    return false;
}

}  // namespace engine
