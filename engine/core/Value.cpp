// Readers and the log-line form of Value.
#include "engine/core/Value.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"

namespace engine {

// Each reader asks the variant for one alternative and gives back its fallback, an empty string or
// a null reference when another kind is held, so a mismatch never throws. ToString goes the other
// way: it switches on Kind(), which is the variant index cast to Type, and fetches the matching
// alternative. The order of the Type enum must therefore stay the order of the variant's
// alternatives.
Value::Value(Entity* e) : m_v(Ref<Entity>(e)) {}

bool Value::AsBool(bool fallback) const {
    const bool* b = std::get_if<bool>(&m_v);
    return b ? *b : fallback;
}

int Value::AsInt(int fallback) const {
    const int* i = std::get_if<int>(&m_v);
    return i ? *i : fallback;
}

float Value::AsFloat(float fallback) const {
    if (const float* f = std::get_if<float>(&m_v)) return *f;
    // A sender that writes 3 instead of 3.0f has stored an int; it reads back here as 3.0. Ints
    // beyond 2^24 may be rounded.
    if (const int* i = std::get_if<int>(&m_v)) return static_cast<float>(*i);
    return fallback;
}

const std::string& Value::AsString() const {
    // The return type is a reference, so a mismatch needs a string that outlives the call. On a
    // match the reference points into this Value and lasts no longer than its string.
    static const std::string empty;
    const std::string* s = std::get_if<std::string>(&m_v);
    return s ? *s : empty;
}

glm::vec3 Value::AsVec3(const glm::vec3& fallback) const {
    const glm::vec3* v = std::get_if<glm::vec3>(&m_v);
    return v ? *v : fallback;
}

glm::quat Value::AsQuat(const glm::quat& fallback) const {
    const glm::quat* q = std::get_if<glm::quat>(&m_v);
    return q ? *q : fallback;
}

Ref<Entity> Value::AsEntity() const {
    const Ref<Entity>* r = std::get_if<Ref<Entity>>(&m_v);
    return r ? *r : Ref<Entity>();
}

Ref<Component> Value::AsComponent() const {
    const Ref<Component>* r = std::get_if<Ref<Component>>(&m_v);
    return r ? *r : Ref<Component>();
}

std::string Value::ToString() const {
    switch (Kind()) {
    case Type::None: return "none";
    case Type::Bool: return std::get<bool>(m_v) ? "true" : "false";
    case Type::Int: return fmt::format("{}", std::get<int>(m_v));
    case Type::Float: return fmt::format("{}", std::get<float>(m_v));
    case Type::String: return std::get<std::string>(m_v);
    case Type::Vec3: {
        const glm::vec3& v = std::get<glm::vec3>(m_v);
        return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
    }
    case Type::Quat: {
        const glm::quat& q = std::get<glm::quat>(m_v);
        // The order is x, y, z, w although glm's constructor takes w first: the identity
        // glm::quat(1, 0, 0, 0) prints as (0.00, 0.00, 0.00, 1.00).
        return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", q.x, q.y, q.z, q.w);
    }
    case Type::Entity: {
        const Entity* e = std::get<Ref<Entity>>(m_v).Get();
        return e ? e->Name() : "null";
    }
    case Type::Component: {
        const Component* c = std::get<Ref<Component>>(m_v).Get();
        return c ? c->Name() : "null";
    }
    case Type::Pointer: return std::get<Pointer>(m_v).ptr ? "<pointer>" : "null";
    }
    return "none";
}

const char* Value::KindName(Type t) {
    switch (t) {
    case Type::None: return "none";
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
    case Type::Vec3: return "vec3";
    case Type::Quat: return "quat";
    case Type::Entity: return "entity";
    case Type::Component: return "component";
    case Type::Pointer: return "pointer";
    }
    return "none";
}

}  // namespace engine
