// Entities: activation, lookups, messages by name.
#include "engine/core/Entity.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
// Add<T> sets this just before it calls new T and puts the previous value back afterwards, so a
// constructor that itself adds components does not lose its own entity.
Entity* g_constructingEntity = nullptr;
}

Entity::Entity(World& world, std::string name) : m_world(&world), m_transform(this) { Object::SetName(std::move(name)); }

Entity::~Entity() = default;

void Entity::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warn("Entity '{}': layer {} is outside 0..31, kept {}", Name(), layer, m_layer);
        return;
    }
    m_layer = layer;
}

void Entity::Activate(bool active) {
    if (m_active == active) return;
    m_active = active;
    // On a destroyed entity the flag is still stored, but no hooks are run.
    if (m_dead) return;
    m_world->UpdateActiveTree(this);
}

// The back pointers and the list entry come before OnComponentAdded because hooks may run inside
// it, and they may call GetEntity(), HasHook() or Get<T>() on this component.
void Entity::AttachComponent(Component* c, const ComponentType& type) {
    c->m_entity = this;
    c->m_type = &type;
    m_components.push_back(c);
    m_world->OnComponentAdded(c);
}

void Entity::GetAllComponents(std::vector<Component*>& out) const {
    for (Component* c : m_components)
        if (!c->m_dead) out.push_back(c);
}

int Entity::ComponentCount() const {
    int n = 0;
    for (Component* c : m_components)
        if (!c->m_dead) ++n;
    return n;
}

// The null returned for a root is what ends the upward loops, such as the one in NotifyUpwards.
Entity* Entity::ParentEntity() const { return m_transform.m_parent ? m_transform.m_parent->m_entity : nullptr; }

Entity* Entity::Root() { return m_transform.Root().m_entity; }

Entity* Entity::FindChild(std::string_view name) const {
    for (Transform* ch : m_transform.m_children) {
        Entity* e = ch->m_entity;
        // Skips the dead child's whole subtree; inactive children are still searched.
        if (e->m_dead) continue;
        if (e->Name() == name) return e;
        // With children A and X, where A also has a child X, the search for "X" returns the one
        // under A.
        if (Entity* f = e->FindChild(name)) return f;
    }
    return nullptr;
}

bool Entity::NotifySelf(std::string_view name, const Value& v) {
    if (m_dead || !m_activeInTree) return false;
    bool any = false;
    // Indexed, with the size read again each time, because a receiver may add a component and
    // reallocate the vector.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i];
        if (c->m_dead || !c->m_created || !c->m_enabled) continue;
        const ReceiverTable& table = c->m_type->receivers;
        if (table.Empty()) continue;
        // The return inside the lambda skips one entry only; the entity is tested again there
        // because the outer loop does not do it.
        table.ForEach(name, [&](const ReceiverTable::Entry& e) {
            // A receiver may have destroyed or disabled its own component.
            if (c->m_dead || !c->m_enabled || m_dead || !m_activeInTree) return;
            e.thunk(*c, v, e.member);
            any = true;
        });
    }
    return any;
}

bool Entity::NotifyTree(std::string_view name, const Value& v) {
    if (m_dead || !m_activeInTree) return false;
    bool any = NotifySelf(name, v);
    // |= does not short-circuit, so later children are still notified after one has answered.
    for (size_t i = 0; i < m_transform.m_children.size(); ++i) any |= m_transform.m_children[i]->m_entity->NotifyTree(name, v);
    return any;
}

bool Entity::Notify(std::string_view name, const Value& v, bool requireReceiver) {
    // NotifySelf holds raw pointers while receivers may destroy things, and takes no guard itself,
    // so each public entry point opens one.
    World::Guard guard(*m_world);
    const bool any = NotifySelf(name, v);
    if (!any && requireReceiver) Log::Error("Notify '{}' on '{}': no receiver", name, Name());
    return any;
}

bool Entity::NotifyUpwards(std::string_view name, const Value& v, bool requireReceiver) {
    World::Guard guard(*m_world);
    bool any = false;
    for (Entity* e = this; e; e = e->ParentEntity()) any |= e->NotifySelf(name, v);
    if (!any && requireReceiver) Log::Error("NotifyUpwards '{}' from '{}': no receiver", name, Name());
    return any;
}

bool Entity::NotifyChildren(std::string_view name, const Value& v, bool requireReceiver) {
    World::Guard guard(*m_world);
    const bool any = NotifyTree(name, v);
    if (!any && requireReceiver) Log::Error("NotifyChildren '{}' from '{}': no receiver", name, Name());
    return any;
}

}  // namespace engine
