// Base of the UI components: structure notifications and the required rectangle.
#include "engine/ui/UiComponent.h"

#include "engine/core/World.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

UiComponent::UiComponent() : m_ui(&GetWorld().Module<UiSystem>()) {}

// The copy asks its own world for the system instead of taking the source's pointer, and leaves
// the cached rect empty, so OwnRect() looks up this entity's rect and not the source's.
UiComponent::UiComponent(const UiComponent& o) : Component(o), m_ui(&GetWorld().Module<UiSystem>()) {}

void UiComponent::OnEnabled() { m_ui->MarkStructureDirty(); }

void UiComponent::OnDisabled() { m_ui->MarkStructureDirty(); }

void UiComponent::RequireRect() {
    if (!GetEntity().Get<UiRect>()) GetEntity().Add<UiRect>();
}

UiRect* UiComponent::OwnRect() const {
    // An empty lookup is not final: while the cache holds no live rect, each call searches the
    // entity again.
    if (UiRect* r = m_ownRect.Get()) return r;
    UiRect* r = GetEntity().Get<UiRect>();
    m_ownRect = Ref<UiRect>(r);
    return r;
}

void UiComponent::MarkLayoutDirty() const { m_ui->MarkLayoutDirty(); }

}  // namespace engine
