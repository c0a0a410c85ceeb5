// Template registry and instantiation.
#include "engine/core/Templates.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Stores named builders and runs them on demand to make entity trees. Make finds the builder, runs
// it in a build scope, then parents and places the root it returns; registering a known name swaps
// its builder in place.
void Templates::Register(std::string name, Builder builder) {
    auto fn = std::make_shared<Builder>(std::move(builder));
    for (auto& [n, b] : m_builders)
        if (n == name) {
            b = std::move(fn);
            return;
        }
    m_builders.emplace_back(std::move(name), std::move(fn));
}

bool Templates::Has(std::string_view name) const {
    for (const auto& [n, b] : m_builders)
        if (n == name) return true;
    return false;
}

std::vector<std::string> Templates::Names() const {
    std::vector<std::string> names;
    names.reserve(m_builders.size());
    for (const auto& [n, b] : m_builders) names.push_back(n);
    return names;
}

Entity* Templates::Make(std::string_view name, const glm::vec3& pos, const glm::quat& rot, Entity* parent) {
    std::shared_ptr<Builder> builder;
    for (const auto& [n, b] : m_builders)
        if (n == name) builder = b;
    // An empty function can be registered, and calling it would throw, so it counts as
    // unregistered here.
    if (!builder || !*builder) {
        Log::Error("Template '{}' is not registered", name);
        return nullptr;
    }
    World::BuildScope scope(m_world);
    Entity* root = (*builder)(m_world);
    if (!root) {
        Log::Error("Template '{}' made no entity", name);
        return nullptr;
    }
    // Parenting comes first because the pose below is converted through the parent; false keeps
    // the builder's local scale.
    if (parent) root->GetTransform().SetParent(&parent->GetTransform(), false);
    root->GetTransform().SetPositionAndRotation(pos, rot);
    return root;
}

}  // namespace engine
