// The payload of messages by name, of hub messages and of call-by-name argument lists: a small
// variant of none, bool, int, float, string, vector, rotation, entity or component reference,
// or a typed const pointer to a struct the caller owns (valid only during the call).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/Ref.h"

namespace engine {

class Entity;
class Component;

namespace detail {
// One address per type, no RTTI of T needed.
template <class T>
const void* TypeKey() {
    static const char key = 0;
    return &key;
}
}  // namespace detail

class Value {
public:
    enum class Type { None, Bool, Int, Float, String, Vec3, Quat, Entity, Component, Pointer };

    struct Pointer {
        const void* ptr = nullptr;
        const void* type = nullptr;
        bool operator==(const Pointer& o) const { return ptr == o.ptr && type == o.type; }
    };

    Value() = default;
    // Exactly bool: a pointer or a string literal must never turn into a bool.
    template <class B>
        requires std::is_same_v<B, bool>
    Value(B b) : m_v(b) {}
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    Value(I i) : m_v(static_cast<int>(i)) {}
    template <class E>
        requires std::is_enum_v<E>
    Value(E e) : m_v(static_cast<int>(e)) {}
    template <class F>
        requires std::is_floating_point_v<F>
    Value(F f) : m_v(static_cast<float>(f)) {}
    Value(const char* s) : m_v(std::string(s ? s : "")) {}
    Value(std::string_view s) : m_v(std::string(s)) {}
    Value(std::string s) : m_v(std::move(s)) {}
    Value(const glm::vec3& v) : m_v(v) {}
    Value(const glm::quat& q) : m_v(q) {}
    Value(Ref<Entity> e) : m_v(e) {}
    Value(Ref<Component> c) : m_v(c) {}
    Value(Entity* e);  // defined in Value.cpp (Entity is incomplete here)
    // Any component pointer (MyComp*) becomes a component reference.
    template <class C>
        requires(std::is_convertible_v<C*, Component*>)
    Value(C* c) : m_v(Ref<Component>(static_cast<Component*>(c))) {}

    // A pointer to a struct the caller owns; read back with AsPtr<T>().
    template <class T>
    static Value Ptr(const T* p) {
        Value v;
        v.m_v = Pointer{p, detail::TypeKey<T>()};
        return v;
    }

    Type Kind() const { return static_cast<Type>(m_v.index()); }
    bool IsNone() const { return Kind() == Type::None; }

    // Is<bool>, Is<int>, Is<float>, Is<std::string>, Is<glm::vec3>, Is<glm::quat>,
    // Is<Ref<Entity>>, Is<Ref<Component>>; any other T asks "is this a pointer to a T".
    template <class T>
    bool Is() const {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                      std::is_same_v<T, std::string> || std::is_same_v<T, glm::vec3> ||
                      std::is_same_v<T, glm::quat> || std::is_same_v<T, Ref<Entity>> ||
                      std::is_same_v<T, Ref<Component>>)
            return std::holds_alternative<T>(m_v);
        else
            return AsPtr<T>() != nullptr;
    }

    // Checked readers: the fallback comes back when the value holds another kind.
    // AsFloat accepts an int; AsInt does not accept a float.
    bool AsBool(bool fallback = false) const;
    int AsInt(int fallback = 0) const;
    float AsFloat(float fallback = 0.0f) const;
    const std::string& AsString() const;  // empty string on mismatch
    glm::vec3 AsVec3(const glm::vec3& fallback = glm::vec3(0.0f)) const;
    glm::quat AsQuat(const glm::quat& fallback = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) const;
    Ref<Entity> AsEntity() const;        // null on mismatch
    Ref<Component> AsComponent() const;  // null on mismatch

    // The component reference cast to T (nullptr on mismatch, on a dead target or a wrong type).
    template <class T>
    T* AsComponentOf() const {
        const Ref<Component>* r = std::get_if<Ref<Component>>(&m_v);
        if (!r) return nullptr;
        return dynamic_cast<T*>(detail::g_objects.Resolve(r->Id()));
    }

    template <class T>
    const T* AsPtr() const {
        const Pointer* p = std::get_if<Pointer>(&m_v);
        if (!p || p->type != detail::TypeKey<T>()) return nullptr;
        return static_cast<const T*>(p->ptr);
    }

    // For log lines: "none", "true", "3", "1.5", the string itself, "(1.00, 2.00, 3.00)",
    // "(x, y, z, w)" for rotations, a reference's name or "null", "<pointer>".
    std::string ToString() const;
    static const char* KindName(Type t);

    bool operator==(const Value& o) const { return m_v == o.m_v; }

private:
    std::variant<std::monostate, bool, int, float, std::string, glm::vec3, glm::quat, Ref<Entity>, Ref<Component>,
                 Pointer>
        m_v;
};

}  // namespace engine
