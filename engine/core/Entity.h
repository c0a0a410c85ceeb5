// A scene object: name, tag, layer, its own and its hierarchy's active flag, a Transform and
// the components attached to it. Entities are made and destroyed only by their World.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"

namespace engine {

class World;

namespace detail {
// The entity a component under construction belongs to (main thread only).
extern Entity* g_constructingEntity;
}  // namespace detail

class Entity : public Object {
public:
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity() override;

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    World& GetWorld() const { return *m_world; }

    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool HasTag(std::string_view tag) const { return m_tag == tag; }

    // Physics layer 0..31; other values are refused with a warning.
    int Layer() const { return m_layer; }
    void SetLayer(int layer);

    bool IsActive() const { return m_active; }
    bool IsActiveInTree() const { return m_activeInTree; }
    // Runs OnEnabled / OnDisabled (and a first OnCreate) of the affected components, this
    // entity first, then its descendants depth first, components in the order they were added.
    void Activate(bool active);

    // Its destruction is running now or has run (a delayed Destroy still waiting does not
    // count): physics skips hooks to entities that are going away.
    bool IsDying() const { return m_dying || m_dead; }

    // The scene whose builder made this entity ("Persistent" once persistent).
    const std::string& SceneName() const { return m_scene; }

    // Adds a T built from args. Hooks run at once when the entity is active in hierarchy and no
    // build scope is open; otherwise later (see Component.h).
    template <class T, class... A>
    T* Add(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "Add<T>: T must derive from engine::Component");
        const ComponentType& type = ComponentTypeOf<T>();
        Entity* outer = detail::g_constructingEntity;
        detail::g_constructingEntity = this;
        T* c = new T(std::forward<A>(args)...);
        detail::g_constructingEntity = outer;
        AttachComponent(c, type);
        return c;
    }

    // Lookups skip destroyed components; disabled ones count.
    template <class T>
    T* Get() const {
        for (Component* c : m_components)
            if (!c->m_dead)
                if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    void GetAll(std::vector<T*>& out) const {
        for (Component* c : m_components)
            if (!c->m_dead)
                if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    // This entity, then its descendants depth first; inactive entities are skipped unless asked.
    template <class T>
    T* FindInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInTree) return nullptr;
        if (T* t = Get<T>()) return t;
        for (Transform* ch : m_transform.m_children)
            if (T* t = ch->GetEntity().template FindInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInTree) return;
        GetAll<T>(out);
        for (Transform* ch : m_transform.m_children)
            ch->GetEntity().template FindAllInChildren<T>(out, includeInactive);
    }
    // This entity, then its parents.
    template <class T>
    T* FindInParents(bool includeInactive = false) const {
        for (const Entity* e = this; e; e = e->ParentEntity())
            if (includeInactive || e->m_activeInTree)
                if (T* t = e->Get<T>()) return t;
        return nullptr;
    }
    template <class T>
    void FindAllInParents(std::vector<T*>& out, bool includeInactive = false) const {
        for (const Entity* e = this; e; e = e->ParentEntity())
            if (includeInactive || e->m_activeInTree) e->GetAll<T>(out);
    }
    // Every live component, in the order they were added.
    void GetAllComponents(std::vector<Component*>& out) const;
    int ComponentCount() const;

    Entity* ParentEntity() const;
    Entity* Root();
    // First descendant with that name, depth first (children before grandchildren of later
    // children); nullptr when none.
    Entity* FindChild(std::string_view name) const;

    // Messages by name: calls every enabled component of an active entity that declared a
    // receiver under `name` (see Receivers.h). Returns whether any was called; with
    // requireReceiver and none found, logs an error.
    bool Notify(std::string_view name, const Value& v = {}, bool requireReceiver = false);
    // This entity, then each parent up to the root.
    bool NotifyUpwards(std::string_view name, const Value& v = {}, bool requireReceiver = false);
    // This entity, then all descendants depth first.
    bool NotifyChildren(std::string_view name, const Value& v = {}, bool requireReceiver = false);

    Ref<Entity> RefThis() { return Ref<Entity>(this); }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    Entity(World& world, std::string name);

    void AttachComponent(Component* c, const ComponentType& type);
    bool NotifySelf(std::string_view name, const Value& v);
    bool NotifyTree(std::string_view name, const Value& v);

    World* m_world;
    Transform m_transform;
    std::string m_tag = "Untagged";
    std::string m_scene;
    int m_layer = 0;
    bool m_active = true;
    bool m_activeInTree = true;
    bool m_persistent = false;
    bool m_dying = false;  // its destruction is running
    bool m_dead = false;   // destroyed; freed when no engine loop runs
    uint32_t m_listIndex = 0;  // slot in the world's entity list
    std::vector<Component*> m_components;
};

template <class T>
T* Component::Get() const {
    return m_entity->Get<T>();
}

}  // namespace engine
