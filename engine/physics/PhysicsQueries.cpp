// The casts: rays (nearest and all), sphere casts and sphere overlaps, with layer masks and the
// trigger option. Each first picks up moved Transforms (nothing to do when nothing moved) and
// then runs one Bullet query with a callback that filters per collider and writes straight into
// the result, so a cast allocates nothing.
#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

using detail::PhysObject;
using detail::ToBt;
using detail::ToGlm;

// Answers ray, sphere-cast and overlap queries against one world's Bullet simulation. Each query
// syncs moved Transforms into Bullet, then hands Bullet a callback struct holding a QueryFilter.
// The filter works in two stages: AdmitsObject rejects whole collision objects early, and Resolve
// turns a reported hit into the collider it belongs to or refuses it. The callbacks keep the
// nearest hit or append to the caller's vector, and FillHit builds the final CastHit. The query
// sphere, the query object and the stamp counter are shared by the queries of a world.
struct QueryFilter {
    uint32_t mask;
    QueryTriggers triggers;

    bool AdmitsObject(const btBroadphaseProxy* proxy) const {
        const btCollisionObject* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysObject* o = static_cast<const PhysObject*>(co->getUserPointer());
        if (!o) return false;
        // layerBits joins the layers of all the object's colliders, so passing here means only
        // that some child may match.
        if ((o->layerBits & mask) == 0) return false;
        if (triggers == QueryTriggers::Ignore && o->isTrigger) return false;
        return true;
    }
    // The collider of a hit, or null when it does not count (left, other layer, trigger).
    Collider* Resolve(const btCollisionObject* co, int childIndex) const {
        const PhysObject* o = static_cast<const PhysObject*>(co->getUserPointer());
        if (!o) return nullptr;
        // Outside a compound the reported index may be a triangle number, so it must not be used
        // to pick a collider.
        Collider* c = o->ColliderAt(o->compound ? childIndex : -1);
        if (!c) return nullptr;
        // Checked per collider because a compound can mix layers: with children on layers 1 and 3
        // and a mask of layer 1 alone, the object is admitted but a hit on the second child is
        // refused here.
        if ((LayerBit(c->GetEntity().Layer()) & mask) == 0) return nullptr;
        if (triggers == QueryTriggers::Ignore && c->IsTrigger()) return nullptr;
        return c;
    }
};

// Bullet passes no shape info for a plain convex shape; -1 then stands for "no child".
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

void FillHit(CastHit& h, Collider* c, const glm::vec3& point, const glm::vec3& normal, float distance, int triangle) {
    h.collider = c;
    h.entity = &c->GetEntity();
    h.rigidbody = c->GetRigidBody();
    h.transform = &h.entity->GetTransform();
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.triangleIndex = triangle;
}

// Which triangle of a mesh collider was hit (rays and sweeps report child indices for
// compounds and triangle indices for meshes in the same field).
int TriangleOf(const Collider* c, const btCollisionObject* co, const btCollisionWorld::LocalShapeInfo* info) {
    const PhysObject* o = static_cast<const PhysObject*>(co->getUserPointer());
    // Within a compound the field holds the child index, not a triangle, so no triangle is
    // reported.
    if (!info || !c || c->Shape() != ColliderShape::Mesh || (o && o->compound)) return -1;
    return info->m_triangleIndex;
}

// Keeps the nearest accepted hit. Lowering m_closestHitFraction lets Bullet skip whatever lies
// farther along the ray; returning it unchanged ignores a hit.
struct NearestRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal;
    int triangle = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AdmitsObject(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;  // started inside
        Collider* c = filter.Resolve(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        // The filter runs before the fraction is lowered, so a refused collider does not hide an
        // accepted one behind it.
        if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Bullet may give the normal in the object's own space; the object's rotation brings it
        // into the world.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        triangle = TriangleOf(c, r.m_collisionObject, r.m_localShapeInfo);
        return m_closestHitFraction;
    }
};

// Collects each accepted hit in the order Bullet finds them, which is not by distance. CastRayAll
// sorts and thins the list afterwards.
struct AllRays : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    glm::vec3 from, dir;
    float length;
    std::vector<CastHit>* out;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AdmitsObject(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        Collider* c = filter.Resolve(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The fraction runs from 0 to 1 over the cast, so 0.25 of a 40-unit ray is a hit at
        // distance 10.
        const float d = r.m_hitFraction * length;
        out->emplace_back();
        FillHit(out->back(), c, from + dir * d, ToGlm(n), d, TriangleOf(c, r.m_collisionObject, r.m_localShapeInfo));
        return m_closestHitFraction;  // stays 1: every hit along the ray
    }
};

// The sweep's counterpart of NearestRay. It also stores the touching point, which cannot be worked
// out from the fraction alone because the sphere has a width.
struct NearestSweep : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 point, normal;
    int triangle = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AdmitsObject(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;  // overlapping at the start
        Collider* c = filter.Resolve(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;  // world space for sweeps
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        triangle = TriangleOf(c, r.m_hitCollisionObject, r.m_localShapeInfo);
        return m_closestHitFraction;
    }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* self = nullptr;
    uint32_t stamp = 0;
    std::vector<Collider*>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AdmitsObject(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Contact points can also be reported for shapes slightly apart; only touching or
        // penetrating ones count.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may put the query object on either side, so the other side and its matching index
        // are picked here.
        const bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObject* co = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = filter.Resolve(co, selfFirst ? index1 : index0);
        // One collider can yield many contact points; the stamp lets it into the list once per
        // query.
        if (!c || !detail::PhysicsImpl::FirstInQuery(*c, stamp)) return 0;
        out->push_back(c);
        return 0;
    }
};

// Unit direction and a usable length, or false when the cast cannot go anywhere.
bool PrepareCast(const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& length) {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails as well as a zero direction or a distance
    // of zero or less.
    if (!(len > 1e-8f) || !(maxDistance > 0.0f)) return false;
    // The direction's length has no effect on reach: (0, 0, 5) with a maximum of 10 casts 10 units
    // along (0, 0, 1), not 50.
    dir = direction / len;
    length = std::min(maxDistance, PhysicsWorld::kMaxQueryDistance);
    return true;
}

}  // namespace

std::optional<CastHit> PhysicsWorld::CastRay(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    glm::vec3 dir;
    float length;
    if (!PrepareCast(direction, maxDistance, dir, length)) return std::nullopt;
    detail::PhysicsImpl& p = *m_impl;
    // Must come before the query, or Bullet would test the poses from before the latest Transform
    // changes.
    p.SyncIfNeeded();
    NearestRay cb;
    cb.filter = {layerMask, triggers};
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    p.dynamics.rayTest(from, to, cb);
    if (!cb.collider) return std::nullopt;
    CastHit h;
    const float d = cb.m_closestHitFraction * length;
    FillHit(h, cb.collider, origin + dir * d, glm::normalize(ToGlm(cb.normal)), d, cb.triangle);
    return h;
}

int PhysicsWorld::CastRayAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             uint32_t layerMask, QueryTriggers triggers, std::vector<CastHit>& out) {
    // Emptied before the checks, so a cast that cannot run leaves no old hits behind.
    out.clear();
    glm::vec3 dir;
    float length;
    if (!PrepareCast(direction, maxDistance, dir, length)) return 0;
    detail::PhysicsImpl& p = *m_impl;
    p.SyncIfNeeded();
    AllRays cb;
    cb.filter = {layerMask, triggers};
    cb.from = origin;
    cb.dir = dir;
    cb.length = length;
    cb.out = &out;
    p.dynamics.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
    // Sorting comes first because the pass below keeps the first hit it sees of each collider.
    // Hits on mesh M at 2, box B at 3 and M again at 6 leave M at 2 and B at 3, and the result is
    // 2.
    std::sort(out.begin(), out.end(), [](const CastHit& a, const CastHit& b) { return a.distance < b.distance; });
    // One hit per collider (a mesh can be crossed more than once): keep the nearest.
    const uint32_t stamp = ++p.queryStamp;
    size_t w = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (!detail::PhysicsImpl::FirstInQuery(*out[i].collider, stamp)) continue;
        out[i].normal = glm::normalize(out[i].normal);
        // Compacts in place: w never passes i, so no unread hit is overwritten.
        out[w++] = out[i];
    }
    out.resize(w);
    return static_cast<int>(w);
}

std::optional<CastHit> PhysicsWorld::CastSphere(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                   float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    // A zero, negative or NaN radius becomes a plain ray.
    if (!(radius > 0.0f)) return CastRay(origin, direction, maxDistance, layerMask, triggers);
    glm::vec3 dir;
    float length;
    if (!PrepareCast(direction, maxDistance, dir, length)) return std::nullopt;
    detail::PhysicsImpl& p = *m_impl;
    p.SyncIfNeeded();
    // The sphere is shared with Overlap, so each query sets its radius before use.
    p.querySphere.setUnscaledRadius(radius);
    NearestSweep cb;
    cb.filter = {layerMask, triggers};
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    p.dynamics.convexSweepTest(&p.querySphere, from, to, cb, 0.0f);
    if (!cb.collider) return std::nullopt;
    CastHit h;
    // The distance is how far the sphere's centre travelled, not how far away the touching point
    // is: a sphere of radius 1 sent straight at a wall 10 away reports about 9.
    FillHit(h, cb.collider, ToGlm(cb.point), glm::normalize(ToGlm(cb.normal)), cb.m_closestHitFraction * length,
            cb.triangle);
    return h;
}

int PhysicsWorld::Overlap(const glm::vec3& center, float radius, uint32_t layerMask, QueryTriggers triggers,
                                std::vector<Collider*>& out) {
    out.clear();
    if (!(radius > 0.0f)) return 0;
    detail::PhysicsImpl& p = *m_impl;
    p.SyncIfNeeded();
    p.querySphere.setUnscaledRadius(radius);
    p.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps cb;
    cb.filter = {layerMask, triggers};
    cb.self = &p.queryObject;
    // A fresh stamp per query makes marks left on colliders by earlier queries count as unseen,
    // with nothing to reset.
    cb.stamp = ++p.queryStamp;
    cb.out = &out;
    p.dynamics.contactTest(&p.queryObject, cb);
    return static_cast<int>(out.size());
}

}  // namespace engine
