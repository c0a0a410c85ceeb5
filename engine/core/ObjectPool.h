// Reusable copies of templates. Spawn places and activates an inactive copy made earlier from
// the same template (so OnEnabled runs again) or instantiates a new one; Despawn deactivates a
// copy (OnDisabled runs, its routines stop), detaches it from any parent and keeps it. Copies
// are root entities, outside any pool hierarchy; destroyed copies (a Single scene load) are
// forgotten.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class World;
class Entity;

class ObjectPool {
public:
    explicit ObjectPool(World& world) : m_world(world) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // nullptr (with the template's error log) for an unknown template.
    Entity* Spawn(std::string_view templateName, const glm::vec3& pos, const glm::quat& rot);
    // An entity not from the pool is deactivated with a warning.
    void Despawn(Entity* e);
    // Makes n inactive copies ahead of time (their hooks run at their first spawn).
    void Prewarm(std::string_view templateName, int n);

    bool IsPooled(const Entity& e) const;
    bool IsSpawned(const Entity& e) const;  // from the pool and currently out (active)
    // Counts per template (destroyed copies are not counted).
    int SpawnedCount(std::string_view templateName) const;
    int AvailableCount(std::string_view templateName) const;
    int TotalCount(std::string_view templateName) const;
    // How many copies were made by instantiation (not reuse) so far.
    int CreatedCount(std::string_view templateName) const;

private:
    struct Group {
        std::string name;
        std::vector<Ref<Entity>> items;
        int created = 0;
    };
    Group* FindGroup(std::string_view name);
    const Group* FindGroup(std::string_view name) const;
    Group& GetGroup(std::string_view name);
    void Prune(Group& g) const;

    World& m_world;
    std::vector<Group> m_groups;
};

}  // namespace engine
