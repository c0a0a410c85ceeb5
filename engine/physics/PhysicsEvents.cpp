// The step's contacts and triggers: touching collider pairs read from Bullet's manifolds,
// compared with the last step's (begin / stay / end), and handed to the components.
//
// Pairs are kept sorted by key (the two colliders' registration serials), so the comparison is
// one merge and the order of the hooks is fixed. Every hook is delivered from a snapshot of the
// step's events; before each call the pair is checked again, because any hook may disable or
// destroy colliders (which ends their pairs at once, see UnregisterCollider).
#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine::detail {

namespace {

// Turns Bullet's contact manifolds into begin, stay and end hooks on components. CollectPairs
// gathers the touching collider pairs, merges them with the previous step's records and queues
// events; Deliver then walks that queue and DeliverSide calls the components. Events refer to
// records by index in `pairs` and to contact data by index in `contacts`, so CollectPairs must
// have finished, with its final swap done, before Deliver runs. A record's state (Live, Ending,
// Dead) and its begun flags are what keep hooks consistent when one of them ends a pair midway.
bool IsDynamic(const PhysObject& o) { return o.body && !o.body->IsKinematic(); }

// The first argument fills the high half, so callers pass the lower serial first and a pair has
// one key whichever way Bullet reports it. Serials 7 and 3 give (3 << 32) | 7, which sorts before
// any pair whose lower serial is 4.
uint64_t PairKey(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }

}  // namespace

// Velocity of the body a collider belongs to, as it met the other: dynamic bodies before the
// step, kinematic ones over the step.
glm::vec3 PhysicsImpl::BodyVelocity(const Collider& c) {
    const ColliderState* st = c.m_state;
    // A collider without a body, or whose body is not in the simulation, counts as standing still.
    if (!st || !st->body || !st->body->m_state || !st->body->m_state->rb) return glm::vec3(0.0f);
    const RigidBody& b = *st->body;
    if (b.m_settings.isKinematic) return ToGlm(b.m_state->rb->getLinearVelocity());
    // The solver has already changed the Bullet velocity by the time contacts are read, so the
    // value saved before the step is used.
    return b.m_state->preVelocity;
}

void PhysicsImpl::CollectPairs() {
    candidates.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        // Bullet keeps a manifold while the bounds overlap, even when the shapes do not touch.
        if (np == 0) continue;
        const PhysObject* oa = static_cast<const PhysObject*>(m->getBody0()->getUserPointer());
        const PhysObject* ob = static_cast<const PhysObject*>(m->getBody1()->getUserPointer());
        if (!oa || !ob || oa->noContacts || ob->noContacts) continue;
        const bool multi = oa->compound || ob->compound;
        const Collider* lastA = nullptr;
        const Collider* lastB = nullptr;
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            Collider* ca = oa->ColliderAt(oa->compound ? pt.m_index0 : -1);
            Collider* cb = ob->ColliderAt(ob->compound ? pt.m_index1 : -1);
            // Skips a run of points on the same pair. Repeats that are not next to each other
            // still get through and are removed by the unique pass below.
            if (!ca || !cb || (ca == lastA && cb == lastB)) continue;
            const bool trigger = ca->m_settings.isTrigger || cb->m_settings.isTrigger;
            // A trigger counts only real overlap; Bullet also keeps points a little apart.
            if (trigger && pt.getDistance() >= 0.0f) continue;
            // Two solid colliders with no dynamic body between them report no contact; a trigger
            // pair is reported even so.
            if (!trigger && !IsDynamic(*oa) && !IsDynamic(*ob)) continue;
            if (!CollidersInteract(*ca, *cb)) continue;
            lastA = ca;
            lastB = cb;
            const uint32_t sa = ca->m_state->serial, sb = cb->m_state->serial;
            if (sa < sb)
                candidates.push_back({PairKey(sa, sb), ca, cb, trigger, m});
            else
                candidates.push_back({PairKey(sb, sa), cb, ca, trigger, m});
            // Without a compound on either side, all points of the manifold belong to this one
            // pair. Points refused above do not get here, so a later point can still admit the
            // pair.
            if (!multi) break;
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const PairCandidate& x, const PairCandidate& y) { return x.key < y.key; });
    // Several manifolds or points can give the same key. One candidate stays, and FillContact
    // reads only that candidate's manifold.
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const PairCandidate& x, const PairCandidate& y) { return x.key == y.key; }),
                     candidates.end());

    nextPairs.clear();
    events.clear();
    contacts.clear();
    size_t i = 0, j = 0;
    // Both lists are sorted by key, so one pass sorts pairs into gone, new and kept. With old keys
    // {3, 5} and candidates {5, 8}: 3 has ended, 5 stays, 8 begins. The output comes out sorted
    // too, as the next step's merge needs.
    while (i < pairs.size() || j < candidates.size()) {
        const PairRecord* old = i < pairs.size() ? &pairs[i] : nullptr;
        // If the colliders of a skipped record still touch, their candidate finds no old record
        // and begins as a new pair.
        if (old && old->state != PairRecord::Live) {
            ++i;  // ended by a hook or a collider leaving; already told
            continue;
        }
        const PairCandidate* cand = j < candidates.size() ? &candidates[j] : nullptr;
        // The index the next pushed record will have, valid in `pairs` after the swap at the end.
        const uint32_t at = static_cast<uint32_t>(nextPairs.size());
        if (cand && (!old || cand->key < old->key)) {
            PairRecord r;
            r.key = cand->key;
            r.a = cand->a;
            r.b = cand->b;
            r.trigger = cand->trigger;
            nextPairs.push_back(r);
            if (cand->trigger) {
                events.push_back({PairEvent::Begin, at, -1});
            } else {
                contacts.emplace_back();
                FillContact(*cand, contacts.back());
                // Stored as an index because `contacts` may reallocate as it grows.
                events.push_back({PairEvent::ContactBegin, at, static_cast<int>(contacts.size() - 1)});
            }
            ++j;
        } else if (old && (!cand || old->key < cand->key)) {
            // Only triggers have an end hook. A solid pair that parts is dropped without an event.
            if (old->trigger) {
                PairRecord r = *old;
                r.state = PairRecord::Ending;
                nextPairs.push_back(r);
                events.push_back({PairEvent::End, at, -1});
            }
            ++i;
        } else {
            // Copying the old record carries its begun flags over. Serials are never reused, so an
            // equal key means the same two colliders.
            nextPairs.push_back(*old);
            if (old->trigger) events.push_back({PairEvent::Stay, at, -1});
            ++i;
            ++j;
        }
    }
    pairs.swap(nextPairs);
}

void PhysicsImpl::FillContact(const PairCandidate& c, ContactData& out) const {
    const btPersistentManifold* m = c.manifold;
    const PhysObject* o0 = static_cast<const PhysObject*>(m->getBody0()->getUserPointer());
    const PhysObject* o1 = static_cast<const PhysObject*>(m->getBody1()->getUserPointer());
    out.count = 0;
    // A compound's manifold can hold points of other collider pairs; those are skipped and do not
    // use up the kMaxPoints places.
    for (int p = 0; p < m->getNumContacts() && out.count < Contact::kMaxPoints; ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        const Collider* c0 = o0->ColliderAt(o0->compound ? pt.m_index0 : -1);
        const Collider* c1 = o1->ColliderAt(o1->compound ? pt.m_index1 : -1);
        float sign;
        if (c0 == c.a && c1 == c.b)
            sign = 1.0f;  // Bullet's normal points from body 1 to body 0: towards a
        else if (c0 == c.b && c1 == c.a)
            sign = -1.0f;
        else
            continue;
        ContactPoint& cp = out.points[out.count++];
        // Halfway between the two surfaces, which differ when the shapes penetrate or are slightly
        // apart.
        cp.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        cp.normal = ToGlm(pt.m_normalWorldOnB) * sign;
        cp.separation = pt.getDistance();
    }
    out.relativeVelocity = BodyVelocity(*c.a) - BodyVelocity(*c.b);
}

void PhysicsImpl::Deliver() {
    if (events.empty()) return;
    Time::FixedScope scope(world.GetTime());
    for (size_t k = 0; k < events.size(); ++k) {
        const PairEvent ev = events[k];
        // Hooks never add or remove records (only change their state), so the index holds.
        PairRecord& r = pairs[ev.pair];
        switch (ev.type) {
        case PairEvent::Begin:
            if (r.state != PairRecord::Live) break;
            // Set before the call, so that if the hook itself ends the pair, the record already
            // shows that a was told.
            r.begunA = true;
            DeliverSide(HookTriggerBegin, *r.a, nullptr, *r.b, static_cast<int>(ev.pair), nullptr);
            // When a's hook ended the pair, b never hears of it: begunB stays false and b is owed
            // no end.
            if (pairs[ev.pair].state != PairRecord::Live) break;
            pairs[ev.pair].begunB = true;
            DeliverSide(HookTriggerBegin, *r.b, nullptr, *r.a, static_cast<int>(ev.pair), nullptr);
            break;
        case PairEvent::Stay:
            if (r.state == PairRecord::Live && r.begunA)
                DeliverSide(HookTriggerStay, *r.a, nullptr, *r.b, static_cast<int>(ev.pair), nullptr);
            // Read again from `pairs`, since a's stay hook may have ended the pair.
            if (pairs[ev.pair].state == PairRecord::Live && pairs[ev.pair].begunB)
                DeliverSide(HookTriggerStay, *r.b, nullptr, *r.a, static_cast<int>(ev.pair), nullptr);
            break;
        case PairEvent::End:
            if (r.state != PairRecord::Ending) break;
            // Marked Dead before the hooks run, so the end cannot be told twice. The calls pass -1
            // as pair index because DeliverSide would otherwise stop at a record that is not Live.
            r.state = PairRecord::Dead;
            if (r.begunA) DeliverSide(HookTriggerEnd, *r.a, nullptr, *r.b, -1, nullptr);
            if (r.begunB) DeliverSide(HookTriggerEnd, *r.b, nullptr, *r.a, -1, nullptr);
            break;
        case PairEvent::ContactBegin: {
            if (r.state != PairRecord::Live) break;
            const ContactData& d = contacts[static_cast<size_t>(ev.contact)];
            Contact c;
            c.thisCollider = r.a;
            c.collider = r.b;
            c.entity = &r.b->GetEntity();
            c.rigidbody = r.b->m_state ? r.b->m_state->body : nullptr;
            c.relativeVelocity = d.relativeVelocity;
            c.pointCount = d.count;
            for (int p = 0; p < d.count; ++p) c.points[p] = d.points[p];
            // The summary normal is that of the first point, or zero when no point was filled in.
            c.normal = d.count > 0 ? d.points[0].normal : glm::vec3(0.0f);
            DeliverSide(HookContactBegin, *r.a, nullptr, *r.b, static_cast<int>(ev.pair), &c);
            if (pairs[ev.pair].state != PairRecord::Live) break;
            c.thisCollider = r.b;
            c.collider = r.a;
            c.entity = &r.a->GetEntity();
            c.rigidbody = r.a->m_state ? r.a->m_state->body : nullptr;
            c.relativeVelocity = -d.relativeVelocity;
            // The data was stored as a sees it; for b the normals and the relative velocity change
            // sign, while points and separations stay the same.
            for (int p = 0; p < d.count; ++p) c.points[p].normal = -d.points[p].normal;
            c.normal = -c.normal;
            DeliverSide(HookContactBegin, *r.b, nullptr, *r.a, static_cast<int>(ev.pair), &c);
            break;
        }
        }
    }
    for (PairRecord& r : pairs)
        if (r.state == PairRecord::Ending) r.state = PairRecord::Dead;
}

void PhysicsImpl::DeliverSide(Hook hook, Collider& self, Entity* selfBodyEntity, Collider& other, int pairIndex,
                              const Contact* contact) {
    if (world.IsTearingDown()) return;
    Entity* e1 = &self.GetEntity();
    Entity* e2 = selfBodyEntity;
    if (!e2 && self.m_state && self.m_state->body) e2 = &self.m_state->body->GetEntity();
    // A collider on its body's own entity would otherwise have its components called twice.
    if (e2 == e1) e2 = nullptr;
    // Taken from a pool by depth because a hook may lead to another delivery while this list is
    // being walked. Each acquire needs its release below, so the loop is left by break, not by
    // return.
    std::vector<Component*>& receivers = AcquireReceivers();
    for (Entity* e : {e1, e2}) {
        if (!e || !e->IsActiveInTree() || e->IsDying()) continue;
        e->GetAllComponents(receivers);
    }
    for (Component* comp : receivers) {
        // Tested just before each call, since an earlier hook in this list may have disabled a
        // component or begun destroying its entity.
        if (!comp->HasHook(hook) || !comp->IsLive() || comp->GetEntity().IsDying()) continue;
        if (pairIndex >= 0 && pairs[static_cast<size_t>(pairIndex)].state != PairRecord::Live) break;
        switch (hook) {
        case HookTriggerBegin: comp->OnTriggerBegin(other); break;
        case HookTriggerStay: comp->OnTriggerStay(other); break;
        case HookTriggerEnd: comp->OnTriggerEnd(other); break;
        case HookContactBegin: comp->OnContactBegin(*contact); break;
        default: break;
        }
    }
    ReleaseReceivers();
}

}  // namespace engine::detail
