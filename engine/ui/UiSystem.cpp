// The UI module: element list, layout pass, hit tests and pointer routing.
#include "engine/ui/UiSystem.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiSelectable.h"

namespace engine {

// Keeps a flat, depth-first list of UI nodes under the root canvases and uses it for layout, hit
// tests and pointer routing. A dirty structure makes UpdateLayout rebuild the list, which also
// marks the layout dirty; a dirty layout then runs one pass over the nodes, parents before
// children. Hit tests bring the layout up to date first and scan the same list backwards. Pointer
// calls walk up the parent indices from the hit node to find handlers. Node indices hold only
// until the next rebuild, so a pointer remembers component refs between events instead.
Entity* UiHit::GetEntity() const {
    UiRect* r = rect.Get();
    return r ? &r->GetEntity() : nullptr;
}

UiSystem::UiSystem(World& world) : m_world(world) {
    m_nodes.reserve(256);
    m_childCache.reserve(256);
    m_scratch.reserve(16);
    m_canvases.reserve(8);
    m_roots.reserve(8);
    m_animators.reserve(32);
    m_scrollers.reserve(8);
    m_layoutGroups.reserve(16);
    m_scrollViews.reserve(8);
    // Pointers are read before Animate runs, so what the handlers change is already in place when
    // the groups and scroll views are worked out.
    m_animationSystem = world.AddSystem(SystemPhase::Animation, [this](World& w) {
        if (readPointersFromInput)
            if (const Input* in = w.FindModule<Input>()) ReadPointers(*in);
        const Time& t = w.GetTime();
        // Caps the unscaled step after a stall: a frame of 2 s with a maximum of 0.1 s advances
        // real-time animators by 0.1 s.
        Animate(std::min(t.RealDeltaTime(), t.MaxDeltaTime()));
    });
    m_renderSystem = world.AddSystem(SystemPhase::Render, [this](World&) { UpdateLayout(); });
}

UiSystem::~UiSystem() {
    // Both systems run lambdas that capture this, so they must be gone before the object is.
    m_world.RemoveSystem(m_animationSystem);
    m_world.RemoveSystem(m_renderSystem);
}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
    // Written as a negated test so that NaN, which fails every such comparison, is refused as
    // well.
    if (!(pixels.x >= 1.0f && pixels.y >= 1.0f)) {
        Log::Warn("UiSystem: screen size {}x{} refused (both sides must be at least 1)", pixels.x, pixels.y);
        return;
    }
    if (pixels == m_screenSize) return;
    m_screenSize = pixels;
    m_layoutDirty = true;
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {

// Adding a component twice keeps its one entry and its place, so it is not updated twice in a
// pass.
template <class T>
void AddRef(std::vector<Ref<T>>& list, T* c) {
    const Ref<T> r(c);
    if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

// While a pass walks the list, a removed entry is only cleared; the pass compacts after.
template <class T>
bool RemoveRef(std::vector<Ref<T>>& list, T* c, bool walking) {
    const Ref<T> r(c);
    const auto it = std::find(list.begin(), list.end(), r);
    if (it == list.end()) return false;
    // Erasing during a walk would shift the later entries: with index 2 running, removing entry 2
    // would move entry 3 into its place and the loop would skip it. Returning true tells the
    // caller that a compaction is owed.
    if (walking) {
        it->Reset();
        return true;
    }
    list.erase(it);
    return false;
}

// Drops entries that read null and keeps the order of the rest, which the canvases rely on for
// equal sort orders and the layout groups for their backwards walk.
template <class T>
void Compact(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

// Refs are resolved at the moment of delivery, so a handler that was destroyed or disabled after
// the ref was stored gives null and gets no event.
UiPointerHandler* AsHandler(const Ref<Component>& r) {
    Component* c = r.Get();
    if (!c || !c->IsEnabledInTree()) return nullptr;
    return dynamic_cast<UiPointerHandler*>(c);
}

}  // namespace

void UiSystem::AddCanvas(Canvas* c) {
    AddRef(m_canvases, c);
    m_structureDirty = true;
}

void UiSystem::RemoveCanvas(Canvas* c) {
    RemoveRef(m_canvases, c, false);
    m_structureDirty = true;
}

void UiSystem::AddAnimator(UiAnimator* a) { AddRef(m_animators, a); }
// The |= keeps a request made earlier in the pass. The four lists walked by Animate share this one
// flag and are compacted together.
void UiSystem::RemoveAnimator(UiAnimator* a) { m_animatorsDirty |= RemoveRef(m_animators, a, m_animating); }
void UiSystem::AddScroller(PageScroller* s) { AddRef(m_scrollers, s); }
void UiSystem::RemoveScroller(PageScroller* s) { m_animatorsDirty |= RemoveRef(m_scrollers, s, m_animating); }
void UiSystem::AddLayoutGroup(LayoutGroup* g) { AddRef(m_layoutGroups, g); }
void UiSystem::RemoveLayoutGroup(LayoutGroup* g) { m_animatorsDirty |= RemoveRef(m_layoutGroups, g, m_animating); }
void UiSystem::AddScrollView(ScrollView* v) { AddRef(m_scrollViews, v); }
void UiSystem::RemoveScrollView(ScrollView* v) { m_animatorsDirty |= RemoveRef(m_scrollViews, v, m_animating); }

// ---------------------------------------------------------------------------------------------
// Animation pass

void UiSystem::Animate(float realDt) {
    // From here on removals only clear entries, so indices and the sizes read below stay valid
    // even if an update disables other components.
    m_animating = true;
    const float scaled = m_world.GetTime().DeltaTime();
    // Components enabled during the pass wait for the next one.
    const size_t animators = m_animators.size();
    for (size_t i = 0; i < animators; ++i)
        if (UiAnimator* a = m_animators[i].Get())
            if (a->IsEnabledInTree()) a->Update(a->UseScaledTime() ? scaled : realDt);
    const size_t scrollers = m_scrollers.size();
    for (size_t i = 0; i < scrollers; ++i)
        if (PageScroller* s = m_scrollers[i].Get())
            if (s->IsEnabledInTree()) s->Update(realDt);
    // Groups made later usually sit deeper: arranging them first gives their parents the
    // sizes they fitted to.
    for (size_t i = m_layoutGroups.size(); i-- > 0;)
        if (LayoutGroup* g = m_layoutGroups[i].Get())
            if (g->IsEnabledInTree()) g->Arrange();
    // Scroll views come last, so they check their content after the groups have arranged it.
    const size_t views = m_scrollViews.size();
    for (size_t i = 0; i < views; ++i)
        if (ScrollView* v = m_scrollViews[i].Get())
            if (v->IsEnabledInTree()) v->Update();
    m_animating = false;
    if (m_animatorsDirty) {
        m_animatorsDirty = false;
        Compact(m_animators);
        Compact(m_scrollers);
        Compact(m_layoutGroups);
        Compact(m_scrollViews);
    }
}

// ---------------------------------------------------------------------------------------------
// Element list

bool UiSystem::StructureStillValid() const {
    // Compares each node with the live tree: still active, same parent, same children in the same
    // order. A node with childBegin 4 and childCount 2 is checked against cache entries 4 and 5.
    // Swapping two siblings leaves the count alone but fails on the first child that differs.
    for (const UiNode& n : m_nodes) {
        const Entity* e = n.entity.Get();
        if (!e || !e->IsActiveInTree()) return false;
        const Transform& t = e->GetTransform();
        if (t.Parent() != n.transformParent || t.ChildCount() != n.childCount) return false;
        for (int k = 0; k < n.childCount; ++k)
            if (t.Child(k) != m_childCache[static_cast<size_t>(n.childBegin + k)]) return false;
    }
    return true;
}

// The casts run for the first component of each type; later ones match on the type pointer. Types
// without any UI role are stored too, with 0, so they are not cast again. Roles add up: a class
// that is both a selectable and a handler, and nothing else here, gets 32 + 64 = 96.
uint32_t UiSystem::RolesOf(Component* c) {
    const ComponentType* type = &c->Type();
    for (const TypeRoles& t : m_typeRoles)
        if (t.type == type) return t.roles;
    uint32_t roles = 0;
    if (dynamic_cast<UiRect*>(c)) roles |= RoleRect;
    if (dynamic_cast<Canvas*>(c)) roles |= RoleCanvas;
    if (dynamic_cast<CanvasGroup*>(c)) roles |= RoleGroup;
    if (dynamic_cast<Image*>(c)) roles |= RoleImage;
    if (dynamic_cast<Text*>(c)) roles |= RoleText;
    if (dynamic_cast<UiSelectable*>(c)) roles |= RoleSelectable;
    if (dynamic_cast<UiPointerHandler*>(c)) roles |= RoleHandler;
    m_typeRoles.push_back({type, roles});
    return roles;
}

void UiSystem::AddTree(Entity& e, int parent, int canvas, int depth) {
    // Kept as an index for the children, since the recursion may reallocate the list.
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.emplace_back();
    {
        UiNode& n = m_nodes.back();  // only until the recursion below grows the list
        n.entity = Ref<Entity>(&e);
        n.parent = parent;
        n.canvas = canvas;
        n.depth = depth;
        const Transform& t = e.GetTransform();
        n.transformParent = t.Parent();
        // One scratch list serves every level of the recursion. That works because this node is
        // done with it before the first child refills it.
        m_scratch.clear();
        e.GetAllComponents(m_scratch);
        for (Component* c : m_scratch) {
            const uint32_t roles = RolesOf(c);
            if (!roles) continue;
            // The roles say what the class is, so plain downcasts are exact.
            if ((roles & RoleCanvas) && parent >= 0 && !c->Enabled()) {
                // A disabled canvas inside a tree hides its part of it.
                m_nodes.pop_back();
                // No child has been visited and the child cache is untouched, so dropping the node
                // undoes the whole visit. Root canvases do not come this way, as Rebuild has
                // already checked that they are enabled.
                return;
            }
            if ((roles & RoleRect) && !n.rect) n.rect = Ref<UiRect>(static_cast<UiRect*>(c));
            if ((roles & RoleGroup) && !n.group) n.group = Ref<CanvasGroup>(static_cast<CanvasGroup*>(c));
            if ((roles & RoleImage) && !n.image) n.image = Ref<Image>(static_cast<Image*>(c));
            if ((roles & RoleText) && !n.text) n.text = Ref<Text>(static_cast<Text*>(c));
            if ((roles & RoleSelectable) && !n.selectable) n.selectable = Ref<UiSelectable>(static_cast<UiSelectable*>(c));
            if ((roles & RoleHandler) && n.handler.Id().IsNull()) n.handler = Ref<Component>(c);
        }
        // Records every child, including inactive ones that get no node, because the shape check
        // compares against the transform's full child count.
        n.childBegin = static_cast<int>(m_childCache.size());
        n.childCount = t.ChildCount();
        for (int k = 0; k < t.ChildCount(); ++k) m_childCache.push_back(t.Child(k));
    }
    const Transform& t = e.GetTransform();
    for (int k = 0; k < t.ChildCount(); ++k) {
        Entity& child = t.Child(k)->GetEntity();
        if (!child.IsActiveInTree() || child.IsDying()) continue;
        // Children are appended after their parent, so a parent's index is always lower than its
        // children's and a subtree is one unbroken run. LayoutPass depends on that order.
        AddTree(child, index, canvas, depth + 1);
    }
}

void UiSystem::Rebuild() {
    ++m_rebuilds;
    m_structureDirty = false;
    // The new nodes hold default frames and clips, so a layout pass has to follow before they are
    // used.
    m_layoutDirty = true;
    m_nodes.clear();
    m_childCache.clear();
    m_roots.clear();
    Compact(m_canvases);
    for (const Ref<Canvas>& r : m_canvases) {
        Canvas* c = r.Get();
        if (!c || !c->IsEnabledInTree() || !c->IsRootCanvas()) continue;
        UiCanvasEntry entry;
        entry.canvas = r;
        entry.sortOrder = c->SortOrder();
        // Insertion keeps equal sort orders in the order they were enabled.
        size_t at = m_roots.size();
        while (at > 0 && m_roots[at - 1].sortOrder > entry.sortOrder) --at;
        // With sort orders 0 and 5 in place, a new 0 moves past the 5 only, giving 0, 0, 5 with
        // the new one second.
        m_roots.insert(m_roots.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }
    for (size_t ci = 0; ci < m_roots.size(); ++ci) {
        UiCanvasEntry& root = m_roots[ci];
        // The roots are fully sorted by now, so ci is final and can be stored in the nodes. If the
        // first canvas yields 3 nodes its range is [0, 3) and the next one starts at 3.
        root.first = static_cast<int>(m_nodes.size());
        AddTree(root.canvas->GetEntity(), -1, static_cast<int>(ci), 0);
        root.end = static_cast<int>(m_nodes.size());
    }
}

// ---------------------------------------------------------------------------------------------
// Layout pass

void UiSystem::UpdateLayout() {
    const uint64_t changes = Transform::ChangeCount();
    // The counter is shared by all transforms, so an equal value means the walk over the nodes can
    // be skipped. A change outside the UI costs a check but does not by itself cause a rebuild.
    if (changes != m_lastTransformChanges) {
        // Some transform changed (a reparenting among them, maybe): check the tree's shape.
        m_lastTransformChanges = changes;
        if (!m_structureDirty && !StructureStillValid()) m_structureDirty = true;
    }
    // Must come before the layout test, because Rebuild sets the layout flag.
    if (m_structureDirty) Rebuild();
    if (!m_layoutDirty) return;
    LayoutPass();
}

void UiSystem::LayoutPass() {
    // Cleared before the work, so a request made during the pass survives for the next call.
    m_layoutDirty = false;
    ++m_layoutPasses;
    for (UiCanvasEntry& root : m_roots) {
        const Canvas* canvas = root.canvas.Get();
        if (!canvas) {
            m_structureDirty = true;
            continue;
        }
        root.scaleFactor = canvas->ScaleFactor();
        const UiRect::Frame rootFrame = canvas->RootFrame();
        for (int i = root.first; i < root.end; ++i) {
            UiNode& n = m_nodes[static_cast<size_t>(i)];
            const UiNode* p = n.parent >= 0 ? &m_nodes[static_cast<size_t>(n.parent)] : nullptr;
            // The parent has a lower index and was finished earlier in this loop, so its frame,
            // alpha, flags and clip are already current.
            const UiRect::Frame& parentFrame = p ? p->frame : rootFrame;
            if (const UiRect* r = n.rect.Get()) {
                n.frame = r->Resolve(parentFrame, p == nullptr);
                n.area = r->CachedCanvasRect();
            } else {
                if (!n.rect.Id().IsNull()) m_structureDirty = true;  // its rect went away
                n.frame = parentFrame;
                n.area = p ? p->area : rootFrame.rect;
            }

            float alpha = p ? p->alpha : 1.0f;
            bool interactable = p ? p->interactable : true;
            bool blocks = p ? p->blocksInput : true;
            if (const CanvasGroup* g = n.group.Get(); g && g->Enabled()) {
                // Drops what was inherited before applying the group's own values: under a parent
                // alpha of 0.5, a group with alpha 0.8 ends at 0.8 instead of 0.4.
                if (g->IgnoreParentGroups()) {
                    alpha = 1.0f;
                    interactable = true;
                    blocks = true;
                }
                alpha *= g->Alpha();
                interactable = interactable && g->Interactable();
                blocks = blocks && g->BlocksInput();
            }
            n.alpha = alpha;
            n.interactable = interactable;
            n.blocksInput = blocks;

            n.clip = p ? p->childClip : Rect2D::Infinite();
            const UiRect* r = n.rect.Get();
            // A clipping element limits its children, not itself: its own clip comes from its
            // ancestors alone.
            n.childClip = (r && r->ClipChildren()) ? n.clip.Intersect(n.area) : n.clip;

            if (UiSelectable* s = n.selectable.Get()) {
                // An image wins over a text when the entity has both.
                Graphic* own = n.image.Get();
                if (!own) own = n.text.Get();
                // ApplyTint tests the widget's own interactable flag but not whether the component
                // is enabled, so that is folded into the argument here.
                s->ApplyTint(interactable && s->Enabled(), own);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Hit tests

namespace {
bool IsPointerTarget(const UiNode& n) {
    if (const Image* im = n.image.Get(); im && im->Enabled() && im->Graphic::settings.pointerTarget) return true;
    if (const Text* tx = n.text.Get(); tx && tx->Enabled() && tx->Graphic::settings.pointerTarget) return true;
    return false;
}
}  // namespace

// Scans canvases and nodes from the end, so the first match is the one drawn on top. Returns -1 on
// a miss and leaves canvasPos unwritten.
int UiSystem::HitNode(glm::vec2 screenPos, glm::vec2* canvasPos) {
    UpdateLayout();
    for (int ci = static_cast<int>(m_roots.size()) - 1; ci >= 0; --ci) {
        const UiCanvasEntry& root = m_roots[static_cast<size_t>(ci)];
        // Also keeps the division below away from a zero scale.
        if (!root.canvas || root.scaleFactor <= 0.0f) continue;
        // Areas and clips are in canvas units: at scale 2, screen point (300, 200) becomes (150,
        // 100).
        const glm::vec2 cp = screenPos / root.scaleFactor;
        for (int i = root.end - 1; i >= root.first; --i) {
            const UiNode& n = m_nodes[static_cast<size_t>(i)];
            // A node that fails is passed over and does not end the scan, so an element beneath it
            // can still be hit.
            if (!n.blocksInput || !n.area.Contains(cp) || !n.clip.Contains(cp)) continue;
            if (!IsPointerTarget(n)) continue;
            if (canvasPos) *canvasPos = cp;
            return i;
        }
    }
    return -1;
}

UiHit UiSystem::HitTest(glm::vec2 screenPos) {
    UiHit hit;
    const int i = HitNode(screenPos, &hit.canvasPosition);
    if (i < 0) return hit;
    const UiNode& n = m_nodes[static_cast<size_t>(i)];
    hit.node = i;
    hit.rect = n.rect;
    hit.canvas = m_roots[static_cast<size_t>(n.canvas)].canvas;
    return hit;
}

// Press and drag are looked up separately, so one hit may give a button for the press and an
// ancestor for the drag. Handlers that are disabled or do not take the requested kind are skipped,
// and the walk goes on until a root's parent of -1.
Ref<Component> UiSystem::FindHandler(int node, bool drag) const {
    for (int i = node; i >= 0; i = m_nodes[static_cast<size_t>(i)].parent) {
        const Ref<Component>& r = m_nodes[static_cast<size_t>(i)].handler;
        const UiPointerHandler* h = AsHandler(r);
        if (h && (drag ? h->TakesDrag() : h->TakesPress())) return r;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Pointers

UiSystem::Pointer* UiSystem::FindPointer(int id) {
    for (Pointer& p : m_pointers)
        if (p.used && p.id == id) return &p;
    return nullptr;
}

// Returns the pointer's existing slot, or else resets the first free one. The result is null when
// all slots are taken, so callers must check it.
UiSystem::Pointer* UiSystem::AcquirePointer(int id) {
    if (Pointer* p = FindPointer(id)) return p;
    for (Pointer& p : m_pointers)
        if (!p.used) {
            p = Pointer{};
            p.used = true;
            p.id = id;
            return &p;
        }
    if (!m_warnedPointers) {
        m_warnedPointers = true;
        Log::Warn("UiSystem: more than {} pointers at once; pointer {} ignored", kMaxPointers, id);
    }
    return nullptr;
}

// A slot stays taken while the pointer is down or hovering something; otherwise the reset also
// clears used and frees it.
void UiSystem::ReleasePointerIfIdle(Pointer& p) {
    if (!p.down && !p.hover) p = Pointer{};
}

bool UiSystem::IsPointerDown(int pointerId) const {
    for (const Pointer& p : m_pointers)
        if (p.used && p.id == pointerId) return p.down;
    return false;
}

UiPointerEvent UiSystem::MakeEvent(const Pointer& p, glm::vec2 screenPos, glm::vec2 previousScreen) const {
    UiPointerEvent e;
    e.pointerId = p.id;
    e.screenPosition = screenPos;
    // Uses the scale stored in the pointer, which stays fixed while it is down, so a drag keeps
    // its units across canvases. At scale 2, moving from (100, 50) to (110, 50) gives position
    // (55, 25) and delta (5, 0).
    e.position = screenPos / p.scale;
    e.delta = (screenPos - previousScreen) / p.scale;
    e.pressPosition = p.pressScreenPos / p.scale;
    return e;
}

void UiSystem::UpdateHover(Pointer& p, glm::vec2 screenPos, int hitNode) {
    // Hover goes to the handler that would take a press, so moving between children of one button
    // changes nothing.
    const Ref<Component> now = hitNode >= 0 ? FindHandler(hitNode, false) : Ref<Component>();
    if (now == p.hover) return;
    const UiPointerEvent e = MakeEvent(p, screenPos, screenPos);
    const Ref<Component> before = p.hover;
    // Stored before the callbacks, so a handler that calls back into the system finds the new
    // target. Each handler is resolved just before its call, so one disabled by OnHoverEnd gets no
    // OnHoverBegin.
    p.hover = now;
    if (UiPointerHandler* h = AsHandler(before)) h->OnHoverEnd(e);
    if (UiPointerHandler* h = AsHandler(now)) h->OnHoverBegin(e);
}

void UiSystem::PointerDown(glm::vec2 screenPos, int pointerId) {
    // A second down without an up ends the first press properly, so its handler still gets its
    // release. This has to precede AcquirePointer, since the cancel may free the slot.
    if (Pointer* old = FindPointer(pointerId); old && old->down) PointerCancel(pointerId);
    Pointer* p = AcquirePointer(pointerId);
    if (!p) return;
    const int hit = HitNode(screenPos, nullptr);
    p->down = true;
    p->dragging = false;
    p->pressCancelled = false;
    p->screenPos = screenPos;
    p->pressScreenPos = screenPos;
    p->press = {};
    p->drag = {};
    if (hit >= 0) {
        p->scale = m_roots[static_cast<size_t>(m_nodes[static_cast<size_t>(hit)].canvas)].scaleFactor;
        p->press = FindHandler(hit, false);
        p->drag = FindHandler(hit, true);
    }
    // Runs before the press, so a newly touched widget sees its hover begin first.
    UpdateHover(*p, screenPos, hit);
    // The pointer array is fixed, so p stays valid through the handlers' callbacks.
    if (UiPointerHandler* h = AsHandler(p->press)) h->OnPress(MakeEvent(*p, screenPos, screenPos));
}

void UiSystem::PointerMove(glm::vec2 screenPos, int pointerId) {
    Pointer* p = FindPointer(pointerId);
    if (!p || !p->down) {
        // Only the mouse hovers without being pressed.
        if (pointerId != kMousePointer) return;
        if (!p) p = AcquirePointer(pointerId);
        if (!p) return;
        const int hit = HitNode(screenPos, nullptr);
        if (hit >= 0) p->scale = m_roots[static_cast<size_t>(m_nodes[static_cast<size_t>(hit)].canvas)].scaleFactor;
        p->screenPos = screenPos;
        UpdateHover(*p, screenPos, hit);
        // A mouse over no handler gives its slot back, leaving it free for touches.
        ReleasePointerIfIdle(*p);
        return;
    }
    const glm::vec2 previous = p->screenPos;
    if (screenPos == previous) return;
    p->screenPos = screenPos;
    const UiPointerEvent e = MakeEvent(*p, screenPos, previous);
    if (!p->dragging)
        if (UiPointerHandler* dh = AsHandler(p->drag)) {
            const float moved = glm::length(screenPos - p->pressScreenPos);
            // Distance is measured from the press point, not the last event, so slow moves add up:
            // three moves of 4 pixels in one direction make 12 and pass the default threshold of
            // 10.
            if (dh->DragsAtOnce() ? moved > 0.0f : moved >= dragThreshold) {
                p->dragging = true;
                if (!(p->press == p->drag)) {
                    // The drag belongs to someone else (a strip under a button): no click.
                    if (UiPointerHandler* ph = AsHandler(p->press)) ph->OnRelease(e);
                    // The release has been sent already, so PointerUp and PointerCancel must not
                    // send it again, and no click may follow.
                    p->pressCancelled = true;
                }
                dh->OnDragBegin(e);
            }
        }
    // Tested again rather than in an else, so the move that starts a drag also delivers its own
    // delta.
    if (p->dragging)
        if (UiPointerHandler* dh = AsHandler(p->drag)) dh->OnDrag(e);
    UpdateHover(*p, screenPos, HitNode(screenPos, nullptr));
}

void UiSystem::PointerUp(glm::vec2 screenPos, int pointerId) {
    Pointer* p = FindPointer(pointerId);
    if (!p || !p->down) return;
    // Passes the last stretch through PointerMove, so it can still start or continue a drag before
    // the release.
    if (screenPos != p->screenPos) PointerMove(screenPos, pointerId);
    const UiPointerEvent e = MakeEvent(*p, screenPos, screenPos);
    // The state is copied out and cleared before any callback, so a handler that calls back in
    // finds the pointer up and cannot end the same press twice.
    const Ref<Component> press = p->press;
    const Ref<Component> drag = p->drag;
    const bool cancelled = p->pressCancelled;
    const bool dragging = p->dragging;
    p->down = false;
    p->dragging = false;
    p->press = {};
    p->drag = {};
    if (!cancelled)
        if (UiPointerHandler* ph = AsHandler(press)) {
            ph->OnRelease(e);
            // Tests afresh, because OnRelease may have changed the tree. The click needs the point
            // to lead to the same handler as the press; a drag owned by that handler does not
            // prevent it.
            const int hit = HitNode(screenPos, nullptr);
            if (hit >= 0 && FindHandler(hit, false) == press)
                if (UiPointerHandler* ch = AsHandler(press)) ch->OnClick(e);
        }
    if (dragging)
        if (UiPointerHandler* dh = AsHandler(drag)) dh->OnDragEnd(e);
    if (pointerId != kMousePointer) UpdateHover(*p, screenPos, -1);  // a lifted finger hovers nothing
    ReleasePointerIfIdle(*p);
}

void UiSystem::PointerCancel(int pointerId) {
    Pointer* p = FindPointer(pointerId);
    if (!p) return;
    if (p->down) {
        // Ends the press at the last known position, clearing the state before the callbacks as
        // PointerUp does, but never clicks.
        const UiPointerEvent e = MakeEvent(*p, p->screenPos, p->screenPos);
        const Ref<Component> press = p->press;
        const Ref<Component> drag = p->drag;
        const bool cancelled = p->pressCancelled;
        const bool dragging = p->dragging;
        p->down = false;
        p->dragging = false;
        p->press = {};
        p->drag = {};
        if (!cancelled)
            if (UiPointerHandler* ph = AsHandler(press)) ph->OnRelease(e);
        if (dragging)
            if (UiPointerHandler* dh = AsHandler(drag)) dh->OnDragEnd(e);
    }
    // Runs for a pointer that is not down too, so cancelling a hovering mouse ends its hover.
    UpdateHover(*p, p->screenPos, -1);
    ReleasePointerIfIdle(*p);
}

void UiSystem::PointerScroll(glm::vec2 screenPos, float steps) {
    if (steps == 0.0f) return;
    const int hit = HitNode(screenPos, nullptr);
    if (hit < 0) return;
    // The nearest scroll view at or above the element under the pointer.
    for (int i = hit; i >= 0; i = m_nodes[static_cast<size_t>(i)].parent) {
        const Ref<Component>& r = m_nodes[static_cast<size_t>(i)].handler;
        // A node without a handler, or with one of another kind, casts to null and the walk
        // continues upwards; so does a disabled scroll view.
        if (ScrollView* v = dynamic_cast<ScrollView*>(r.Get()); v && v->IsEnabledInTree()) {
            v->Scroll(steps);
            return;
        }
    }
}

void UiSystem::ReadPointers(const Input& input, bool mouse, bool touches) {
    if (mouse) {
        const glm::vec2 pos = input.MousePosition();
        if (input.MouseScrollDelta() != 0.0f) PointerScroll(pos, input.MouseScrollDelta());
        // A press or release carries the current position itself, so no separate move is sent that
        // frame; PointerUp makes up any missing one.
        if (input.MousePressed(0))
            PointerDown(pos, kMousePointer);
        else if (input.MouseReleased(0))
            PointerUp(pos, kMousePointer);
        else if (input.MouseDelta() != glm::vec2(0.0f))
            PointerMove(pos, kMousePointer);
    }
    if (touches)
        for (int i = 0; i < input.TouchCount(); ++i) {
            const Touch& t = input.TouchAt(i);
            switch (t.phase) {
                case TouchPhase::Began: PointerDown(t.position, t.fingerId); break;
                case TouchPhase::Moved: PointerMove(t.position, t.fingerId); break;
                // Nothing to send: the finger keeps its slot and its press until a later phase
                // ends them.
                case TouchPhase::Stationary: break;
                case TouchPhase::Ended: PointerUp(t.position, t.fingerId); break;
                case TouchPhase::Canceled: PointerCancel(t.fingerId); break;
            }
        }
}

}  // namespace engine
