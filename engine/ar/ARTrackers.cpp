// Plane, anchor and camera managers of the session origin.
#include "engine/ar/ARTrackers.h"

#include <algorithm>
#include <string>

#include "engine/ar/ARSession.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Mirrors the session's planes and anchors as child objects and passes its camera frames on. A
// change batch carries only ids, so the handlers look up the current data in the session and the
// matching object in their own list of refs. Plane objects are made in answer to the session's
// reports, while anchor objects are made by the manager's own AddAnchor before the session
// announces them. Enabling subscribes and resetting the token unsubscribes, so whatever changed in
// between has to be reconciled on the next enable.
template <class T>
T* FindById(const std::vector<Ref<T>>& list, ARTrackableId id) {
    for (const Ref<T>& r : list)
        if (T* t = r.Get())
            if (t->TrackableId() == id) return t;
    return nullptr;
}

// Takes out refs that no longer resolve to an object, so the lists don't grow with dead entries.
template <class T>
void Prune(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

}  // namespace

// ---- Planes ----

ARPlane* PlaneTracker::GetPlane(ARTrackableId id) const { return FindById(m_planes, id); }

void PlaneTracker::OnEnabled() {
    ARSession& session = GetWorld().Module<ARSession>();
    m_token = session.planesChanged.Subscribe([this](const ARTrackablesChanged& c) { OnSessionPlanes(c); });
    CatchUp();
}

void PlaneTracker::OnDisabled() { m_token.Reset(); }

// The data is applied before the builder runs, so the builder can read the plane's size and pose.
// The plane joins m_planes only afterwards, so GetPlane does not find it from inside the builder.
// The merge link starts as null because its target may not have an object yet; OnSessionPlanes
// sets it in its second pass.
ARPlane* PlaneTracker::Make(const ARPlaneData& data) {
    Entity* e = GetWorld().CreateEntity("ARPlane " + std::to_string(data.id), &GetEntity());
    ARPlane* plane = e->Add<ARPlane>();
    plane->Apply(data, nullptr);
    if (settings.planeBuilder) settings.planeBuilder(*e);
    m_planes.push_back(Ref<ARPlane>(plane));
    return plane;
}

// The session's planes as they are now: new ones made, known ones updated, lost ones gone.
void PlaneTracker::CatchUp() {
    const ARSession& session = GetWorld().Module<ARSession>();
    // Builds the batch the session would have sent for the difference: with objects for 1 and 2
    // here and planes 2 and 3 in the session, 1 is removed, 2 updated and 3 added. Running it
    // through OnSessionPlanes gives listeners the same events as a live change.
    ARTrackablesChanged all;
    for (const Ref<ARPlane>& r : m_planes)
        if (ARPlane* p = r.Get())
            if (!session.FindPlane(p->TrackableId())) all.removed.push_back(p->TrackableId());
    for (const ARPlaneData& d : session.Planes())
        (GetPlane(d.id) ? all.updated : all.added).push_back(d.id);
    if (!all.Empty()) OnSessionPlanes(all);
}

void PlaneTracker::OnSessionPlanes(const ARTrackablesChanged& changes) {
    const ARSession& session = GetWorld().Module<ARSession>();
    Prune(m_planes);
    m_args.Clear();
    // An id may be gone from the session by now, or already have an object here; neither makes a
    // new one.
    for (ARTrackableId id : changes.added)
        if (const ARPlaneData* d = session.FindPlane(id))
            if (!GetPlane(id)) m_args.added.push_back(Ref<ARPlane>(Make(*d)));
    // Subsumed-by links may point at planes made just above.
    for (ARTrackableId id : changes.added)
        if (const ARPlaneData* d = session.FindPlane(id))
            if (ARPlane* p = GetPlane(id)) p->Apply(*d, d->subsumedBy ? GetPlane(d->subsumedBy) : nullptr);
    for (ARTrackableId id : changes.updated)
        if (const ARPlaneData* d = session.FindPlane(id))
            if (ARPlane* p = GetPlane(id)) {
                p->Apply(*d, d->subsumedBy ? GetPlane(d->subsumedBy) : nullptr);
                m_args.updated.push_back(Ref<ARPlane>(p));
            }
    for (ARTrackableId id : changes.removed)
        if (ARPlane* p = GetPlane(id)) m_args.removed.push_back(Ref<ARPlane>(p));
    // Listeners run before the removed objects are destroyed, so they can still read them. The
    // refs stay in m_planes until a later call's Prune finds them dead.
    if (!m_args.added.empty() || !m_args.updated.empty() || !m_args.removed.empty()) planesChanged.Invoke(m_args);
    for (const Ref<ARPlane>& r : m_args.removed)
        if (ARPlane* p = r.Get()) GetWorld().Destroy(&p->GetEntity());
}

// ---- Anchors ----

ARAnchor* AnchorTracker::GetAnchor(ARTrackableId id) const { return FindById(m_anchors, id); }

void AnchorTracker::OnEnabled() {
    ARSession& session = GetWorld().Module<ARSession>();
    m_token = session.anchorsChanged.Subscribe([this](const ARTrackablesChanged& c) { OnSessionAnchors(c); });
    // Catch up: anchors the session no longer has are gone; the others take its data.
    Prune(m_anchors);
    // Ids are collected first because Drop erases from m_anchors, which would break the loop over
    // it.
    std::vector<ARTrackableId> gone;
    for (const Ref<ARAnchor>& r : m_anchors)
        if (ARAnchor* a = r.Get()) {
            if (const ARAnchorData* d = session.FindAnchor(a->TrackableId()))
                a->Apply(*d);
            else
                gone.push_back(a->TrackableId());
        }
    for (ARTrackableId id : gone) Drop(id);
}

void AnchorTracker::OnDisabled() { m_token.Reset(); }

void AnchorTracker::OnDestroying() {
    // The session forgets the anchors whose objects go with this manager.
    if (ARSession* s = GetWorld().FindModule<ARSession>())
        for (const Ref<ARAnchor>& r : m_anchors)
            if (ARAnchor* a = r.Get()) s->RemoveAnchor(a->TrackableId());
    m_anchors.clear();
}

ARAnchor* AnchorTracker::AddAnchor(const ARPose& pose) {
    ARSession& session = GetWorld().Module<ARSession>();
    // The session comes first because it hands out the id that names the object and finds its
    // data. Its announcement waits for the frame's batch, by which time the anchor is in m_anchors
    // and OnSessionAnchors can list it as added.
    const ARTrackableId id = session.AddAnchor(pose);
    Entity* e = GetWorld().CreateEntity("ARAnchor " + std::to_string(id), &GetEntity());
    ARAnchor* anchor = e->Add<ARAnchor>();
    anchor->Apply(*session.FindAnchor(id));
    m_anchors.push_back(Ref<ARAnchor>(anchor));
    return anchor;
}

bool AnchorTracker::RemoveAnchor(ARAnchor* anchor) {
    // Comparing the pointer as well as looking up the id turns away an anchor that belongs to
    // another manager.
    if (!anchor || GetAnchor(anchor->TrackableId()) != anchor) return false;
    const ARTrackableId id = anchor->TrackableId();
    // While enabled the session's announcement reaches Drop; otherwise drop it here.
    GetWorld().Module<ARSession>().RemoveAnchor(id);
    // If the announcement has already dropped the anchor, the lookup finds nothing and this call
    // does nothing, so listeners hear of the removal once.
    Drop(id);
    return true;
}

// Announces the anchor as removed (its object still there), then destroys its object.
void AnchorTracker::Drop(ARTrackableId id) {
    ARAnchor* a = GetAnchor(id);
    if (!a) return;
    Ref<ARAnchor> ref(a);
    // Erased before listeners are told, so a listener that asks for the same id again finds
    // nothing and cannot start a second removal. The ref is checked again after the call in case a
    // listener got rid of the object.
    m_anchors.erase(std::remove(m_anchors.begin(), m_anchors.end(), ref), m_anchors.end());
    // A local batch, not m_args: a listener may remove an anchor while it is still reading m_args.
    ARAnchorsChangedArgs args;
    args.removed.push_back(ref);
    anchorsChanged.Invoke(args);
    if (ARAnchor* still = ref.Get()) GetWorld().Destroy(&still->GetEntity());
}

void AnchorTracker::OnSessionAnchors(const ARTrackablesChanged& changes) {
    const ARSession& session = GetWorld().Module<ARSession>();
    // Removals go out first, one event per anchor through Drop, so the batch raised below holds
    // only added and updated ones.
    for (ARTrackableId id : changes.removed) Drop(id);
    m_args.Clear();
    // Anchors without an object here, such as those added directly to the session, are passed
    // over. Added ones need no Apply, since AddAnchor gave them their data.
    for (ARTrackableId id : changes.added)
        if (ARAnchor* a = GetAnchor(id)) m_args.added.push_back(Ref<ARAnchor>(a));
    for (ARTrackableId id : changes.updated)
        if (ARAnchor* a = GetAnchor(id))
            if (const ARAnchorData* d = session.FindAnchor(id)) {
                a->Apply(*d);
                m_args.updated.push_back(Ref<ARAnchor>(a));
            }
    if (!m_args.added.empty() || !m_args.updated.empty()) anchorsChanged.Invoke(m_args);
}

// ---- Camera ----

int CameraFeed::ImageWidth() const {
    // Looks the session up without creating one, so asking for the size in a world that has none
    // gives 0.
    const ARSession* s = GetWorld().FindModule<ARSession>();
    return s ? s->CameraImageWidth() : 0;
}

int CameraFeed::ImageHeight() const {
    const ARSession* s = GetWorld().FindModule<ARSession>();
    return s ? s->CameraImageHeight() : 0;
}

void CameraFeed::OnEnabled() {
    m_token = GetWorld().Module<ARSession>().frameReceived.Subscribe(
        [this](const ARCameraFrame& f) { frameReceived.Invoke(f); });
}

void CameraFeed::OnDisabled() { m_token.Reset(); }

}  // namespace engine
