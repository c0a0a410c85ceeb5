// Colliders: registration with the world's physics, shape settings, world bounds, the Bullet
// shapes they stand for, and the world-space triangles the navigation bake reads.
#include "engine/physics/Collider.h"

#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

// Signs are dropped because radii and half extents need magnitudes; a mirroring scale of (-2, 1,
// 1) counts as (2, 1, 1).
glm::vec3 AbsScale(const Transform& t) { return glm::abs(t.WorldScale()); }

float MaxOf(const glm::vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// An axis outside 0..2 is clamped first, as indexing the vector with it would run past its three
// components.
glm::vec3 UnitAxis(int axis) {
    glm::vec3 a(0.0f);
    a[std::clamp(axis, 0, 2)] = 1.0f;
    return a;
}

// The world-space segment and radius of a capsule.
void CapsuleWorld(const CapsuleShape& c, glm::vec3& p0, glm::vec3& p1, float& r) {
    // The height counts the caps. With direction 1, radius 0.5, height 2 and scale (2, 1, 3), r is
    // 0.5 * 3 = 1.5 and h is max(2, 3) = 3, so half is 0 and the capsule shrinks to a sphere with
    // p0 equal to p1.
    const Transform& t = c.GetTransform();
    const glm::vec3 s = AbsScale(t);
    const int a = std::clamp(c.Direction(), 0, 2);
    // The radius follows the larger scale of the two axes across the capsule, since its
    // cross-section has to stay round under an uneven scale.
    r = c.Radius() * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    // The total height cannot fall below the two caps, which keeps half from going negative and
    // the end points from swapping.
    const float h = std::max(c.Height() * s[a], 2.0f * r);
    const float half = h * 0.5f - r;
    // The direction comes from the rotation alone, while the centre goes through the whole
    // transform; the scale along the axis is already in h.
    const glm::vec3 dir = glm::normalize(t.Rotation() * UnitAxis(a));
    const glm::vec3 wc = t.ToWorld(c.Center());
    p0 = wc - dir * half;
    p1 = wc + dir * half;
}

// Appends a triangle, wound so that its normal points away from `inside`.
void AddOutward(std::vector<glm::vec3>& v, std::vector<int>& idx, int base, int i0, int i1, int i2,
                const glm::vec3& inside) {
    // These references stay good because only idx grows here; appending to v in this function
    // could move its storage.
    const glm::vec3& a = v[static_cast<size_t>(base + i0)];
    const glm::vec3& b = v[static_cast<size_t>(base + i1)];
    const glm::vec3& c = v[static_cast<size_t>(base + i2)];
    // The normal of the order a, b, c is compared with the direction from the inside point to the
    // triangle's centroid. A negative dot product means the triangle faces inwards, and swapping
    // the last two corners turns it over.
    const glm::vec3 n = glm::cross(b - a, c - a);
    const glm::vec3 out = (a + b + c) / 3.0f - inside;
    // A triangle without area gives a dot product of 0 and keeps its order.
    if (glm::dot(n, out) >= 0.0f) {
        idx.insert(idx.end(), {base + i0, base + i1, base + i2});
    } else {
        idx.insert(idx.end(), {base + i0, base + i2, base + i1});
    }
}

// A coarse convex hull from rings of points around an axis: `rings` holds, per ring, the
// offset along the axis, the distance from the axis (0: a pole). `inside(p)` gives a point
// inside the solid near p, for the winding.
template <class Inside>
void AppendRings(std::vector<glm::vec3>& v, std::vector<int>& idx, const glm::vec3& origin, const glm::vec3& axis,
                 const glm::vec3& u, const glm::vec3& w, const float (*rings)[2], int ringCount, Inside inside) {
    // The rings must be listed in order along the axis, as each is joined to the next one.
    // Vertices are appended after those already in v, so several shapes can share one pair of
    // arrays.
    const int slices = 8;
    const int base = static_cast<int>(v.size());
    std::vector<int> first(static_cast<size_t>(ringCount));
    for (int r = 0; r < ringCount; ++r) {
        // Stored relative to base, because AddOutward adds base again to the indices it is given.
        first[static_cast<size_t>(r)] = static_cast<int>(v.size()) - base;
        const glm::vec3 c = origin + axis * rings[r][0];
        // A pole adds one vertex instead of eight, so the next ring's index cannot be worked out
        // as r * slices; that is why the first vertex of each ring is recorded.
        if (rings[r][1] <= 0.0f) {
            v.push_back(c);
            continue;
        }
        for (int s = 0; s < slices; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / slices;
            v.push_back(c + (u * std::cos(phi) + w * std::sin(phi)) * rings[r][1]);
        }
    }
    for (int r = 0; r + 1 < ringCount; ++r) {
        const bool poleA = rings[r][1] <= 0.0f, poleB = rings[r + 1][1] <= 0.0f;
        const int fa = first[static_cast<size_t>(r)], fb = first[static_cast<size_t>(r + 1)];
        for (int s = 0; s < slices; ++s) {
            // The last slice wraps round to close the ring: for s = 7, s1 is 0.
            const int s1 = (s + 1) % slices;
            auto tri = [&](int i0, int i1, int i2) {
                const glm::vec3 centroid =
                    (v[static_cast<size_t>(base + i0)] + v[static_cast<size_t>(base + i1)] + v[static_cast<size_t>(base + i2)]) / 3.0f;
                // The winding is settled here from the inside point, so the corner order passed to
                // tri does not matter.
                AddOutward(v, idx, base, i0, i1, i2, inside(centroid));
            };
            // Two poles in a row span no surface. With a radius of 0 each ring is a pole, so a
            // zero-sized sphere or capsule adds a few vertices and no triangles.
            if (poleA && poleB) break;
            if (poleA) {
                tri(fa, fb + s, fb + s1);
            } else if (poleB) {
                tri(fa + s, fa + s1, fb);
            } else {
                // The four-cornered patch between two full rings is split along the diagonal from
                // fa + s to fb + s1, which both triangles must share to leave no gap.
                tri(fa + s, fa + s1, fb + s1);
                tri(fa + s, fb + s1, fb + s);
            }
        }
    }
}

// Expects a unit axis. The helper changes when the axis is nearly vertical, because the cross
// product of two almost parallel vectors is close to zero and cannot be normalized. For the axis
// (0, 1, 0) the helper is x, giving u = (0, 0, -1) and w = (-1, 0, 0).
void PerpendicularPair(const glm::vec3& axis, glm::vec3& u, glm::vec3& w) {
    const glm::vec3 helper = std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(axis, helper));
    w = glm::cross(axis, u);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Collider

Collider::Collider(ColliderShape shape) : m_shape(shape) {}

// Only the shape kind and the settings are copied. m_state belongs to one collider, which deletes
// it in its destructor, so it must not be shared with the copy.
Collider::Collider(const Collider& o) : Component(o), m_shape(o.m_shape), m_settings(o.m_settings) {}

// Unregistering has to come before the delete, while the registration record still exists.
Collider::~Collider() {
    if (m_state) {
        if (m_state->registered && m_state->impl) m_state->impl->UnregisterCollider(*this);
        delete m_state;
    }
}

void Collider::OnEnabled() { GetWorld().Module<PhysicsWorld>().m_impl->RegisterCollider(*this); }

// Does nothing for a collider that was not registered, so it can be called whatever state the
// collider is in.
void Collider::OnDisabled() {
    if (m_state && m_state->registered && m_state->impl) m_state->impl->UnregisterCollider(*this);
}

void Collider::OnDestroying() {
    if (!m_state) return;
    PhysicsWorld* pw = GetWorld().FindModule<PhysicsWorld>();
    if (!pw) return;
    // A shape kept from an earlier deactivation goes once no compound can hold it.
    if (m_state->keptShape) pw->m_impl->DropKeptShape(*m_state);
    // Its ignored pairs go with it.
    if (m_state->ignoreCount == 0) return;
    auto& set = pw->m_impl->ignores;
    const ObjectId me = Id();
    // Pairs may name this collider on either side, so the whole set is walked. erase() returns the
    // next element, and the iterator advances by itself only when nothing was removed.
    for (auto it = set.begin(); it != set.end();) {
        if (it->a == me || it->b == me)
            it = set.erase(it);
        else
            ++it;
    }
    m_state->ignoreCount = 0;
}

bool Collider::IsInSimulation() const { return m_state && m_state->registered; }

// A trigger change registers the collider anew at once, whereas a changed shape is queued through
// ShapeChanged().
void Collider::SetIsTrigger(bool trigger) {
    if (trigger == m_settings.isTrigger) return;
    m_settings.isTrigger = trigger;
    if (m_state && m_state->registered && m_state->impl) m_state->impl->ReregisterCollider(*this);
}

void Collider::SetCenter(const glm::vec3& c) {
    if (c == m_settings.center) return;
    m_settings.center = c;
    ShapeChanged();
}

// The setters call this after storing a new value. A registered collider is queued for a rebuild,
// so several changes in a row cost one entry; an unregistered one just loses its kept shape.
void Collider::ShapeChanged() {
    // Out of the simulation: a shape kept for the return no longer fits.
    if (m_state && !m_state->registered && m_state->keptShape && m_state->impl) {
        m_state->impl->DropKeptShape(*m_state);
        return;
    }
    // shapeDirty doubles as the mark that the collider is already in dirtyColliders, which keeps
    // it from being listed twice.
    if (!m_state || !m_state->registered || !m_state->impl || m_state->shapeDirty) return;
    m_state->shapeDirty = true;
    m_state->impl->dirtyColliders.push_back(this);
    m_state->impl->dirty = true;
}

Aabb Collider::Bounds() const { return ComputeBounds(); }

// While registered, the answer is the body stored in the state. Otherwise the entity and its
// ancestors are searched upwards and the nearest body enabled in the tree wins; null means there
// is none.
RigidBody* Collider::GetRigidBody() const {
    if (m_state && m_state->registered) return m_state->body;
    for (const Entity* e = &GetEntity(); e; e = e->ParentEntity())
        if (RigidBody* rb = e->Get<RigidBody>())
            if (rb->IsEnabledInTree()) return rb;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Box

BoxShape::BoxShape(const glm::vec3& size, const glm::vec3& center) : Collider(ColliderShape::Box), m_settings{size} {
    // The centre lives in Collider's own settings, not in the shape's member of the same name, so
    // it goes through the setter.
    SetCenter(center);
}

void BoxShape::SetSize(const glm::vec3& s) {
    // Negative sides become 0 before the comparison, so setting -1 on a side that is already 0
    // counts as no change.
    const glm::vec3 v = glm::max(s, glm::vec3(0.0f));
    if (v == m_settings.size) return;
    m_settings.size = v;
    ShapeChanged();
}

Aabb BoxShape::ComputeBounds() const {
    const glm::mat4& m = GetTransform().LocalToWorld();
    const glm::vec3 h = m_settings.size * 0.5f;
    Aabb b;
    // The three low bits of i choose the sign on each axis: i = 5 is the corner (+x, -y, +z).
    // Transforming all eight corners keeps the box right under rotation and uneven scale.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local = Center() + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        const glm::vec3 p = glm::vec3(m * glm::vec4(local, 1.0f));
        // The first corner sets both ends; growing from the default box would wrongly take in the
        // world origin.
        if (i == 0)
            b.min = b.max = p;
        else
            b.Encapsulate(p);
    }
    return b;
}

void BoxShape::AppendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    const glm::mat4& m = GetTransform().LocalToWorld();
    // The 3x3 part leaves out the translation, which must not be added to the half axes x, y and
    // z; only the centre w gets it.
    const glm::mat3 m3(m);
    const glm::vec3 w = glm::vec3(m * glm::vec4(Center(), 1.0f));
    const glm::vec3 x = m3 * glm::vec3(m_settings.size.x * 0.5f, 0, 0);
    const glm::vec3 y = m3 * glm::vec3(0, m_settings.size.y * 0.5f, 0);
    const glm::vec3 z = m3 * glm::vec3(0, 0, m_settings.size.z * 0.5f);
    // A negative determinant means the transform mirrors, which makes cross(u, v) point inwards,
    // so the index order is reversed below.
    const bool mirrored = glm::determinant(m3) < 0.0f;
    // Each face: its outward offset n and two edges u, v with cross(u, v) along n.
    const glm::vec3 faces[6][3] = {{x, y, z}, {-x, z, y}, {y, z, x}, {-y, x, z}, {z, x, y}, {-z, y, x}};
    for (const auto& f : faces) {
        const glm::vec3 c = w + f[0];
        // Each face gets four vertices of its own, 24 for the box, and two triangles that share
        // the diagonal from base to base + 2.
        const int base = static_cast<int>(vertices.size());
        vertices.push_back(c - f[1] - f[2]);
        vertices.push_back(c + f[1] - f[2]);
        vertices.push_back(c + f[1] + f[2]);
        vertices.push_back(c - f[1] + f[2]);
        if (mirrored)
            indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        else
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// ---------------------------------------------------------------------------------------------
// Sphere

SphereShape::SphereShape(float radius, const glm::vec3& center)
    : Collider(ColliderShape::Sphere), m_settings{std::max(0.0f, radius)} {
    SetCenter(center);
}

void SphereShape::SetRadius(float r) {
    r = std::max(0.0f, r);
    if (r == m_settings.radius) return;
    m_settings.radius = r;
    ShapeChanged();
}

glm::vec3 SphereShape::WorldCenter() const { return GetTransform().ToWorld(Center()); }

// The largest axis scale is used so the shape stays a sphere: radius 0.5 under scale (1, 2, 3)
// gives 1.5. BuildColliderShape follows the same rule.
float SphereShape::WorldRadius() const { return m_settings.radius * MaxOf(AbsScale(GetTransform())); }

Aabb SphereShape::ComputeBounds() const {
    const glm::vec3 c = WorldCenter();
    const float r = WorldRadius();
    return Aabb{c - glm::vec3(r), c + glm::vec3(r)};
}

void SphereShape::AppendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    const glm::vec3 c = WorldCenter();
    const float r = WorldRadius();
    const float s45 = std::sqrt(0.5f);
    // Pole, three rings of eight and pole make 26 vertices and 8 + 16 + 16 + 8 = 48 triangles. The
    // vertices lie on the sphere, so the flat faces run slightly inside it.
    const float rings[5][2] = {{r, 0.0f}, {r * s45, r * s45}, {0.0f, r}, {-r * s45, r * s45}, {-r, 0.0f}};
    glm::vec3 u, w;
    const glm::vec3 axis(0, 1, 0);
    PerpendicularPair(axis, u, w);
    AppendRings(vertices, indices, c, axis, u, w, rings, 5, [&](const glm::vec3&) { return c; });
}

// ---------------------------------------------------------------------------------------------
// Capsule

CapsuleShape::CapsuleShape(float radius, float height, int direction, const glm::vec3& center)
    : Collider(ColliderShape::Capsule),
      m_settings{std::max(0.0f, radius), std::max(0.0f, height), std::clamp(direction, 0, 2)} {
    SetCenter(center);
}

void CapsuleShape::SetRadius(float r) {
    r = std::max(0.0f, r);
    if (r == m_settings.radius) return;
    m_settings.radius = r;
    ShapeChanged();
}

void CapsuleShape::SetHeight(float h) {
    h = std::max(0.0f, h);
    if (h == m_settings.height) return;
    m_settings.height = h;
    ShapeChanged();
}

void CapsuleShape::SetDirection(int axis) {
    axis = std::clamp(axis, 0, 2);
    if (axis == m_settings.direction) return;
    m_settings.direction = axis;
    ShapeChanged();
}

Aabb CapsuleShape::ComputeBounds() const {
    glm::vec3 p0, p1;
    float r;
    CapsuleWorld(*this, p0, p1, r);
    // A capsule is its segment widened by r, so the box around the two end points grows by r on
    // each side.
    return Aabb{glm::min(p0, p1) - glm::vec3(r), glm::max(p0, p1) + glm::vec3(r)};
}

void CapsuleShape::AppendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    glm::vec3 p0, p1;
    float r;
    CapsuleWorld(*this, p0, p1, r);
    const glm::vec3 mid = (p0 + p1) * 0.5f;
    const float half = glm::length(p1 - p0) * 0.5f;
    // When the capsule has shrunk to a sphere, p1 - p0 has no usable direction and dividing by its
    // length would give NaN, so the axis is taken from the rotation instead.
    const glm::vec3 axis = half > 1e-6f ? (p1 - p0) / (2.0f * half)
                                        : glm::normalize(GetTransform().Rotation() * UnitAxis(m_settings.direction));
    const float s45 = std::sqrt(0.5f);
    // The two rings at +half and -half bound the straight wall. For a sphere-like capsule they
    // coincide and the triangles between them have no area.
    const float rings[6][2] = {{half + r, 0.0f}, {half + r * s45, r * s45}, {half, r},
                               {-half, r},       {-half - r * s45, r * s45}, {-half - r, 0.0f}};
    glm::vec3 u, w;
    PerpendicularPair(axis, u, w);
    // The inside point is the nearest one on the segment, so the wall is judged straight outwards
    // from the axis and each cap from its own centre.
    AppendRings(vertices, indices, mid, axis, u, w, rings, 6, [&](const glm::vec3& p) {
        const float t = std::clamp(glm::dot(p - mid, axis), -half, half);
        return mid + axis * t;
    });
}

// ---------------------------------------------------------------------------------------------
// Mesh

MeshShape::MeshShape(std::vector<glm::vec3> vertices, std::vector<int> indices, bool convex)
    : Collider(ColliderShape::Mesh) {
    m_settings.convex = convex;
    SetMesh(std::move(vertices), std::move(indices));
}

void MeshShape::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    // An empty index list passes this test. One bad index rejects the mesh as a whole, since it
    // would later be used to read past the end of the vertices.
    bool ok = indices.size() % 3 == 0;
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) ok = false;
    if (!ok) {
        Log::Error("MeshShape on '{}': {} indices for {} vertices do not make whole triangles; mesh dropped",
                   Name(), indices.size(), vertices.size());
        vertices.clear();
        indices.clear();
    }
    m_settings.vertices = std::move(vertices);
    m_settings.indices = std::move(indices);
    // Called without comparing old and new data, so setting an identical mesh also leads to a
    // rebuild.
    ShapeChanged();
}

void MeshShape::SetConvex(bool convex) {
    if (convex == m_settings.convex) return;
    m_settings.convex = convex;
    ShapeChanged();
}

Aabb MeshShape::ComputeBounds() const {
    const glm::mat4& m = GetTransform().LocalToWorld();
    // Without vertices the bounds shrink to a point at the transform's world position; the centre
    // offset is not applied.
    if (m_settings.vertices.empty()) {
        const glm::vec3 p = glm::vec3(m[3]);
        return Aabb{p, p};
    }
    Aabb b;
    for (size_t i = 0; i < m_settings.vertices.size(); ++i) {
        const glm::vec3 p = glm::vec3(m * glm::vec4(Center() + m_settings.vertices[i], 1.0f));
        if (i == 0)
            b.min = b.max = p;
        else
            b.Encapsulate(p);
    }
    return b;
}

void MeshShape::AppendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    const glm::mat4& m = GetTransform().LocalToWorld();
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    const int base = static_cast<int>(vertices.size());
    const std::vector<int>& own = m_settings.indices;
    // Vertices are copied even when no triangle uses them, so each index needs just the shift by
    // base.
    for (const glm::vec3& v : m_settings.vertices) vertices.push_back(glm::vec3(m * glm::vec4(Center() + v, 1.0f)));
    for (size_t i = 0; i + 2 < own.size(); i += 3) {
        // A mirroring transform turns triangles over; swapping two corners restores the side they
        // face.
        if (mirrored)
            indices.insert(indices.end(), {base + own[i], base + own[i + 2], base + own[i + 1]});
        else
            indices.insert(indices.end(), {base + own[i], base + own[i + 1], base + own[i + 2]});
    }
}

// ---------------------------------------------------------------------------------------------
// Bullet shapes

namespace detail {

// Takes the scale from the caller and applies neither the collider's centre nor its rotation, so
// the caller has to place the shape. It is made with new, and a mesh shape also leans on arrays
// kept in st.
btCollisionShape* BuildColliderShape(const Collider& c, ColliderState& st, const glm::vec3& scale, bool hullOnly) {
    const glm::vec3 s = glm::abs(scale);
    btCollisionShape* shape = nullptr;
    st.builtAsHull = false;
    switch (c.Shape()) {
    case ColliderShape::Box: {
        const BoxShape& b = static_cast<const BoxShape&>(c);
        // At least 1 mm per half side, so a flat box keeps some thickness and a margin above 0: a
        // half side of 0.001 gives 0.00025, while 0.16 or more on each axis gives the full 0.04.
        const glm::vec3 half = glm::max(b.Size() * s * 0.5f, glm::vec3(1e-3f));
        btBoxShape* box = new btBoxShape(ToBt(half));
        // Bullet rounds a box by its margin from inside; thin boxes need a thinner one.
        box->setMargin(std::min(0.04f, 0.25f * std::min(half.x, std::min(half.y, half.z))));
        shape = box;
        break;
    }
    case ColliderShape::Sphere: {
        const SphereShape& sp = static_cast<const SphereShape&>(c);
        shape = new btSphereShape(std::max(1e-4f, sp.Radius() * MaxOf(s)));
        break;
    }
    case ColliderShape::Capsule: {
        const CapsuleShape& cap = static_cast<const CapsuleShape&>(c);
        const int a = std::clamp(cap.Direction(), 0, 2);
        // The same radius rule as in CapsuleWorld, so that Bounds() and the Bullet shape agree.
        const float r = std::max(1e-4f, cap.Radius() * std::max(s[(a + 1) % 3], s[(a + 2) % 3]));
        // Bullet wants the length between the cap centres, not the total height: height 2 with
        // radius 0.5 gives 1, and a capsule shorter than its caps gives 0.
        const float cylinder = std::max(0.0f, cap.Height() * s[a] - 2.0f * r);
        if (a == 0)
            shape = new btCapsuleShapeX(r, cylinder);
        else if (a == 1)
            shape = new btCapsuleShape(r, cylinder);
        else
            shape = new btCapsuleShapeZ(r, cylinder);
        break;
    }
    case ColliderShape::Mesh: {
        const MeshShape& m = static_cast<const MeshShape&>(c);
        // A mesh without a whole triangle has no shape, so callers must be ready for null.
        if (m.Vertices().empty() || m.Indices().size() < 3) return nullptr;
        // Bullet's copy, scaled here, so the tree is built once for the scaled mesh.
        st.meshVertices = m.Vertices();
        for (glm::vec3& v : st.meshVertices) v *= s;
        st.meshIndices = m.Indices();
        if (m.Convex() || hullOnly) {
            if (!m.Convex())
                Log::Warn("MeshShape on '{}': a concave mesh under a dynamic body collides as its convex hull",
                          c.Name());
            // Set only when a concave mesh was turned into a hull, not for one that was asked to
            // be convex.
            st.builtAsHull = !m.Convex();
            // The cast relies on btScalar being float and glm::vec3 being three packed floats; the
            // hull shape makes its own copy of the points.
            shape = new btConvexHullShape(reinterpret_cast<const btScalar*>(st.meshVertices.data()),
                                          static_cast<int>(st.meshVertices.size()), sizeof(glm::vec3));
        } else {
            // Bullet keeps pointers into meshVertices and meshIndices here instead of copying
            // them, so neither vector may be resized or freed while the shape lives. The shape
            // does not delete meshArray either; it has to be freed separately, after the shape.
            st.meshArray = new btTriangleIndexVertexArray(
                static_cast<int>(st.meshIndices.size() / 3), st.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(st.meshVertices.size()), reinterpret_cast<btScalar*>(st.meshVertices.data()),
                static_cast<int>(sizeof(glm::vec3)));
            shape = new btBvhTriangleMeshShape(st.meshArray, true, true);
        }
        break;
    }
    }
    // Lets code that gets a shape back from Bullet find its collider. The pointer does not keep
    // the collider alive.
    if (shape) shape->setUserPointer(const_cast<Collider*>(&c));
    return shape;
}

}  // namespace detail

}  // namespace engine
