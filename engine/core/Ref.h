// Weak, generational handle to an entity or a component. It reads null once the target has
// been destroyed (its deferred destroy ran, or its world died); that is how code asks "is it
// still there". Copying is free: a Ref is just an ObjectId.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) m_id = AsObject(p)->Id();
    }
    // Ref<Derived> -> Ref<Base>.
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& o) : m_id(o.Id()) {}

    // nullptr once the target is destroyed.
    T* Get() const {
        Object* o = detail::g_objects.Resolve(m_id);
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(o);
        else
            return dynamic_cast<T*>(o);  // an interface the component implements
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    ObjectId Id() const { return m_id; }
    void Reset() { m_id = {}; }

    // Same target (two refs to a destroyed object still compare by id).
    template <class U>
    bool operator==(const Ref<U>& o) const { return m_id == o.Id(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    // Engine use: wrap a raw id.
    static Ref FromId(ObjectId id) {
        Ref r;
        r.m_id = id;
        return r;
    }

private:
    static const Object* AsObject(const T* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return p;
        else
            return dynamic_cast<const Object*>(p);
    }
    ObjectId m_id;
};

// Checked downcast: null when the target is gone or is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    T* p = r.Get();
    if (!p) return {};
    return Ref<U>(dynamic_cast<U*>(p));
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<uint64_t>()((uint64_t(r.Id().generation) << 32) | r.Id().index);
    }
};
