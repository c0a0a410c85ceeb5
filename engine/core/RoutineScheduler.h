// Runs the world's timed routines: a table of slots (one per started routine, reused) and one
// wait list per frame phase. Waking a routine resumes its innermost nested routine; a routine
// is never destroyed while it runs (a stop from inside takes effect when it next suspends).
// Steady frames do not allocate: the lists and the table only grow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"

namespace engine {

class Component;
class World;

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the body up to its first wait. The owner must be live (Component checks that).
    RoutineHandle Start(Component& owner, Routine r, std::string_view name);
    void Stop(RoutineHandle h);
    void StopNamed(Component& owner, std::string_view name);
    void StopAll(Component& owner);
    bool IsRunning(RoutineHandle h) const;
    bool IsRunning(const Component& owner, std::string_view name) const;
    int RunningCount() const { return m_running; }

    // Phases, called by World::Step.
    void RunFixedStep();  // NextFixedStep waits
    void RunFrame();      // NextFrame, Seconds, RealSeconds, Until
    void RunEndOfFrame(); // EndOfFrame waits

    // Makes room for n routines so starting them does not grow the tables mid-frame.
    void Reserve(size_t n);

private:
    enum ListKind { ListFixed = 0, ListFrame = 1, ListEnd = 2 };
    struct Slot {
        Routine::Handle root;
        Component* owner = nullptr;
        std::string name;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
        bool used = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct Entry {
        uint32_t slot;
        uint32_t generation;
    };

    static Routine::Handle Leaf(Routine::Handle root);
    void Resume(uint32_t index);
    void Arm(uint32_t index);
    bool Due(const Slot& s, ListKind list) const;
    void RunList(ListKind list);
    void StopIndex(uint32_t index);
    void FreeSlot(uint32_t index);  // destroys the frame
    uint32_t AllocSlot();

    World& m_world;
    std::vector<Slot> m_slots;  // [0] unused: index 0 is the null handle
    std::vector<Entry> m_lists[3];
    uint32_t m_freeHead = 0;
    int m_running = 0;
};

}  // namespace engine
