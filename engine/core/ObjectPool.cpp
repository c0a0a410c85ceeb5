// Pooled template copies.
#include "engine/core/ObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Keeps one group per template name, found by linear search, with weak refs to the copies made
// from it. Spawn and Prewarm add copies to a group; Despawn leaves them there. No separate free
// list exists: whether a copy can be reused is read from the entity itself, so one deactivated by
// other code is also up for reuse.
ObjectPool::Group* ObjectPool::FindGroup(std::string_view name) {
    for (Group& g : m_groups)
        if (g.name == name) return &g;
    return nullptr;
}

const ObjectPool::Group* ObjectPool::FindGroup(std::string_view name) const {
    for (const Group& g : m_groups)
        if (g.name == name) return &g;
    return nullptr;
}

// The reference points into m_groups, so a later call that adds a group can leave it dangling.
ObjectPool::Group& ObjectPool::GetGroup(std::string_view name) {
    if (Group* g = FindGroup(name)) return *g;
    m_groups.push_back(Group{std::string(name), {}, 0});
    return m_groups.back();
}

void ObjectPool::Prune(Group& g) const {
    g.items.erase(std::remove_if(g.items.begin(), g.items.end(), [](const Ref<Entity>& r) { return !r.Get(); }),
                  g.items.end());
}

Entity* ObjectPool::Spawn(std::string_view templateName, const glm::vec3& pos, const glm::quat& rot) {
    if (!m_world.GetTemplates().Has(templateName)) {
        Log::Error("Template '{}' is not registered", templateName);
        return nullptr;
    }
    Group& g = GetGroup(templateName);
    Prune(g);
    for (const Ref<Entity>& r : g.items) {
        Entity* e = r.Get();
        // A copy with a pending destroy still resolves through its Ref, so Prune keeps it and it
        // has to be passed over here.
        if (!e || e->IsActive() || e->IsDestroying()) continue;
        // Placed first, so OnEnabled sees where it is.
        if (e->GetTransform().Parent()) e->GetTransform().SetParent(nullptr, true);
        e->GetTransform().SetPositionAndRotation(pos, rot);
        // OnEnabled may call Spawn again and grow g.items, so the loop must not go on after this.
        e->Activate(true);
        return e;
    }
    Entity* e = m_world.GetTemplates().Make(templateName, pos, rot);
    if (!e) return nullptr;
    // The builder may have run something that grew m_groups; look the group up again.
    Group& g2 = GetGroup(templateName);
    g2.items.push_back(Ref<Entity>(e));
    ++g2.created;
    return e;
}

void ObjectPool::Despawn(Entity* e) {
    if (!e || !e->IsAlive()) return;
    if (!IsPooled(*e)) {
        Log::Warn("ObjectPool::Despawn: '{}' was not spawned from the pool; deactivated", e->Name());
        e->Activate(false);
        return;
    }
    // The copy's ref is already in its group, so despawning twice adds no duplicate.
    e->Activate(false);
    if (e->GetTransform().Parent()) e->GetTransform().SetParent(nullptr, true);
}

// Adds n copies on top of those present: with 3 available, n = 5 leaves 8. Zero or a negative n
// makes none.
void ObjectPool::Prewarm(std::string_view templateName, int n) {
    if (!m_world.GetTemplates().Has(templateName)) {
        Log::Error("Template '{}' is not registered", templateName);
        return;
    }
    for (int i = 0; i < n; ++i) {
        Entity* e = nullptr;
        {
            // Deactivated before the scope closes: no hook runs until the first spawn.
            World::BuildScope scope(m_world);
            e = m_world.GetTemplates().Make(templateName, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
            if (e) e->Activate(false);
        }
        if (!e) return;
        // Looked up on each pass, after Make, for the same reason as in Spawn.
        Group& g = GetGroup(templateName);
        g.items.push_back(Ref<Entity>(e));
        ++g.created;
    }
}

bool ObjectPool::IsPooled(const Entity& e) const {
    const ObjectId id = e.Id();
    if (id.IsNull()) return false;
    for (const Group& g : m_groups)
        for (const Ref<Entity>& r : g.items)
            if (r.Id() == id) return true;
    return false;
}

bool ObjectPool::IsSpawned(const Entity& e) const { return IsPooled(e) && e.IsActive(); }

int ObjectPool::SpawnedCount(std::string_view templateName) const {
    const Group* g = FindGroup(templateName);
    if (!g) return 0;
    int n = 0;
    for (const Ref<Entity>& r : g->items)
        if (const Entity* e = r.Get(); e && e->IsActive()) ++n;
    return n;
}

// Leaves out inactive copies awaiting destruction, which TotalCount includes. With 5 copies, 2
// active and 1 inactive but being destroyed, this gives 2.
int ObjectPool::AvailableCount(std::string_view templateName) const {
    const Group* g = FindGroup(templateName);
    if (!g) return 0;
    int n = 0;
    for (const Ref<Entity>& r : g->items)
        if (const Entity* e = r.Get(); e && !e->IsActive() && !e->IsDestroying()) ++n;
    return n;
}

int ObjectPool::TotalCount(std::string_view templateName) const {
    const Group* g = FindGroup(templateName);
    if (!g) return 0;
    int n = 0;
    for (const Ref<Entity>& r : g->items)
        if (r.Get()) ++n;
    return n;
}

// Never goes down: after 4 creations and 1 destroyed copy it is 4, while TotalCount is 3.
int ObjectPool::CreatedCount(std::string_view templateName) const {
    const Group* g = FindGroup(templateName);
    return g ? g->created : 0;
}

}  // namespace engine
