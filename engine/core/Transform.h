// Position, rotation and scale of an entity, local to its parent, with the parent/children
// links of the scene graph. World matrices are cached and rebuilt only when this transform or
// an ancestor changed. GLM, left-handed, Y up, Z forward, metres, radians.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Entity;

class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Entity& GetEntity() const { return *m_entity; }

    // Parenting. With keepWorldPose the world position, rotation and (as far as a
    // non-uniform parent allows) scale are kept; otherwise the local values are kept.
    // A parent that is this transform, one of its descendants or in another world is refused
    // with an error log line.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    Transform* Parent() const { return m_parent; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform* Child(int i) const;
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // Detaches every child (each keeps its world placement).
    void DetachChildren();

    // Local values (relative to the parent).
    const glm::vec3& LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& LocalScale() const { return m_localScale; }
    void SetLocalScale(const glm::vec3& s);
    // Inline, since animators call it for every bone of every pose: a bone is usually still
    // dirty from the last pose (nothing asked for its matrix), and then marking stops at once.
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
        m_localPosition = p;
        m_localRotation = q;
        if (m_dirty)
            ++s_changes;
        else
            MarkDirty();
    }

    // World values.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    // World scale as the product of the local scales (exact without rotated non-uniform scale).
    glm::vec3 WorldScale() const;

    const glm::mat4& LocalToWorld() const;
    const glm::mat4& WorldToLocal() const;

    glm::vec3 Forward() const;  // +Z
    glm::vec3 Right() const;    // +X
    glm::vec3 Up() const;       // +Y

    glm::vec3 ToWorld(const glm::vec3& p) const;
    glm::vec3 ToLocal(const glm::vec3& p) const;
    glm::vec3 ToWorldDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 ToLocalDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 ToWorldVector(const glm::vec3& v) const;     // rotation and scale

    // Turns +Z towards a world point (nothing happens when the point is this position).
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }
    // Rotates by q in local space (q applied after the current local rotation).
    void RotateLocal(const glm::quat& q) { SetLocalRotation(m_localRotation * q); }

    // How many world matrices have been rebuilt in the program; tests check the caching with it.
    static uint64_t RebuildCount() { return s_rebuilds; }
    // How many times any transform in the program was changed; physics compares it to skip
    // looking for moved colliders when nothing moved.
    static uint64_t ChangeCount() { return s_changes; }

private:
    friend class Entity;
    friend class World;
    explicit Transform(Entity* e) : m_entity(e) {}

    void MarkDirty();
    void UpdateWorld() const;
    void RemoveChild(Transform* c);

    Entity* m_entity;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;

    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};

    // Invariant: when a transform is dirty, all of its descendants are dirty too, so marking
    // can stop at the first node that already is.
    mutable bool m_dirty = true;
    mutable bool m_inverseDirty = true;
    mutable glm::mat4 m_localToWorld{1.0f};
    mutable glm::mat4 m_worldToLocal{1.0f};
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 m_worldScale{1.0f};

    static inline uint64_t s_rebuilds = 0;
    static inline uint64_t s_changes = 0;
};

}  // namespace engine
