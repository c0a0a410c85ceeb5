// Widget base: interactivity through the canvas groups, and the state tint.
#include "engine/ui/UiSelectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

UiSelectable::UiSelectable() { RequireRect(); }

UiSelectable::UiSelectable(const UiSelectable& o)
    : UiComponent(o), transition(o.transition), colors(o.colors), targetGraphic(o.targetGraphic), m_interactable(o.m_interactable) {}

void UiSelectable::OnDisabled() {
    // A pointer held on it will never come up here.
    m_pressCount = 0;
    m_hoverCount = 0;
    UiComponent::OnDisabled();
}

void UiSelectable::SetInteractable(bool v) {
    if (v == m_interactable) return;
    m_interactable = v;
    MarkLayoutDirty();
}

bool UiSelectable::IsInteractable() const {
    return m_interactable && IsEnabledInTree() && CanvasGroup::InteractableInTree(GetEntity());
}

UiSelectable::State UiSelectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (m_pressCount > 0) return State::Pressed;
    if (m_hoverCount > 0) return State::Highlighted;
    return State::Normal;
}

void UiSelectable::ApplyTint(bool groupsInteractable, Graphic* ownGraphic) {
    if (transition != Transition::ColorTint) return;
    // A target that was set but is gone is not replaced by the own graphic.
    Graphic* g = targetGraphic.Id().IsNull() ? ownGraphic : targetGraphic.Get();
    if (!g) return;
    glm::vec4 c = colors.normal;
    if (!m_interactable || !groupsInteractable)
        c = colors.disabled;
    else if (m_pressCount > 0)
        c = colors.pressed;
    else if (m_hoverCount > 0)
        c = colors.highlighted;
    g->SetTint(c * colors.colorMultiplier);
}

void UiSelectable::OnHoverBegin(const UiPointerEvent&) {
    ++m_hoverCount;
    MarkLayoutDirty();
}

void UiSelectable::OnHoverEnd(const UiPointerEvent&) {
    if (m_hoverCount > 0) --m_hoverCount;
    MarkLayoutDirty();
}

void UiSelectable::OnPress(const UiPointerEvent&) {
    ++m_pressCount;
    MarkLayoutDirty();
}

void UiSelectable::OnRelease(const UiPointerEvent&) {
    if (m_pressCount > 0) --m_pressCount;
    MarkLayoutDirty();
}

}  // namespace engine
