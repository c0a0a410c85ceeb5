// Base of every component: a behaviour attached to an entity. The world calls a component's
// hooks at fixed moments of the frame, but only the hooks its class overrides (Add<T>
// works out the set at compile time). Hooks are public virtuals with empty bodies.
//
// Moments:
//   OnCreate      once, when the component first sits in an entity active in hierarchy
//                 (at Add, at the entity's first activation, or when the outermost
//                 build scope closes)
//   OnEnabled     after OnCreate, and on each re-enable / re-activation
//   OnStart       once, at the start of the first frame in which the component is enabled,
//                 before its first OnFixedStep / OnFrame
//   OnFixedStep   every fixed step (Time::DeltaTime reads the fixed step)
//   OnFrame       every frame
//   OnAfterFrame  every frame after animation
//   OnDisabled    on disable / deactivation, and before destruction when it was enabled
//   OnDestroying  at destruction (only when OnCreate ran)
//   OnTriggerBegin/Stay/End, OnContactBegin   from physics
//   OnRootMotion, OnIKPass                    from animation
//
// Components are made only through Entity::Add<T>(...) (or copies by World::Clone);
// the entity is already known in the constructor, so GetEntity() works there.
//
// Settings: the values a template builder or content data gives a component (as opposed to
// its run-time state) live in one struct per class, `Settings`, with their defaults and an
// ==. A public one is the member `settings`; one behind setters with side effects is a
// private `m_settings` read through GetSettings(). A copy takes it whole, so a field added to
// the struct is never left out of a clone. A class in a hierarchy has its own struct for the
// values it adds; the levels above keep theirs (reached through the base class).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"

namespace engine {

class Entity;
class World;
class Transform;
class Routine;
class Collider;
struct Contact;

class Component : public Object {
public:
    Component();
    // A copy (World::Clone) belongs to the entity being cloned into; only the enabled flag
    // and what the derived class copies come along.
    Component(const Component& o);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    const std::string& Name() const override;
    void SetName(std::string name) override;

    Entity& GetEntity() const { return *m_entity; }
    World& GetWorld() const;
    Transform& GetTransform() const;
    // First component of type T on the same entity (defined in Entity.h).
    template <class T>
    T* Get() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its entity active in hierarchy (and not destroyed).
    bool IsEnabledInTree() const;
    // OnEnabled ran and OnDisabled has not run since: the component receives frame hooks.
    bool IsLive() const { return m_live; }

    Ref<Component> RefThis() { return Ref<Component>(this); }
    // Ref to this as T (null when this is not a T).
    template <class T>
    Ref<T> RefThis() {
        return Ref<T>(dynamic_cast<T*>(this));
    }

    const ComponentType& Type() const { return *m_type; }
    bool HasHook(Hook h) const { return (m_type->hooks & h) != 0; }

    // Timed routines (see Routine.h). A routine runs at once up to its first wait, and stops
    // when this component is disabled, its entity deactivated, or it is destroyed. Starting one
    // while not active and enabled logs a warning and returns a null handle.
    RoutineHandle StartRoutine(Routine r, std::string_view name = {});
    void StopRoutine(std::string_view name);  // every running routine with that name
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;
    bool IsRoutineRunning(RoutineHandle h) const;

    // Whether `other` has the same settings as this at every class level: a class with
    // settings overrides it with SettingsMatch (below), chained to its base's when the base
    // has settings too. True by default (no settings).
    virtual bool SameSettings(const Component& /*other*/) const { return true; }

    // Hooks.
    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void OnStart() {}
    virtual void OnFixedStep() {}
    virtual void OnFrame() {}
    virtual void OnAfterFrame() {}
    virtual void OnDisabled() {}
    virtual void OnDestroying() {}
    virtual void OnTriggerBegin(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerEnd(Collider&) {}
    virtual void OnContactBegin(const Contact&) {}
    virtual void OnRootMotion() {}
    virtual void OnIKPass(int /*layer*/) {}

private:
    friend class Entity;
    friend class World;
    friend class RoutineScheduler;

    Entity* m_entity = nullptr;
    const ComponentType* m_type = nullptr;
    bool m_enabled = true;
    bool m_created = false;        // OnCreate ran
    bool m_pendingCreate = false;  // waiting for a build scope to close
    bool m_live = false;           // enabled state reached (OnEnabled ran)
    bool m_started = false;        // OnStart ran (or was not needed)
    bool m_pendingStart = false;   // queued for OnStart
    bool m_dead = false;           // destroy ran
    // Slots in the world's per-hook lists (fixed step, frame, after frame); -1 when absent.
    int32_t m_hookSlot[3] = {-1, -1, -1};
    std::vector<uint32_t> m_routines;  // routine slots owned by this component
};

// The settings comparison of one class level, for SameSettings overrides:
//     bool SameSettings(const Component& o) const override { return SettingsMatch(*this, o); }
// False when `other` is not a T. T's own struct is compared: its public `settings` member,
// or else what its GetSettings() returns.
template <class T>
bool SettingsMatch(const T& self, const Component& other) {
    const T* o = dynamic_cast<const T*>(&other);
    if (!o) return false;
    if constexpr (requires { { self.settings } -> std::same_as<const typename T::Settings&>; })
        return self.settings == o->settings;
    else
        return self.GetSettings() == o->GetSettings();
}

}  // namespace engine

#include "engine/core/Entity.h"
