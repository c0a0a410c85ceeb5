// Widget base: interactivity through the canvas groups, and the state tint.
#include "engine/ui/UiSelectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

// Counts the pointers over and holding a widget, and combines those counts with its own flag and
// the canvas groups into a state and a tint. Pointer events only change the counts and mark the
// layout dirty; the colour reaches the graphic when ApplyTint is called. The counts are not
// copied, so a copy starts unhovered and unpressed.
UiSelectable::UiSelectable() { RequireRect(); }

UiSelectable::UiSelectable(const UiSelectable& o)
    : UiComponent(o), UiPointerHandler(o), settings(o.settings), m_interactable(o.m_interactable) {}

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
    if (settings.transition != Transition::ColorTint) return;
    // A target that was set but is gone is not replaced by the own graphic.
    Graphic* g = settings.targetGraphic.Id().IsNull() ? ownGraphic : settings.targetGraphic.Get();
    if (!g) return;
    glm::vec4 c = settings.colors.normal;
    // The tests keep CurrentState's order: disabled beats pressed, and pressed beats highlighted.
    // The caller passes in the groups' answer, so no walk up the tree is needed here.
    if (!m_interactable || !groupsInteractable)
        c = settings.colors.disabled;
    else if (m_pressCount > 0)
        c = settings.colors.pressed;
    else if (m_hoverCount > 0)
        c = settings.colors.highlighted;
    g->SetTint(c * settings.colors.colorMultiplier);
}

void UiSelectable::OnHoverBegin(const UiPointerEvent&) {
    ++m_hoverCount;
    MarkLayoutDirty();
}

void UiSelectable::OnHoverEnd(const UiPointerEvent&) {
    // Stops at zero, because OnDisabled may have cleared the count before the matching end
    // arrives.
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
