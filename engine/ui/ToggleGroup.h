// Keeps at most one of its toggles on (radio buttons, tabs). With allowSwitchOff clear, the
// one that is on stays on until another is turned on.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UiComponent.h"

namespace engine {

class Toggle;

class ToggleGroup : public UiComponent {
public:
    struct Settings {
        bool allowSwitchOff = false;
        bool operator==(const Settings&) const = default;
    };

    ToggleGroup() = default;
    // Members are not copied: toggles join their group themselves.
    ToggleGroup(const ToggleGroup& o) : UiComponent(o), settings(o.settings) {}

    Settings settings;
    bool SameSettings(const Component& other) const override { return SettingsMatch(*this, other); }

    bool AnyTogglesOn() const;
    // The first active toggle that is on, or null.
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    int ToggleCount() const;

    // Toggle use.
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // A member turned on: every other member goes off.
    void NotifyToggleOn(Toggle* t, bool notify);
    // May this member go off now?
    bool AllowsOff(const Toggle* t) const;

private:
    std::vector<Ref<Toggle>> m_toggles;
};

}  // namespace engine
