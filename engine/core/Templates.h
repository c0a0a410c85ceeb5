// Named templates: a builder that makes an entity tree with its components and editor-set
// values. Make runs the builder inside a build scope and places the result, so no hook
// runs before the tree is complete and in place.
#pragma once

#include <functional>
#include <memory>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class Entity;

class Templates {
public:
    using Builder = std::function<Entity*(World&)>;

    explicit Templates(World& world) : m_world(world) {}
    Templates(const Templates&) = delete;
    Templates& operator=(const Templates&) = delete;

    // Registering a name again replaces its builder.
    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;
    // Every registered name, in the order of first registration.
    std::vector<std::string> Names() const;
    // The builder's root entity placed at pos/rot (world) under parent; an unknown name (or a
    // builder that returns nothing) logs an error and returns nullptr.
    Entity* Make(std::string_view name, const glm::vec3& pos, const glm::quat& rot, Entity* parent = nullptr);
    Entity* Make(std::string_view name) { return Make(name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)); }

private:
    World& m_world;
    std::vector<std::pair<std::string, std::shared_ptr<Builder>>> m_builders;  // shared: a builder may register more
};

}  // namespace engine
