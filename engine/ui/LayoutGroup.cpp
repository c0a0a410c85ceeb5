// Layout group: children one after another with padding and spacing.
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Entity.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Places the active children that have a UiRect in a column or row by writing their anchors, pivot
// and position. Enabling registers the group with the UI system and disabling takes it out again.
// Arrange() walks the children in order with a running cursor, then stores the content length.
// With fitContent that length goes into the group's own sizeDelta, which an enclosing group reads
// as this child's length, so inner groups have to be arranged before outer ones.
LayoutGroup::LayoutGroup() { RequireRect(); }

void LayoutGroup::OnEnabled() {
    UiComponent::OnEnabled();
    Ui().AddLayoutGroup(this);
}

void LayoutGroup::OnDisabled() {
    Ui().RemoveLayoutGroup(this);
    UiComponent::OnDisabled();
}

void LayoutGroup::Arrange() {
    const Settings& set = settings;
    const float left = set.padding.x, right = set.padding.y, top = set.padding.z, bottom = set.padding.w;
    const bool vertical = set.axis == Axis::Vertical;
    const float a = set.crossAlign == Align::Start ? 0.0f : set.crossAlign == Align::Center ? 0.5f : 1.0f;
    // Distance from the group's top or left edge to the next child. With top 10, bottom 10,
    // spacing 5 and heights 40 and 60 it runs 10, 50, 55, 115, and the content length becomes 125.
    float cursor = vertical ? top : left;
    int placed = 0;
    const Transform& t = GetEntity().GetTransform();
    for (int k = 0; k < t.ChildCount(); ++k) {
        Entity& e = t.Child(k)->GetEntity();
        if (!e.IsActive()) continue;
        UiRect* r = e.Get<UiRect>();
        if (!r) continue;
        // Spacing goes in front of all placed children but the first, so skipped ones leave no
        // gap.
        if (placed++ > 0) cursor += set.spacing;
        const glm::vec2 size = r->SizeDelta();
        if (vertical) {
            if (set.stretchCrossAxis) {
                r->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
                r->SetPivot({0.0f, 1.0f});
                // The anchors span the group's width and the size is relative to that: padding 10
                // and 20 in a group 200 wide gives -30, a child 170 wide.
                r->SetSizeDelta({-(left + right), size.y});
                r->SetAnchoredPosition({left, -cursor});
            } else {
                r->SetAnchors({a, 1.0f}, {a, 1.0f});
                r->SetPivot({a, 1.0f});
                // Centring is within the padded area: left 10 and right 30 shift the child by -10.
                const float x = set.crossAlign == Align::Start    ? left
                                : set.crossAlign == Align::Center ? (left - right) * 0.5f
                                                                  : -right;
                r->SetAnchoredPosition({x, -cursor});
            }
            cursor += size.y;
        } else {
            // Start is the top of a row, as in a vertical group it is the left.
            const float ay = 1.0f - a;
            if (set.stretchCrossAxis) {
                r->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
                r->SetPivot({0.0f, 0.0f});
                r->SetSizeDelta({size.x, -(top + bottom)});
                r->SetAnchoredPosition({cursor, bottom});
            } else {
                r->SetAnchors({0.0f, ay}, {0.0f, ay});
                r->SetPivot({0.0f, ay});
                const float y = set.crossAlign == Align::Start    ? -top
                                : set.crossAlign == Align::Center ? (bottom - top) * 0.5f
                                                                  : bottom;
                r->SetAnchoredPosition({cursor, y});
            }
            cursor += size.x;
        }
    }
    m_contentLength = cursor + (vertical ? bottom : right);
    if (set.fitContent)
        if (UiRect* own = OwnRect()) {
            glm::vec2 s = own->SizeDelta();
            const glm::vec2 span = own->AnchorMax() - own->AnchorMin();
            // Only the part of the size that the anchors do not stretch can follow the children.
            if (vertical && span.y == 0.0f) s.y = m_contentLength;
            if (!vertical && span.x == 0.0f) s.x = m_contentLength;
            own->SetSizeDelta(s);
        }
}

}  // namespace engine
