// The world: owns entities and their components, runs the frame, the clock, the routines, the
// message hub, scenes, templates and the object pool. Main thread only.
//
// One Step(realDt) is one frame, in this order:
//    1. clock advances (Time::BeginFrame), then FrameStart systems (input)
//    2. pending OnStart calls (components enabled since the last frame)
//    3. message hub update (next-update messages and due delayed ones)
//    4. fixed steps, each: OnFixedStep → FixedStep systems (physics) → NextFixedStep routines
//    5. OnFrame
//    6. routines waiting on NextFrame / Seconds / RealSeconds / Until
//    7. Navigation systems (crowd agents), then Animation systems
//    8. OnAfterFrame
//    9. Render systems
//   10. EndOfFrame routines
//   11. deferred destroys that are due
//   12. pending scene loads (then the destroys those builders asked for)
// Components enabled during a frame get OnStart at the start of the next one and no frame hooks
// before that.
//
// Destroyed objects: hooks run and Refs read null at once; the memory is released only when no
// engine loop is running (end of Step, or at once from outside), so code that destroys its own
// entity can still return safely.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/MessageHub.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Scenes.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"

namespace engine {

class RoutineScheduler;

// Base of the per-world engine modules (physics, navigation, animation, input): one of each
// type per world, made on first use, destroyed after every entity is gone (so components can
// still unregister from their module while the world tears down).
class WorldModule {
public:
    virtual ~WorldModule() = default;
};

enum class SystemPhase { FrameStart, FixedStep, Navigation, Animation, Render };

class World {
public:
    explicit World(uint64_t seed = 1);
    // Destroys everything (OnDisabled / OnDestroying run) and invalidates every Ref into it.
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Entities. A parent from another world is refused (the entity is made a root).
    Entity* CreateEntity(std::string name = "Entity", Entity* parent = nullptr);
    // Deferred to the end of the frame, or to the end of the frame in which `delay` game
    // seconds have passed. Children go with their parent. Destroying twice is harmless.
    void Destroy(Entity* e, float delay = 0.0f);
    void Destroy(Component* c, float delay = 0.0f);
    // Now: hooks run, Refs read null. For teardown code and one-instance checks.
    void DestroyNow(Entity* e);
    void DestroyNow(Component* c);

    // Lookups skip destroyed and inactive entities.
    Entity* FindTagged(std::string_view tag) const;
    void FindAllTagged(std::string_view tag, std::vector<Entity*>& out) const;
    Entity* Find(std::string_view name) const;
    template <class T>
    T* FindComponent() const {
        for (Entity* e : m_entities)
            if (e && !e->m_dead && e->m_activeInTree)
                if (T* t = e->Get<T>()) return t;
        return nullptr;
    }
    template <class T>
    void FindComponents(std::vector<T*>& out) const {
        for (Entity* e : m_entities)
            if (e && !e->m_dead && e->m_activeInTree) e->GetAll<T>(out);
    }
    // Components the world calls for HookFixedStep, HookFrame or HookAfterFrame right now
    // (0 for other hooks); for diagnostics and tests.
    int LiveHookCount(Hook h) const;
    // Every live entity in creation order (inactive ones too).
    void GetAllEntities(std::vector<Entity*>& out) const;
    int EntityCount() const { return m_liveEntities; }

    // One frame (see the order above). Re-entrant calls are refused with an error log line.
    void Step(float realDt);

    // Systems of later engine modules (physics, animation, rendering). Returns an id for
    // RemoveSystem.
    int AddSystem(SystemPhase phase, std::function<void(World&)> system);
    void RemoveSystem(int id);

    Time& GetTime() { return m_time; }
    const Time& GetTime() const { return m_time; }
    Random& GetRandom() { return m_random; }
    MessageHub& Hub() { return m_hub; }
    Scenes& GetScenes() { return m_scenes; }
    Templates& GetTemplates() { return m_templates; }
    ObjectPool& GetPool() { return m_pool; }
    RoutineScheduler& GetRoutines() { return *m_routines; }

    // The world's module of type T (derived from WorldModule), made with T(World&) on first use.
    template <class T>
    T& Module() {
        for (auto& m : m_modules)
            if (auto* t = dynamic_cast<T*>(m.get())) return *t;
        m_modules.push_back(std::make_unique<T>(*this));
        return static_cast<T&>(*m_modules.back());
    }
    // The module if it exists, else nullptr (never makes one).
    template <class T>
    T* FindModule() const {
        for (auto& m : m_modules)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // While one is open, OnCreate / OnEnabled of new components wait; when the outermost
    // closes, each waiting component in creation order gets OnCreate, then OnEnabled when it
    // is active and enabled. Nestable.
    class BuildScope {
    public:
        explicit BuildScope(World& w);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& m_world;
    };
    bool InBuildScope() const { return m_buildDepth > 0; }
    // The world's destructor is running (modules skip hooks to objects that are all going).
    bool IsTearingDown() const { return m_tearingDown; }

    // Deep copy of src's tree placed at pos/rot (world) under parent. Components are copied
    // with their copy constructors; Refs inside are copied as they are. Hooks run as for a
    // build scope. A component class that cannot be copied is left out with an error log line.
    Entity* Clone(const Entity& src, const glm::vec3& pos, const glm::quat& rot, Entity* parent = nullptr);

    // Root entities only (a child marks its root, with a warning).
    void KeepAcrossScenes(Entity* e);
    bool IsPersistent(const Entity& e) const;

    // Engine use: the scenes' Single load.
    void DestroyAllExceptPersistent();
    void DestroyScene(std::string_view scene);

private:
    friend class Entity;
    friend class Component;
    friend class Transform;
    friend class Scenes;
    friend class RoutineScheduler;

    enum HookList { ListFixed = 0, ListFrame = 1, ListAfterFrame = 2 };
    struct System {
        int id;
        SystemPhase phase;
        std::function<void(World&)> fn;
    };
    struct DestroyRequest {
        ObjectId id;
        double due;
        bool entity;
    };

    // Nesting counter of engine loops that hold raw pointers; memory is freed at depth 0.
    struct Guard {
        explicit Guard(World& w) : m_w(w) { ++w.m_dispatchDepth; }
        ~Guard() {
            if (--m_w.m_dispatchDepth == 0) m_w.FlushGraveyard();
        }
        World& m_w;
    };

    void OnComponentAdded(Component* c);
    void Refresh(Component* c);  // bring its live state in line with enabled / active
    void GoLive(Component* c);
    void GoDormant(Component* c);
    void CreateAndEnable(Component* c);
    void KillComponent(Component* c);
    bool ShouldBeLive(const Component* c) const;
    void UpdateActiveTree(Entity* e);  // after Activate / SetParent
    void CollectTree(Entity* e, std::vector<Entity*>& out) const;
    void AddToHookList(Component* c, HookList list);
    void RemoveFromHookList(Component* c, HookList list);
    void RunHookList(HookList list);
    void CompactHookList(HookList list);
    void RunPendingStarts();
    void RunSystems(SystemPhase phase);
    void RunDeferredDestroys();
    void DestroyEntityNow(Entity* e);
    void DestroyComponentNow(Component* c);
    void FlushGraveyard();
    void CloseBuildScope();
    Entity* CloneTree(const Entity& src, Entity* parent);
    std::vector<Entity*>& AcquireScratch();
    void ReleaseScratch();

    Time m_time;
    Random m_random;
    MessageHub m_hub;
    std::unique_ptr<RoutineScheduler> m_routines;
    std::vector<std::unique_ptr<WorldModule>> m_modules;  // released after the entities

    std::vector<Entity*> m_entities;  // creation order; null where one was freed until compacted
    int m_liveEntities = 0;
    std::vector<Component*> m_hookLists[3];
    int m_hookIterating[3] = {0, 0, 0};
    bool m_hookDirty[3] = {false, false, false};
    std::vector<ObjectId> m_pendingStart;
    std::vector<ObjectId> m_pendingCreate;
    std::vector<DestroyRequest> m_destroyRequests;
    std::vector<Entity*> m_deadEntities;
    std::vector<Component*> m_deadComponents;
    std::vector<std::unique_ptr<System>> m_systems;  // stable while one runs
    int m_systemsRunning = 0;
    int m_nextSystemId = 0;
    std::vector<std::unique_ptr<std::vector<Entity*>>> m_scratch;
    size_t m_scratchUsed = 0;
    int m_buildDepth = 0;
    int m_dispatchDepth = 0;
    bool m_stepping = false;
    bool m_tearingDown = false;

    Scenes m_scenes;
    Templates m_templates;
    ObjectPool m_pool;
};

}  // namespace engine
