// A snapping page scroller (a swipeable weapon strip, a tutorial): its pages are the active
// children with a UiRect of `content` (a child of the scroller), each as large as the
// scroller's own rect and placed one after another, left to right or top to bottom. Its rect
// clips them.
//
// Dragging moves the pages with the pointer; on release the scroller snaps to the nearest
// page, or to the next one in the drag's direction once the drag covered swipeThreshold
// canvas units. Snaps (and GoToPage with animate) ease over transitionTime seconds of real
// time, so the strip works while the game is paused.
//
// CurrentPage() is the page the scroller rests on or is snapping to. onPageChanged fires once
// for each change of it, when the change is decided (at the release or the GoToPage call), not
// while a drag is under way.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiComponent.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiRect.h"

namespace engine {

class PageScroller : public UiComponent, public UiPointerHandler {
public:
    enum class Axis { Horizontal, Vertical };

    struct Settings {
        Axis axis = Axis::Horizontal;
        Ref<UiRect> content;
        float pageSpacing = 0.0f;
        float transitionTime = 0.25f;
        float swipeThreshold = 50.0f;
        bool operator==(const Settings&) const = default;
    };

    PageScroller();
    // The settings and the page it rests on; not the listeners, a drag or a snap under way.
    PageScroller(const PageScroller& o);

    void OnEnabled() override;
    void OnDisabled() override;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }
    Event<int> onPageChanged;

    int PageCount() const;
    int CurrentPage() const { return m_page; }
    // Out-of-range pages are clamped. Without animate the pages jump there at once.
    void GoToPage(int page, bool animate = true);
    void NextPage(bool animate = true) { GoToPage(m_page + 1, animate); }
    void PreviousPage(bool animate = true) { GoToPage(m_page - 1, animate); }

    // Canvas units scrolled from page 0 (page i rests at i x PageStep()).
    float ScrollPosition() const { return m_position; }
    float PageStep() const;
    bool IsDragging() const { return m_dragging; }
    bool IsSnapping() const { return m_snapping; }

    // Engine use (the UI system's animation pass).
    void Update(float realDt);

    bool TakesPress() const override { return false; }
    bool TakesDrag() const override { return true; }
    void OnDragBegin(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;
    void OnDragEnd(const UiPointerEvent& e) override;

private:
    void Arrange(int pages, float step);
    void Commit(int page);
    float MaxPosition(int pages, float step) const;

    int m_page = 0;
    float m_position = 0.0f;
    bool m_dragging = false;
    float m_dragStartPosition = 0.0f;
    int m_dragPointer = 0;
    bool m_snapping = false;
    float m_snapFrom = 0.0f;
    double m_snapTime = 0.0;
};

}  // namespace engine
