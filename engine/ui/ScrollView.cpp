// Scroll view: dragging the content within bounds, and the scroll bars.
#include "engine/ui/ScrollView.h"

#include <glm/common.hpp>

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace engine {

// Moves a content rect inside a clipping viewport and keeps position, scroll bars and listeners in
// step. Drags, wheel steps, bar events and SetNormalizedPosition() all shift the content's
// anchored position and then call Clamp(), which corrects it from what Measure() finds. Update()
// is where bars are refreshed and onValueChanged fires; a drag leaves that to the next Update(),
// while the other ways call it themselves.
ScrollView::ScrollView() {
    RequireRect();
    if (UiRect* r = OwnRect()) r->SetClipChildren(true);
}

void ScrollView::OnEnabled() {
    UiComponent::OnEnabled();
    Ui().AddScrollView(this);
    // Bars are subscribed to here and nowhere else, so one assigned while the view is enabled does
    // not move the content until the next enabling.
    if (ScrollBar* b = settings.horizontalBar.Get())
        m_hToken = b->onValueChanged.Subscribe([this](float v) { FromBar(false, v); });
    if (ScrollBar* b = settings.verticalBar.Get())
        m_vToken = b->onValueChanged.Subscribe([this](float v) { FromBar(true, v); });
}

void ScrollView::OnDisabled() {
    Ui().RemoveScrollView(this);
    // The handlers capture this view, so they must not outlive its enabled time.
    m_hToken.Reset();
    m_vToken.Reset();
    m_dragging = false;
    UiComponent::OnDisabled();
}

// Travel: content length beyond the viewport. Offset: how far the content has moved from its
// start (its left edge left of the viewport's, its top edge above the viewport's). The
// viewport is the content's layout parent (this view, or a viewport rect inside it); local
// rects of one tree share their numbers, so the two compare directly.
void ScrollView::Measure(glm::vec2& travel, glm::vec2& offset) const {
    // Zeroed first, so that the early returns read as content that fits and sits at its start.
    travel = glm::vec2(0.0f);
    offset = glm::vec2(0.0f);
    const UiRect* c = settings.content.Get();
    if (!c) return;
    const UiRect* parent = c->LayoutParent();
    if (!parent) parent = OwnRect();
    if (!parent) return;
    const Rect2D view = parent->LocalRect();
    const Rect2D box = c->LocalRect();
    // Content 1000 long in a viewport of 300 has a travel of 700.
    travel = glm::max(glm::vec2(0.0f), box.Size() - view.Size());
    offset.x = view.min.x - box.min.x;
    offset.y = box.max.y - view.max.y;
}

void ScrollView::MoveContentBy(glm::vec2 d) {
    UiRect* c = settings.content.Get();
    if (!c) return;
    if (!settings.horizontal) d.x = 0.0f;
    if (!settings.vertical) d.y = 0.0f;
    c->SetAnchoredPosition(c->AnchoredPosition() + d);
    Clamp();
}

void ScrollView::Clamp() {
    UiRect* c = settings.content.Get();
    if (!c) return;
    glm::vec2 travel, offset;
    Measure(travel, offset);
    glm::vec2 fix(0.0f);
    // Content that fits sits at the start; longer content stays over the whole viewport.
    fix.x = offset.x - std::clamp(offset.x, 0.0f, travel.x);
    fix.y = -(offset.y - std::clamp(offset.y, 0.0f, travel.y));
    if (fix != glm::vec2(0.0f)) c->SetAnchoredPosition(c->AnchoredPosition() + fix);
}

glm::vec2 ScrollView::NormalizedPosition() const {
    glm::vec2 travel, offset;
    Measure(travel, offset);
    return Normalized(travel, offset);
}

void ScrollView::SetNormalizedPosition(glm::vec2 p) {
    glm::vec2 travel, offset;
    Measure(travel, offset);
    // With a travel of 700, p.y 0.75 asks for offset 175, since y counts from the bottom and the
    // offset from the top.
    const glm::vec2 wantOffset(std::clamp(p.x, 0.0f, 1.0f) * travel.x, (1.0f - std::clamp(p.y, 0.0f, 1.0f)) * travel.y);
    UiRect* c = settings.content.Get();
    if (!c) return;
    // The two axes subtract in opposite order: moving right lowers the x offset, moving up raises
    // the y offset.
    glm::vec2 d(offset.x - wantOffset.x, wantOffset.y - offset.y);
    if (!settings.horizontal) d.x = 0.0f;
    if (!settings.vertical) d.y = 0.0f;
    c->SetAnchoredPosition(c->AnchoredPosition() + d);
    Clamp();
    Update();
}

void ScrollView::Scroll(float steps) {
    // With both axes enabled the wheel scrolls vertically. One step of 40 moves the content down
    // by 40, towards its top.
    if (settings.vertical)
        MoveContentBy({0.0f, -steps * settings.scrollSensitivity});
    else
        MoveContentBy({steps * settings.scrollSensitivity, 0.0f});
    Update();
}

glm::vec2 ScrollView::Normalized(glm::vec2 travel, glm::vec2 offset) {
    // An axis without travel reports its start, 0 for x and 1 for y, which also avoids dividing by
    // zero.
    return {travel.x > 0.0f ? std::clamp(offset.x / travel.x, 0.0f, 1.0f) : 0.0f,
            travel.y > 0.0f ? 1.0f - std::clamp(offset.y / travel.y, 0.0f, 1.0f) : 1.0f};
}

void ScrollView::SyncBars(glm::vec2 travel, glm::vec2 n) {
    const UiRect* c = settings.content.Get();
    const UiRect* parent = c ? c->LayoutParent() : nullptr;
    const glm::vec2 view = parent ? parent->Size() : glm::vec2(0.0f);
    // The bar setters used below do not fire onValueChanged; the flag makes FromBar() ignore an
    // event that arrives during the sync all the same.
    m_syncing = true;
    if (ScrollBar* b = settings.horizontalBar.Get()) {
        // Viewport plus travel is the length of content that overflows: 300 of 300 + 700 gives a
        // handle of 0.3. Content that fits fills the track.
        b->SetSize(view.x + travel.x > 0.0f ? view.x / (view.x + travel.x) : 1.0f);
        b->SetValueQuietly(n.x);
    }
    if (ScrollBar* b = settings.verticalBar.Get()) {
        b->SetSize(view.y + travel.y > 0.0f ? view.y / (view.y + travel.y) : 1.0f);
        b->SetValueQuietly(n.y);
    }
    m_syncing = false;
}

void ScrollView::FromBar(bool fromVertical, float value) {
    if (m_syncing) return;
    // Starts from the current position so that the other axis keeps its place.
    glm::vec2 p = NormalizedPosition();
    if (fromVertical)
        p.y = value;
    else
        p.x = value;
    SetNormalizedPosition(p);
}

void ScrollView::Update() {
    // During a drag OnDrag() does the clamping itself.
    if (!m_dragging) Clamp();
    glm::vec2 travel, offset;
    Measure(travel, offset);
    const glm::vec2 n = Normalized(travel, offset);
    SyncBars(travel, n);
    if (n != m_lastReported) {
        // Reported positions lie in 0..1, so the initial -1 marks that none was recorded yet; the
        // first one is stored without an event.
        const bool first = m_lastReported.x < 0.0f;
        // Stored before the event: a listener that sets the position re-enters Update(), which
        // must compare with the new value.
        m_lastReported = n;
        if (!first) onValueChanged.Invoke(n);
    }
}

void ScrollView::OnDragBegin(const UiPointerEvent& e) {
    const UiRect* c = settings.content.Get();
    if (!c) return;
    m_dragging = true;
    m_dragPointer = e.pointerId;
    // The content follows the finger from where it went down, threshold included.
    m_dragStart = c->AnchoredPosition();
}

void ScrollView::OnDrag(const UiPointerEvent& e) {
    UiRect* c = settings.content.Get();
    if (!m_dragging || e.pointerId != m_dragPointer || !c) return;
    // Counted from the drag's start and not from the last event, so a finger 50 past the end has
    // to come back 50 before the content moves again.
    glm::vec2 target = m_dragStart + (e.position - e.pressPosition);
    const glm::vec2 now = c->AnchoredPosition();
    // A disabled axis keeps its present position, not the one from the drag's start.
    if (!settings.horizontal) target.x = now.x;
    if (!settings.vertical) target.y = now.y;
    c->SetAnchoredPosition(target);
    Clamp();
}

void ScrollView::OnDragEnd(const UiPointerEvent& e) {
    if (e.pointerId != m_dragPointer) return;
    m_dragging = false;
    Clamp();
}

}  // namespace engine
