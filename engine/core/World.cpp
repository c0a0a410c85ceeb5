// The world: entity and component lifetimes, the frame order, build scopes, clones.
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

namespace {
// Drives the lifetime of entities and components and the order of a frame. A component is added,
// created, made live, started and at last killed; Refresh moves it between live and dormant by
// comparing m_live with ShouldBeLive. Destruction has two stages: the kill functions run hooks,
// release ids and queue the object, and FlushGraveyard frees the memory once m_dispatchDepth is
// back at 0. Hooks can create, toggle or destroy objects, so the loops around them walk by index
// or over a local copy, under a Guard.
bool Alive(ObjectId id) { return detail::g_objects.Resolve(id) != nullptr; }
}  // namespace

// The scheduler, scenes, templates and pool receive *this while the world is still under
// construction, so their constructors must not use members declared after them.
World::World(uint64_t seed)
    : m_random(seed),
      m_routines(std::make_unique<RoutineScheduler>(*this)),
      m_scenes(*this),
      m_templates(*this),
      m_pool(*this) {
    m_hub.AttachClock(&m_time);
    for (auto& l : m_hookLists) l.reserve(256);
    m_entities.reserve(256);
    m_pendingStart.reserve(256);
}

World::~World() {
    // Turns deferred Destroy calls made by hooks into no-ops, since no later frame would serve
    // them. DestroyNow still works.
    m_tearingDown = true;
    {
        // This block ends before the hub, systems and modules are cleared, so the flush at the
        // Guard's end runs component destructors while their modules still exist.
        Guard guard(*this);
        // Roots first, in creation order, so each tree goes down parent first; then anything a
        // hook made meanwhile.
        for (size_t i = 0; i < m_entities.size(); ++i) {
            Entity* e = m_entities[i];
            if (e && !e->m_dead && !e->ParentEntity()) DestroyEntityNow(e);
        }
        for (size_t i = 0; i < m_entities.size(); ++i) {
            Entity* e = m_entities[i];
            if (e && !e->m_dead) DestroyEntityNow(e);
        }
        m_destroyRequests.clear();
    }
    m_hub.Clear();
    // Systems may capture modules; drop them first, then the modules, newest first.
    m_systems.clear();
    while (!m_modules.empty()) m_modules.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Entities and components

Entity* World::CreateEntity(std::string name, Entity* parent) {
    Entity* e = new Entity(*this, std::move(name));
    // FlushGraveyard uses this index to null the entry without a search, so it must match the
    // position in m_entities and is rewritten when the list is compacted.
    e->m_listIndex = static_cast<uint32_t>(m_entities.size());
    m_entities.push_back(e);
    ++m_liveEntities;
    e->m_scene = !m_scenes.BuildingScene().empty() ? m_scenes.BuildingScene() : m_scenes.ActiveScene();
    if (parent) {
        if (&parent->GetWorld() != this || parent->m_dead)
            Log::Error("CreateEntity '{}': the parent '{}' is destroyed or in another world; made a root",
                       e->Name(), parent->Name());
        else {
            e->m_transform.SetParent(&parent->m_transform, false);
            e->m_scene = parent->m_scene;  // a child belongs to its parent's scene
        }
    }
    return e;
}

// A new component is buried without hooks on a dying entity, queued while a build scope is open,
// or created at once on an active entity. On an inactive one nothing happens: m_created stays
// false and UpdateActiveTree creates it on the first activation.
void World::OnComponentAdded(Component* c) {
    Entity* e = c->m_entity;
    if (e->m_dying || e->m_dead) {
        Log::Error("Add<{}> on '{}': the entity is being destroyed", c->m_type->name, e->Name());
        // Not deleted here, because code up the stack still holds the pointer; the graveyard keeps
        // it in memory until the outermost Guard closes.
        c->m_dead = true;
        c->ReleaseId();
        m_deadComponents.push_back(c);
        return;
    }
    if (m_buildDepth > 0) {
        c->m_pendingCreate = true;
        m_pendingCreate.push_back(c->Id());
        return;
    }
    if (e->m_activeInTree) {
        Guard guard(*this);
        CreateAndEnable(c);
    }
}

// m_dying is tested besides m_dead, so a hook that runs while a tree is coming down cannot bring a
// component of that tree back to life.
bool World::ShouldBeLive(const Component* c) const {
    const Entity* e = c->m_entity;
    return !c->m_dead && c->m_created && c->m_enabled && !e->m_dying && !e->m_dead && e->m_activeInTree;
}

void World::CreateAndEnable(Component* c) {
    if (c->m_dead) return;
    if (!c->m_created) {
        const ObjectId id = c->Id();
        // Set before OnCreate, so if the hook toggles activation and UpdateActiveTree reaches this
        // component again, it goes to Refresh and OnCreate does not run twice.
        c->m_created = true;
        if (c->HasHook(HookCreate)) c->OnCreate();
        // OnCreate may have destroyed its own component; the id taken before the hook then no
        // longer resolves.
        if (!Alive(id)) return;
    }
    Refresh(c);
}

void World::Refresh(Component* c) {
    const bool should = ShouldBeLive(c);
    if (should && !c->m_live)
        GoLive(c);
    else if (!should && c->m_live)
        GoDormant(c);
}

// The hook lists are joined before OnEnabled, so a component that disables itself in that hook has
// complete state for GoDormant to undo.
void World::GoLive(Component* c) {
    c->m_live = true;
    const uint32_t hooks = c->m_type->hooks;
    if (hooks & HookFixedStep) AddToHookList(c, ListFixed);
    if (hooks & HookFrame) AddToHookList(c, ListFrame);
    if (hooks & HookAfterFrame) AddToHookList(c, ListAfterFrame);
    if (!c->m_started && !c->m_pendingStart) {
        // A component with frame hooks but no OnStart is queued as well, because RunHookList skips
        // whatever has not started. Without any of these hooks it counts as started at once.
        if (hooks & (HookStart | HookFixedStep | HookFrame | HookAfterFrame)) {
            c->m_pendingStart = true;
            m_pendingStart.push_back(c->Id());
        } else {
            c->m_started = true;
        }
    }
    if (hooks & HookEnabled) c->OnEnabled();
}

// m_live drops first, so a Refresh triggered from OnDisabled sees the new state and does not end
// the component a second time.
void World::GoDormant(Component* c) {
    c->m_live = false;
    for (int l = 0; l < 3; ++l) RemoveFromHookList(c, static_cast<HookList>(l));
    m_routines->StopAll(*c);
    if (c->HasHook(HookDisabled)) c->OnDisabled();
}

// m_hookSlot holds the position in the list, or -1 when absent, which makes a second add a no-op.
// A component removed and added again during a walk returns at the end: with five entries, slot 2
// becomes null and the new slot is 5, beyond the running walk.
void World::AddToHookList(Component* c, HookList list) {
    if (c->m_hookSlot[list] >= 0) return;
    c->m_hookSlot[list] = static_cast<int32_t>(m_hookLists[list].size());
    m_hookLists[list].push_back(c);
}

// The slot is nulled and not erased, because erasing would shift entries under a running walk and
// falsify the slots stored in later components.
void World::RemoveFromHookList(Component* c, HookList list) {
    const int32_t slot = c->m_hookSlot[list];
    if (slot < 0) return;
    m_hookLists[list][static_cast<size_t>(slot)] = nullptr;
    c->m_hookSlot[list] = -1;
    m_hookDirty[list] = true;  // compacted before the next walk
}

// Closes the gaps in place and keeps the order: [A, null, C] becomes [A, C], and C's slot changes
// from 2 to 1. It must not run during a walk of the same list, as entries would move under the
// loop's index.
void World::CompactHookList(HookList list) {
    std::vector<Component*>& v = m_hookLists[list];
    size_t w = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        Component* c = v[i];
        if (!c) continue;
        c->m_hookSlot[list] = static_cast<int32_t>(w);
        v[w++] = c;
    }
    v.resize(w);
    m_hookDirty[list] = false;
}

void World::RunHookList(HookList list) {
    if (m_hookDirty[list] && m_hookIterating[list] == 0) CompactHookList(list);
    std::vector<Component*>& v = m_hookLists[list];
    ++m_hookIterating[list];
    // Components added during the walk land after n and wait for the next frame.
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (!c || !c->m_started) continue;
        switch (list) {
        case ListFixed: c->OnFixedStep(); break;
        case ListFrame: c->OnFrame(); break;
        case ListAfterFrame: c->OnAfterFrame(); break;
        }
    }
    --m_hookIterating[list];
}

// Works from ids, so a component destroyed since it was queued drops out. GoDormant does not clear
// m_started, so enabling a component again brings no second OnStart.
void World::RunPendingStarts() {
    // Grows while it runs when an OnStart enables others; they start in this frame too.
    for (size_t i = 0; i < m_pendingStart.size(); ++i) {
        Object* o = detail::g_objects.Resolve(m_pendingStart[i]);
        if (!o) continue;
        Component* c = static_cast<Component*>(o);
        // Cleared even when the component is dormant now, so that the next GoLive can queue it
        // again.
        c->m_pendingStart = false;
        if (!c->m_live || c->m_started) continue;
        c->m_started = true;
        if (c->HasHook(HookStart)) c->OnStart();
    }
    m_pendingStart.clear();
}

// Appends an entity before its children. Callers depend on this order to compute flags and run
// hooks parent first.
void World::CollectTree(Entity* e, std::vector<Entity*>& out) const {
    out.push_back(e);
    for (size_t i = 0; i < e->m_transform.m_children.size(); ++i) CollectTree(e->m_transform.m_children[i]->m_entity, out);
}

// A stack of reusable buffers. A hook called during one tree walk may destroy or toggle another
// tree, and that nested call takes the next buffer: m_scratch[0] for the outer walk, m_scratch[1]
// for the inner. The vectors sit behind unique_ptr, so references stay valid when m_scratch grows.
// Each acquire needs one release, in reverse order.
std::vector<Entity*>& World::AcquireScratch() {
    if (m_scratchUsed == m_scratch.size()) {
        m_scratch.push_back(std::make_unique<std::vector<Entity*>>());
        m_scratch.back()->reserve(64);
    }
    std::vector<Entity*>& v = *m_scratch[m_scratchUsed++];
    v.clear();
    return v;
}

void World::ReleaseScratch() { --m_scratchUsed; }

void World::UpdateActiveTree(Entity* e) {
    if (e->m_dead) return;
    const Entity* parent = e->ParentEntity();
    const bool active = e->m_active && (!parent || parent->m_activeInTree);
    if (active == e->m_activeInTree) return;  // nothing below changes either
    Guard guard(*this);
    std::vector<Entity*>& tree = AcquireScratch();
    CollectTree(e, tree);
    // The parent's flag is already updated when a child reads it. A child whose own m_active is
    // false stays inactive even when its parent turns active.
    for (Entity* x : tree) {
        const Entity* p = x->ParentEntity();
        x->m_activeInTree = x->m_active && (!p || p->m_activeInTree);
    }
    // Hooks run after every flag is right, so each sees a consistent tree. A hook may change
    // things again; each component is brought in line with the state as it is then.
    for (size_t i = 0; i < tree.size(); ++i) {
        Entity* x = tree[i];
        if (x->m_dead) continue;
        for (size_t k = 0; k < x->m_components.size(); ++k) {
            Component* c = x->m_components[k];
            // A component waiting on a build scope is left to CloseBuildScope; creating it here
            // would run OnCreate before the build is finished.
            if (c->m_dead || c->m_pendingCreate) continue;
            if (!c->m_created) {
                if (x->m_activeInTree) CreateAndEnable(c);
            } else {
                Refresh(c);
            }
        }
    }
    ReleaseScratch();
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::Destroy(Entity* e, float delay) {
    if (!e || e->m_dead || m_tearingDown) return;
    if (&e->GetWorld() != this) {
        Log::Error("Destroy: '{}' belongs to another world", e->Name());
        return;
    }
    e->MarkDestroying();
    // A negative delay counts as 0, so the request is due at the current game time. With a delay
    // of 2 at game time 10, due is 12. A request made between frames waits for the next Step.
    m_destroyRequests.push_back({e->Id(), m_time.GameTimeExact() + std::max(0.0f, delay), true});
}

void World::Destroy(Component* c, float delay) {
    if (!c || c->m_dead || m_tearingDown) return;
    if (&c->GetWorld() != this) {
        Log::Error("Destroy: component of '{}' belongs to another world", c->Name());
        return;
    }
    c->MarkDestroying();
    m_destroyRequests.push_back({c->Id(), m_time.GameTimeExact() + std::max(0.0f, delay), false});
}

void World::DestroyNow(Entity* e) {
    if (!e || e->m_dead) return;
    Guard guard(*this);
    DestroyEntityNow(e);
}

void World::DestroyNow(Component* c) {
    if (!c || c->m_dead) return;
    Guard guard(*this);
    DestroyComponentNow(c);
}

// Runs what is due and moves the rest to the front in the same order, then cuts the list to that
// length.
void World::RunDeferredDestroys() {
    const double now = m_time.GameTimeExact();
    size_t keep = 0;
    // Destroys asked for by OnDisabled / OnDestroying hooks run in this same pass.
    for (size_t i = 0; i < m_destroyRequests.size(); ++i) {
        // Copied, because a hook may append a request and reallocate the vector.
        const DestroyRequest r = m_destroyRequests[i];
        if (now + Time::kTimeEpsilon < r.due) {
            m_destroyRequests[keep++] = r;
            continue;
        }
        Object* o = detail::g_objects.Resolve(r.id);
        // Already destroyed another way, for example together with its parent.
        if (!o) continue;
        if (r.entity)
            DestroyEntityNow(static_cast<Entity*>(o));
        else
            DestroyComponentNow(static_cast<Component*>(o));
    }
    m_destroyRequests.resize(keep);
}

// Takes a component through OnDisabled and OnDestroying into the graveyard. One that was never
// created gets neither hook.
void World::KillComponent(Component* c) {
    if (c->m_dead) return;
    if (c->m_live) GoDormant(c);
    // GoDormant has done this for a live component; this call covers one that was already dormant.
    m_routines->StopAll(*c);
    c->MarkDestroying();
    if (c->m_created && c->HasHook(HookDestroying)) c->OnDestroying();
    // The hook may have destroyed its own component in a nested call. Going on would queue it
    // twice, and it would be deleted twice.
    if (c->m_dead) return;
    if (c->m_live) GoDormant(c);  // re-enabled by its own OnDestroying
    m_routines->StopAll(*c);
    c->m_dead = true;
    c->m_pendingCreate = false;
    // Once the id is released, queued starts, creates and destroy requests for this component
    // resolve to null and fall away.
    c->ReleaseId();
    m_deadComponents.push_back(c);
}

void World::DestroyComponentNow(Component* c) {
    if (c->m_dead) return;
    Guard guard(*this);
    KillComponent(c);
}

void World::DestroyEntityNow(Entity* e) {
    // The m_dying test stops re-entry: a hook that destroys an entity of the tree now coming down
    // returns here, and the outer call finishes the work.
    if (e->m_dead || e->m_dying) return;
    Guard guard(*this);
    std::vector<Entity*>& tree = AcquireScratch();
    CollectTree(e, tree);
    // The whole tree is marked before the first hook runs, so ShouldBeLive is already false for
    // all its components.
    for (Entity* x : tree) {
        x->m_dying = true;
        x->MarkDestroying();
    }
    // OnDisabled everywhere first, then OnDestroying, both parent first.
    for (size_t i = 0; i < tree.size(); ++i)
        for (size_t k = 0; k < tree[i]->m_components.size(); ++k) {
            Component* c = tree[i]->m_components[k];
            if (c->m_live) GoDormant(c);
        }
    for (size_t i = 0; i < tree.size(); ++i)
        for (size_t k = 0; k < tree[i]->m_components.size(); ++k) KillComponent(tree[i]->m_components[k]);
    for (Entity* x : tree) {
        // A hook may have destroyed an ancestor, and that nested call has then buried these
        // entities; the test keeps them from being counted and queued twice.
        if (x->m_dead) continue;
        x->m_dead = true;
        x->ReleaseId();
        --m_liveEntities;
        m_deadEntities.push_back(x);
    }
    // Out of its parent now, so lookups and child counts no longer see it.
    if (Transform* p = e->m_transform.m_parent) {
        // Only the top entity is cut loose here. Links inside the dead tree stay until
        // FlushGraveyard.
        p->RemoveChild(&e->m_transform);
        e->m_transform.m_parent = nullptr;
    }
    ReleaseScratch();
}

void World::FlushGraveyard() {
    if (m_dispatchDepth > 0 || (m_deadComponents.empty() && m_deadEntities.empty())) return;
    ++m_dispatchDepth;  // destructors may destroy more; that waits for the next flush
    std::vector<Component*> comps;
    std::vector<Entity*> ents;
    // Swapped into locals, so destructors that queue more objects do not change the lists being
    // walked.
    comps.swap(m_deadComponents);
    ents.swap(m_deadEntities);
    // Links first, while every object is still in memory.
    for (Entity* e : ents) {
        Transform& t = e->m_transform;
        if (t.m_parent && !t.m_parent->m_entity->m_dead) t.m_parent->RemoveChild(&t);
        t.m_parent = nullptr;
        for (Transform* ch : t.m_children)
            if (!ch->m_entity->m_dead) {
                // Moved under a dying parent by a hook: it stays, as a root.
                ch->m_parent = nullptr;
                ch->MarkDirty();
            }
        m_entities[e->m_listIndex] = nullptr;
    }
    for (Component* c : comps) {
        Entity* e = c->m_entity;
        // Only a surviving entity needs the pointer taken out; a dead one is deleted below along
        // with its list.
        if (e && !e->m_dead) {
            auto it = std::find(e->m_components.begin(), e->m_components.end(), c);
            if (it != e->m_components.end()) e->m_components.erase(it);
        }
    }
    // Components go before entities, so m_entity still points to a valid object during a
    // component's destructor.
    for (Component* c : comps) delete c;
    for (Entity* e : ents) delete e;
    // Keep creation order for lookups.
    size_t w = 0;
    for (size_t i = 0; i < m_entities.size(); ++i) {
        Entity* e = m_entities[i];
        if (!e) continue;
        e->m_listIndex = static_cast<uint32_t>(w);
        m_entities[w++] = e;
    }
    m_entities.resize(w);
    --m_dispatchDepth;
    // Takes what the destructors queued in this round, and repeats until nothing is left.
    if (!m_deadComponents.empty() || !m_deadEntities.empty()) FlushGraveyard();
}

// Testing roots is enough, as children go down with them and the persistent flag sits on the root.
// The size is read again on each turn, so roots created by hooks are reached too.
void World::DestroyAllExceptPersistent() {
    Guard guard(*this);
    for (size_t i = 0; i < m_entities.size(); ++i) {
        Entity* e = m_entities[i];
        if (e && !e->m_dead && !e->ParentEntity() && !e->m_persistent) DestroyEntityNow(e);
    }
}

// Children are tested as well as roots, since an entity of this scene can hang under a root of
// another. Its own children go with it, whatever scene they carry.
void World::DestroyScene(std::string_view scene) {
    Guard guard(*this);
    for (size_t i = 0; i < m_entities.size(); ++i) {
        Entity* e = m_entities[i];
        if (e && !e->m_dead && e->m_scene == scene && !IsPersistent(*e)) DestroyEntityNow(e);
    }
}

// ---------------------------------------------------------------------------------------------
// Lookups

Entity* World::FindTagged(std::string_view tag) const {
    for (Entity* e : m_entities)
        if (e && !e->m_dead && e->m_activeInTree && e->m_tag == tag) return e;
    return nullptr;
}

void World::FindAllTagged(std::string_view tag, std::vector<Entity*>& out) const {
    for (Entity* e : m_entities)
        if (e && !e->m_dead && e->m_activeInTree && e->m_tag == tag) out.push_back(e);
}

Entity* World::Find(std::string_view name) const {
    for (Entity* e : m_entities)
        if (e && !e->m_dead && e->m_activeInTree && e->Name() == name) return e;
    return nullptr;
}

// Gaps left by removals are not counted. Live components still waiting for OnStart are.
int World::LiveHookCount(Hook h) const {
    int list = h == HookFixedStep ? ListFixed : h == HookFrame ? ListFrame : h == HookAfterFrame ? ListAfterFrame : -1;
    if (list < 0) return 0;
    int n = 0;
    for (const Component* c : m_hookLists[list])
        if (c) ++n;
    return n;
}

void World::GetAllEntities(std::vector<Entity*>& out) const {
    for (Entity* e : m_entities)
        if (e && !e->m_dead) out.push_back(e);
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::Step(float realDt) {
    if (m_stepping) {
        Log::Error("World::Step called from inside a frame; ignored");
        return;
    }
    m_stepping = true;
    {
        // Held for the whole frame, so an object destroyed in any phase stays in memory until this
        // block ends. m_stepping is still true during that flush, so a destructor that calls Step
        // is refused too.
        Guard guard(*this);
        m_time.BeginFrame(realDt);
        RunSystems(SystemPhase::FrameStart);
        RunPendingStarts();
        m_hub.Update(m_time.GameTimeExact(), m_time.RealTime());
        const int steps = m_time.FixedStepsThisFrame();
        for (int i = 0; i < steps; ++i) {
            m_time.BeginFixedStep();
            RunHookList(ListFixed);
            RunSystems(SystemPhase::FixedStep);
            m_routines->RunFixedStep();
            m_time.EndFixedStep();
        }
        RunHookList(ListFrame);
        m_routines->RunFrame();
        RunSystems(SystemPhase::Navigation);
        RunSystems(SystemPhase::Animation);
        RunHookList(ListAfterFrame);
        RunSystems(SystemPhase::Render);
        m_routines->RunEndOfFrame();
        RunDeferredDestroys();
        if (m_scenes.HasPendingLoads()) {
            m_scenes.ProcessFrameEnd();
            RunDeferredDestroys();  // what the new scene's builders asked for
        }
        for (int l = 0; l < 3; ++l)
            if (m_hookDirty[l]) CompactHookList(static_cast<HookList>(l));
    }
    m_stepping = false;
}

// Ids start at 1, since 0 marks a system removed during a walk. The unique_ptr keeps a running
// system in place when it adds another and the vector grows.
int World::AddSystem(SystemPhase phase, std::function<void(World&)> system) {
    const int id = ++m_nextSystemId;
    m_systems.push_back(std::make_unique<System>(System{id, phase, std::move(system)}));
    return id;
}

void World::RemoveSystem(int id) {
    for (size_t i = 0; i < m_systems.size(); ++i)
        if (m_systems[i] && m_systems[i]->id == id) {
            // Erasing now would destroy a function that may be running and shift the entries
            // RunSystems is indexing.
            if (m_systemsRunning > 0)
                m_systems[i]->id = 0;  // skipped, erased after the walk
            else
                m_systems.erase(m_systems.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// Walks can nest, and only the outermost one erases removed systems. A system added during a walk
// for the same phase already runs in it, because the size is read again.
void World::RunSystems(SystemPhase phase) {
    ++m_systemsRunning;
    for (size_t i = 0; i < m_systems.size(); ++i) {
        System* s = m_systems[i].get();
        if (s->id != 0 && s->phase == phase && s->fn) s->fn(*this);
    }
    if (--m_systemsRunning == 0)
        m_systems.erase(std::remove_if(m_systems.begin(), m_systems.end(), [](const auto& s) { return s->id == 0; }),
                        m_systems.end());
}

// ---------------------------------------------------------------------------------------------
// Build scopes, clones, persistence

World::BuildScope::BuildScope(World& w) : m_world(w) { ++w.m_buildDepth; }

World::BuildScope::~BuildScope() { m_world.CloseBuildScope(); }

void World::CloseBuildScope() {
    if (--m_buildDepth > 0) return;
    std::vector<ObjectId> pending;
    // Taken out of the member first. Hooks run with the depth at 0, so components they add are
    // created at once, and a scope they open fills a list of its own.
    pending.swap(m_pendingCreate);
    Guard guard(*this);
    for (const ObjectId id : pending) {
        Object* o = detail::g_objects.Resolve(id);
        if (!o) continue;
        Component* c = static_cast<Component*>(o);
        if (!c->m_pendingCreate) continue;
        c->m_pendingCreate = false;
        // On an inactive entity the component stays uncreated; with m_pendingCreate cleared,
        // UpdateActiveTree creates it on activation.
        if (c->m_entity->m_activeInTree) CreateAndEnable(c);
    }
}

// Copies one entity, then its children recursively. It relies on the scope opened by Clone:
// without that, hooks would run on the first components before the rest of the tree exists.
Entity* World::CloneTree(const Entity& src, Entity* parent) {
    Entity* e = CreateEntity(src.Name(), parent);
    e->m_tag = src.m_tag;
    e->m_layer = src.m_layer;
    e->m_transform.SetLocalPositionAndRotation(src.m_transform.m_localPosition, src.m_transform.m_localRotation);
    e->m_transform.SetLocalScale(src.m_transform.m_localScale);
    // Copies the entity's own flag, not its state within the tree, which depends on the new
    // parents.
    e->Activate(src.m_active);
    for (size_t i = 0; i < src.m_components.size(); ++i) {
        const Component* sc = src.m_components[i];
        if (sc->m_dead) continue;
        if (!sc->m_type->copy) {
            Log::Error("Clone '{}': component {} cannot be copied (not copy-constructible); left out", src.Name(),
                       sc->m_type->name);
            continue;
        }
        // Saved and put back, so a clone started while another component is under construction
        // leaves the outer value intact.
        Entity* outer = detail::g_constructingEntity;
        detail::g_constructingEntity = e;
        Component* c = sc->m_type->copy(*sc);
        detail::g_constructingEntity = outer;
        e->AttachComponent(c, *sc->m_type);
    }
    const size_t n = src.m_transform.m_children.size();
    for (size_t i = 0; i < n && i < src.m_transform.m_children.size(); ++i) {
        const Entity& child = *src.m_transform.m_children[i]->m_entity;
        if (!child.m_dead) CloneTree(child, e);
    }
    return e;
}

Entity* World::Clone(const Entity& src, const glm::vec3& pos, const glm::quat& rot, Entity* parent) {
    if (src.m_dead) {
        Log::Error("Clone: the source entity is destroyed");
        return nullptr;
    }
    BuildScope scope(*this);
    // Built as a root and attached afterwards, so a parent inside src's own tree is not copied
    // into itself.
    Entity* root = CloneTree(src, nullptr);
    if (parent) root->m_transform.SetParent(&parent->m_transform, false);
    // Set after attaching, because pos and rot are world values and the local pose depends on the
    // parent. The scale remains src's local scale.
    root->m_transform.SetPositionAndRotation(pos, rot);
    return root;
}

void World::KeepAcrossScenes(Entity* e) {
    if (!e || e->m_dead) return;
    Entity* root = e->Root();
    if (root != e)
        Log::Warn("KeepAcrossScenes: '{}' is not a root object; its root '{}' is kept instead", e->Name(),
                  root->Name());
    // Only the root carries the flag and IsPersistent climbs to it, so an entity attached to this
    // tree later counts as persistent too.
    root->m_persistent = true;
    std::vector<Entity*>& tree = AcquireScratch();
    CollectTree(root, tree);
    for (Entity* x : tree) x->m_scene = Scenes::kPersistentScene;
    ReleaseScratch();
}

bool World::IsPersistent(const Entity& e) const {
    const Entity* r = &e;
    while (const Entity* p = r->ParentEntity()) r = p;
    return r->m_persistent;
}

}  // namespace engine
