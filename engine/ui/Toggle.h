// An on/off switch. A click (from code or a pointer) flips it while it is interactable;
// onValueChanged fires once for each change of isOn, never for SetIsOnQuietly. The
// optional `graphic` (a checkmark) is enabled while on. In a ToggleGroup, turning one on turns
// the others off, and the last one on cannot be turned off unless the group allows it.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiSelectable.h"

namespace engine {


class Toggle : public UiSelectable {
public:
    struct Settings {
        Ref<Graphic> graphic;  // the checkmark
        bool operator==(const Settings&) const = default;
    };

    Toggle() = default;
    // The settings of both levels, whether it is on and its group (joined behind SetGroup);
    // not the listeners.
    Toggle(const Toggle& o);

    void OnEnabled() override;
    void OnDisabled() override;

    Event<bool> onValueChanged;
    // The toggle's own; they hide the widget's, UiSelectable::settings.
    Settings settings;
    bool SameSettings(const Component& other) const override {
        return UiSelectable::SameSettings(other) && SettingsMatch(*this, other);
    }

    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnQuietly(bool on);
    // Flips it as a press would; returns whether it changed.
    bool Click();

    ToggleGroup* Group() const { return m_group.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnClick(const UiPointerEvent&) override { Click(); }

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool m_isOn = false;
    Ref<ToggleGroup> m_group;
};

}  // namespace engine
