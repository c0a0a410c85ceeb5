// Base of every UI component (rects, canvases, groups, graphics, widgets, animators). It keeps
// the world's UiSystem at hand and tells it when the UI tree may have changed shape: a UI
// component appearing, going away, or its entity being (de)activated.
//
// The UiSystem pointer is safe to keep: world modules outlive every entity of their world.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class UiSystem;
class UiRect;

class UiComponent : public Component {
public:
    UiComponent();
    UiComponent(const UiComponent& o);

    void OnEnabled() override;
    void OnDisabled() override;

    UiSystem& Ui() const { return *m_ui; }

protected:
    // Makes sure the entity carries a UiRect (added first, so it precedes this component).
    // Called from the plain constructors of components that need a rectangle; a copy made by
    // World::Clone gets the copied UiRect instead.
    void RequireRect();
    // The UiRect of this entity (null only when someone destroyed it); looked up once.
    UiRect* OwnRect() const;
    // Layout or look changed: the next UpdateLayout must walk the tree.
    void MarkLayoutDirty() const;

private:
    UiSystem* m_ui;
    mutable Ref<UiRect> m_ownRect;
};

}  // namespace engine
