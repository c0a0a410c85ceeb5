// What the world knows about a component class: which hooks it overrides (worked out at
// compile time, so the world calls only those), how to copy one for World::Clone, and its
// table of message receivers. One instance per class, made the first time Add<T> runs.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Receivers.h"

namespace engine {

class Component;
class Collider;
struct Contact;

enum Hook : uint32_t {
    HookCreate = 1u << 0,
    HookEnabled = 1u << 1,
    HookStart = 1u << 2,
    HookFixedStep = 1u << 3,
    HookFrame = 1u << 4,
    HookAfterFrame = 1u << 5,
    HookDisabled = 1u << 6,
    HookDestroying = 1u << 7,
    HookTriggerBegin = 1u << 8,
    HookTriggerStay = 1u << 9,
    HookTriggerEnd = 1u << 10,
    HookContactBegin = 1u << 11,
    HookRootMotion = 1u << 12,
    HookIKPass = 1u << 13,
};

struct ComponentType {
    std::string name;  // demangled class name, for log lines
    uint32_t hooks = 0;
    // Copy for World::Clone; null when the class is not copy-constructible.
    Component* (*copy)(const Component& src) = nullptr;
    // The class declares SameSettings itself: it has a settings struct of its own (tests of
    // template clones check this against their list of classes without settings).
    bool declaresSettings = false;
    ReceiverTable receivers;
};

namespace detail {

std::string DemangledName(const char* mangled);

// True when T (or a class between T and Component) declares the hook. A hook declared
// non-public cannot be named here; it was declared by T all the same, so it counts.
#define ENGINE_HOOK_BIT(Method, Sig, Bit)                                           \
    if constexpr (requires { &T::Method; }) {                                        \
        if constexpr (!std::is_same_v<decltype(&T::Method), Sig>) mask |= (Bit);     \
    } else {                                                                         \
        mask |= (Bit);                                                               \
    }

template <class T>
constexpr uint32_t ComputeHookMask() {
    using C = Component;
    uint32_t mask = 0;
    ENGINE_HOOK_BIT(OnCreate, void (C::*)(), HookCreate)
    ENGINE_HOOK_BIT(OnEnabled, void (C::*)(), HookEnabled)
    ENGINE_HOOK_BIT(OnStart, void (C::*)(), HookStart)
    ENGINE_HOOK_BIT(OnFixedStep, void (C::*)(), HookFixedStep)
    ENGINE_HOOK_BIT(OnFrame, void (C::*)(), HookFrame)
    ENGINE_HOOK_BIT(OnAfterFrame, void (C::*)(), HookAfterFrame)
    ENGINE_HOOK_BIT(OnDisabled, void (C::*)(), HookDisabled)
    ENGINE_HOOK_BIT(OnDestroying, void (C::*)(), HookDestroying)
    ENGINE_HOOK_BIT(OnTriggerBegin, void (C::*)(Collider&), HookTriggerBegin)
    ENGINE_HOOK_BIT(OnTriggerStay, void (C::*)(Collider&), HookTriggerStay)
    ENGINE_HOOK_BIT(OnTriggerEnd, void (C::*)(Collider&), HookTriggerEnd)
    ENGINE_HOOK_BIT(OnContactBegin, void (C::*)(const Contact&), HookContactBegin)
    ENGINE_HOOK_BIT(OnRootMotion, void (C::*)(), HookRootMotion)
    ENGINE_HOOK_BIT(OnIKPass, void (C::*)(int), HookIKPass)
    return mask;
}
#undef ENGINE_HOOK_BIT

template <class Fn>
struct DeclareArg;
template <class X>
struct DeclareArg<void (*)(Receivers<X>&)> {
    using type = X;
};

// Fills the table from T::DeclareReceivers when T (or a base) has one.
template <class T>
void FillReceivers(ReceiverTable& table) {
    if constexpr (requires { &T::DeclareReceivers; }) {
        using X = typename DeclareArg<decltype(&T::DeclareReceivers)>::type;
        Receivers<X> r(&table);
        T::DeclareReceivers(r);
    }
}

// True when T itself (not a base) declares SameSettings.
template <class T>
constexpr bool DeclaresSettings() {
    if constexpr (requires { &T::SameSettings; })
        return std::is_same_v<decltype(&T::SameSettings), bool (T::*)(const Component&) const>;
    else
        return false;
}

}  // namespace detail

// The per-class record.
template <class T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = detail::DemangledName(typeid(T).name());
        t.hooks = detail::ComputeHookMask<T>();
        if constexpr (std::is_copy_constructible_v<T>)
            t.copy = [](const Component& src) -> Component* { return new T(static_cast<const T&>(src)); };
        detail::FillReceivers<T>(t.receivers);
        t.declaresSettings = detail::DeclaresSettings<T>();
        return t;
    }();
    return type;
}

}  // namespace engine
