// Toggle group: one member on at a time.
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (const Ref<Toggle>& r : m_toggles)
        if (Toggle* t = r.Get())
            if (t->IsOn()) return t;
    return nullptr;
}

int ToggleGroup::ToggleCount() const {
    int n = 0;
    for (const Ref<Toggle>& r : m_toggles)
        if (r) ++n;
    return n;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool keep = settings.allowSwitchOff;
    settings.allowSwitchOff = true;
    for (size_t i = 0; i < m_toggles.size(); ++i)
        if (Toggle* t = m_toggles[i].Get()) t->Set(false, notify);
    settings.allowSwitchOff = keep;
}

void ToggleGroup::Register(Toggle* t) {
    const Ref<Toggle> r(t);
    if (std::find(m_toggles.begin(), m_toggles.end(), r) == m_toggles.end()) m_toggles.push_back(r);
}

void ToggleGroup::Unregister(Toggle* t) {
    const Ref<Toggle> r(t);
    m_toggles.erase(std::remove_if(m_toggles.begin(), m_toggles.end(), [&](const Ref<Toggle>& x) { return x == r || !x; }),
                    m_toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Index loop over a copy-free list: a listener may register or drop toggles meanwhile.
    for (size_t i = 0; i < m_toggles.size(); ++i) {
        Toggle* t = m_toggles[i].Get();
        if (!t || t == on || !t->IsOn()) continue;
        t->m_isOn = false;  // the group itself switches it, so the off-rule does not apply
        t->UpdateGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AllowsOff(const Toggle* t) const {
    if (settings.allowSwitchOff) return true;
    for (const Ref<Toggle>& r : m_toggles)
        if (const Toggle* o = r.Get())
            if (o != t && o->IsOn()) return true;
    return false;
}

}  // namespace engine
