// Dispatcher: component base for calls by name ("TakeDamage", "OnHit", ...), the channel
// through which weapons, zombies and pick-ups reach the player and the enemies without
// knowing their classes. There is no reflection, so each class lists its callable operations
// once, one line per method:
//
//     void DeclareDispatch(DispatchTable& t) override {
//         Agent::DeclareDispatch(t);
//         t.Add("OnHit", &ZombieHandler::OnHit);
//     }
//
// The table is built once per concrete class, the first time one is created. A call checks
// the name, the argument count and each argument's kind before calling; any failure, and any
// exception thrown by the operation, is logged as an error and swallowed, so a bad call never
// stops play.
//
// Argument kinds an operation may take (engine::Value holds the caller's values):
//   bool, int, enums (from an int), float or double (also from an int), std::string or
//   std::string_view, glm::vec3, glm::quat, engine::Value (anything),
//   engine::Ref<engine::Entity> / engine::Entity* (transforms, scene objects),
//   engine::Ref<C> / C* for a component class C (the shooter's Dispatcher, rigid bodies),
//   and const S* / const S& for a struct the caller passes with engine::Value::Ptr (the ray
//   hit). Reference and pointer kinds accept none as null; a reference to an object already
//   destroyed arrives as null too.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

class Dispatcher;

namespace dispatch_detail {

template <class T>
std::string TypeName() {
    return engine::detail::DemangledName(typeid(T).name());
}

// How one parameter type is read from a Value: Fits says whether the value can be passed,
// Read converts it (only called after Fits), Name is the text in signatures and errors.
template <class A, class = void>
struct Arg {
    // A struct passed by the caller through Value::Ptr, taken by value or const reference.
    static_assert(std::is_class_v<A>, "Dispatcher: unsupported parameter type");
    static bool Fits(const engine::Value& v) { return v.AsPtr<A>() != nullptr; }
    static const A& Read(const engine::Value& v) { return *v.AsPtr<A>(); }
    static std::string Name() { return TypeName<A>(); }
};

template <>
struct Arg<bool> {
    static bool Fits(const engine::Value& v) { return v.Is<bool>(); }
    static bool Read(const engine::Value& v) { return v.AsBool(); }
    static std::string Name() { return "bool"; }
};
template <>
struct Arg<int> {
    static bool Fits(const engine::Value& v) { return v.Is<int>(); }
    static int Read(const engine::Value& v) { return v.AsInt(); }
    static std::string Name() { return "int"; }
};
template <>
struct Arg<float> {
    static bool Fits(const engine::Value& v) { return v.Is<float>() || v.Is<int>(); }
    static float Read(const engine::Value& v) { return v.AsFloat(); }
    static std::string Name() { return "float"; }
};
template <class E>
struct Arg<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Fits(const engine::Value& v) { return v.Is<int>(); }
    static E Read(const engine::Value& v) { return static_cast<E>(v.AsInt()); }
    static std::string Name() { return TypeName<E>(); }
};
template <>
struct Arg<std::string> {
    static bool Fits(const engine::Value& v) { return v.Is<std::string>(); }
    static const std::string& Read(const engine::Value& v) { return v.AsString(); }
    static std::string Name() { return "string"; }
};
template <>
struct Arg<std::string_view> {
    static bool Fits(const engine::Value& v) { return v.Is<std::string>(); }
    static std::string_view Read(const engine::Value& v) { return v.AsString(); }
    static std::string Name() { return "string"; }
};
template <>
struct Arg<double> {
    static bool Fits(const engine::Value& v) { return v.Is<float>() || v.Is<int>(); }
    static double Read(const engine::Value& v) { return v.AsFloat(); }
    static std::string Name() { return "double"; }
};
template <>
struct Arg<glm::vec3> {
    static bool Fits(const engine::Value& v) { return v.Is<glm::vec3>(); }
    static glm::vec3 Read(const engine::Value& v) { return v.AsVec3(); }
    static std::string Name() { return "vec3"; }
};
template <>
struct Arg<glm::quat> {
    static bool Fits(const engine::Value& v) { return v.Is<glm::quat>(); }
    static glm::quat Read(const engine::Value& v) { return v.AsQuat(); }
    static std::string Name() { return "quat"; }
};
template <>
struct Arg<engine::Value> {
    static bool Fits(const engine::Value&) { return true; }
    static const engine::Value& Read(const engine::Value& v) { return v; }
    static std::string Name() { return "Value"; }
};

// Entities (transforms, scene objects).
template <>
struct Arg<engine::Ref<engine::Entity>> {
    static bool Fits(const engine::Value& v) { return v.IsNone() || v.Is<engine::Ref<engine::Entity>>(); }
    static engine::Ref<engine::Entity> Read(const engine::Value& v) { return v.AsEntity(); }
    static std::string Name() { return "Entity"; }
};

// A component (or an interface a component implements): null when none or destroyed, a
// mismatch when the live target is not a C.
template <class C>
struct ComponentArg {
    static bool Fits(const engine::Value& v) {
        if (v.IsNone()) return true;
        if (!v.Is<engine::Ref<engine::Component>>()) return false;
        engine::Component* target = v.AsComponent().Get();
        return target == nullptr || dynamic_cast<C*>(target) != nullptr;
    }
    static C* Get(const engine::Value& v) { return dynamic_cast<C*>(v.AsComponent().Get()); }
    static std::string Name() { return TypeName<C>(); }
};

template <class T>
struct Arg<engine::Ref<T>, std::enable_if_t<!std::is_same_v<T, engine::Entity>>> {
    static bool Fits(const engine::Value& v) { return ComponentArg<T>::Fits(v); }
    static engine::Ref<T> Read(const engine::Value& v) { return engine::Ref<T>(ComponentArg<T>::Get(v)); }
    static std::string Name() { return ComponentArg<T>::Name(); }
};

template <class P>
struct Arg<P*> {
    using T = std::remove_cv_t<P>;
    static constexpr bool kEntity = std::is_same_v<T, engine::Entity>;
    static constexpr bool kComponent = std::is_base_of_v<engine::Component, T> || std::is_polymorphic_v<T>;
    static_assert(kEntity || kComponent || std::is_const_v<P>,
                  "Dispatcher: a struct passed by pointer must be taken as const S*");

    static bool Fits(const engine::Value& v) {
        if (v.IsNone()) return true;
        if constexpr (kEntity)
            return v.Is<engine::Ref<engine::Entity>>();
        else if constexpr (kComponent)
            return ComponentArg<T>::Fits(v) || v.AsPtr<T>() != nullptr;
        else
            return v.AsPtr<T>() != nullptr;
    }
    static P* Read(const engine::Value& v) {
        if constexpr (kEntity)
            return v.AsEntity().Get();
        else if constexpr (kComponent) {
            if (v.Is<engine::Ref<engine::Component>>()) return ComponentArg<T>::Get(v);
            if constexpr (std::is_const_v<P>) return v.AsPtr<T>();
            return nullptr;
        } else
            return v.AsPtr<T>();
    }
    static std::string Name() { return (kEntity ? std::string("Entity") : TypeName<T>()) + "*"; }
};

template <class A>
using ArgOf = Arg<std::remove_cvref_t<A>>;

template <class R>
std::string ReturnName() {
    if constexpr (std::is_void_v<R>)
        return "void";
    else
        return TypeName<R>();
}

}  // namespace dispatch_detail

// The callable operations of one concrete class, by name.
class DispatchTable {
public:
    struct Operation {
        std::string name;
        std::string text;  // e.g. "void OnFire(int)", for the log
        size_t arity = 0;
        // Checks the arguments and calls; on a mismatch it fills `error` and calls nothing.
        std::function<bool(Dispatcher& self, const std::vector<engine::Value>& args, std::string& error)> invoke;
    };

    template <class C, class R, class... Args>
    void Add(std::string_view name, R (C::*method)(Args...)) {
        AddOperation<C, R, Args...>(name, [method](C& self, auto&&... a) { (self.*method)(std::forward<decltype(a)>(a)...); });
    }
    template <class C, class R, class... Args>
    void Add(std::string_view name, R (C::*method)(Args...) const) {
        AddOperation<C, R, Args...>(name, [method](C& self, auto&&... a) { (self.*method)(std::forward<decltype(a)>(a)...); });
    }

    const Operation* Find(std::string_view name) const {
        for (const Operation& op : m_operations)
            if (op.name == name) return &op;
        return nullptr;
    }
    size_t Size() const { return m_operations.size(); }

private:
    template <class C, class R, class... Args, class Call>
    void AddOperation(std::string_view name, Call call) {
        Operation op;
        op.name = std::string(name);
        op.arity = sizeof...(Args);
        op.text = dispatch_detail::ReturnName<R>() + " " + op.name + "(" + JoinNames<Args...>() + ")";
        op.invoke = [call](Dispatcher& self, const std::vector<engine::Value>& args, std::string& error) {
            return Invoke<C, Args...>(self, call, args, error, std::index_sequence_for<Args...>{});
        };
        // A derived class naming an operation again replaces the base's entry.
        for (Operation& existing : m_operations)
            if (existing.name == op.name) {
                existing = std::move(op);
                return;
            }
        m_operations.push_back(std::move(op));
    }

    template <class... Args>
    static std::string JoinNames() {
        std::string out;
        ((out += (out.empty() ? "" : ", ") + dispatch_detail::ArgOf<Args>::Name()), ...);
        return out;
    }

    template <class C, class... Args, class Call, size_t... I>
    static bool Invoke(Dispatcher& self, const Call& call, const std::vector<engine::Value>& args, std::string& error,
                       std::index_sequence<I...>);

    std::vector<Operation> m_operations;
};

class Dispatcher : public engine::Component {
public:
    // Records this object's class and builds its table when it is the first of its class.
    // Subclasses that override this call it first.
    void OnCreate() override;

    // Lists the operations callable by name; overrides call their base's first.
    virtual void DeclareDispatch(DispatchTable& table);

    // Calls `method` with `parameters`. Returns whether the operation ran to its end; every
    // failure is logged as an error and nothing propagates to the caller.
    bool Dispatch(std::string_view method, const std::vector<engine::Value>& parameters);

    // Finds the entity's Dispatcher and calls it; logs an error when the entity has none.
    static bool DispatchOn(engine::Entity* entity, std::string_view method,
                           const std::vector<engine::Value>& parameters);
    static bool DispatchOn(engine::Ref<engine::Entity> entity, std::string_view method,
                           const std::vector<engine::Value>& parameters) {
        return DispatchOn(entity.Get(), method, parameters);
    }

    // The class recorded at creation ("thisType") and its table (null before creation).
    const std::string& ThisTypeName() const;
    const DispatchTable* ThisType() const { return m_thisType; }

private:
    void RecordType();

    const DispatchTable* m_thisType = nullptr;
    const std::string* m_thisTypeName = nullptr;
};

template <class C, class... Args, class Call, size_t... I>
bool DispatchTable::Invoke(Dispatcher& self, const Call& call, const std::vector<engine::Value>& args,
                           std::string& error, std::index_sequence<I...>) {
    if (args.size() != sizeof...(Args)) {
        error = fmt::format("takes {} argument(s), got {}", sizeof...(Args), args.size());
        return false;
    }
    const std::array<bool, sizeof...(Args)> fits = {dispatch_detail::ArgOf<Args>::Fits(args[I])...};
    for (size_t i = 0; i < fits.size(); ++i) {
        if (fits[i]) continue;
        const std::array<std::string, sizeof...(Args)> names = {dispatch_detail::ArgOf<Args>::Name()...};
        error = fmt::format("argument {} is {} ({}), expected {}", i + 1, engine::Value::KindName(args[i].Kind()),
                            args[i].ToString(), names[i]);
        return false;
    }
    C* target = dynamic_cast<C*>(&self);
    if (!target) {
        error = "the receiver is not a " + dispatch_detail::TypeName<C>();
        return false;
    }
    call(*target, dispatch_detail::ArgOf<Args>::Read(args[I])...);
    return true;
}
