// Colliders: the shapes physics sees. A collider belongs to the nearest RigidBody on its entity
// or a parent entity; several colliders under one body form a compound on that body. A collider
// with no body above it is static: it does not move by itself, and moving its Transform
// teleports it (picked up before the next step or query).
//
// A trigger collider pushes nothing; it reports OnTriggerBegin/Stay/End to the components of
// its entity (and of its body's entity) and of the other side, for every collider overlapping
// it, as long as one of the two is not static. Colliders under the same body never touch each
// other. The layer of a collider is its entity's layer.
//
// Shape sizes are local: the Transform's scale applies (a sphere takes the largest axis, a
// capsule's radius the larger of the two axes across it). Setters take effect at the next step
// or query.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Aabb.h"
#include "engine/physics/Contact.h"

namespace engine {

class RigidBody;
class PhysicsWorld;

namespace detail {
struct ColliderState;
struct PhysicsImpl;
}

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    // Read and set through the methods below; a shape's sizes are its own settings.
    struct Settings {
        glm::vec3 center{0.0f};
        bool isTrigger = false;
        bool navigationStatic = false;
        int navigationArea = 0;
        bool operator==(const Settings&) const = default;
    };

    ~Collider() override;

    // The collider's own; each shape class hides this with its sizes (reach these as
    // Collider::GetSettings()).
    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    // Read by the navigation bake: static geometry the navmesh is built from, and its area id.
    bool NavigationStatic() const { return m_settings.navigationStatic; }
    void SetNavigationStatic(bool isStatic) { m_settings.navigationStatic = isStatic; }
    int NavigationArea() const { return m_settings.navigationArea; }
    void SetNavigationArea(int area) { m_settings.navigationArea = area; }

    ColliderShape Shape() const { return m_shape; }

    bool IsTrigger() const { return m_settings.isTrigger; }
    void SetIsTrigger(bool trigger);

    // Offset of the shape in the entity's local space.
    const glm::vec3& Center() const { return m_settings.center; }
    void SetCenter(const glm::vec3& c);

    // World-space box around the shape, from the Transform as it is now.
    Aabb Bounds() const;

    // The body this collider belongs to (on its entity or a parent); null when static.
    RigidBody* GetRigidBody() const;

    // Appends the shape as world-space triangles wound so that cross(v1 - v0, v2 - v0) points
    // out of the solid: boxes as 12 triangles, meshes as their triangles, spheres and capsules
    // as a coarse hull. Indices are offset by the vertices already in `vertices`.
    virtual void AppendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const = 0;

    // Registered with physics (enabled, entity active) right now.
    bool IsInSimulation() const;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroying() override;

protected:
    explicit Collider(ColliderShape shape);
    // A copy (World::Clone) takes the settings, never the physics state.
    Collider(const Collider& o);
    // A shape setting changed: rebuild before the next step or query.
    void ShapeChanged();
    virtual Aabb ComputeBounds() const = 0;

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    friend struct detail::PhysicsImpl;

    ColliderShape m_shape;
    Settings m_settings;
    detail::ColliderState* m_state = nullptr;  // made on first registration, kept until destruction
};

class BoxShape : public Collider {
public:
    BoxShape() : Collider(ColliderShape::Box) {}
    explicit BoxShape(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f));
    BoxShape(const BoxShape&) = default;

    struct Settings {
        glm::vec3 size{1.0f};  // full edge lengths (not half extents)
        bool operator==(const Settings&) const = default;
    };
    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override {
        return Collider::SameSettings(other) && SettingsMatch(*this, other);
    }

    // Full edge lengths (not half extents).
    const glm::vec3& Size() const { return m_settings.size; }
    void SetSize(const glm::vec3& s);

    void AppendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

protected:
    Aabb ComputeBounds() const override;

private:
    Settings m_settings;
};

class SphereShape : public Collider {
public:
    SphereShape() : Collider(ColliderShape::Sphere) {}
    explicit SphereShape(float radius, const glm::vec3& center = glm::vec3(0.0f));
    SphereShape(const SphereShape&) = default;

    struct Settings {
        float radius = 0.5f;
        bool operator==(const Settings&) const = default;
    };
    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override {
        return Collider::SameSettings(other) && SettingsMatch(*this, other);
    }

    float Radius() const { return m_settings.radius; }
    void SetRadius(float r);
    // Centre and radius in world space (scale applied).
    glm::vec3 WorldCenter() const;
    float WorldRadius() const;

    void AppendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

protected:
    Aabb ComputeBounds() const override;

private:
    Settings m_settings;
};

class CapsuleShape : public Collider {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };

    CapsuleShape() : Collider(ColliderShape::Capsule) {}
    CapsuleShape(float radius, float height, int direction = Y, const glm::vec3& center = glm::vec3(0.0f));
    CapsuleShape(const CapsuleShape&) = default;

    struct Settings {
        float radius = 0.5f;
        float height = 2.0f;
        int direction = Y;
        bool operator==(const Settings&) const = default;
    };
    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override {
        return Collider::SameSettings(other) && SettingsMatch(*this, other);
    }

    float Radius() const { return m_settings.radius; }
    void SetRadius(float r);
    // End to end, caps included; never less than twice the radius in effect.
    float Height() const { return m_settings.height; }
    void SetHeight(float h);
    // The local axis the capsule runs along (X, Y or Z).
    int Direction() const { return m_settings.direction; }
    void SetDirection(int axis);

    void AppendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

protected:
    Aabb ComputeBounds() const override;

private:
    Settings m_settings;
};

// A triangle mesh. Non-convex meshes are for static (or kinematic) geometry; under a dynamic
// body a non-convex mesh collides as its convex hull (with a warning). Convex meshes collide as
// their hull anywhere.
class MeshShape : public Collider {
public:
    MeshShape() : Collider(ColliderShape::Mesh) {}
    MeshShape(std::vector<glm::vec3> vertices, std::vector<int> indices, bool convex = false);
    MeshShape(const MeshShape&) = default;

    struct Settings {
        std::vector<glm::vec3> vertices;
        std::vector<int> indices;
        bool convex = false;
        bool operator==(const Settings&) const = default;
    };
    const Settings& GetSettings() const { return m_settings; }
    bool SameSettings(const Component& other) const override {
        return Collider::SameSettings(other) && SettingsMatch(*this, other);
    }

    // Local-space vertices and three indices per triangle. Indices outside the vertex list
    // drop the mesh with an error log line.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    const std::vector<glm::vec3>& Vertices() const { return m_settings.vertices; }
    const std::vector<int>& Indices() const { return m_settings.indices; }
    bool Convex() const { return m_settings.convex; }
    void SetConvex(bool convex);

    void AppendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

protected:
    Aabb ComputeBounds() const override;

private:
    Settings m_settings;
};

}  // namespace engine
