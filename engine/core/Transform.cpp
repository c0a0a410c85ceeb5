// Local/world placement with cached world matrices.
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Holds each entity's pose relative to its parent and derives world values from it only when
// asked. Setters write local values, converting world input through the parent, and then call
// MarkDirty, which spreads down the subtree. World getters go through UpdateWorld, which brings
// the ancestors up to date before the transform itself. SetParent changes both sides of a
// parent/child link together, and the inverse matrix has a dirty flag of its own.
Transform* Transform::Child(int i) const {
    if (i < 0 || i >= static_cast<int>(m_children.size())) return nullptr;
    return m_children[static_cast<size_t>(i)];
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::RemoveChild(Transform* c) {
    auto it = std::find(m_children.begin(), m_children.end(), c);
    if (it != m_children.end()) m_children.erase(it);
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == m_parent) return;
    if (parent) {
        // A loop in the parent links would keep Root and IsChildOf walking forever.
        if (parent == this || parent->IsChildOf(*this)) {
            Log::Error("Transform::SetParent: '{}' cannot become a child of '{}' (it would make a loop)",
                       m_entity->Name(), parent->m_entity->Name());
            return;
        }
        if (&parent->m_entity->GetWorld() != &m_entity->GetWorld()) {
            Log::Error("Transform::SetParent: '{}' and '{}' live in different worlds", m_entity->Name(),
                       parent->m_entity->Name());
            return;
        }
        if (parent->m_entity->m_dead || m_entity->m_dead) {
            Log::Error("Transform::SetParent: '{}' or its new parent is destroyed", m_entity->Name());
            return;
        }
    }
    // The world pose has to be read before the links change, since the getters compute it through
    // the current parent.
    glm::vec3 worldPos(0.0f), worldScale(1.0f);
    glm::quat worldRot(1.0f, 0.0f, 0.0f, 0.0f);
    if (keepWorldPose) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = WorldScale();
    }
    if (m_parent) m_parent->RemoveChild(this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (keepWorldPose) {
        if (parent) {
            m_localPosition = glm::vec3(parent->WorldToLocal() * glm::vec4(worldPos, 1.0f));
            m_localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
            const glm::vec3 ps = parent->WorldScale();
            // World scale 3 under a parent scale of 2 gives local 1.5. A parent axis near zero
            // cannot be divided by, so the world value is taken as it is.
            for (int i = 0; i < 3; ++i) m_localScale[i] = std::fabs(ps[i]) > 1e-8f ? worldScale[i] / ps[i] : worldScale[i];
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    // Needed even when the local values stay the same, because the world matrix now depends on
    // another parent. It also keeps descendants dirty under a dirty parent.
    MarkDirty();
    m_entity->GetWorld().UpdateActiveTree(m_entity);
}

// Each SetParent call erases the child from m_children, which is what ends the loop. A null parent
// skips all the refusals, and working from the back means no other entries shift.
void Transform::DetachChildren() {
    while (!m_children.empty()) m_children.back()->SetParent(nullptr, true);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    m_localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    m_localRotation = q;
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    m_localScale = s;
    MarkDirty();
}

glm::vec3 Transform::Position() const {
    UpdateWorld();
    return glm::vec3(m_localToWorld[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
    if (m_parent)
        m_localPosition = glm::vec3(m_parent->WorldToLocal() * glm::vec4(p, 1.0f));
    else
        m_localPosition = p;
    MarkDirty();
}

glm::quat Transform::Rotation() const {
    UpdateWorld();
    return m_worldRotation;
}

// World rotation is parent times local, so the local one is the parent's inverse times q;
// normalizing keeps rounding errors from building up.
void Transform::SetRotation(const glm::quat& q) {
    if (m_parent)
        m_localRotation = glm::normalize(glm::inverse(m_parent->Rotation()) * q);
    else
        m_localRotation = q;
    MarkDirty();
}

// The order is free, as neither setter reads this transform's own world pose. The second MarkDirty
// only raises the change count, because the first has already marked the subtree.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::WorldScale() const {
    UpdateWorld();
    return m_worldScale;
}

const glm::mat4& Transform::LocalToWorld() const {
    UpdateWorld();
    return m_localToWorld;
}

const glm::mat4& Transform::WorldToLocal() const {
    UpdateWorld();
    // Tested after UpdateWorld, which sets this flag whenever it rebuilds the matrix.
    if (m_inverseDirty) {
        m_worldToLocal = glm::inverse(m_localToWorld);
        m_inverseDirty = false;
    }
    return m_worldToLocal;
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }

glm::vec3 Transform::ToWorld(const glm::vec3& p) const {
    return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::ToLocal(const glm::vec3& p) const {
    return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::ToWorldDirection(const glm::vec3& d) const { return Rotation() * d; }

glm::vec3 Transform::ToLocalDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

// The 3x3 part drops the translation, so moving the transform does not affect the result.
glm::vec3 Transform::ToWorldVector(const glm::vec3& v) const { return glm::mat3(LocalToWorld()) * v; }

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldTarget - Position();
    const float len = glm::length(dir);
    // Avoids dividing by a length of nearly zero, and leaves the rotation as it was.
    if (len < 1e-6f) return;
    const glm::vec3 f = dir / len;
    glm::vec3 up = worldUp;
    // Looking straight along the up vector: any perpendicular up will do.
    if (std::fabs(glm::dot(f, glm::normalize(up))) > 0.9999f)
        up = std::fabs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    // The left-handed variant turns +Z towards f, matching Forward. Looking straight up with the
    // default up vector, f.z is 0, so +Z has become the up vector here.
    SetRotation(glm::quatLookAtLH(f, up));
}

void Transform::MarkDirty() {
    // Counted before the early return, so changing an already dirty transform still shows in
    // ChangeCount.
    ++s_changes;
    // Descendants of a dirty transform are dirty already.
    if (m_dirty) return;
    m_dirty = true;
    for (Transform* c : m_children) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!m_dirty) return;
    // Points are scaled first, then rotated, then moved: with scale 2, no rotation and position
    // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                      glm::scale(glm::mat4(1.0f), m_localScale);
    if (m_parent) {
        // Must run before the parent's cached fields are read directly below; it returns at once
        // if the parent is clean.
        m_parent->UpdateWorld();
        m_localToWorld = m_parent->m_localToWorld * local;
        m_worldRotation = m_parent->m_worldRotation * m_localRotation;
        m_worldScale = m_parent->m_worldScale * m_localScale;
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
        m_worldScale = m_localScale;
    }
    m_dirty = false;
    // The inverse is only flagged, so a transform whose WorldToLocal is not asked for never pays
    // for the inversion.
    m_inverseDirty = true;
    ++s_rebuilds;
}

}  // namespace engine
