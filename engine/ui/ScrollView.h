// A free-scrolling view (the shop's lists): its rect is the viewport and clips `content`, a
// child rect larger than it, which a drag moves along the enabled axes. The content is kept
// covering the viewport: it cannot be pulled past its ends, and content smaller than the
// viewport sits at the top (vertical) or the left (horizontal). Optional scroll bars show the
// position and share, and move the content when dragged.
//
// Normalized position: x 0 at the left end, 1 at the right; y 1 at the top, 0 at the bottom.
// A copy made by World::Clone still points at the original's content and bars: set them again.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/UiComponent.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiRect.h"

namespace engine {

class ScrollView : public UiComponent, public UiPointerHandler {
public:
    struct Settings {
        Ref<UiRect> content;
        bool horizontal = false;
        bool vertical = true;
        Ref<ScrollBar> horizontalBar;
        Ref<ScrollBar> verticalBar;
        // Canvas units per wheel step.
        float scrollSensitivity = 40.0f;
        bool operator==(const Settings&) const = default;
    };

    ScrollView();
    // The settings; listeners and the drag in progress are not copied.
    ScrollView(const ScrollView& o) : UiComponent(o), UiPointerHandler(o), settings(o.settings) {}

    void OnEnabled() override;
    void OnDisabled() override;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }
    Event<glm::vec2> onValueChanged;

    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 p);
    // Moves the content by wheel steps (positive scrolls towards the top / the left).
    void Scroll(float steps);

    // Engine use (the UI system's animation pass): keeps the content in bounds and the bars
    // in step with it.
    void Update();

    bool TakesPress() const override { return false; }
    bool TakesDrag() const override { return true; }
    void OnDragBegin(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;
    void OnDragEnd(const UiPointerEvent& e) override;

private:
    // How far the content may travel on each axis (0 when it fits), and where it is now.
    void Measure(glm::vec2& travel, glm::vec2& offset) const;
    void MoveContentBy(glm::vec2 d);
    void Clamp();
    static glm::vec2 Normalized(glm::vec2 travel, glm::vec2 offset);
    void SyncBars(glm::vec2 travel, glm::vec2 normalized);
    void FromBar(bool verticalBar, float value);

    bool m_dragging = false;
    int m_dragPointer = 0;
    glm::vec2 m_dragStart{0.0f};
    glm::vec2 m_lastReported{-1.0f};
    bool m_syncing = false;
    EventToken m_hToken;
    EventToken m_vToken;
};

}  // namespace engine
