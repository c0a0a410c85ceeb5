// Singleton<T>: component base for classes that must exist once (the level manager, the game
// UI manager, ...). The first T created becomes `instance`; a later copy destroys its own
// entity at the end of the frame and stays out of the way. The instance is a weak handle, so
// it reads null as soon as its object is destroyed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace VEZID {

template <class T>
class Singleton : public engine::Component {
public:
    // The live instance, or nullptr.
    static T* instance() { return s_instance.Get(); }
    // An instance is set and has not been destroyed.
    static bool instanceExists() { return s_instance.Get() != nullptr; }

    // This object is the instance (false for a duplicate, and after the instance is cleared).
    bool IsInstance() const { return s_instance.Get() == static_cast<const T*>(this); }
    // This object found an instance already there at its creation; its entity is going away.
    bool IsDuplicate() const { return m_duplicate; }

    // Overrides call this first, then do their own work only when IsInstance().
    void OnCreate() override {
        T* existing = s_instance.Get();
        if (existing && existing != static_cast<T*>(this)) {
            m_duplicate = true;
            // Deferred: the entity must not vanish in the middle of its own creation.
            GetWorld().Destroy(&GetEntity());
            return;
        }
        s_instance = engine::Ref<T>(static_cast<T*>(this));
    }

    // Overrides do their own work first, then call this.
    void OnDestroying() override {
        if (s_instance.Id() == Id()) s_instance.Reset();
    }

protected:
    Singleton() = default;
    // A copy (World::Clone) is a new candidate, never the instance by inheritance.
    Singleton(const Singleton& o) : engine::Component(o) {}

private:
    static inline engine::Ref<T> s_instance;
    bool m_duplicate = false;
};

}  // namespace VEZID
