// Rect layout: anchors, pivot, size and position resolved against the layout parent, cached
// until something it depends on changes.
#include "engine/ui/UiRect.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

UiRect::UiRect(const UiRect& o) : UiComponent(o), m_settings(o.m_settings) {}

// Children are not marked here. They notice the change in Resolve(), where the frame passed down
// no longer equals the one they saw last.
void UiRect::MarkRectDirty() {
    m_dirty = true;
    MarkLayoutDirty();
}

void UiRect::SetAnchorMin(glm::vec2 v) {
    if (v == m_settings.anchorMin) return;
    m_settings.anchorMin = v;
    MarkRectDirty();
}

void UiRect::SetAnchorMax(glm::vec2 v) {
    if (v == m_settings.anchorMax) return;
    m_settings.anchorMax = v;
    MarkRectDirty();
}

void UiRect::SetAnchors(glm::vec2 min, glm::vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void UiRect::SetPivot(glm::vec2 v) {
    if (v == m_settings.pivot) return;
    m_settings.pivot = v;
    MarkRectDirty();
}

void UiRect::SetSizeDelta(glm::vec2 v) {
    if (v == m_settings.sizeDelta) return;
    m_settings.sizeDelta = v;
    MarkRectDirty();
}

void UiRect::SetAnchoredPosition(glm::vec2 v) {
    if (v == m_settings.anchoredPosition) return;
    m_settings.anchoredPosition = v;
    MarkRectDirty();
}

// Both follow from the placement rule without the parent's size: the lower-left corner sits
// at anchoredPosition - sizeDelta * pivot from the lower-left anchor.
glm::vec2 UiRect::OffsetMin() const { return m_settings.anchoredPosition - m_settings.sizeDelta * m_settings.pivot; }

glm::vec2 UiRect::OffsetMax() const {
    return m_settings.anchoredPosition + m_settings.sizeDelta * (glm::vec2(1.0f) - m_settings.pivot);
}

// Moves the lower-left corner by d and the pivot by its share of that, which leaves the opposite
// corner in place. With position 0, size delta 100 and pivot 0.5, setting -30 gives d = 20, size
// delta 80 and position 10; OffsetMax() stays 50.
void UiRect::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 d = v - OffsetMin();
    SetSizeDelta(m_settings.sizeDelta - d);
    SetAnchoredPosition(m_settings.anchoredPosition + d * (glm::vec2(1.0f) - m_settings.pivot));
}

void UiRect::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 d = v - OffsetMax();
    SetSizeDelta(m_settings.sizeDelta + d);
    SetAnchoredPosition(m_settings.anchoredPosition + d * m_settings.pivot);
}

// Positive insets shrink the rect, so the size delta turns negative: insets 10 and 20 with pivot
// 0.5 give size delta -30 and position -5, hence offsets 10 and -20. The current pivot is used, so
// changing it afterwards shifts the edges.
void UiRect::Stretch(glm::vec2 insetMin, glm::vec2 insetMax) {
    SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    const glm::vec2 size = -(insetMin + insetMax);
    SetSizeDelta(size);
    SetAnchoredPosition(insetMin + size * m_settings.pivot);
}

void UiRect::Pin(glm::vec2 anchor, glm::vec2 size, glm::vec2 position, glm::vec2 pivot) {
    SetAnchors(anchor, anchor);
    SetPivot(pivot);
    SetSizeDelta(size);
    SetAnchoredPosition(position);
}

void UiRect::SetScale(glm::vec2 s) {
    if (s == m_settings.scale) return;
    m_settings.scale = s;
    MarkRectDirty();
}

void UiRect::SetRotation(float degrees) {
    if (degrees == m_settings.rotation) return;
    m_settings.rotation = degrees;
    MarkLayoutDirty();  // drawn only: nothing to recompute
}

// Resolve() never reads this flag, so the cached frame stays valid.
void UiRect::SetClipChildren(bool clip) {
    if (clip == m_settings.clipChildren) return;
    m_settings.clipChildren = clip;
    MarkLayoutDirty();
}

UiRect* UiRect::LayoutParent() const {
    for (Entity* e = GetEntity().ParentEntity(); e; e = e->ParentEntity())
        if (UiRect* r = e->Get<UiRect>()) return r;
    return nullptr;
}

const UiRect::Frame& UiRect::Resolve(const Frame& parent, bool asCanvasRoot) const {
    // The root flag is compared too, because the same parent frame gives a different result for a
    // root canvas.
    if (!m_dirty && m_resolvedOnce && m_wasRoot == asCanvasRoot && parent == m_parentSeen) return m_frame;
    m_dirty = false;
    m_resolvedOnce = true;
    m_wasRoot = asCanvasRoot;
    m_parentSeen = parent;
    Ui().CountRectRecompute();

    if (asCanvasRoot) {
        m_frame = parent;
    } else {
        const Rect2D& p = parent.rect;
        const glm::vec2 psize = p.Size();
        // Per axis, with a parent from 0 to 200, anchors and pivot 0.5, size delta 100 and
        // position 10: the span is 0, the pivot lands at 110 and the rect runs from 60 to 160.
        const glm::vec2 aMin = p.min + m_settings.anchorMin * psize;
        const glm::vec2 aMax = p.min + m_settings.anchorMax * psize;
        const glm::vec2 span = aMax - aMin;
        const glm::vec2 size = span + m_settings.sizeDelta;
        const glm::vec2 pivotPos = aMin + span * m_settings.pivot + m_settings.anchoredPosition;
        m_frame.rect.min = pivotPos - size * m_settings.pivot;
        m_frame.rect.max = m_frame.rect.min + size;
        // Scaling about the pivot: parent-space x maps to pivotPos + s * (x - pivotPos).
        m_frame.scale = parent.scale * m_settings.scale;
        // The part of the pivot scaling that does not depend on x goes into the offset. Under an
        // unscaled parent with offset 0, pivot 110 and scale 2 give offset -110, so edges 60 and
        // 160 map to 10 and 210, still centred on 110.
        m_frame.offset = parent.offset + parent.scale * pivotPos * (glm::vec2(1.0f) - m_settings.scale);
    }
    const glm::vec2 a = m_frame.offset + m_frame.scale * m_frame.rect.min;
    const glm::vec2 b = m_frame.offset + m_frame.scale * m_frame.rect.max;
    // A negative scale swaps the corners, so they are sorted again to keep min below max.
    m_canvasRect.min = glm::vec2(std::min(a.x, b.x), std::min(a.y, b.y));
    m_canvasRect.max = glm::vec2(std::max(a.x, b.x), std::max(a.y, b.y));
    return m_frame;
}

// Recurses to the topmost rect first, then resolves downwards, so each parent frame is current
// before its child uses it. A canvas below another rect is laid out like an ordinary rect; only
// one without a layout parent takes the root path.
const UiRect::Frame& UiRect::EnsureFrame() const {
    if (const UiRect* parent = LayoutParent()) return Resolve(parent->EnsureFrame(), false);
    if (const Canvas* c = dynamic_cast<const Canvas*>(this)) return Resolve(c->RootFrame(), true);
    return Resolve(Frame{}, false);
}

Rect2D UiRect::Rect() const {
    // Called for its side effect: m_canvasRect is written only by Resolve().
    EnsureFrame();
    return m_canvasRect;
}

Rect2D UiRect::LocalRect() const { return EnsureFrame().rect; }

Canvas* UiRect::GetCanvas() const {
    Canvas* top = nullptr;
    for (Entity* e = &GetEntity(); e; e = e->ParentEntity())
        if (Canvas* c = e->Get<Canvas>()) top = c;
    return top;
}

Rect2D UiRect::ScreenRect() const {
    const Rect2D r = Rect();
    const Canvas* c = GetCanvas();
    const float s = c ? c->ScaleFactor() : 1.0f;
    return {r.min * s, r.max * s};
}

}  // namespace engine
