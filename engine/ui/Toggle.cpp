// Toggle and its group.
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/ToggleGroup.h"

namespace engine {

// Flips an on/off state, shows it through an optional graphic and keeps it in step with a group.
// Setters and clicks go through Set, which asks the group whether going off is allowed, stores the
// state, and has the group switch the others off before it notifies. A toggle joins its group's
// list only while enabled, so Set leaves the group out of it otherwise.
Toggle::Toggle(const Toggle& o) : UiSelectable(o), settings(o.settings), m_isOn(o.m_isOn), m_group(o.m_group) {}

void Toggle::OnEnabled() {
    UiSelectable::OnEnabled();
    if (ToggleGroup* g = m_group.Get()) {
        g->Register(this);
        // A toggle that is already on when it joins wins: the members that were on go off and
        // report it.
        if (m_isOn) g->NotifyToggleOn(this, true);
    }
    UpdateGraphic();
}

void Toggle::OnDisabled() {
    if (ToggleGroup* g = m_group.Get()) g->Unregister(this);
    UiSelectable::OnDisabled();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.Get()) old->Unregister(this);
    m_group = Ref<ToggleGroup>(group);
    if (group && IsEnabledInTree()) {
        group->Register(this);
        if (m_isOn) group->NotifyToggleOn(this, true);
    }
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = settings.graphic.Get()) g->SetEnabled(m_isOn);
}

void Toggle::Set(bool on, bool notify) {
    if (on == m_isOn) return;
    ToggleGroup* g = m_group.Get();
    if (g && !on && IsEnabledInTree() && !g->AllowsOff(this)) return;
    m_isOn = on;
    UpdateGraphic();
    // Others go off before this one reports, so listeners see the group settled.
    if (g && on && IsEnabledInTree()) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(m_isOn);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnQuietly(bool on) { Set(on, false); }

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    const bool was = m_isOn;
    SetIsOn(!m_isOn);
    // The group may have refused the change, so the state is compared instead of assumed.
    return m_isOn != was;
}

}  // namespace engine
