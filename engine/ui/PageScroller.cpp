// Page scroller: page placement, drag following, snapping on real time.
#include "engine/ui/PageScroller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Shows a strip of pages by shifting the content rect by m_position, with page i placed at i times
// PageStep(). m_page is the page decided on and m_position the scroll offset that catches up with
// it: a drag sets the offset directly, a snap eases it in Update(), and at rest Update() pins it
// to the page. The drag handlers finish in GoToPage(), which picks snap or jump and then reports a
// changed page through Commit(). Registration with the UI system lasts from enabling to disabling.
PageScroller::PageScroller() {
    RequireRect();
    if (UiRect* r = OwnRect()) r->SetClipChildren(true);
}

// Members left out of this list start from their header defaults, so a new field that should
// survive copying has to be added here.
PageScroller::PageScroller(const PageScroller& o)
    : UiComponent(o), UiPointerHandler(o), settings(o.settings), m_page(o.m_page), m_position(o.m_position) {}

void PageScroller::OnEnabled() {
    UiComponent::OnEnabled();
    Ui().AddScroller(this);
}

void PageScroller::OnDisabled() {
    Ui().RemoveScroller(this);
    // A drag flag left set would keep Update() from moving the strip back onto its page after the
    // next enabling.
    m_dragging = false;
    UiComponent::OnDisabled();
}

int PageScroller::PageCount() const {
    const UiRect* c = settings.content.Get();
    if (!c) return 0;
    const Transform& t = c->GetEntity().GetTransform();
    int n = 0;
    for (int i = 0; i < t.ChildCount(); ++i) {
        const Entity& e = t.Child(i)->GetEntity();
        // The same test as in Arrange(), so that page numbers and placed children agree.
        if (e.IsActive() && e.Get<UiRect>()) ++n;
    }
    return n;
}

float PageScroller::PageStep() const {
    const UiRect* r = OwnRect();
    if (!r) return 0.0f;
    const glm::vec2 size = r->Size();
    // A negative spacing larger than the page would turn the strip's order round; the step stops
    // at 0 instead.
    return std::max(0.0f, (settings.axis == Axis::Horizontal ? size.x : size.y) + settings.pageSpacing);
}

float PageScroller::MaxPosition(int pages, float step) const { return pages > 1 ? static_cast<float>(pages - 1) * step : 0.0f; }

void PageScroller::Commit(int page) {
    if (page == m_page) return;
    // Stored before the event, so listeners already see the new CurrentPage().
    m_page = page;
    onPageChanged.Invoke(page);
}

void PageScroller::GoToPage(int page, bool animate) {
    const int n = PageCount();
    if (n == 0) return;
    page = std::clamp(page, 0, n - 1);
    // Ends a drag under way: later drag events of that pointer are ignored, and the strip no
    // longer follows it.
    m_dragging = false;
    if (animate && settings.transitionTime > 0.0f) {
        m_snapping = true;
        m_snapFrom = m_position;
        m_snapTime = 0.0;
    } else {
        m_snapping = false;
        const float step = PageStep();
        m_position = static_cast<float>(page) * step;
        Arrange(n, step);
    }
    // Comes last, so listeners find the snap or the new position already set up. Going to the
    // current page still snaps the strip back but fires nothing.
    Commit(page);
}

void PageScroller::Arrange(int pages, float step) {
    UiRect* c = settings.content.Get();
    if (!c) return;
    c->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    c->SetSizeDelta(glm::vec2(0.0f));
    const bool horizontal = settings.axis == Axis::Horizontal;
    // With a step of 320 and position 640 the content sits at -640, which brings page 2, placed at
    // 640, to 0. Vertical signs are flipped because y points up.
    c->SetAnchoredPosition(horizontal ? glm::vec2(-m_position, 0.0f) : glm::vec2(0.0f, m_position));
    const Transform& t = c->GetEntity().GetTransform();
    int i = 0;
    for (int k = 0; k < t.ChildCount() && i < pages; ++k) {
        Entity& e = t.Child(k)->GetEntity();
        if (!e.IsActive()) continue;
        UiRect* page = e.Get<UiRect>();
        if (!page) continue;
        const float at = static_cast<float>(i++) * step;
        page->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
        page->SetSizeDelta(glm::vec2(0.0f));
        page->SetAnchoredPosition(settings.axis == Axis::Horizontal ? glm::vec2(at, 0.0f) : glm::vec2(0.0f, -at));
    }
}

void PageScroller::Update(float realDt) {
    const int n = PageCount();
    const float step = PageStep();
    // Pages removed from under the current one: settle on the last that is left.
    const int last = std::max(n - 1, 0);
    if (m_page > last) {
        // A drag or snap under way is not restarted; the snap below simply heads for the new page.
        if (!m_dragging && !m_snapping) {
            m_snapping = settings.transitionTime > 0.0f;
            m_snapFrom = m_position;
            m_snapTime = 0.0;
        }
        Commit(last);
    }
    if (m_snapping) {
        m_snapTime += realDt;
        // Worked out anew on each update, so a resize during a snap still ends exactly on the
        // page.
        const float target = static_cast<float>(m_page) * step;
        // The zero test comes first and keeps the division below from running with a transition
        // time of 0.
        const float t = (settings.transitionTime <= 0.0f || m_snapTime + Time::kTimeEpsilon >= settings.transitionTime)
                            ? 1.0f
                            : static_cast<float>(m_snapTime / settings.transitionTime);
        const float u = 1.0f - t;
        // Halfway through the time, u is 0.5 and the strip has covered 0.875 of the way.
        const float eased = 1.0f - u * u * u;  // ease out: quick start, soft landing
        m_position = m_snapFrom + (target - m_snapFrom) * eased;
        if (t >= 1.0f) {
            m_position = target;
            m_snapping = false;
        }
    } else if (!m_dragging) {
        m_position = static_cast<float>(m_page) * step;  // keeps the page in place through resizes
    }
    Arrange(n, step);
}

void PageScroller::OnDragBegin(const UiPointerEvent& e) {
    m_dragging = true;
    m_snapping = false;
    m_dragPointer = e.pointerId;
    // May lie between two pages when the drag catches a running snap.
    m_dragStartPosition = m_position;
}

void PageScroller::OnDrag(const UiPointerEvent& e) {
    if (!m_dragging || e.pointerId != m_dragPointer) return;
    const glm::vec2 d = e.position - e.pressPosition;
    // Dragging left (or up, for a vertical strip) brings the following pages in.
    const float along = settings.axis == Axis::Horizontal ? -d.x : d.y;
    m_position = std::clamp(m_dragStartPosition + along, 0.0f, MaxPosition(PageCount(), PageStep()));
    Arrange(PageCount(), PageStep());
}

void PageScroller::OnDragEnd(const UiPointerEvent& e) {
    if (!m_dragging || e.pointerId != m_dragPointer) return;
    // Takes in the release position; it has to run while m_dragging is still set, or OnDrag()
    // would return at once.
    OnDrag(e);
    m_dragging = false;
    const int n = PageCount();
    const float step = PageStep();
    if (n == 0) return;
    // Pages without extent have no nearest one, and the division below needs a positive step.
    if (step <= 0.0f) {
        GoToPage(m_page, false);
        return;
    }
    const int nearest = std::clamp(static_cast<int>(std::lround(m_position / step)), 0, n - 1);
    // Measured from the current page's resting place. With step 320 and threshold 50, a release at
    // 60 from page 0 is still nearest to 0 but goes on to page 1. A target beyond either end is
    // clamped by GoToPage().
    const float moved = m_position - static_cast<float>(m_page) * step;
    int target = nearest;
    if (nearest == m_page && std::fabs(moved) >= settings.swipeThreshold) target = m_page + (moved > 0.0f ? 1 : -1);
    GoToPage(target, true);
}

}  // namespace engine
