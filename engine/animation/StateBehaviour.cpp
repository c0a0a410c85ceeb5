// Behaviour settings and the process-wide behaviour registry.
#include "engine/animation/StateBehaviour.h"

namespace engine {
namespace {

// Stores a behaviour's settings as name and value pairs, and keeps a process-wide list of
// factories that make behaviours by name. Both are searched linearly and hold each name once,
// since setting or registering an existing name replaces its content in place. The typed getters
// go through Find and give the caller's fallback when the name is absent.
struct Entry {
    std::string name;
    AnimatorBehaviours::Factory factory;
};

// Built on the first call, so registering from another file's static initialiser does not depend
// on initialisation order.
std::vector<Entry>& Registry() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void BehaviourSettings::Set(std::string name, Value v) {
    for (auto& [n, value] : m_values)
        if (n == name) {
            value = std::move(v);
            return;
        }
    m_values.emplace_back(std::move(name), std::move(v));
}

// The pointer leads into the vector, so a later Set that adds a name can invalidate it.
const Value* BehaviourSettings::Find(std::string_view name) const {
    for (const auto& [n, value] : m_values)
        if (n == name) return &value;
    return nullptr;
}

float BehaviourSettings::GetFloat(std::string_view name, float fallback) const {
    const Value* v = Find(name);
    return v ? v->AsFloat(fallback) : fallback;
}

int BehaviourSettings::GetInt(std::string_view name, int fallback) const {
    const Value* v = Find(name);
    if (!v) return fallback;
    // A stored float is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (v->Is<float>()) return static_cast<int>(v->AsFloat());
    return v->AsInt(fallback);
}

bool BehaviourSettings::GetBool(std::string_view name, bool fallback) const {
    const Value* v = Find(name);
    return v ? v->AsBool(fallback) : fallback;
}

std::string BehaviourSettings::GetString(std::string_view name, std::string fallback) const {
    const Value* v = Find(name);
    return v && v->Is<std::string>() ? v->AsString() : fallback;
}

void AnimatorBehaviours::Register(std::string name, Factory factory) {
    for (Entry& e : Registry())
        if (e.name == name) {
            e.factory = std::move(factory);
            return;
        }
    Registry().push_back({std::move(name), std::move(factory)});
}

void AnimatorBehaviours::Unregister(std::string_view name) {
    auto& r = Registry();
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) {
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

bool AnimatorBehaviours::Has(std::string_view name) {
    // An entry with an empty factory counts as absent, matching Create, which returns null for it.
    for (const Entry& e : Registry())
        if (e.name == name) return static_cast<bool>(e.factory);
    return false;
}

std::unique_ptr<StateBehaviour> AnimatorBehaviours::Create(std::string_view name) {
    for (const Entry& e : Registry())
        if (e.name == name && e.factory) return e.factory();
    return nullptr;
}

}  // namespace engine
