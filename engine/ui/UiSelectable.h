// Base of the widgets (Button, Toggle, Slider, ScrollBar): the interactable flag and the
// colour-tint transition of a target graphic (the Graphic on the same entity by default).
// A widget is interactable when its own flag is set, it is active and enabled, and every
// canvas group above it lets interaction through.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiComponent.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class UiSelectable : public UiComponent, public UiPointerHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        glm::vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
        glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
        glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
        glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
        float colorMultiplier = 1.0f;
        bool operator==(const ColorBlock&) const = default;
    };
    struct Settings {
        Transition transition = Transition::ColorTint;
        ColorBlock colors;
        // Null: the Graphic on the same entity.
        Ref<Graphic> targetGraphic;
        bool operator==(const Settings&) const = default;
    };

    UiSelectable();
    // The settings and the interactable flag (the game switches it as it plays); not who
    // holds or hovers it.
    UiSelectable(const UiSelectable& o);

    void OnDisabled() override;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool v);
    // Own flag, active and enabled, and the canvas groups above allow it (worked out now).
    bool IsInteractable() const;
    State CurrentState() const;
    bool IsPressed() const { return m_pressCount > 0; }
    bool IsHovered() const { return m_hoverCount > 0; }

    // Engine use (the layout pass): puts the state's tint on the target graphic (ownGraphic,
    // the entity's own, when targetGraphic is not set).
    void ApplyTint(bool groupsInteractable, Graphic* ownGraphic);

    void OnHoverBegin(const UiPointerEvent&) override;
    void OnHoverEnd(const UiPointerEvent&) override;
    void OnPress(const UiPointerEvent&) override;
    void OnRelease(const UiPointerEvent&) override;

private:

    bool m_interactable = true;
    int m_pressCount = 0;  // pointers holding it down
    int m_hoverCount = 0;  // pointers over it
};

}  // namespace engine
