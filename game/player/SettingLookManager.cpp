// The settings screen's look controls.
#include "game/player/SettingLookManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameManager.h"
#include "game/core/Store.h"

// Keeps the look speed and the invert flag in step between the controls, the label and the game
// manager. OnStart loads both and subscribes; a control change then runs UpdateLook(false), which
// applies them unsaved, and disabling or destroying runs UpdateLook(true), which saves pending
// changes. The manager is looked up again here whenever the held reference is empty, so one
// registered after start is still found.
Velmora::GameManager* SettingLookManager::Manager() {
    if (!m_gameManager) m_gameManager = Store::Find<Velmora::GameManager>(Store::GameManager);
    return m_gameManager.Get();
}

void SettingLookManager::OnStart() {
    // Asked once with the warning a missing manager deserves; later lookups stay quiet.
    m_gameManager = Store::Get<Velmora::GameManager>(Store::GameManager);
    if (const Velmora::GameManager* gm = Manager()) {
        m_sensitivity = gm->LookSensitivity();
        m_invert = gm->InvertLook();
    }
    if (engine::Slider* s = settings.sensitivitySlider.Get()) {
        s->SetMinValue(Velmora::GameManager::kMinLookSensitivity);
        s->SetMaxValue(Velmora::GameManager::kMaxLookSensitivity);
        // Range and value are set before subscribing, so filling in the slider cannot count as a
        // player's change.
        s->SetValueQuietly(m_sensitivity);
        m_sliderChanged = s->onValueChanged.Subscribe([this](float) { UpdateLook(false); });
    }
    if (engine::Toggle* t = settings.invertToggle.Get()) {
        t->SetIsOnQuietly(m_invert);
        m_toggleChanged = t->onValueChanged.Subscribe([this](bool) { UpdateLook(false); });
    }
    ShowLabel();
}

void SettingLookManager::ShowLabel() {
    // Only the text is rounded: 1.26 shows as "1.3x" while 1.26 is what gets applied.
    if (engine::Text* label = settings.sensitivityLabel.Get()) label->SetText(fmt::format("{:.1f}x", m_sensitivity));
}

void SettingLookManager::UpdateLook(bool save) {
    if (const engine::Slider* s = settings.sensitivitySlider.Get()) m_sensitivity = s->Value();
    if (const engine::Toggle* t = settings.invertToggle.Get()) m_invert = t->IsOn();
    ShowLabel();
    Velmora::GameManager* gm = Manager();
    if (!gm) {
        if (!m_warned)
            engine::Log::Warn("[SettingLookManager] no game manager: the look settings are neither applied nor saved");
        m_warned = true;
        return;
    }
    if (!save) m_changed = true;
    // Only a change is written: opening and closing the panel saves nothing.
    if (save && !m_changed) return;
    gm->SetLook(m_sensitivity, m_invert, save);
    // Cleared once saved, so OnDestroying following OnDisabled does not write the same values
    // twice.
    if (save) m_changed = false;
}

void SettingLookManager::OnDisabled() { UpdateLook(true); }

void SettingLookManager::OnDestroying() {
    // Must come before the manager reference is dropped, since the save goes through it.
    UpdateLook(true);
    m_sliderChanged.Reset();
    m_toggleChanged.Reset();
    m_gameManager.Reset();
}
