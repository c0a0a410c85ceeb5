// Stacks its active children one after another (a vertical list of shop entries, a row of
// icons): each keeps its own length along the axis (its sizeDelta there), gets padding and
// spacing around it, and across the axis is stretched over the group or aligned in it. With
// fitContent the group's own length follows its children, as a scroll view's content needs.
//
// The UI system arranges every enabled group once per frame in its animation pass (inner
// groups first); Arrange() does it at once, for code that needs the result right away.
#pragma once

#include <glm/vec4.hpp>

#include "engine/ui/UiComponent.h"

namespace engine {

class LayoutGroup : public UiComponent {
public:
    enum class Axis { Horizontal, Vertical };
    // Across the axis: left / centre / right of a vertical group, top / middle / bottom of a
    // horizontal one.
    enum class Align { Start, Center, End };

    struct Settings {
        Axis axis = Axis::Vertical;
        float spacing = 0.0f;
        glm::vec4 padding{0.0f};  // left, right, top, bottom
        bool stretchCrossAxis = true;
        Align crossAlign = Align::Start;
        bool fitContent = false;
        bool operator==(const Settings&) const = default;
    };

    LayoutGroup();
    // The settings and the last measure.
    LayoutGroup(const LayoutGroup& o) = default;

    void OnEnabled() override;
    void OnDisabled() override;

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    void Arrange();
    // Padding, children and spacing along the axis, as of the last Arrange.
    float ContentLength() const { return m_contentLength; }

private:
    float m_contentLength = 0.0f;
};

}  // namespace engine
